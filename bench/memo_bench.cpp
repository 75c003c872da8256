// Counting and duplicates removal of a memo of numbers, as plain functions and through the
// compose screen's memo widgets; pasting, loading, typing and clearing at 100 000 and 1 000 000
// numbers.
#include "bench/number_fixtures.h"
#include "bench/peak_memory.h"
#include "numbers/number_list.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace parlumo::bench {
namespace {

void BM_CountNumbers(benchmark::State& state) {
    const QString text = memoOfNumbers(kFixtureRows);
    for (auto _ : state)
        benchmark::DoNotOptimize(countNumbers(text, CountRule::Items));
    state.SetItemsProcessed(state.iterations() * kFixtureRows);
}
BENCHMARK(BM_CountNumbers)->Unit(benchmark::kMillisecond);

// The anchor of the recount: one pass counting the line feeds of the same text.
void BM_CountSeparators(benchmark::State& state) {
    const QString text = memoOfNumbers(kFixtureRows);
    for (auto _ : state)
        benchmark::DoNotOptimize(std::count(text.cbegin(), text.cend(), QLatin1Char('\n')) + 1);
    state.SetItemsProcessed(state.iterations() * kFixtureRows);
}
BENCHMARK(BM_CountSeparators)->Unit(benchmark::kMillisecond);

// The clipboard as another program fills it: bytes, which the paste decodes into a text of its
// own, as it does when the list comes from a spreadsheet or an editor.
void putOnClipboard(const QString& text) {
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), text.toUtf8());
    QApplication::clipboard()->setMimeData(data);
}

void checkCount(benchmark::State& state, const ComposeMemo& ui, int expected) {
    if (ui.hm->text() != QString::number(expected))
        state.SkipWithError("the memo counted a different number of items");
}

// Pasting the whole list (Ctrl+V) into the shown, empty memo until the count shows it. The peak
// memory is counted from the shown, empty memo with the list on the clipboard.
void BM_MemoPaste(benchmark::State& state) {
    const int rows = int(state.range(0));
    putOnClipboard(memoOfNumbers(rows));
    ComposeMemo ui;
    const PeakMemory peak;
    for (auto _ : state) {
        state.PauseTiming();
        ui.memo.clear();
        state.ResumeTiming();
        ui.mob->paste();
        benchmark::DoNotOptimize(ui.hm->text());
    }
    peak.report(state);
    state.counters["rows"] = rows;
    state.counters["bytes_per_number"] = peak.aboveBaseMegabytes() * 1024 * 1024 / rows;
    checkCount(state, ui, rows);
}
BENCHMARK(BM_MemoPaste)->Arg(kFixtureRows)->Arg(kMillionRows)->Unit(benchmark::kMillisecond);

// "清空号码" and a paste again, twice over: the peak stays that of one list, as the cleared one
// is given back.
void BM_MemoClearThenPaste(benchmark::State& state) {
    const int rows = int(state.range(0));
    putOnClipboard(memoOfNumbers(rows));
    ComposeMemo ui;
    const PeakMemory peak;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            ui.mob->paste();
            ui.memo.clear();
        }
        ui.mob->paste();
    }
    peak.report(state);
    state.counters["bytes_per_number"] = peak.aboveBaseMegabytes() * 1024 * 1024 / rows;
    checkCount(state, ui, rows);
}
BENCHMARK(BM_MemoClearThenPaste)
    ->Arg(kFixtureRows)
    ->Arg(kMillionRows)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Answers every open dialog with one file.
class OpenFrom final : public FileDialogs {
public:
    explicit OpenFrom(QString path) : path_(std::move(path)) {}
    QString openFile(QWidget*, const FileDialogRequest&) override { return path_; }
    QString saveFile(QWidget*, const FileDialogRequest&) override { return QString(); }

private:
    QString path_;
};

// "文本中提取" of a text file of the numbers, one a line ended by CR LF, until the count shows them.
void BM_MemoLoadTextFile(benchmark::State& state) {
    const int rows = int(state.range(0));
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("numbers.txt"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(mobileNumbers(rows).join(QStringLiteral("\r\n")).toLatin1() + "\r\n") < 0) {
            state.SkipWithError("cannot write the numbers' file");
            return;
        }
    }
    ComposeMemo ui;
    OpenFrom dialogs(path);
    Services services = ui.services;
    services.fileDialogs = &dialogs;
    NumberMemo loader(&ui.screen, ui.mob, ui.hm, nullptr, ComposeMemo::config(), services);
    for (auto _ : state) {
        state.PauseTiming();
        ui.memo.clear();
        state.ResumeTiming();
        loader.loadTextFile();
        benchmark::DoNotOptimize(ui.hm->text());
    }
    state.counters["rows"] = rows;
    checkCount(state, ui, rows);
}
BENCHMARK(BM_MemoLoadTextFile)->Arg(kFixtureRows)->Arg(kMillionRows)->Unit(benchmark::kMillisecond);

// One digit typed into a full memo, at its end or in its middle, until the count shows it and
// the memo has painted: the median and the worst of the keystrokes go beside the mean.
void BM_MemoTypeDigit(benchmark::State& state) {
    const int rows = int(state.range(0));
    const bool middle = state.range(1) == 1;
    ComposeMemo ui;
    ui.mob->setPlainText(memoOfNumbers(rows));
    ui.mob->setFocus();
    ui.mob->setCaretPosition(middle ? ui.mob->lineStart(rows / 2) + 5 : ui.mob->toPlainText().size());
    QKeyEvent digit(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    std::vector<double> keystrokes;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        QApplication::sendEvent(ui.mob, &digit);
        ui.mob->viewport()->repaint();
        keystrokes.push_back(double(clock.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        QApplication::sendEvent(ui.mob, &backspace);
        state.ResumeTiming();
    }
    std::sort(keystrokes.begin(), keystrokes.end());
    state.counters["median_ms"] = keystrokes[keystrokes.size() / 2];
    state.counters["worst_ms"] = keystrokes.back();
    if (ui.hm->text() != QString::number(rows))
        state.SkipWithError("the memo did not recount after typing");
}
BENCHMARK(BM_MemoTypeDigit)
    ->Args({kFixtureRows, 0})
    ->Args({kFixtureRows, 1})
    ->Args({kMillionRows, 0})
    ->Args({kMillionRows, 1})
    ->Unit(benchmark::kMillisecond);

// The memo's rule from text to text, as `sort -u` takes lines and gives lines.
void BM_RemoveDuplicateLines(benchmark::State& state) {
    const QString text = memoOfNumbers(kFixtureRows);
    for (auto _ : state)
        benchmark::DoNotOptimize(removeDuplicateLines(text));
    state.counters["rows"] = kFixtureRows;
    state.SetItemsProcessed(state.iterations() * kFixtureRows);
}
BENCHMARK(BM_RemoveDuplicateLines)->Unit(benchmark::kMillisecond);

// "过滤重号" on a full memo: read the lines, sort and drop repeats, put them back, recount.
void BM_MemoRemoveDuplicates(benchmark::State& state) {
    const int rows = int(state.range(0));
    const QString text = memoOfNumbers(rows);
    ComposeMemo ui;
    for (auto _ : state) {
        state.PauseTiming();
        ui.mob->setPlainText(text);
        state.ResumeTiming();
        ui.memo.removeDuplicates();
    }
    if (ui.hm->text() != QString::number(rows / 20 * 19))
        state.SkipWithError("duplicates removal left a different number of items");
}
BENCHMARK(BM_MemoRemoveDuplicates)->Arg(kFixtureRows)->Arg(kMillionRows)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace parlumo::bench
