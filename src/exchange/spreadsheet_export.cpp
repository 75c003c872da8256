/*
 * Exports rows to an .xlsx file the user picks: each public method asks for the path, then hands
 * write a row source that fills a SpreadsheetWriter on a worker through a WindowExchange, which
 * holds the screen until the file is done and then shows one message for success or for failure.
 * exportRecords builds its query from the column fields on this thread and reads the database on
 * the worker; exportNumbers and exportTable carry their own copies of the memo text or rows.
 */
#include "exchange/spreadsheet_export.h"

#include "core/services.h"
#include "database/database.h"
#include "numbers/number_list.h"
#include "sheets/spreadsheet_writer.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/message_box.h"
#include "exchange/window_exchange.h"

#include <QFileInfo>
#include <QWidget>
#include <variant>

namespace parlumo {

SpreadsheetExport::SpreadsheetExport(QWidget* screen,
                                     Workers& workers,
                                     MessageBoxes& messages,
                                     FileDialogs& fileDialogs)
    : QObject(screen), screen_(screen), exchange_(new WindowExchange(screen, workers)), messages_(messages),
      dialogs_(fileDialogs) {}

SpreadsheetExport::SpreadsheetExport(QWidget* screen, const Services& services)
    : SpreadsheetExport(screen, *services.workers, *services.messages, *services.fileDialogs) {}

bool SpreadsheetExport::running() const {
    return exchange_->running();
}

QString SpreadsheetExport::askForFile() {
    QString path = dialogs_.saveFile(
        screen_,
        FileDialogRequest{
            QStringLiteral("导出"), QStringLiteral("Excel 工作簿|*.xlsx"), QString(), QString()});
    // A name typed without a suffix gets one, so report becomes report.xlsx; a cancelled dialog
    // returns an empty path and every caller stops there.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    return path;
}

void SpreadsheetExport::write(const QString& path, const QStringList& header, RowSource rows) {
    exchange_->run(
        [path, header, rows = std::move(rows)] {
            // Any Error thrown while opening, filling or committing the writer becomes the result
            // in place of the path.
            return resultOrError<Error>([&] {
                SpreadsheetWriter writer(path, header);
                rows(writer);
                writer.commit();
                return path;
            });
        },
        [this](const std::variant<QString, Error>& written) {
            if (std::holds_alternative<QString>(written))
                messages_.inform(
                    screen_, QStringLiteral("导出"), QStringLiteral("数据导出成功!"), MessageIcon::Warning);
            else
                messages_.inform(screen_,
                                 QStringLiteral("提示信息"),
                                 QStringLiteral("导入数据出错！请检查文件的格式是否正确！"));
        });
}

// The records go to the file as the query gives them; a failed query leaves no file.
void SpreadsheetExport::exportRecords(Database& database,
                                      const ListStatement& list,
                                      const QList<ExportColumn>& columns) {
    const QString path = askForFile();
    if (path.isEmpty())
        return;
    QStringList header;
    QStringList fields;
    for (const ExportColumn& column : columns) {
        header << column.caption;
        fields << column.field;
    }
    write(path,
          header,
          [&database, query = list.select(fields), width = fields.size()](SpreadsheetWriter& writer) {
              Rows records = database.read(query);
              // One row of width cells is refilled for each record, its values turned to text in
              // the order of the fields.
              QStringList row(width);
              while (records.next()) {
                  for (int c = 0; c < width; ++c)
                      row[c] = records.value(c).toString();
                  writer.appendRow(row);
              }
          });
}

void SpreadsheetExport::exportNumbers(const QString& memoText, const QString& caption) {
    if (memoText.isEmpty())
        return;
    const QString path = askForFile();
    if (path.isEmpty())
        return;
    write(path, {caption}, [memoText](SpreadsheetWriter& writer) {
        const QString items = joinMemo(memoText, kExportJoin);
        // Each number of the joined memo text becomes a one-cell row.
        forEachNumber(items, [&writer](QStringView item) { writer.appendRow({&item, 1}); });
    });
}

void SpreadsheetExport::exportTable(const QStringList& header, const QList<QStringList>& rows) {
    const QString path = askForFile();
    if (path.isEmpty())
        return;
    write(path, header, [rows](SpreadsheetWriter& writer) {
        for (const QStringList& row : rows)
            writer.appendRow(row);
    });
}

} // namespace parlumo
