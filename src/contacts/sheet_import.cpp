#include "contacts/sheet_import.h"

#include "contacts/logging.h"
#include "database/database.h"
#include "sheets/spreadsheet_reader.h"
#include "text/ignored_error.h"

namespace parlumo {

SheetImport::SheetImport(Workers& workers, QString path, NumberImport target, QObject* parent)
    : WorkerJob(workers, parent), path_(std::move(path)), numberTarget_(target) {}

SheetImport::SheetImport(
    Workers& workers, QString path, Database& database, ContactTarget target, QObject* parent)
    : WorkerJob(workers, parent), path_(std::move(path)), database_(&database),
      contactTarget_(std::move(target)) {}

void SheetImport::run() {
    QStringList numbers;
    Outcome outcome = Outcome::Damaged;
    QString reason;
    try {
        outcome = database_ ? importContacts() : importNumbers(numbers);
    } catch (const SpreadsheetContentError& error) {
        ignoreError(contactsLog(), "reading a spreadsheet to import", error);
    } catch (const DatabaseError& error) {
        // The import tells the user it failed; the reason is for whoever looks closer.
        ignoreError(contactsLog(), "storing the imported contacts", error);
    } catch (const Error& error) {
        outcome = Outcome::Unreadable;
        reason = error.reason();
    }
    Q_EMIT ended(outcome, outcome == Outcome::Imported ? numbers : QStringList(), reason);
}

SheetImport::Outcome SheetImport::importNumbers(QStringList& numbers) {
    const std::unique_ptr<SheetRows> rows = openSheetRows(path_, kNumberImportColumns);
    std::optional<QStringList> read =
        parlumo::importedNumbers(*rows, numberTarget_, [this](int permille) { return step(permille); });
    if (!read || stopRequested())
        return Outcome::Cancelled;
    numbers = std::move(*read);
    return Outcome::Imported;
}

// The rows go into one transaction as they are read; it is rolled back unless every row was read.
SheetImport::Outcome SheetImport::importContacts() {
    const std::unique_ptr<SheetRows> rows = openSheetRows(path_, kContactImportColumns);
    ContactRowsWriter writer(*database_, contactTarget_.uid, contactTarget_.tid);
    const bool read = parlumo::importContacts(
        *rows,
        [&writer](ContactRow row) { writer.add(std::move(row)); },
        [this](int permille) { return step(permille); });
    if (!read || stopRequested())
        return Outcome::Cancelled;
    writer.commit();
    return Outcome::Imported;
}

// Progress goes out when it moves by a thousandth, so a sheet of any length sends at most a
// thousand signals.
bool SheetImport::step(int permille) {
    if (permille != reported_) {
        reported_ = permille;
        Q_EMIT progressed(permille);
    }
    return !stopRequested();
}

} // namespace parlumo
