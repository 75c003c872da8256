#pragma once

#include "contacts/import_rows.h"
#include "core/workers.h"

#include <QString>
#include <QStringList>

namespace parlumo {

class Database;

// Where an address-book import stores its contacts: the account and the group they join.
struct ContactTarget {
    QString uid;
    qint64 tid = 0;
};

// One import of a spreadsheet file as a job of the workers: reads worksheet 1 row by row as it
// inflates, and either collects the numbers for a memo or stores the contacts in the address book
// in one transaction as they are read. Reports its progress in thousandths; cancelled, it stops
// after the row it reads, hands over no number and keeps no contact. It touches no widget.
class SheetImport : public WorkerJob {
    Q_OBJECT
public:
    enum class Outcome {
        Imported,   // every row read: the contacts stored, or the numbers handed over
        Cancelled,  // nothing kept
        Unreadable, // the file is missing or is no spreadsheet: `reason` says why
        Damaged,    // the sheet cannot be read, or a contact cannot be stored: nothing kept
    };
    Q_ENUM(Outcome)

    // Numbers for the memo that `target` names.
    SheetImport(Workers& workers, QString path, NumberImport target, QObject* parent = nullptr);
    // Contacts for the address book, stored through `database` on the worker's own connection.
    SheetImport(
        Workers& workers, QString path, Database& database, ContactTarget target, QObject* parent = nullptr);

    bool storesContacts() const { return database_ != nullptr; }

Q_SIGNALS:
    void progressed(int permille);
    // The import is over; `numbers` are those read for a memo when it was imported.
    void ended(parlumo::SheetImport::Outcome outcome, const QStringList& numbers, const QString& reason);

protected:
    void run() override;

private:
    Outcome importNumbers(QStringList& numbers);
    Outcome importContacts();
    bool step(int permille);

    QString path_;
    NumberImport numberTarget_ = NumberImport::Sms;
    Database* database_ = nullptr; // set for contacts
    ContactTarget contactTarget_;
    int reported_ = -1;
};

} // namespace parlumo
