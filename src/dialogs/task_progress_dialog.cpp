/*
 * Shows one task's progress log in a grid and keeps it current. The timer or the 刷新 button polls
 * the service's progress page. The answer is parsed, its records are stored through the grid's
 * call, and the grid reopens from the stored rows when the answer is complete. Only one poll and
 * its store run at a time, tracked by the running job and `storing_`. openFor fills in the task
 * number and submitted count, lists the stored rows, starts the timer and blocks in exec(); each
 * close passes through done(), which stops the timer and cancels the poll.
 */
#include "dialogs/task_progress_dialog.h"

#include "core/account_state.h"
#include "core/clock.h"
#include "core/service_call.h"
#include "core/services.h"
#include "database/database.h"
#include "dialogs/logging.h"
#include "grids/record_grid.h"
#include "records/progress_logs.h"
#include "service/http.h"
#include "service/task_progress.h"
#include "text/ignored_error.h"
#include "toolkit/message_box.h"
#include "toolkit/screen_setup.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace parlumo {

namespace {

// At 8000 ms, a dialog left open polls at most 450 times an hour, fewer when a poll is still
// running at a tick.
constexpr int kPollMs = 8000;
constexpr int kCountWidth = 64;

// The two counts stand over the blanks of this one label: the numbers after "共提交", the
// results after "已完成 ".
const QString kCountsCaption = QStringLiteral("共提交                       已完成 ");
// This must be the caption's exact start, since buildCounts measures it to find where the first
// run of blanks begins.
const QString kSubmittedCaption = QStringLiteral("共提交");

QLineEdit* readOnlyField(const QString& name, const QString& text, QWidget* parent) {
    auto* edit = named(new QLineEdit(text, parent), name);
    edit->setReadOnly(true);
    return edit;
}

// Rows are keyed by the log's id column and take their numbers from the log kind's number field;
// nothing can be ticked, since the dialog only shows rows.
RecordListConfig listConfig(const TaskProgressConfig& config) {
    RecordListConfig list;
    list.columns = config.columns;
    list.keyField = ProgressLogs::columns::id;
    list.numbersField = ProgressLogs::numberField(config.log);
    list.tickable = false;
    return list;
}

} // namespace

// Only the number and status widths vary; the duration, cost and time widths are fixed.
QList<RecordColumn> progressListColumns(const QString& numberColumn, int numberWidth, int statusWidth) {
    return {{numberColumn, QStringLiteral("号码"), numberWidth},
            {ProgressLogs::columns::flong, QStringLiteral("通话时长"), 6},
            {ProgressLogs::columns::tmoney, QStringLiteral("消费"), 5},
            {ProgressLogs::columns::tag, QStringLiteral("状态"), statusWidth},
            {ProgressLogs::columns::intime, QStringLiteral("时间"), 15}};
}

// The export uses the list's columns in the same order, minus the time column; the widths, passed
// as 0, are not used here.
QList<ExportColumn> progressExportColumns(const QString& numberColumn) {
    QList<ExportColumn> exported;
    for (const RecordColumn& column : progressListColumns(numberColumn, 0, 0))
        if (column.field != ProgressLogs::columns::intime)
            exported.append(ExportColumn{column.caption, column.field});
    return exported;
}

TaskProgressDialog::TaskProgressDialog(Services& services, TaskProgressConfig config, QWidget* parent)
    : QDialog(parent), services_(services), config_(std::move(config)) {
    nameScreen(this, config_.name, config_.caption);
    setModal(true);
    resize(680, 440);
    auto* column = new QVBoxLayout(this);
    snum_s = readOnlyField(QStringLiteral("snum_s"), QString(), this);
    snum_s->setFrame(false);
    snum_s->setAccessibleName(QStringLiteral("任务号"));
    column->addWidget(snum_s);
    column->addWidget(buildButtons());
    DBGrid1 = named(new QTableView(this), QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("呼出进度"));
    column->addWidget(DBGrid1, 1);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    btsch = namedButton(QStringLiteral("btsch"), QStringLiteral("关 闭 窗 口"), this);
    closeRow->addWidget(btsch);
    column->addLayout(closeRow);

    // The timer is set up here but not started; openFor starts it.
    Timer1 = named(new ClockTimer(*services_.clock, this), QStringLiteral("Timer1"));
    Timer1->setInterval(kPollMs);
    // `hm` already exists at this point because buildButtons, called above, made it in
    // buildCounts; addmob and LbSpeedButton2, connected below, come from there too.
    RecordGridControls controls{DBGrid1, hm};
    controls.messages = services_.messages;
    grid_ = new RecordGrid(*services_.database, *services_.workers, listConfig(config_), controls, this);
    export_ = new SpreadsheetExport(this, services_);

    connect(addmob, &QPushButton::clicked, this, &TaskProgressDialog::addmobClick);
    connect(Timer1, &ClockTimer::timeout, this, &TaskProgressDialog::Timer1Timer);
    connect(LbSpeedButton2, &QPushButton::clicked, this, &TaskProgressDialog::LbSpeedButton2Click);
    connect(btsch, &QPushButton::clicked, this, &TaskProgressDialog::btschClick);

    // An answer is stored under `polledTask_`, the task number taken when the poll started. A
    // failed exchange ends the poll the same way a finished store does.
    poll_ = new Job<ServiceCall>(*services_.workers, this);
    connect(
        poll_, &ServiceCall::answered, this, [this](const QString& answer) { store(polledTask_, answer); });
    connect(poll_, &ServiceCall::failed, this, &TaskProgressDialog::pollEnded);
}

TaskProgressDialog::~TaskProgressDialog() {
    // Stopping here as well covers a dialog that is destroyed without passing through done().
    stopWorkers();
}

// The label and both fields are placed by pixel, not by layout. With, say, a 6-pixel blank, a
// 36-pixel "共提交" and 180 pixels up to "已完成", allhm starts at x 42 and is 132 wide, ending one
// blank before "已完成". hm starts right after the whole caption.
QWidget* TaskProgressDialog::buildCounts() {
    auto* counts = new QWidget(this);
    auto* label = new QLabel(kCountsCaption, counts);
    allhm = readOnlyField(QStringLiteral("allhm"), QStringLiteral("0"), counts);
    allhm->setAccessibleName(kSubmittedCaption);
    hm = readOnlyField(QStringLiteral("hm"), QStringLiteral("0"), counts);
    hm->setAccessibleName(QStringLiteral("已完成"));
    const QFontMetrics metrics(label->font());
    const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
    const int height = allhm->sizeHint().height();
    const int labelWidth = metrics.horizontalAdvance(kCountsCaption);
    const int blanksStart = metrics.horizontalAdvance(kSubmittedCaption) + blank;
    // The measured text runs up to "已完成" and includes the blanks before it.
    const int blanksEnd =
        metrics.horizontalAdvance(kCountsCaption.left(kCountsCaption.indexOf(QStringLiteral("已完成"))));
    label->setGeometry(0, 0, labelWidth, height);
    allhm->setGeometry(blanksStart, 0, blanksEnd - blanksStart - blank, height);
    hm->setGeometry(labelWidth, 0, kCountWidth, height);
    for (QLineEdit* count : {allhm, hm})
        count->setAlignment(Qt::AlignCenter);
    // The fixed size is the caption plus one count width, which tells the row layout how much room
    // the counts take.
    counts->setFixedSize(labelWidth + kCountWidth, height);
    return counts;
}

QWidget* TaskProgressDialog::buildButtons() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(buildCounts());
    row->addStretch();
    addmob = namedButton(QStringLiteral("addmob"), QStringLiteral("刷新"), bar);
    LbSpeedButton2 = namedButton(QStringLiteral("LbSpeedButton2"), QStringLiteral("导出记录.xls"), bar);
    row->addWidget(addmob);
    row->addWidget(LbSpeedButton2);
    return bar;
}

QString TaskProgressDialog::taskNumber() const {
    // The shown text is trimmed, so blanks around the task number never reach the URL or the list
    // query.
    return snum_s->text().trimmed();
}

ListStatement TaskProgressDialog::listStatement(const QString& snum) const {
    return ProgressLogs::ofTask(config_.log, snum);
}

void TaskProgressDialog::listRows() {
    grid_->open(listStatement(taskNumber()));
}

void TaskProgressDialog::openFor(const QString& snum, const QString& count) {
    // A call while the dialog is shown returns at once instead of entering exec() again; otherwise
    // this blocks until the dialog closes.
    if (isVisible())
        return;
    snum_s->setText(snum);
    allhm->setText(count);
    listRows();
    Timer1->start();
    exec();
}

bool TaskProgressDialog::polling() const {
    // `storing_` covers the gap between the job's answer and the store's reply, so a tick in that
    // gap cannot start a second poll.
    return poll_->running() || storing_;
}

void TaskProgressDialog::addmobClick() {
    poll();
}

void TaskProgressDialog::Timer1Timer() {
    poll();
}

// One exchange at a time, with the store of its answer: a click or a tick while one is on its way
// starts nothing.
void TaskProgressDialog::poll() {
    if (polling())
        return;
    const AccountFields account = services_.account->get();
    // The URL carries the account's uid and password, the shown task and the current time, and it
    // is built before the job starts.
    const QString url = progressPageUrl(services_.addresses.host,
                                        config_.page,
                                        account.uid,
                                        account.pwd,
                                        taskNumber(),
                                        QDateTime::currentDateTime());
    polledTask_ = taskNumber();
    // The job captures only the URL and the CA file; kPages is passed as the page limit, and
    // control.cancelled lets cancel() stop the exchange.
    poll_->start([url, caFile = services_.addresses.ca](const SoapCallControl& control) {
        return HttpGetText(url, caFile, limits::kPages, control.cancelled);
    });
}

// The results are stored in order, on a worker; the list is read again unless the answer was too
// short, a record could not be read or a row could not be stored. Every failure is silent: the
// next poll tries again.
void TaskProgressDialog::store(const QString& snum, const QString& answer) {
    const ProgressReply reply = readProgressReply(answer);
    // An ignored reply stores nothing and ends the poll at once, so `storing_` is never set for
    // it.
    if (reply.end == ProgressReply::End::Ignored) {
        Q_EMIT pollEnded();
        return;
    }
    storing_ = true;
    grid_->call(
        [&database = *services_.database, log = config_.log, snum, records = reply.records] {
            return storeRecords(database, log, snum, records);
        },
        [this, snum, complete = reply.end == ProgressReply::End::Complete](bool stored) {
            storing_ = false;
            // The grid is reopened for the polled task, not the one now shown.
            if (stored && complete)
                grid_->openQuietly(listStatement(snum));
            Q_EMIT pollEnded();
        });
}

// Each record is added through its own ProgressLogs, with no transaction around the loop. The
// first DatabaseError is logged and returns false, and the records added before it are not undone
// here.
bool TaskProgressDialog::storeRecords(Database& database,
                                      ProgressLogKind log,
                                      const QString& snum,
                                      const QList<ProgressRecord>& records) {
    for (const ProgressRecord& record : records) {
        try {
            ProgressLogs(database).add(
                log, snum, ProgressEntry{record.number, record.duration, record.cost, record.status});
        } catch (const DatabaseError& error) {
            ignoreError(dialogsLog(), "storing the records of a task's progress", error);
            return false;
        }
    }
    return true;
}

void TaskProgressDialog::LbSpeedButton2Click() {
    // The export reads the shown task's rows from the database with the configured export columns,
    // not from the grid's current rows.
    export_->exportRecords(*services_.database, listStatement(taskNumber()), config_.exportColumns);
}

void TaskProgressDialog::btschClick() {
    close();
}

// However the dialog closes, the poll ends with it.
void TaskProgressDialog::done(int result) {
    // The timer is stopped and the poll cancelled before QDialog::done, so no tick starts a new
    // poll after exec() returns.
    stopWorkers();
    QDialog::done(result);
}

void TaskProgressDialog::stopWorkers() {
    Timer1->stop();
    // Only the page exchange is cancelled; a store already handed to the grid is not stopped here,
    // and its reply still clears `storing_`.
    poll_->cancel();
}

} // namespace parlumo
