// Exporting a memo of 100 000 numbers to an .xlsx workbook.
#include "bench/number_fixtures.h"
#include "core/workers.h"
#include "exchange/spreadsheet_export.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace parlumo::bench {
namespace {

// From the click to the file written; the counter click_ms is the longest the window's thread took
// at the click before the file is written off it.
void BM_ExportNumbers(benchmark::State& state) {
    const QTemporaryDir folder;
    const int count = static_cast<int>(state.range(0));
    const QString text = memoOfNumbers(count);
    LastMessage messages;
    SaveTo dialogs(folder.filePath(QStringLiteral("numbers.xlsx")));
    QWidget screen;
    Workers workers;
    SpreadsheetExport exporter(&screen, workers, messages, dialogs);
    double clickMs = 0;
    for (auto _ : state) {
        QElapsedTimer click;
        click.start();
        exporter.exportNumbers(text, QStringLiteral("手机号码"));
        clickMs = std::max(clickMs, click.nsecsElapsed() / 1e6);
        while (exporter.running())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = count;
    state.counters["click_ms"] = clickMs;
    if (messages.text != QStringLiteral("数据导出成功!"))
        state.SkipWithError("the export failed");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ExportNumbers)
    ->Arg(kFixtureRows)
    ->Arg(kMillionRows)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace parlumo::bench
