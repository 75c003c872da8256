#pragma once

#include "database/list_statement.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace parlumo {

class Database;
class FileDialogs;
class MessageBoxes;
class SpreadsheetWriter;
struct Services;
class WindowExchange;
class Workers;

// One column of a record export: its header caption and the query field it shows.
struct ExportColumn {
    QString caption;
    QString field;
};

// The spreadsheet export of the list screens and the number memos: asks for the file, writes it
// on the program's workers while the screen takes no input (a list of a million rows takes
// seconds), and then tells the user how it went.
class SpreadsheetExport : public QObject {
    Q_OBJECT
public:
    SpreadsheetExport(QWidget* screen, Workers& workers, MessageBoxes& messages, FileDialogs& fileDialogs);
    SpreadsheetExport(QWidget* screen, const Services& services);

    // Reads the screen's list again and exports exactly what it lists, in its order.
    void exportRecords(Database& database, const ListStatement& list, const QList<ExportColumn>& columns);
    // Exports a number memo's items under one header caption; an empty memo does nothing.
    void exportNumbers(const QString& memoText, const QString& caption);
    // Exports a table of figures that the screen has already worked out, under its header.
    void exportTable(const QStringList& header, const QList<QStringList>& rows);
    bool running() const;

private:
    using RowSource = std::function<void(SpreadsheetWriter&)>;

    QString askForFile();
    // Writes the header and the rows that `rows` appends, then tells the user how it went.
    // `rows` runs on a worker: it holds copies of what it reads.
    void write(const QString& path, const QStringList& header, RowSource rows);

    QWidget* screen_;
    WindowExchange* exchange_;
    MessageBoxes& messages_;
    FileDialogs& dialogs_;
};

} // namespace parlumo
