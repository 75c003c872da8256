#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringEncoder>
#include <QStringList>

#include <span>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace parlumo {

struct XlsxWriterLibrary;

// Writes an .xlsx workbook row by row: worksheet 1, the header in row 1, one row of texts per
// record from row 2, and the block from A1 to the last column and row in font "宋体" size 10 with
// continuous borders. Every value is written as text. The rows go to a temporary file beside the
// target, which commit() renames over it; a writer dropped before that removes it. Raises Error
// when anything fails.
class SpreadsheetWriter {
public:
    SpreadsheetWriter(const QString& path, const QStringList& header);
    ~SpreadsheetWriter();
    SpreadsheetWriter(const SpreadsheetWriter&) = delete;
    SpreadsheetWriter& operator=(const SpreadsheetWriter&) = delete;

    // The next record's row: as many cells as the header has, missing values left blank.
    void appendRow(std::span<const QStringView> values);
    void appendRow(std::span<const QString> values);
    void commit();

private:
    const XlsxWriterLibrary& lxw_;
    QString path_;
    QString temporary_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* format_ = nullptr;
    qsizetype columns_ = 0;
    quint32 nextRow_ = 0;
    QStringEncoder utf8_{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    QByteArray cellText_; // one cell's UTF-8, reused from cell to cell
};

// The whole workbook at once, through SpreadsheetWriter.
void writeSpreadsheet(const QString& path, const QStringList& header, const QList<QStringList>& rows);

} // namespace parlumo
