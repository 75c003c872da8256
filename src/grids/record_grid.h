#pragma once

#include "core/workers.h"
#include "toolkit/flow_row.h"
#include "grids/record_list_model.h"

#include <QObject>
#include <optional>

class QCheckBox;
class QLineEdit;
class QMouseEvent;
class QPushButton;
class QTableView;
class QWidget;

namespace parlumo {

class MessageBoxes;

// What the record lists say when an action needs ticked rows and none is ticked.
inline const QString kChooseRecords = QStringLiteral("请选择记录！");
inline const QString kNothingTicked = QStringLiteral("记录为空.请选择记录！");

// The controls of a screen's list that the grid drives; any of the counters may be absent.
struct RecordGridControls {
    QTableView* view = nullptr;      // the program's grid (`wwDBGrid1`, `DBGrid1`)
    QLineEdit* allmobno = nullptr;   // rows of the last query
    QLineEdit* selmobno = nullptr;   // ticked rows
    QCheckBox* selectAll = nullptr;  // "全选": unticked again whenever a new query clears the ticks
    QPushButton* previous = nullptr; // "上一条"
    QPushButton* next = nullptr;     // "下一条"
    // Shows why a list longer than a page could not be listed past its first page.
    MessageBoxes* messages = nullptr;
};

// A record list on a table view: the rows of one statement, all of them reachable at once and read
// as they are shown, a tick column "选择" (when the list has one), the counters, "全选", the previous and
// next row, and the current row for the screen's detail. Each screen configures the columns and runs its
// statements; the grid knows no table. A list with editable fields is edited in place: leaving a row posts
// its changes, Enter is handed to the screen to post or cancel them, and Down on the last row never makes a
// new one.
class RecordGrid : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool reading READ isReading)
public:
    RecordGrid(Database& database,
               Workers& workers,
               RecordListConfig config,
               RecordGridControls controls,
               QObject* parent);

    // Lists the statement's rows with none ticked, the first row current, and shows the counts
    // (the count of a list longer than a page once its keys are read). The rows are read on the
    // workers: the list is empty until they come. A list that cannot be read stays empty and
    // says why in a plain message box.
    void open(const ListStatement& statement);
    // Runs the current statement again; ticked rows still listed stay ticked, the current row
    // stays current when it is still listed. The rows shown stay until the new ones come.
    void reopen();
    // The same, where a list that cannot be read again stays empty without a word.
    void reopenQuietly();
    // Lists the statement's rows as open() does, where a list that cannot be read stays empty
    // without a word.
    void openQuietly(const ListStatement& statement);
    // True when a row is ticked; otherwise shows `message` ("请选择记录！" before a hand-over,
    // "记录为空.请选择记录！" before a delete) in a warning captioned "提示".
    bool tickedOrWarn(QWidget* screen, MessageBoxes& messages, const QString& message) const;
    // Hands the numbers of the ticked rows, in tick order, to `then` once they are read on the
    // workers; nothing when none is ticked ("请选择记录！") or the list cannot be read (the reason
    // in a plain message box).
    void withTickedNumbers(QWidget* screen, MessageBoxes& messages, std::function<void(QStringList)> then);
    // Deletes the ticked rows without a question, on the workers, in one transaction, `deleteRow`
    // deleting the row of a key: an error ends the deletion silently and what was deleted before
    // it stays deleted. Then no row is ticked and the list is read again.
    void deleteTicked(std::function<void(Database& database, qint64 key)> deleteRow);
    // Runs `work` on the workers and `then` with its result on the window's thread (never once the
    // grid is gone), the grid counting as reading meanwhile: the screens' actions on its rows.
    template <typename Work, typename Then> void call(Work work, Then then) {
        calls_.call(std::move(work), std::move(then));
    }
    // Whether an action's work on the rows is still on its way.
    bool isReading() const { return calls_.pending(); }
    const ListStatement& statement() const { return model_->statement(); }

    RecordListModel& model() { return *model_; }
    const RecordListModel& model() const { return *model_; }
    int totalRows() const { return model_->totalRows(); }
    int tickedCount() const { return model_->tickedCount(); }

    // The current row, or -1 when the list is empty.
    int currentRow() const;
    bool hasCurrent() const { return currentRow() >= 0; }
    qint64 currentKey() const;
    QVariant currentValue(const QString& field) const;
    void setCurrentRow(int row);

public Q_SLOTS:
    // "上一条" and "下一条": one row back or forward.
    void previous();
    void next();
    // "全选" ticked or unticked.
    void setAllTicked(bool ticked);
    // Posts the staged changes (on a worker); a refused post cancels them and reports postFailed.
    void postOrCancel();

Q_SIGNALS:
    // The current row changed (or the list was opened again): the screen shows its detail.
    void currentChanged();
    // Enter was pressed in the list, or ended the editing of a cell.
    void enterPressed();
    // The table refused the changes of a row, which were cancelled.
    void postFailed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void configureView();
    void leaveRow(const QModelIndex& current, const QModelIndex& previous);
    bool multiSelectClick(const QMouseEvent* click);
    void showTicked(int tickedRows);
    void showTotal();
    void opened();
    void rowsRead(int firstRow, int lastRow);
    void listed();
    void listFailed(const DatabaseError& error);
    void resetSelectAll();

    Database& database_;
    RecordListModel* model_;
    RecordGridControls controls_;
    bool quiet_ = false; // the list was read again by reopenQuietly
    WorkerCalls calls_;  // the works of call() on their way
    // The row a Shift+click ticks from: the current row, kept while Shift+clicks move the current.
    int anchor_ = -1;
    // The key of the row current before the list was read again, made current again once the
    // rows beyond the first page are listed.
    std::optional<qint64> keptCurrent_;
    // The view's viewport, whose clicks are watched (compared only: it may be going away).
    const QObject* viewport_ = nullptr;
};

// The counters row of the record lists: "共" allmobno "条   选中" selmobno `tail`.
FlowRow* recordCountsRow(QWidget* parent, QLineEdit*& allmobno, QLineEdit*& selmobno, const QString& tail);

// The counters row with "全选" (`CheckBox1`) after it and "上一条" (`btpv`), "下一条" (`btnt`) at
// its right end; a screen adds its buttons after them. The row wraps where the screen is narrow.
FlowRow* recordNavigationRow(QWidget* parent,
                                 const QString& tail,
                                 QLineEdit*& allmobno,
                                 QLineEdit*& selmobno,
                                 QCheckBox*& CheckBox1,
                                 QPushButton*& btpv,
                                 QPushButton*& btnt);

} // namespace parlumo
