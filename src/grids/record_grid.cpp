/*
 * Binds a RecordListModel to a screen's table view and to the optional counters, select-all box
 * and previous/next buttons. Model signals update the counters and the current row, while clicks,
 * keys and buttons call into the model. reopen() keeps the current row's key in keptCurrent_, and
 * opened() or listed() makes that key current again once its row is listed. quiet_ decides whether
 * a list that cannot be read reports in a message box or only in the log. Event filters handle
 * Ctrl/Shift ticking clicks on the viewport and, for editable lists, Enter and Down on the view.
 */
#include "grids/record_grid.h"

#include "database/database.h"
#include "database/transaction.h"
#include "text/ignored_error.h"
#include "toolkit/flow_row.h"
#include "toolkit/message_box.h"
#include "toolkit/screen_setup.h"
#include "grids/logging.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTableView>
#include <variant>

namespace parlumo {

namespace {

// A read-only, centred count field 64 pixels wide that starts at "0".
QLineEdit* counter(QWidget* parent, const QString& name) {
    auto* edit = named(new QLineEdit(QStringLiteral("0"), parent), name);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFixedWidth(64);
    return edit;
}

} // namespace

// The connections depend on the config and on which controls are present: buttons and the
// select-all box are wired only when given, the click filter only with multiSelectClicks, and
// posting on leaving a row, the Enter hint and the key filter only for lists with editable fields.
RecordGrid::RecordGrid(Database& database,
                       Workers& workers,
                       RecordListConfig config,
                       RecordGridControls controls,
                       QObject* parent)
    : QObject(parent), database_(database),
      model_(new RecordListModel(database, workers, std::move(config), this)), controls_(controls),
      calls_(workers, this) {
    configureView();
    connect(model_, &RecordListModel::ticksChanged, this, &RecordGrid::showTicked);
    connect(model_, &RecordListModel::opened, this, &RecordGrid::opened);
    connect(model_, &RecordListModel::rowsRead, this, &RecordGrid::rowsRead);
    connect(model_, &RecordListModel::listed, this, &RecordGrid::listed);
    connect(model_, &RecordListModel::listFailed, this, &RecordGrid::listFailed);
    connect(model_, &RecordListModel::rowStored, this, &RecordGrid::showTotal);
    connect(model_, &RecordListModel::postFailed, this, &RecordGrid::postFailed);
    connect(controls_.view->selectionModel(),
            &QItemSelectionModel::currentRowChanged,
            this,
            &RecordGrid::currentChanged);
    if (controls_.selectAll)
        connect(controls_.selectAll, &QCheckBox::clicked, this, &RecordGrid::setAllTicked);
    if (controls_.previous)
        connect(controls_.previous, &QPushButton::clicked, this, &RecordGrid::previous);
    if (controls_.next)
        connect(controls_.next, &QPushButton::clicked, this, &RecordGrid::next);
    // Each change of current row also moves anchor_; multiSelectClick restores it after its own
    // setCurrentRow so that Shift+clicks keep their anchor.
    if (model_->config().multiSelectClicks) {
        viewport_ = controls_.view->viewport();
        controls_.view->viewport()->installEventFilter(this);
        connect(controls_.view->selectionModel(),
                &QItemSelectionModel::currentRowChanged,
                this,
                [this](const QModelIndex& current) { anchor_ = current.row(); });
    }
    // A read-only list needs no posting on leaving a row and no key filter.
    if (model_->config().editableFields.isEmpty())
        return;
    connect(controls_.view->selectionModel(),
            &QItemSelectionModel::currentRowChanged,
            this,
            &RecordGrid::leaveRow);
    // Enter in a cell editor commits the cell and closes the editor with this hint.
    connect(controls_.view->itemDelegate(),
            &QAbstractItemDelegate::closeEditor,
            this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // Only an editor closed with the submit hint (Enter) is reported; closing with
                // Escape or by focus loss is not.
                if (hint == QAbstractItemDelegate::SubmitModelCache)
                    Q_EMIT enterPressed();
            });
    // The view's own filter handles only Enter and Down (see eventFilter).
    controls_.view->installEventFilter(this);
}

void RecordGrid::configureView() {
    QTableView* view = controls_.view;
    view->setModel(model_);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells open for editing only when some field is editable.
    view->setEditTriggers(model_->config().editableFields.isEmpty()
                              ? QAbstractItemView::NoEditTriggers
                              : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    // Row height is the font's line height plus 8 pixels of padding.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setStretchLastSection(true);
    // Display widths are given in characters of the grid's font.
    const int charWidth = view->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // With a 7-pixel '0', a column of 10 characters is 10 × 7 + 12 = 82 pixels wide.
    const auto widthOf = [charWidth](int chars) { return chars * charWidth + 12; };
    const RecordListConfig& config = model_->config();
    if (config.draggable) {
        view->setDragEnabled(true);
        view->setDragDropMode(QAbstractItemView::DragOnly);
    }
    int column = 0;
    // The tick column comes first, 5 characters wide, so the configured widths land on the data
    // columns after it.
    if (config.tickable)
        view->setColumnWidth(column++, widthOf(5));
    for (const RecordColumn& shown : config.columns)
        view->setColumnWidth(column++, widthOf(shown.widthChars));
}

void RecordGrid::open(const ListStatement& statement) {
    // open() clears quiet_; openQuietly sets it again once open() returns, so the flag holds when
    // the read's outcome comes back from the workers.
    quiet_ = false;
    // Staged edits are sent to be stored first; the model's open waits for a running store before
    // it lists anew.
    postOrCancel();
    // The select-all box is cleared because open() clears every tick.
    resetSelectAll();
    // A fresh query restores no earlier row: opened() and listed() then fall back to the first
    // row.
    keptCurrent_.reset();
    model_->open(statement);
    // The counters are reset to the emptied list at once.
    showTotal();
    // The screen clears its detail for the emptied list.
    Q_EMIT currentChanged();
}

void RecordGrid::reopen() {
    quiet_ = false;
    postOrCancel();
    keptCurrent_.reset();
    // The key, not the row number, is kept, because rows may shift when the list is read again.
    if (hasCurrent())
        keptCurrent_ = currentKey();
    model_->reopen();
}

void RecordGrid::openQuietly(const ListStatement& statement) {
    open(statement);
    quiet_ = true;
}

void RecordGrid::reopenQuietly() {
    reopen();
    quiet_ = true;
}

// The first page shows: the row current before the list was read again is current again (once
// the rows past the first page have joined, when it is among them), else the first row.
void RecordGrid::opened() {
    showTotal();
    // -1 when no key was kept or its row is not among the rows listed so far.
    const int kept = keptCurrent_ ? model_->rowOfKey(*keptCurrent_) : -1;
    // The key is kept for listed() only while a census is still listing the rest of the rows; once
    // found, or when no more rows will come, it is dropped.
    if (kept >= 0 || !model_->isListing())
        keptCurrent_.reset();
    // An empty list has no current row to change, so the signal is sent directly for the screen to
    // clear its detail.
    if (model_->rowCount() > 0)
        setCurrentRow(kept >= 0 ? kept : 0);
    else
        Q_EMIT currentChanged();
}

// The current row's fields were read after it became current: the screen shows its detail again.
void RecordGrid::rowsRead(int firstRow, int lastRow) {
    const int row = currentRow();
    // Pages the view reads for other rows do not disturb the detail.
    if (row >= firstRow && row <= lastRow)
        Q_EMIT currentChanged();
}

bool RecordGrid::tickedOrWarn(QWidget* screen, MessageBoxes& messages, const QString& message) const {
    // Any ticked row passes; the warning uses the caller's screen as parent.
    if (model_->tickedCount() > 0)
        return true;
    messages.inform(screen, QStringLiteral("提示"), message, MessageIcon::Warning);
    return false;
}

void RecordGrid::withTickedNumbers(QWidget* screen, MessageBoxes& messages, std::function<void(QStringList)> then) {
    if (!tickedOrWarn(screen, messages, kChooseRecords))
        return;
    // The reader is made now, on the window's thread, from the ticks as they are; the work returns
    // either the numbers or the DatabaseError, as the callback's variant shows.
    call([read = model_->tickedNumbersReader()] { return resultOrError<DatabaseError>(read); },
         [screen, &messages, then = std::move(then)](std::variant<QStringList, DatabaseError> read) {
             // `messages` is captured by reference and must outlive the call.
             if (const auto* error = std::get_if<DatabaseError>(&read))
                 messages.showMessage(screen, error->reason());
             else
                 then(std::get<QStringList>(std::move(read)));
         });
}

void RecordGrid::deleteTicked(std::function<void(Database& database, qint64 key)> deleteRow) {
    call(
        [&database = database_, keys = model_->tickedKeys(), deleteRow = std::move(deleteRow)] {
            try {
                commitWorkBeforeError(database, [&] {
                    for (qint64 key : keys)
                        deleteRow(database, key);
                });
            } catch (const DatabaseError& error) {
                // The rows deleted before the error stay deleted.
                ignoreError(gridsLog(), "deleting the ticked rows of a record list", error);
            }
            // The result is a fixed true, so the follow-up below runs whether or not the deletion
            // failed.
            return true;
        },
        [this](bool) {
            // The ticks are cleared before the quiet reread, so no deleted row stays ticked; a
            // failing reread stays silent.
            setAllTicked(false);
            reopenQuietly();
        });
}

int RecordGrid::currentRow() const {
    const QModelIndex current = controls_.view->currentIndex();
    // An invalid index, as in an empty list or before any row is made current, gives -1.
    return current.isValid() ? current.row() : -1;
}

qint64 RecordGrid::currentKey() const {
    // The model gives key 0 for row -1 or any row outside the listed keys.
    return model_->key(currentRow());
}

QVariant RecordGrid::currentValue(const QString& field) const {
    return model_->value(currentRow(), field);
}

void RecordGrid::setCurrentRow(int row) {
    // Out-of-range rows are ignored, so previous() on the first row and next() on the last do
    // nothing.
    if (row < 0 || row >= model_->rowCount())
        return;
    // With a tick column the current cell lands on the first data column (column 1) rather than on
    // the check box.
    const int column = model_->config().tickable && model_->columnCount() > 1 ? 1 : 0;
    const QModelIndex index = model_->index(row, column);
    controls_.view->setCurrentIndex(index);
    // The new current row is scrolled into view.
    controls_.view->scrollTo(index);
}

void RecordGrid::previous() {
    // With no current row this asks for row -2, which is ignored; next() in that case goes to row
    // 0.
    setCurrentRow(currentRow() - 1);
}

void RecordGrid::next() {
    setCurrentRow(currentRow() + 1);
}

void RecordGrid::setAllTicked(bool ticked) {
    // Both paths end with the model's ticksChanged, which updates the selected-rows counter.
    if (ticked)
        model_->tickAll();
    else
        model_->untickAll();
}

void RecordGrid::showTicked(int tickedRows) {
    // The selected-rows counter is optional.
    if (controls_.selmobno)
        controls_.selmobno->setText(QString::number(tickedRows));
}

// A list whose keys are still being read has no count yet.
void RecordGrid::showTotal() {
    if (controls_.allmobno)
        controls_.allmobno->setText(model_->isListing() ? QString() : QString::number(model_->totalRows()));
}

// The rows beyond the first page have joined: the count shows, and the row current before the
// list was read again is current again; a list listed anew from its keys starts at its first row.
void RecordGrid::listed() {
    showTotal();
    // The kept key is dropped whether or not its row was found, so a later listing never jumps
    // back to it.
    const int kept = keptCurrent_ ? model_->rowOfKey(*keptCurrent_) : -1;
    keptCurrent_.reset();
    // Without a kept row the current row is left where it is; only a list with no current row
    // starts at its first row.
    if (kept >= 0)
        setCurrentRow(kept);
    else if (!hasCurrent() && model_->rowCount() > 0)
        setCurrentRow(0);
}

// The list could not be read: it is empty and says why, unless it was read again without a word.
void RecordGrid::listFailed(const DatabaseError& error) {
    // The emptied list has no row for a kept key, no ticks and a zero count.
    keptCurrent_.reset();
    resetSelectAll();
    showTotal();
    Q_EMIT currentChanged();
    // A quiet reread, or a grid without a message box, only logs the reason.
    if (quiet_ || !controls_.messages)
        ignoreError(gridsLog(), "reading a record list", error);
    else
        controls_.messages->showMessage(controls_.view, error.reason());
}

void RecordGrid::resetSelectAll() {
    if (!controls_.selectAll)
        return;
    // Signals are blocked so unchecking does not untick anything through the connected handler.
    const QSignalBlocker quiet(controls_.selectAll);
    controls_.selectAll->setChecked(false);
}

void RecordGrid::postOrCancel() {
    // The model's post() does nothing when no row has staged changes or a store is running; a
    // refused store is cancelled in the model.
    model_->post();
}

void RecordGrid::leaveRow(const QModelIndex& current, const QModelIndex& previous) {
    // Only leaving the row that holds staged changes posts them; moving to a cell of the same row
    // does not.
    const int pending = model_->pendingRow();
    if (pending >= 0 && pending == previous.row() && current.row() != pending)
        postOrCancel();
}

// Ctrl+click ticks or unticks the row; Shift+click ticks the rows from the anchor (the row current
// before the first Shift+click) to it. Either makes the row current; the clicks select rows as the
// ticks do, and nothing else. Returns whether the event was such a click.
bool RecordGrid::multiSelectClick(const QMouseEvent* click) {
    // Other modifiers are masked off; Ctrl+Shift takes the Shift path below.
    const Qt::KeyboardModifiers modifiers = click->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (click->button() != Qt::LeftButton || modifiers == Qt::NoModifier)
        return false;
    // A modifier click below the last row is swallowed without effect.
    const int row = controls_.view->indexAt(click->position().toPoint()).row();
    if (row < 0)
        return true;
    // Only press and double-click act; swallowing the release keeps the view from changing its
    // selection on its own.
    if (click->type() == QEvent::MouseButtonRelease)
        return true; // the release of a click handled at its press
    if (modifiers & Qt::ShiftModifier) {
        // An anchor that is unset or no longer listed makes the click tick only its own row.
        const int from = anchor_ >= 0 && anchor_ < model_->rowCount() ? anchor_ : row;
        model_->tickRows(from, row);
        setCurrentRow(row);
        // setCurrentRow moved anchor_ through the currentRowChanged hook; restoring it lets
        // Shift+clicks at rows 7 and then 5 from anchor 3 tick 3–7 and then 3–5, with 6 and 7
        // staying ticked, since ticks are only added.
        anchor_ = from;
    } else {
        // Ctrl+click flips the one row's tick.
        model_->setTicked(row, !model_->isTicked(row));
        setCurrentRow(row);
    }
    return true;
}

bool RecordGrid::eventFilter(QObject* watched, QEvent* event) {
    // viewport_ is set only with multiSelectClicks, so otherwise no event matches here.
    if (watched == viewport_) {
        const QEvent::Type type = event->type();
        const bool click = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                           type == QEvent::MouseButtonRelease;
        // Only handled modifier clicks are swallowed; plain clicks and other events reach the
        // view.
        return click && multiSelectClick(static_cast<QMouseEvent*>(event));
    }
    // Every other event goes to the default handling.
    if (watched != controls_.view || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // From a cell editor the key arrives before the editor hands over its text; the
        // editor's closing reports the Enter once the text is in.
        if (controls_.view->indexWidget(controls_.view->currentIndex()) == nullptr)
            Q_EMIT enterPressed();
        // Enter is always swallowed, so the view itself never acts on it.
        return true;
    }
    // Down on the last row would leave the list: it is swallowed.
    const bool atEnd = currentRow() == model_->rowCount() - 1;
    // Down elsewhere reaches the view and moves the current row as usual.
    return key == Qt::Key_Down && atEnd;
}

// The two counters are created here and handed back through the references for the caller to pass
// in RecordGridControls.
FlowRow* recordCountsRow(QWidget* parent, QLineEdit*& allmobno, QLineEdit*& selmobno, const QString& tail) {
    auto* row = new FlowRow;
    row->addWidget(new QLabel(QStringLiteral("共"), parent));
    allmobno = counter(parent, QStringLiteral("allmobno"));
    allmobno->setAccessibleName(QStringLiteral("共（条）"));
    row->addWidget(allmobno);
    row->addWidget(new QLabel(QStringLiteral("条   选中"), parent));
    selmobno = counter(parent, QStringLiteral("selmobno"));
    selmobno->setAccessibleName(QStringLiteral("选中（条）"));
    row->addWidget(selmobno);
    row->addWidget(new QLabel(tail, parent));
    return row;
}

FlowRow* recordNavigationRow(QWidget* parent,
                                 const QString& tail,
                                 QLineEdit*& allmobno,
                                 QLineEdit*& selmobno,
                                 QCheckBox*& CheckBox1,
                                 QPushButton*& btpv,
                                 QPushButton*& btnt) {
    // The counters come first; the check box and buttons follow, with a stretch pushing the
    // buttons to the right.
    FlowRow* row = recordCountsRow(parent, allmobno, selmobno, tail);
    CheckBox1 = named(new QCheckBox(QStringLiteral("全选"), parent), QStringLiteral("CheckBox1"));
    row->addWidget(CheckBox1);
    row->addStretch();
    btpv = namedButton(QStringLiteral("btpv"), QStringLiteral("上一条"), parent);
    btnt = namedButton(QStringLiteral("btnt"), QStringLiteral("下一条"), parent);
    row->addWidget(btpv);
    row->addWidget(btnt);
    return row;
}

} // namespace parlumo
