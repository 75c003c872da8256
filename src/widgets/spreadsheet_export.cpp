/*
 * Exports to an .xlsx file that the user picks. askForFile shows a save dialog and adds the
 * extension when none is typed. write opens a SpreadsheetWriter with the header, lets a
 * caller-supplied callback append rows and commits, then reports the outcome in a message box.
 * exportRecords feeds it a database query column by column, and exportNumbers feeds it a memo's
 * items, one per row.
 */
#include "widgets/spreadsheet_export.h"

#include "data/database.h"
#include "data/number_list.h"
#include "data/spreadsheet_writer.h"
#include "text/error.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/message_box.h"

#include <QFileInfo>

namespace parlumo {

QString SpreadsheetExport::askForFile(QWidget* parent) {
    QString path = dialogs_.saveFile(
        parent,
        FileDialogRequest{
            QStringLiteral("导出"), QStringLiteral("Excel 工作簿|*.xlsx"), QString(), QString()});
    // A name typed as "list" becomes "list.xlsx"; "list.csv" keeps its own suffix. A cancelled
    // dialog stays empty.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    return path;
}

void SpreadsheetExport::write(QWidget* parent,
                              const QString& path,
                              const QStringList& header,
                              const std::function<void(SpreadsheetWriter&)>& rows) {
    try {
        SpreadsheetWriter writer(path, header);
        rows(writer);
        // Commit comes last, so an Error thrown by the query or by any row skips it and goes to
        // the failure message.
        writer.commit();
    } catch (const Error&) {
        messages_.inform(
            parent, QStringLiteral("提示信息"), QStringLiteral("导入数据出错！请检查文件的格式是否正确！"));
        return;
    }
    // Reached only when every row and the commit went through.
    messages_.inform(parent, QStringLiteral("导出"), QStringLiteral("数据导出成功!"), MessageIcon::Warning);
}

// The records go to the file as the query gives them; a failed query leaves no file.
void SpreadsheetExport::exportRecords(QWidget* parent,
                                      Database& database,
                                      const SqlText& query,
                                      const QList<ExportColumn>& columns) {
    const QString path = askForFile(parent);
    if (path.isEmpty())
        return;
    QStringList header;
    for (const ExportColumn& column : columns)
        header << column.caption;
    write(parent, path, header, [&](SpreadsheetWriter& writer) {
        Rows records = database.read(query);
        // One row buffer sized to the column count, reused for every record.
        QStringList row(columns.size());
        while (records.next()) {
            // Each cell is read by the column's field name, so the sheet follows the columns'
            // order and not the query's.
            for (qsizetype c = 0; c < columns.size(); ++c)
                row[c] = records.value(columns[c].field).toString();
            writer.appendRow(row);
        }
    });
}

void SpreadsheetExport::exportNumbers(QWidget* parent, const QString& memoText, const QString& caption) {
    if (memoText.isEmpty())
        return;
    const QString path = askForFile(parent);
    if (path.isEmpty())
        return;
    const QString items = joinMemo(memoText, kExportJoin);
    write(parent, path, {caption}, [&](SpreadsheetWriter& writer) {
        // Each item becomes a row of a single cell under the one caption.
        forEachNumber(items, [&writer](QStringView item) { writer.appendRow({&item, 1}); });
    });
}

} // namespace parlumo
