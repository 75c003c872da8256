/*
 * A table model over the rows of a list statement for a view. The first page and one more row are
 * read at once; when the list goes on, a RecordCensus reads every key off the window's thread, and
 * listAll then grows or resets the model. Rows are kept only as keys, and each page of values is
 * read by its keys when first shown and kept in a cache bounded by estimated bytes. Rows that
 * share a key are told apart by their turn among that key's rows, and ticks are kept per (key,
 * turn) in the order they were made. Edits are staged for one row at a time and written through
 * config_.storeRow when another row is edited or post() is called, and an appended new row sits
 * after all listed rows.
 */
#include "widgets/record_list_model.h"

#include "data/database.h"
#include "text/ignored_error.h"
#include "widgets/logging.h"

#include <QPointer>
#include <algorithm>
#include <memory>
#include <utility>

namespace parlumo {

namespace {

const QString kTickCaption = QStringLiteral("选择");

// What a row's values take in memory, near enough to bound the kept pages.
qsizetype bytesOf(const QVariantList& row) {
    // The estimate counts a QVariant slot per value, plus 32 bytes and two bytes per character for
    // each string; other types count only their slot.
    qsizetype bytes = sizeof(QVariantList) + row.size() * qsizetype(sizeof(QVariant));
    for (const QVariant& value : row)
        if (value.typeId() == QMetaType::QString)
            bytes += 32 + 2 * static_cast<const QString*>(value.constData())->size();
    return bytes;
}

} // namespace

RecordListModel::RecordListModel(Database& database,
                                 Workers& workers,
                                 RecordListConfig config,
                                 QObject* parent)
    : QAbstractTableModel(parent), database_(database), workers_(workers), config_(std::move(config)),
      firstShownColumn_(config_.tickable ? 1 : 0), pages_(kCacheBytes) {
    // Columns marked teamOnly are dropped when the database is not on a server, so they are
    // neither shown nor read.
    if (!database_.location().onServer())
        config_.columns.removeIf([](const RecordColumn& column) { return column.teamOnly; });
    // The key field comes first, and removeDuplicates keeps first occurrences, so index 0 of every
    // row is its key; row.at(0) and values[0] below rely on this.
    fields_ << config_.keyField;
    for (const RecordColumn& column : config_.columns)
        fields_ << column.field;
    fields_ << config_.carriedFields;
    fields_.removeDuplicates();
}

RecordListModel::~RecordListModel() {
    release();
}

void RecordListModel::release() {
    delete census_;
    census_ = nullptr;
    keys_.clear();
    shared_.clear();
    pages_.clear();
    stored_.clear();
    newRow_.clear();
    // Resetting pending_ drops any staged edit without storing it.
    pending_ = {};
}

// The first page is read here, and one row more to learn whether the list goes on; a list that
// does has its keys read by a census.
void RecordListModel::run() {
    Page first;
    try {
        Rows rows = database_.read(
            statement_.select(fields_).add(QStringLiteral(" limit ") + QString::number(kPageRows + 1)));
        while (rows.next()) {
            QVariantList row;
            row.reserve(fields_.size());
            for (int i = 0; i < fields_.size(); ++i)
                row.append(rows.value(i));
            first.append(std::move(row));
        }
    } catch (...) {
        // A failed read leaves no half-built state; the caller ends the model reset.
        release();
        throw;
    }
    const bool goesOn = first.size() > kPageRows;
    if (goesOn)
        first.removeLast();
    QList<qint64> keys;
    keys.reserve(first.size());
    for (const QVariantList& row : std::as_const(first))
        keys.append(row.at(0).toLongLong());
    // The first page's keys are known at once, so the view shows those rows before the census
    // ends.
    takeKeys(recordKeys(std::move(keys)));
    keepPage(0, std::move(first));
    if (goesOn)
        startCensus();
}

void RecordListModel::startCensus() {
    census_ = new RecordCensus(workers_, database_, statement_.select({config_.keyField}), this);
    // The pointer and the comparison make an ended signal from a census that has since been
    // deleted or replaced do nothing.
    connect(census_, &RecordCensus::ended, this, [this, census = QPointer<RecordCensus>(census_)] {
        if (census && census == census_)
            listAll();
    });
    census_->start();
}

void RecordListModel::waitUntilListed() {
    if (census_) {
        // This blocks until the census task ends and then lists all rows at once, for callers that
        // need every key now.
        census_->wait();
        listAll();
    }
}

// The rows read when the list opened stay as they are when the census finds them first, and
// the others join after them; a list changed in between is listed again from its census.
void RecordListModel::listAll() {
    // The model takes the census, which is deleted when this function returns, so census_ is null
    // for every path below.
    const std::unique_ptr<RecordCensus> census(std::exchange(census_, nullptr));
    if (census->failure()) {
        // The first page alone would pass for the whole list: the list is emptied, as a failed
        // statement leaves it.
        beginResetModel();
        release();
        untick();
        endResetModel();
        Q_EMIT ticksChanged(0);
        Q_EMIT listFailed(*census->failure());
        return;
    }
    // A census stopped at exit has read nothing usable, and the first page stays as it is.
    if (!census->succeeded()) { // stopped at exit
        Q_EMIT listed();
        return;
    }
    RecordKeys counted = census->result();
    const qsizetype known = keys_.size();
    // Rows may have moved between pages, so every kept page is dropped and reread by its new keys.
    pages_.clear();
    // If the census keys begin with the first page's keys, only the rest are inserted. For
    // example, keys 1–100 shown and 1–250 counted insert rows 100 to 249; any other difference
    // resets the model.
    if (counted.keys.size() > known && std::equal(keys_.cbegin(), keys_.cend(), counted.keys.cbegin())) {
        beginInsertRows({}, static_cast<int>(known), static_cast<int>(counted.keys.size() - 1));
        takeKeys(std::move(counted));
        endInsertRows();
    } else {
        beginResetModel();
        takeKeys(std::move(counted));
        endResetModel();
    }
    // Ticks made on the first page are checked against the full list now that it is known.
    keepListedTicks();
    Q_EMIT ticksChanged(tickedRows_);
    Q_EMIT listed();
}

void RecordListModel::takeKeys(RecordKeys listed) {
    keys_ = std::move(listed.keys);
    shared_ = std::move(listed.shared);
}

// Ticked rows that the list no longer holds are unticked; the others keep their order.
void RecordListModel::keepListedTicks() {
    tickedRows_ = 0;
    if (ticked_.isEmpty())
        return;
    QSet<Tick> listed;
    // forEachTick gives each row its (key, turn) in the new list; a tick whose row moved to
    // another turn no longer matches and drops.
    forEachTick([this, &listed](int, const Tick& tick) {
        if (ticked_.contains(tick))
            listed.insert(tick);
    });
    tickedRows_ = static_cast<int>(listed.size());
    if (listed.size() == ticked_.size())
        return;
    // tickOrder_ keeps the order in which the surviving ticks were made.
    tickOrder_.removeIf([&listed](const Tick& tick) { return !listed.contains(tick); });
    ticked_ = std::move(listed);
}

void RecordListModel::untick() {
    ticked_.clear();
    tickOrder_.clear();
    tickedRows_ = 0;
}

void RecordListModel::open(const ListStatement& statement) {
    beginResetModel();
    release();
    untick();
    statement_ = statement;
    try {
        run();
    } catch (...) {
        endResetModel();
        Q_EMIT ticksChanged(0);
        throw;
    }
    endResetModel();
    Q_EMIT ticksChanged(0);
}

// Ticks of rows not among the first page are weighed once the census has read every key.
void RecordListModel::reopen() {
    beginResetModel();
    release();
    try {
        run();
    } catch (...) {
        untick();
        endResetModel();
        Q_EMIT ticksChanged(0);
        throw;
    }
    // While a census runs, ticks stay as they are until listAll checks them against every key.
    if (!census_)
        keepListedTicks();
    endResetModel();
    Q_EMIT ticksChanged(tickedRows_);
}

qint64 RecordListModel::key(int row) const {
    // Rows past the keys, such as the unsaved new row, have key 0, which post() passes to storeRow
    // as a new row.
    return row < keys_.size() ? keys_.at(row) : 0;
}

QVariant RecordListModel::value(int row, const QString& field) const {
    const qsizetype at = fields_.indexOf(field);
    if (row < 0 || row >= rowCount() || at < 0)
        return {};
    // Staged but unposted changes of the edited row win over its read or stored values.
    if (row == pending_.row) {
        const auto staged = pending_.changes.constFind(field);
        if (staged != pending_.changes.cend())
            return *staged;
    }
    return rowValues(row).at(at);
}

const QVariantList& RecordListModel::rowValues(int row) const {
    // The row one past the keys is the unsaved new row.
    if (row == keys_.size())
        return newRow_;
    // Values posted since the list opened win over the page they came from, so a page reread after
    // eviction does not hide an edit.
    const auto stored = stored_.constFind(keys_.at(row));
    if (stored != stored_.cend())
        return *stored;
    // With 100-row pages, row 250 is row 50 of page 2.
    const int number = row / kPageRows;
    return page(number).at(row - number * kPageRows);
}

const RecordListModel::Page& RecordListModel::page(int number) const {
    if (const Page* kept = pages_.object(number))
        return *kept;
    // This reads the page when it has been evicted or never read; the cost clamp in keepPage keeps
    // the lookup after the insert from failing.
    keepPage(number, readPage(number));
    return *pages_.object(number);
}

void RecordListModel::keepPage(int number, Page rows) const {
    qsizetype bytes = sizeof(Page);
    for (const QVariantList& row : std::as_const(rows))
        bytes += bytesOf(row);
    // The cache owns the page. The cost is clamped because QCache deletes and refuses any object
    // costing more than its maximum.
    pages_.insert(number, new Page(std::move(rows)), std::min(bytes, kCacheBytes));
}

// A page's rows are read by their keys. A key listed in several rows brings all of them, in the
// statement's order, and each row takes the one of its turn. A row gone from the table since
// the list was counted shows empty.
RecordListModel::Page RecordListModel::readPage(int number) const {
    const int first = number * kPageRows;
    const int end = std::min(static_cast<int>(keys_.size()), first + kPageRows);
    QVariantList keys;
    // A shared key is asked for once; the query returns all of its rows anyway.
    for (int row = first; row < end; ++row)
        if (!shared_.contains(keys_[row]) || !keys.contains(keys_[row]))
            keys.append(keys_[row]);
    QHash<qint64, Page> found;
    try {
        Rows rows = database_.read(statement_.select(
            fields_,
            SqlText(config_.keyField + QStringLiteral(" in (")).valueList(keys).add(QStringLiteral(")"))));
        while (rows.next()) {
            QVariantList row;
            row.reserve(fields_.size());
            for (int i = 0; i < fields_.size(); ++i)
                row.append(rows.value(i));
            // Rows are grouped by key in the statement's order, so a shared key's list lines up
            // with its turns.
            found[row.at(0).toLongLong()].append(std::move(row));
        }
    } catch (const DatabaseError& error) {
        ignoreError(widgetsLog(), "reading a page of a record list", error);
    }
    Page rows;
    rows.reserve(end - first);
    for (int row = first; row < end; ++row) {
        const qint64 rowKey = keys_[row];
        const auto shared = shared_.constFind(rowKey);
        // The turn is the row's place among all rows of its key across the list. For example, a
        // key at rows 3 and 9 gives row 9 turn 1, which takes the second row found for that key.
        const qsizetype turn = shared == shared_.cend() ? 0 : shared->indexOf(row);
        const Page& ofKey = found.value(rowKey);
        // A key with no row left, or with fewer rows than its turn, gets a row of empty values.
        QVariantList values = turn < ofKey.size() ? ofKey.at(turn) : QVariantList(fields_.size());
        // The key is still set, so key(), ticks and posting keep working for an emptied row.
        values[0] = rowKey;
        rows.append(std::move(values));
    }
    return rows;
}

int RecordListModel::rowOfKey(qint64 key) const {
    // This gives the first row that has the key, or -1 when no row has it.
    return static_cast<int>(keys_.indexOf(key));
}


int RecordListModel::columnOf(const QString& field) const {
    // Shown columns are offset by one when the tick column is present; a field that is read but
    // not shown gives -1.
    for (qsizetype i = 0; i < config_.columns.size(); ++i)
        if (config_.columns[i].field == field)
            return firstShownColumn_ + static_cast<int>(i);
    return -1;
}

RecordListModel::Tick RecordListModel::tickOf(int row) const {
    const qint64 rowKey = keys_.at(row);
    const auto shared = shared_.constFind(rowKey);
    // The turn is the row's index in the shared key's position list, which matches the count
    // forEachTick keeps while walking.
    return {rowKey, shared == shared_.cend() ? 0 : static_cast<int>(shared->indexOf(row))};
}

void RecordListModel::forEachTick(const std::function<void(int, const Tick&)>& f) const {
    QHash<qint64, int> turns; // of the shared keys met so far
    for (int row = 0; row < keys_.size(); ++row) {
        const qint64 rowKey = keys_.at(row);
        // The turns of a shared key count up in row order, giving 0 for its first row, 1 for its
        // second and so on.
        f(row, {rowKey, shared_.contains(rowKey) ? turns[rowKey]++ : 0});
    }
}

bool RecordListModel::isTicked(int row) const {
    return row >= 0 && row < keys_.size() && ticked_.contains(tickOf(row));
}

void RecordListModel::markTick(const Tick& tick, bool ticked) {
    // A tick set to the state it already has changes nothing, which keeps tickedRows_ equal to
    // ticked_.size().
    if (ticked == ticked_.contains(tick))
        return;
    if (ticked) {
        ticked_.insert(tick);
        tickOrder_.append(tick);
        ++tickedRows_;
    } else {
        ticked_.remove(tick);
        tickOrder_.removeOne(tick);
        --tickedRows_;
    }
}

void RecordListModel::setTicked(int row, bool ticked) {
    // A new row is ticked once it is stored and has its key.
    if (row < 0 || row >= keys_.size() || ticked == isTicked(row))
        return;
    markTick(tickOf(row), ticked);
    emitTickColumnChanged(row, row);
    Q_EMIT ticksChanged(tickedRows_);
}

void RecordListModel::tickRows(int from, int to) {
    // The range is inclusive in either direction, and rows outside the keys, such as the new row,
    // are skipped.
    const int step = from <= to ? 1 : -1;
    for (int row = from;; row += step) {
        if (row >= 0 && row < keys_.size())
            markTick(tickOf(row), true);
        if (row == to)
            break;
    }
    emitTickColumnChanged(0, rowCount() - 1);
    Q_EMIT ticksChanged(tickedRows_);
}

void RecordListModel::tickAll() {
    // Every key must be known first, or only the first page would be ticked.
    waitUntilListed();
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
    // Ticks come back in the order they were made, and a key shared by several ticked rows is
    // given once, at its first tick.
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
    untick();
    emitTickColumnChanged(0, rowCount() - 1);
    Q_EMIT ticksChanged(0);
}

void RecordListModel::emitTickColumnChanged(int firstRow, int lastRow) {
    // Nothing is signalled for a list without the tick column or for an empty range.
    if (config_.tickable && firstRow <= lastRow)
        Q_EMIT dataChanged(index(firstRow, 0), index(lastRow, 0), {Qt::CheckStateRole});
}

QList<QStringList> RecordListModel::tickedRecords(const QStringList& fields) const {
    if (tickOrder_.isEmpty())
        return {};
    QHash<Tick, QStringList> records;
    QHash<qint64, int> turns; // rows of each key read so far
    // The whole statement is read again, and turns are counted as forEachTick counts them, so each
    // ticked (key, turn) finds the same row as long as the statement keeps its order.
    Rows rows = database_.read(statement_.select(QStringList{config_.keyField} + fields));
    while (rows.next()) {
        const qint64 rowKey = rows.value(0).toLongLong();
        const Tick tick{rowKey, shared_.contains(rowKey) ? turns[rowKey]++ : 0};
        // Only the first row read for a tick is kept.
        if (!ticked_.contains(tick) || records.contains(tick))
            continue;
        QStringList values;
        for (int i = 1; i <= fields.size(); ++i)
            values << rows.value(i).toString();
        records.insert(tick, values);
    }
    QList<QStringList> ordered;
    // Records are given in tick order; a tick whose row is gone from the table gives nothing.
    for (const Tick& tick : tickOrder_) {
        const auto found = records.constFind(tick);
        if (found != records.cend())
            ordered << *found;
    }
    return ordered;
}

QStringList RecordListModel::tickedValues(const QString& field) const {
    QStringList values;
    for (const QStringList& record : tickedRecords({field}))
        values << record.first();
    return values;
}

int RecordListModel::rowCount(const QModelIndex& parent) const {
    // The unsaved new row adds one to the row count while its values exist.
    return parent.isValid() ? 0 : static_cast<int>(keys_.size() + (newRow_.isEmpty() ? 0 : 1));
}

int RecordListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : firstShownColumn_ + static_cast<int>(config_.columns.size());
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The tick column carries only the check state.
    if (index.column() < firstShownColumn_) {
        if (role == Qt::CheckStateRole)
            return isTicked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::EditRole)
        return {};
    const QString& field = config_.columns.at(index.column() - firstShownColumn_).field;
    return value(index.row(), field).toString();
}

bool RecordListModel::isEditable(const QModelIndex& index) const {
    return index.column() >= firstShownColumn_ &&
           config_.editableFields.contains(config_.columns.at(index.column() - firstShownColumn_).field);
}

bool RecordListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // A failed post of another row, raised from storeRow through stage, refuses the edit.
    if (role == Qt::EditRole && isEditable(index)) {
        try {
            stage(index.row(), config_.columns.at(index.column() - firstShownColumn_).field, value);
        } catch (const DatabaseError&) {
            return false;
        }
        return true;
    }
    // Anything other than a check state set on the tick column is refused.
    if (index.column() >= firstShownColumn_ || role != Qt::CheckStateRole)
        return false;
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags RecordListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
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
    // Other orientations and roles, and sections out of range, fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < firstShownColumn_)
        return kTickCaption;
    return config_.columns.at(section - firstShownColumn_).caption;
}

// Editing

// Changes of another row are posted before this row's are staged.
void RecordListModel::stage(int row, const QString& field, const QVariant& value) {
    // pending_ holds one row at a time, so editing another row first writes the staged one.
    if (pending_.row != row) {
        post();
        pending_.row = row;
        pending_.isNew = false;
    }
    pending_.changes.insert(field, value);
    const int column = columnOf(field);
    // A staged field that is not shown has no cell to refresh.
    if (column >= 0)
        Q_EMIT dataChanged(index(row, column), index(row, column));
}

// The new row comes after every row of the statement, so they are all listed first.
int RecordListModel::appendNewRow(const QVariantMap& fields) {
    // The staged row is written and every key is listed first, so the new row's place stays the
    // last one.
    post();
    waitUntilListed();
    const int row = static_cast<int>(keys_.size());
    beginInsertRows({}, row, row);
    for (const QString& field : std::as_const(fields_))
        newRow_.append(field == config_.keyField ? QVariant(qint64(0)) : fields.value(field));
    // The given fields count as staged changes, so the first post stores them even if no cell is
    // edited.
    pending_ = Pending{row, true, fields};
    endInsertRows();
    return row;
}

void RecordListModel::post() {
    if (pending_.row < 0)
        return;
    const int row = pending_.row;
    QVariantMap fields;
    for (const QString& field : std::as_const(fields_))
        fields.insert(field, value(row, field));
    // storeRow is given 0 for a new row and the row's key otherwise, and returns the key the row
    // is stored under.
    const qint64 storedKey = config_.storeRow(pending_.isNew ? 0 : key(row), fields);
    QVariantList values;
    for (const QString& field : std::as_const(fields_))
        values.append(fields.value(field));
    values[0] = storedKey;
    stored_.insert(storedKey, values);
    if (pending_.isNew) {
        newRow_.clear();
        // The new row becomes an ordinary keyed row in the same place, so the row count does not
        // change.
        keys_.append(storedKey);
    }
    const bool stored = pending_.isNew;
    // pending_ is cleared before the signals, so handlers see the stored values and no staged row.
    pending_ = {};
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    if (stored)
        Q_EMIT rowStored();
}

void RecordListModel::cancel() {
    const int row = pending_.row;
    if (row < 0)
        return;
    // Forgotten before the row goes: the view moves its current row away while it is removed.
    if (pending_.isNew) {
        pending_ = {};
        beginRemoveRows({}, row, row);
        newRow_.clear();
        endRemoveRows();
        return;
    }
    // For a stored row, the staged changes are dropped and the row shows its kept values again.
    pending_ = {};
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

} // namespace parlumo
