/*
 * Serves a statement's rows to a table view while holding only their keys in full. Opening reads
 * one page plus one row; when that extra row shows the list goes on, a census on the workers reads
 * every key, and listAll either appends the rows after the first page or lists them anew. Other
 * rows' values are read by page, by their keys, when the view first asks for them, and kept in a
 * cache bounded by estimated bytes; generation_ is raised whenever the list changes, so that late
 * worker results are dropped. Ticks are key-and-turn pairs, so rows that share a key are ticked
 * apart, and tickOrder_ keeps the order of ticking. One row at a time holds staged edits; post()
 * stores it on a worker with storing_ set, and opens, reopens and reads that arrive during the
 * store wait in afterStore_ until stored() runs them.
 */
#include "grids/record_list_model.h"

#include "database/database.h"
#include "text/ignored_error.h"
#include "grids/logging.h"

#include <QPointer>
#include <algorithm>
#include <memory>
#include <utility>

namespace parlumo {

namespace {

// Header of the tick column.
const QString kTickCaption = QStringLiteral("选择");

// What a row's values take in memory, near enough to bound the kept pages.
qsizetype bytesOf(const QVariantList& row) {
    // Each value costs its QVariant slot; a string adds 32 bytes plus 2 per UTF-16 unit, so a
    // 10-character string adds 52.
    qsizetype bytes = sizeof(QVariantList) + row.size() * qsizetype(sizeof(QVariant));
    for (const QVariant& value : row)
        if (value.typeId() == QMetaType::QString)
            bytes += 32 + 2 * static_cast<const QString*>(value.constData())->size();
    return bytes;
}

} // namespace

// Shown in the first data column of a row whose page is not read yet.
const QString RecordListModel::kReading = QStringLiteral("读取中…");

RecordListModel::RecordListModel(Database& database,
                                 Workers& workers,
                                 RecordListConfig config,
                                 QObject* parent)
    : QAbstractTableModel(parent), database_(database), workers_(workers), config_(std::move(config)),
      firstShownColumn_(config_.tickable ? 1 : 0),
      stopRequest_(workers.onStop([this] {
          if (census_)
              *census_ = true;
      })),
      pages_(kCacheBytes) {
    // Columns marked teamOnly are dropped before fields_ is built, so no statement selects them
    // when the database is not on the server.
    if (!database_.location().onServer())
        config_.columns.removeIf([](const RecordColumn& column) { return column.teamOnly; });
    // The key field comes first: every read row holds its key at index 0, which firstPageRead,
    // pageRead, stored and appendNewRow rely on.
    fields_ << config_.keyField;
    for (const RecordColumn& column : config_.columns)
        fields_ << column.field;
    fields_ << config_.carriedFields;
    // removeDuplicates keeps each first occurrence, so the key stays at index 0 even when a column
    // or carried field repeats it.
    fields_.removeDuplicates();
}

RecordListModel::~RecordListModel() {
    release();
}

// Whatever is still being read for the list is dropped when it comes; a census stops at its next
// rows.
void RecordListModel::release() {
    // Raising the generation makes every pending read's callback see a stale generation and do
    // nothing.
    ++generation_;
    // The census work holds its own pointer to the flag, so setting it before the reset still
    // reaches the running census.
    if (census_)
        *census_ = true;
    census_.reset();
    tickAllWhenListed_ = false;
    pagesAsked_.clear();
    // Ticks themselves are not cleared here; callers either untick or weigh them against the new
    // keys.
    keys_.clear();
    shared_.clear();
    pages_.clear();
    stored_.clear();
    // A staged new row and any staged edits are dropped with the list.
    newRow_.clear();
    pending_ = {};
}

RecordListModel::RowsRead RecordListModel::readRows(Database& database,
                                                    const SqlText& statement,
                                                    qsizetype fieldCount) {
    RowsRead read;
    try {
        // Every row has exactly fieldCount values, in the order of the select's fields.
        Rows rows = database.read(statement);
        while (rows.next()) {
            QVariantList row;
            row.reserve(fieldCount);
            for (int i = 0; i < fieldCount; ++i)
                row.append(rows.value(i));
            read.rows.append(std::move(row));
        }
    } catch (const DatabaseError& error) {
        read.failure = error;
    }
    return read;
}

SqlText RecordListModel::firstPageStatement() const {
    // Asking for one row more than a page tells whether the list goes on without counting it.
    return statement_.select(fields_).add(QStringLiteral(" limit ") + QString::number(kPageRows + 1));
}

void RecordListModel::readFirstPage(bool keepTicks) {
    // The callback compares this number with generation_ and drops a result the list has moved
    // past.
    const quint64 generation = ++generation_;
    opening_ = true;
    workers_.call(
        this,
        [&database = database_, statement = firstPageStatement(), width = fields_.size()] {
            return readRows(database, statement, width);
        },
        [this, generation, keepTicks](RowsRead read) {
            if (generation == generation_)
                firstPageRead(std::move(read), keepTicks);
        });
}

// The rows shown until now give way to the first page; a list that goes on has its keys read by
// a census.
void RecordListModel::firstPageRead(RowsRead read, bool keepTicks) {
    // A first page that arrives marks the end of opening, even if it is set aside below.
    opening_ = false;
    // Changes typed into a listed row while the list was read are stored first.
    if (pending_.row >= 0 && !pending_.isNew)
        post();
    // Read before the row being stored is in the table: read again after it.
    if (storing_) {
        // This page may predate the stored row, so it is thrown away and the first page is read
        // again with the same keepTicks.
        afterStore_.append([this, keepTicks](bool) { readFirstPage(keepTicks); });
        return;
    }
    // A failure is checked only after a running store, so a failed read during a store is also
    // retried.
    if (read.failure) {
        fail(*read.failure);
        return;
    }
    Page first = std::move(read.rows);
    // A new row appended while the list was read stays, after the rows listed.
    const Pending staged = pending_;
    // The staged row and its changes are copied because release() clears them.
    const QVariantList newRow = newRow_;
    beginResetModel();
    // Keys, pages and edits go inside the reset; the ticks stay until weighed below or by listAll.
    release();
    // Getting kPageRows + 1 rows means more follow; the extra row is dropped so the page holds
    // exactly kPageRows.
    const bool goesOn = first.size() > kPageRows;
    if (goesOn)
        first.removeLast();
    QList<qint64> keys;
    keys.reserve(first.size());
    for (const QVariantList& row : std::as_const(first))
        keys.append(row.at(0).toLongLong());
    // Keys shared within the first page are found here; listAll replaces them with the census's
    // full count.
    takeKeys(recordKeys(std::move(keys)));
    keepPage(0, std::move(first));
    // Only a staged new row is kept; edits of listed rows were posted above.
    if (staged.isNew) {
        newRow_ = newRow;
        pending_ = staged;
        // The new row moves to just after the rows now listed.
        pending_.row = static_cast<int>(keys_.size());
    }
    // Ticks are left as they are while the census runs; listAll weighs them against every key.
    if (goesOn)
        census_ = std::make_shared<std::atomic<bool>>(false);
    else if (keepTicks)
        keepListedTicks();
    else
        untick();
    endResetModel();
    // opened() receivers may open the list again, which raises generation_.
    const quint64 generation = generation_;
    Q_EMIT ticksChanged(tickedRows_);
    Q_EMIT opened();
    if (census_ && generation == generation_) // not opened anew by a receiver
        startCensus();
}

// A list that cannot be read is emptied: its first page alone would pass for the whole list.
void RecordListModel::fail(const DatabaseError& error) {
    // A failure also ends opening, so a read that fails still clears this flag.
    opening_ = false;
    beginResetModel();
    release();
    // A failed list keeps no ticks, so none can act on rows that are not shown.
    untick();
    endResetModel();
    Q_EMIT ticksChanged(0);
    Q_EMIT listFailed(error);
}

void RecordListModel::startCensus() {
    // The flag is shared with the work, so release() or reopen() can stop the census.
    const quint64 generation = generation_;
    workers_.call(
        this,
        [&database = database_, statement = statement_.select({config_.keyField}), stop = census_] {
            return readKeys(database, statement, *stop);
        },
        [this, generation](KeysRead read) {
            // A census of a list that was opened or reopened since then is dropped.
            if (generation == generation_)
                listAll(std::move(read));
        });
}

// The rows read when the list opened stay as they are when the census finds them first, and
// the others join after them (before a new row being stored); a list changed in between is
// listed again from its census.
void RecordListModel::listAll(KeysRead read) {
    // Whatever the result, no census is running from here on.
    census_.reset();
    if (read.failure) {
        fail(*read.failure);
        return;
    }
    // listed() is still sent, so the grid shows the count and drops its kept key.
    if (!read.keys) { // stopped at exit
        Q_EMIT listed();
        return;
    }
    RecordKeys counted = std::move(*read.keys);
    // Fast path: the census begins with exactly the keys already shown, so the rows read stay and
    // the rest are inserted after them; with 50 keys shown and 230 counted, rows 50 to 229 are
    // inserted.
    const qsizetype known = keys_.size();
    const bool newRowStaged = !newRow_.isEmpty();
    if (counted.keys.size() > known && std::equal(keys_.cbegin(), keys_.cend(), counted.keys.cbegin())) {
        beginInsertRows({}, static_cast<int>(known), static_cast<int>(counted.keys.size() - 1));
        takeKeys(std::move(counted));
        // A staged new row moves past the inserted rows to stay last.
        if (newRowStaged)
            pending_.row = static_cast<int>(keys_.size());
        endInsertRows();
    } else {
        ++generation_; // pages asked by the old positions
        // Cached pages and pages being read were indexed by the old positions, so they are dropped
        // with the reset.
        pagesAsked_.clear();
        pages_.clear();
        beginResetModel();
        takeKeys(std::move(counted));
        if (newRowStaged)
            pending_.row = static_cast<int>(keys_.size());
        endResetModel();
    }
    // Ticks of the previous listing are now checked against every key, beyond the first page too.
    keepListedTicks();
    // A tickAll requested while the census ran is carried out now that every key is known.
    if (std::exchange(tickAllWhenListed_, false)) {
        tickAll();
    } else {
        // Ticks kept on the joined rows must show in the tick column.
        emitTickColumnChanged(0, rowCount() - 1);
        Q_EMIT ticksChanged(tickedRows_);
    }
    Q_EMIT listed();
}

void RecordListModel::takeKeys(RecordKeys listed) {
    // Keys and shared positions are replaced together so that turns match the positions.
    keys_ = std::move(listed.keys);
    shared_ = std::move(listed.shared);
}

// Ticked rows that the list no longer holds are unticked; the others keep their order.
void RecordListModel::keepListedTicks() {
    // The count is rebuilt from the ticks that match a listed row.
    tickedRows_ = 0;
    if (ticked_.isEmpty())
        return;
    QSet<Tick> listed;
    // The ticks are rebuilt by position, so if a shared key now appears in fewer rows, the ticks
    // of its later turns are dropped.
    forEachTick([this, &listed](int, const Tick& tick) {
        if (ticked_.contains(tick))
            listed.insert(tick);
    });
    tickedRows_ = static_cast<int>(listed.size());
    // When every tick is still listed, the tick order stays as it is.
    if (listed.size() == ticked_.size())
        return;
    // The remaining ticks keep the order in which they were ticked.
    tickOrder_.removeIf([&listed](const Tick& tick) { return !listed.contains(tick); });
    ticked_ = std::move(listed);
}

void RecordListModel::untick() {
    // The tick set, its order and its count are cleared together; callers send the signals.
    ticked_.clear();
    tickOrder_.clear();
    tickedRows_ = 0;
}

void RecordListModel::open(const ListStatement& statement) {
    // While a row is being stored, the open is queued and runs once the store has ended, whether
    // or not it succeeded.
    if (storing_) {
        afterStore_.append([this, statement](bool) { open(statement); });
        return;
    }
    beginResetModel();
    // The old list empties at once; the new rows arrive from the workers.
    release();
    untick();
    statement_ = statement;
    endResetModel();
    // The tick counter shows zero right away.
    Q_EMIT ticksChanged(0);
    // keepTicks false: the first page of a new statement starts with no ticks.
    readFirstPage(false);
}

// Ticks of rows not among the first page are weighed once the census has read every key.
void RecordListModel::reopen() {
    if (storing_) {
        afterStore_.append([this](bool) { reopen(); });
        return;
    }
    if (census_) { // the census of the rows shown would list them anew
        *census_ = true;
        census_.reset();
    }
    // A pending tickAll belonged to the census just stopped.
    tickAllWhenListed_ = false;
    // Ticks are kept where their rows are still listed.
    readFirstPage(true);
}

qint64 RecordListModel::key(int row) const {
    // The staged new row (row == keys_.size()) and rows out of range give key 0.
    return row >= 0 && row < keys_.size() ? keys_.at(row) : 0;
}

QVariant RecordListModel::value(int row, const QString& field) const {
    // A field not selected by the list gives an invalid value.
    const qsizetype at = fields_.indexOf(field);
    if (row < 0 || row >= rowCount() || at < 0)
        return {};
    // Staged edits of the pending row take precedence over the values read.
    if (row == pending_.row) {
        const auto staged = pending_.changes.constFind(field);
        if (staged != pending_.changes.cend())
            return *staged;
    }
    const QVariantList& values = rowValues(row);
    // A row whose page has not been read yet has no values and gives an invalid value.
    return at < values.size() ? values.at(at) : QVariant();
}

const QVariantList& RecordListModel::rowValues(int row) const {
    // The empty list stands for a row whose page is not kept yet; data() shows kReading for it.
    static const QVariantList unread;
    // The one row past the keys is the staged new row.
    if (row == keys_.size())
        return newRow_;
    // Values of a row stored in this listing take precedence over its page, for every row of that
    // key.
    const auto stored = stored_.constFind(keys_.at(row));
    if (stored != stored_.cend())
        return *stored;
    // Row r is at index r − page × kPageRows of page r / kPageRows.
    const int number = row / kPageRows;
    const Page* rows = page(number);
    return rows ? rows->at(row - number * kPageRows) : unread;
}

// A page not kept is asked for, and is not there yet.
const RecordListModel::Page* RecordListModel::page(int number) const {
    // A page evicted from the cache is asked for again.
    if (const Page* kept = pages_.object(number))
        return kept;
    // The view repaints the row once pageRead emits dataChanged.
    askPage(number);
    return nullptr;
}

void RecordListModel::keepPage(int number, Page rows) const {
    qsizetype bytes = sizeof(Page);
    for (const QVariantList& row : std::as_const(rows))
        bytes += bytesOf(row);
    // The cost is capped at the cache's limit, because a cache refuses an object that costs more
    // than its maximum.
    pages_.insert(number, new Page(std::move(rows)), std::min(bytes, kCacheBytes));
}

// A key listed in several rows is asked for once.
SqlText RecordListModel::pageStatement(int number) const {
    const int first = number * kPageRows;
    // The last page may hold fewer than kPageRows keys.
    const int end = std::min(static_cast<int>(keys_.size()), first + kPageRows);
    QVariantList distinct;
    // A key that no other row shares is appended without searching the list; a shared key is added
    // only the first time.
    for (int row = first; row < end; ++row)
        if (!shared_.contains(keys_[row]) || !distinct.contains(keys_[row]))
            distinct.append(keys_[row]);
    // The page's rows are selected by key with the list's own statement, so its conditions still
    // apply.
    return statement_.select(
        fields_,
        SqlText(config_.keyField + QStringLiteral(" in (")).valueList(distinct).add(QStringLiteral(")")));
}

// A page's rows are read by their keys, on the workers; the view asks again and again while it
// paints, so a page is asked for once until it comes.
void RecordListModel::askPage(int number) const {
    // A page already asked for is not asked again, however often the view paints.
    if (pagesAsked_.contains(number))
        return;
    pagesAsked_.insert(number);
    const int first = number * kPageRows;
    const int end = std::min(static_cast<int>(keys_.size()), first + kPageRows);
    // page() is reached from const data() while painting, so the ask is started through a
    // non-const pointer.
    auto* self = const_cast<RecordListModel*>(this);
    workers_.call(
        self,
        [&database = database_, statement = pageStatement(number), width = fields_.size()] {
            return readRows(database, statement, width);
        },
        [self, number, generation = generation_, keys = keys_.mid(first, end - first)](RowsRead read) {
            if (generation == self->generation_)
                self->pageRead(number, keys, std::move(read));
        });
}

// A key listed in several rows brings all of them, in the statement's order, and each row takes
// the one of its turn. A row gone from the table since the list was counted, or a page that
// could not be read, shows empty.
void RecordListModel::pageRead(int number, const QList<qint64>& keys, RowsRead read) {
    // The page is no longer being asked for even if the read failed; its empty rows are kept like
    // any page.
    pagesAsked_.remove(number);
    if (read.failure)
        ignoreError(gridsLog(), "reading a page of a record list", *read.failure);
    QHash<qint64, Page> found;
    // Rows are grouped by key, keeping the statement's order within each key.
    for (QVariantList& row : read.rows)
        found[row.at(0).toLongLong()].append(std::move(row));
    const int first = number * kPageRows;
    Page rows;
    rows.reserve(keys.size());
    for (int row = first; row < first + keys.size(); ++row) {
        const qint64 rowKey = keys[row - first];
        const auto shared = shared_.constFind(rowKey);
        // A shared key's turn is the row's index among that key's positions: with key 42 at rows 3
        // and 9, row 3 takes the first row read for 42 and row 9 the second.
        const qsizetype turn = shared == shared_.cend() ? 0 : shared->indexOf(row);
        const Page& ofKey = found.value(rowKey);
        // A row not found gets a list of invalid values, not an empty one, so it shows blank
        // instead of kReading; its key is still set.
        QVariantList values = turn < ofKey.size() ? ofKey.at(turn) : QVariantList(fields_.size());
        values[0] = rowKey;
        rows.append(std::move(values));
    }
    keepPage(number, std::move(rows));
    const int last = first + static_cast<int>(keys.size()) - 1;
    // Every column of the page's rows repaints, and rowsRead lets the grid refresh its detail.
    Q_EMIT dataChanged(index(first, 0), index(last, columnCount() - 1));
    Q_EMIT rowsRead(first, last);
}

int RecordListModel::rowOfKey(qint64 key) const {
    // The first row of the key, or -1 when no listed row holds it.
    return static_cast<int>(keys_.indexOf(key));
}


int RecordListModel::columnOf(const QString& field) const {
    // Only shown columns are searched; carried fields and the key have no column unless shown.
    for (qsizetype i = 0; i < config_.columns.size(); ++i)
        if (config_.columns[i].field == field)
            return firstShownColumn_ + static_cast<int>(i);
    return -1;
}

RecordListModel::Tick RecordListModel::tickOf(int row) const {
    const qint64 rowKey = keys_.at(row);
    const auto shared = shared_.constFind(rowKey);
    // A key that no other row shares always has turn 0.
    return {rowKey, shared == shared_.cend() ? 0 : static_cast<int>(shared->indexOf(row))};
}

void RecordListModel::forEachTick(const std::function<void(int, const Tick&)>& f) const {
    // Turns count up as rows go down, giving the same ticks as tickOf in one pass over the keys.
    QHash<qint64, int> turns; // of the shared keys met so far
    for (int row = 0; row < keys_.size(); ++row) {
        const qint64 rowKey = keys_.at(row);
        f(row, {rowKey, shared_.contains(rowKey) ? turns[rowKey]++ : 0});
    }
}

bool RecordListModel::isTicked(int row) const {
    // The staged new row and rows out of range are never ticked.
    return row >= 0 && row < keys_.size() && ticked_.contains(tickOf(row));
}

void RecordListModel::markTick(const Tick& tick, bool ticked) {
    // Setting a tick to what it already is does nothing, so the count stays exact.
    if (ticked == ticked_.contains(tick))
        return;
    if (ticked) {
        ticked_.insert(tick);
        tickOrder_.append(tick);
        ++tickedRows_;
    } else {
        ticked_.remove(tick);
        // The tick leaves its place in the order; ticking it again puts it at the end.
        tickOrder_.removeOne(tick);
        --tickedRows_;
    }
}

void RecordListModel::setTicked(int row, bool ticked) {
    // A new row is ticked once it is stored and has its key.
    if (row < 0 || row >= keys_.size() || ticked == isTicked(row))
        return;
    // Only this row's check box repaints.
    markTick(tickOf(row), ticked);
    emitTickColumnChanged(row, row);
    Q_EMIT ticksChanged(tickedRows_);
}

void RecordListModel::tickRows(int from, int to) {
    // Both ends are inclusive and the range may run either way; rows out of range are skipped, and
    // ticks are only added.
    const int step = from <= to ? 1 : -1;
    for (int row = from;; row += step) {
        if (row >= 0 && row < keys_.size())
            markTick(tickOf(row), true);
        if (row == to)
            break;
    }
    // The whole tick column repaints, as the range may be wide.
    emitTickColumnChanged(0, rowCount() - 1);
    Q_EMIT ticksChanged(tickedRows_);
}

void RecordListModel::tickAll() {
    // While keys beyond the first page are still being counted, ticking all waits for listAll.
    if (census_) {
        tickAllWhenListed_ = true;
        return;
    }
    // Reserves room for ticking every listed row; ticks already set stay in their place in the
    // order.
    ticked_.reserve(keys_.size());
    tickOrder_.reserve(keys_.size());
    forEachTick([this](int, const Tick& tick) { markTick(tick, true); });
    emitTickColumnChanged(0, rowCount() - 1);
    Q_EMIT ticksChanged(tickedRows_);
}

QList<qint64> RecordListModel::tickedKeys() const {
    QList<qint64> keys;
    keys.reserve(tickOrder_.size());
    QSet<qint64> seen; // shared keys already given
    // A shared key is given once, at its first tick in the order, since deleting by key covers all
    // its rows.
    for (const auto& [key, turn] : tickOrder_) {
        if (shared_.contains(key)) {
            if (seen.contains(key))
                continue;
            seen.insert(key);
        }
        keys.append(key);
    }
    return keys;
}

void RecordListModel::untickAll() {
    // The column repaints and the counter shows zero.
    untick();
    emitTickColumnChanged(0, rowCount() - 1);
    Q_EMIT ticksChanged(0);
}

void RecordListModel::emitTickColumnChanged(int firstRow, int lastRow) {
    // Nothing is sent without a tick column or for an empty list, where lastRow is -1.
    if (config_.tickable && firstRow <= lastRow)
        Q_EMIT dataChanged(index(firstRow, 0), index(lastRow, 0), {Qt::CheckStateRole});
}

RecordListModel::TickedReader RecordListModel::tickedReader(const QStringList& fields) const {
    // Only the set of shared keys is needed to number turns while reading.
    QSet<qint64> sharedKeys;
    for (auto shared = shared_.cbegin(); shared != shared_.cend(); ++shared)
        sharedKeys.insert(shared.key());
    // The statement, the ticks and their order are copies taken now, so the reader runs on a
    // worker unaffected by later ticking.
    return [&database = database_,
            statement = statement_.select(QStringList{config_.keyField} + fields),
            width = fields.size(),
            ticked = ticked_,
            order = tickOrder_,
            sharedKeys]() -> QList<QStringList> {
        // With nothing ticked the statement is not run.
        if (order.isEmpty())
            return {};
        // The whole statement is read again, numbering the rows of each shared key in the
        // statement's order to rebuild the ticks.
        QHash<Tick, QStringList> records;
        QHash<qint64, int> turns; // rows of each key read so far
        Rows rows = database.read(statement);
        while (rows.next()) {
            const qint64 rowKey = rows.value(0).toLongLong();
            const Tick tick{rowKey, sharedKeys.contains(rowKey) ? turns[rowKey]++ : 0};
            // The first row read for a tick is kept; rows that were not ticked are skipped.
            if (!ticked.contains(tick) || records.contains(tick))
                continue;
            QStringList values;
            // Column 0 is the key; the requested fields follow as strings.
            for (int i = 1; i <= width; ++i)
                values << rows.value(i).toString();
            records.insert(tick, values);
        }
        QList<QStringList> ordered;
        // Records come back in tick order; a ticked row no longer read is left out.
        for (const Tick& tick : order) {
            const auto found = records.constFind(tick);
            if (found != records.cend())
                ordered << *found;
        }
        return ordered;
    };
}

// Each record holds only numbersField, so its first value is the number.
std::function<QStringList()> RecordListModel::tickedNumbersReader() const {
    return [read = tickedReader({config_.numbersField})] {
        QStringList numbers;
        for (const QStringList& record : read())
            numbers << record.first();
        return numbers;
    };
}

int RecordListModel::rowCount(const QModelIndex& parent) const {
    // A staged new row counts as one row after the keys.
    return parent.isValid() ? 0 : static_cast<int>(keys_.size() + (newRow_.isEmpty() ? 0 : 1));
}

int RecordListModel::columnCount(const QModelIndex& parent) const {
    // Data columns follow the tick column when there is one.
    return parent.isValid() ? 0 : firstShownColumn_ + static_cast<int>(config_.columns.size());
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    // Indexes from another model or with a parent are rejected.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The tick column shows only a check state.
    if (index.column() < firstShownColumn_) {
        if (role == Qt::CheckStateRole)
            return isTicked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    // Display, tooltip and edit all show the same text.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::EditRole)
        return {};
    // A row not read yet shows kReading in its first data column, only for display; its other
    // cells are blank.
    if (rowValues(index.row()).isEmpty())
        return index.column() == firstShownColumn_ && role == Qt::DisplayRole ? QVariant(kReading) : QVariant();
    // value() is used so that staged edits show in the cell.
    const QString& field = config_.columns.at(index.column() - firstShownColumn_).field;
    return value(index.row(), field).toString();
}

// Nothing is edited while a row is being stored.
bool RecordListModel::isEditable(const QModelIndex& index) const {
    // The first condition keeps the tick column from ever being editable.
    return !storing_ && index.column() >= firstShownColumn_ &&
           config_.editableFields.contains(config_.columns.at(index.column() - firstShownColumn_).field);
}

bool RecordListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // An edit of an editable field is staged on the row rather than stored at once.
    if (role == Qt::EditRole && isEditable(index))
        return stage(index.row(), config_.columns.at(index.column() - firstShownColumn_).field, value);
    // Apart from edits, only the check state of the tick column can be set.
    if (index.column() >= firstShownColumn_ || role != Qt::CheckStateRole)
        return false;
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags RecordListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid cell is enabled and selectable; the tick column is checkable, and data cells
    // become draggable or editable as the config allows.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() < firstShownColumn_)
        flags |= Qt::ItemIsUserCheckable;
    if (config_.draggable)
        flags |= Qt::ItemIsDragEnabled;
    if (isEditable(index))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and other roles use the default.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < firstShownColumn_)
        return kTickCaption;
    return config_.columns.at(section - firstShownColumn_).caption;
}

// Editing

// Changes of another row are posted before this row's are staged, which then wait for that store.
bool RecordListModel::stage(int row, const QString& field, const QVariant& value) {
    // Moving to another row posts the previous row's edits.
    if (pending_.row != row)
        post();
    // While a store is running no change is staged and setData returns false.
    if (storing_)
        return false;
    // A different row starts a fresh set of changes for an existing row.
    if (pending_.row != row) {
        pending_.row = row;
        pending_.isNew = false;
    }
    pending_.changes.insert(field, value);
    // Only the changed cell repaints; a field without a shown column repaints nothing.
    const int column = columnOf(field);
    if (column >= 0)
        Q_EMIT dataChanged(index(row, column), index(row, column));
    return true;
}

// The new row comes after every row of the statement listed so far.
int RecordListModel::appendNewRow(const QVariantMap& fields) {
    // Only one row may hold staged changes, and none while a store runs; -1 refuses.
    if (storing_ || pending_.row >= 0)
        return -1;
    // The new row sits right after the listed keys; listAll moves it when more rows join.
    const int row = static_cast<int>(keys_.size());
    beginInsertRows({}, row, row);
    // Key 0 marks the row as unstored; other fields take the given values, or invalid ones.
    for (const QString& field : std::as_const(fields_))
        newRow_.append(field == config_.keyField ? QVariant(qint64(0)) : fields.value(field));
    // All given fields count as changes, so post() stores them.
    pending_ = Pending{row, true, fields};
    endInsertRows();
    return row;
}

void RecordListModel::post() {
    // Nothing is staged or a store is already running.
    if (pending_.row < 0 || storing_)
        return;
    const int row = pending_.row;
    QVariantMap fields;
    // value() lays the staged changes over the row's values, giving the full row to store.
    for (const QString& field : std::as_const(fields_))
        fields.insert(field, value(row, field));
    // storing_ blocks edits, opens and further posts until stored() runs.
    storing_ = true;
    workers_.call(
        this,
        [&database = database_, store = config_.storeRow, key = pending_.isNew ? 0 : key(row), fields] {
            return resultOrError<DatabaseError>([&] { return store(database, key, fields); });
        },
        [this, fields](const std::variant<qint64, DatabaseError>& result) { stored(fields, result); });
}

// The row shows as stored, or its changes are forgotten; then what waited for the store runs.
void RecordListModel::stored(const QVariantMap& fields, const std::variant<qint64, DatabaseError>& result) {
    // storing_ is cleared first, because cancel() does nothing while it is set.
    storing_ = false;
    if (const auto* error = std::get_if<DatabaseError>(&result)) {
        // A refused store forgets the changes: a new row leaves the list, an edited row shows its
        // values read before.
        cancel();
        Q_EMIT postFailed(*error);
    } else if (pending_.row >= 0) {
        const int row = pending_.row;
        const qint64 storedKey = std::get<qint64>(result);
        QVariantList values;
        for (const QString& field : std::as_const(fields_))
            values.append(fields.value(field));
        values[0] = storedKey;
        stored_.insert(storedKey, values);
        const bool isNew = pending_.isNew;
        if (isNew) {
            // The new row becomes a listed row at the same position, as its key is appended at its
            // index.
            newRow_.clear();
            keys_.append(storedKey);
        }
        // The row no longer holds staged changes.
        pending_ = {};
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
        // rowStored lets the grid show the new total.
        if (isNew)
            Q_EMIT rowStored();
    }
    const bool done = std::holds_alternative<qint64>(result);
    // The queue is swapped out first, so a callback that waits for another store queues into a
    // fresh list.
    for (const std::function<void(bool)>& then : std::exchange(afterStore_, {}))
        then(done);
}

void RecordListModel::afterStore(std::function<void(bool stored)> then) {
    // During a store `then` waits; otherwise it runs at once with true.
    if (storing_)
        afterStore_.append(std::move(then));
    else
        then(true);
}

void RecordListModel::cancel() {
    const int row = pending_.row;
    // Nothing is staged, or a store is running and its outcome decides.
    if (row < 0 || storing_)
        return;
    // Forgotten before the row goes: the view moves its current row away while it is removed.
    if (pending_.isNew) {
        pending_ = {};
        beginRemoveRows({}, row, row);
        newRow_.clear();
        endRemoveRows();
        return;
    }
    // The row repaints with the values read before its edits.
    pending_ = {};
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

} // namespace parlumo
