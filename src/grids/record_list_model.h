#pragma once

#include "database/database.h"
#include "database/list_statement.h"
#include "core/workers.h"
#include "grids/record_census.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace parlumo {

class Database;
class Workers;

// One shown column of a record list: the query field, its title and its display width in
// characters.
struct RecordColumn {
    QString field;
    QString caption;
    int widthChars = 10;
    // Shown only on a team database, where the rows of several people meet (who sent a batch).
    bool teamOnly = false;
};

// What a screen's list shows and how its rows are known.
struct RecordListConfig {
    // The columns after the tick column, left to right.
    QList<RecordColumn> columns;
    // The table's autonumber: ticks, the current row and deletes go by it.
    QString keyField;
    // The numbers that the list hands to other screens (one value per row).
    QString numbersField;
    // Fields read with every row without being shown (the detail of the current row). Long
    // fields are better read by key when needed, so scrolling does not keep them all.
    QStringList carriedFields;
    // A first column "选择" with a tick box per row; lists without it select whole rows only.
    bool tickable = true;
    // Rows can be dragged out of the list (onto a tree of groups that accepts the grid).
    bool draggable = false;
    // Ctrl+click ticks or unticks a row, Shift+click ticks the rows from the current one to it.
    bool multiSelectClicks = false;
    // Shown fields the user may edit in place; an empty list keeps the list read-only. The
    // changes of one row are staged until they are posted: storeRow gets the row's fields
    // (carried ones too) and its key, 0 for a row appended by appendNewRow, and returns the
    // key it has in the table. It runs on a worker and raises DatabaseError to refuse them.
    QStringList editableFields;
    std::function<qint64(Database& database, qint64 key, const QVariantMap& fields)> storeRow;
};

// The rows of one statement for a table view. The view holds every row of the list at once; a row's
// fields are read with its page (by the keys of the page's rows) when the view asks for it, and
// the pages read last are kept up to a bound, so scrolling through a list of any length holds
// little. Every read runs on the workers, so the window never waits on the database (a server
// may be across a slow or broken line): the first page when the list opens (opened()), a longer
// list's keys after it (listed()), and a page the view asks for, whose rows show "读取中…"
// until it comes. Ticks are kept by row key in the order they were given, so they belong to rows,
// not to view positions.
// Rows that share a key (a reply listed once per contact of its number) are ticked each on its
// own, known by the key and their turn among the rows of that key.
class RecordListModel : public QAbstractTableModel {
    Q_OBJECT
    Q_PROPERTY(bool reading READ isReading)
public:
    RecordListModel(Database& database, Workers& workers, RecordListConfig config, QObject* parent = nullptr);
    ~RecordListModel() override;

    static constexpr int kPageRows = 256;
    // What the kept pages may take, by the size of their values.
    static constexpr qsizetype kCacheBytes = 8 * 1024 * 1024;

    // Lists the statement's rows, with no row ticked: the list is empty until its first page is
    // read. On failure it stays empty and listFailed() says why.
    void open(const ListStatement& statement);
    // Runs the current statement again; rows still listed keep their ticks. The rows shown stay
    // until the new ones are read.
    void reopen();
    const ListStatement& statement() const { return statement_; }
    const RecordListConfig& config() const { return config_; }
    // The statements that read the list's rows: its first page (with one row more, to learn
    // whether the list goes on), and page `number` of the rows listed, by their keys.
    SqlText firstPageStatement() const;
    SqlText pageStatement(int number) const;

    // Whether the list's first page, or the keys of a list longer than it, are still being read.
    bool isListing() const { return opening_ || census_ != nullptr; }
    // Whether anything of the list is being read or stored: its rows, a page the view asked for,
    // a row edited in place.
    bool isReading() const { return isListing() || !pagesAsked_.isEmpty() || storing_; }
    // What a row not yet read shows in its first column.
    static const QString kReading;

    // All rows of the statement (once listed), and a new row being stored.
    int totalRows() const { return static_cast<int>(keys_.size()); }
    qint64 key(int row) const;
    // A field of a row: a shown, carried or key field.
    QVariant value(int row, const QString& field) const;
    // The first row with the key, or -1.
    int rowOfKey(qint64 key) const;
    // The column of a shown field in this model, or -1.
    int columnOf(const QString& field) const;
    // What the kept pages take now.
    qsizetype cachedBytes() const { return pages_.totalCost(); }

    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    // Ticks the rows from `from` to `to` (either way round), in that order.
    void tickRows(int from, int to);
    // Ticks every row of the list; a list still being read is ticked whole once it is listed.
    void tickAll();
    void untickAll();
    int tickedCount() const { return tickedRows_; }
    // Keys of the ticked rows in the order they were ticked ("全选" ticks in list order), each once.
    QList<qint64> tickedKeys() const;
    // A read of the values of `fields` for each ticked row (as ticked now), in tick order, from
    // the statement's rows: run it on a worker; it raises DatabaseError.
    using TickedReader = std::function<QList<QStringList>()>;
    TickedReader tickedReader(const QStringList& fields) const;
    // The same for the numbers of the ticked rows, one per row.
    std::function<QStringList()> tickedNumbersReader() const;

    // The row whose changes are staged, or -1.
    int pendingRow() const { return pending_.row; }
    bool isNewRow(int row) const { return row >= 0 && row == pending_.row && pending_.isNew; }
    // Appends a row after all of the statement's rows (after those listed so far, which the
    // others join before it), carrying `fields` (the account, the group) and staged as changed,
    // so that posting stores it even when nothing is typed; its row. Nothing (-1) while changes
    // are staged or being stored: post them first, and append after the store.
    int appendNewRow(const QVariantMap& fields);
    // Stores the staged changes through the list's storeRow, on a worker: the row shows them
    // meanwhile and nothing can be edited. A refused store forgets them (postFailed). A list
    // opened or read again meanwhile is read once the store has ended.
    void post();
    // Runs `then` once no store is on its way: at once, or when the store ends (`stored` whether
    // it was taken).
    void afterStore(std::function<void(bool stored)> then);
    // Forgets the staged changes: the row shows its stored values again, a new row leaves. Not
    // while they are being stored.
    void cancel();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void ticksChanged(int tickedRows);
    // The list's first page was read: its rows show (and the list is listed, unless it is
    // longer than the page).
    void opened();
    // The rows of a page the view asked for were read and show.
    void rowsRead(int firstRow, int lastRow);
    // The keys of a list longer than its first page were read off the window's thread: every row
    // is listed.
    void listed();
    // A new row was stored, so totalRows() counts one more.
    void rowStored();
    // The staged changes were refused by the database and are forgotten.
    void postFailed(const DatabaseError& error);
    // The list's first page, or the keys of a list longer than it, could not be read: the list
    // is empty, with no row ticked.
    void listFailed(const DatabaseError& error);

private:
    using Page = QList<QVariantList>;

    struct RowsRead {
        Page rows;
        std::optional<DatabaseError> failure;
    };
    static RowsRead readRows(Database& database, const SqlText& statement, qsizetype fieldCount);

    void readFirstPage(bool keepTicks);
    void firstPageRead(RowsRead read, bool keepTicks);
    void fail(const DatabaseError& error);
    void release();
    void startCensus();
    void listAll(KeysRead read);
    void takeKeys(RecordKeys listed);
    void keepListedTicks();
    void untick();
    const QVariantList& rowValues(int row) const;
    const Page* page(int number) const;
    void askPage(int number) const;
    void pageRead(int number, const QList<qint64>& keys, RowsRead read);
    void keepPage(int number, Page rows) const;
    // A row's tick: its key, and its turn among the rows listed under that key.
    using Tick = std::pair<qint64, int>;
    Tick tickOf(int row) const;
    // Calls `f(row, tick)` for every listed row, in list order.
    void forEachTick(const std::function<void(int, const Tick&)>& f) const;
    void markTick(const Tick& tick, bool ticked);
    void emitTickColumnChanged(int firstRow, int lastRow);
    bool isEditable(const QModelIndex& index) const;
    bool stage(int row, const QString& field, const QVariant& value);
    void stored(const QVariantMap& fields, const std::variant<qint64, DatabaseError>& result);

    struct Pending {
        int row = -1;
        bool isNew = false;
        QVariantMap changes;
    };

    Database& database_;
    Workers& workers_;
    RecordListConfig config_;
    QStringList fields_; // key first, then shown and carried fields
    int firstShownColumn_;
    ListStatement statement_;
    // Each list read (and each first page taken) has its number: what was asked for an earlier one
    // is dropped when it comes.
    quint64 generation_ = 0;
    bool opening_ = false;
    // The census of a longer list's keys: its stop flag while it runs.
    std::shared_ptr<std::atomic<bool>> census_;
    StopRequest stopRequest_;
    bool tickAllWhenListed_ = false;
    mutable QSet<int> pagesAsked_;
    QList<qint64> keys_;
    QHash<qint64, QList<int>> shared_; // keys listed more than once, with their rows
    mutable QCache<int, Page> pages_;
    // Rows stored in place since the list opened, as they were stored: they stay listed even
    // when the statement would no longer select them.
    QHash<qint64, QVariantList> stored_;
    // The row appended by appendNewRow until it is stored or cancelled.
    QVariantList newRow_;
    QSet<Tick> ticked_;
    QList<Tick> tickOrder_;
    int tickedRows_ = 0;
    Pending pending_;
    bool storing_ = false;
    QList<std::function<void(bool)>> afterStore_;
};

} // namespace parlumo
