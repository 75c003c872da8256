#include "sms/replies_screen.h"

#include "core/account_state.h"
#include "core/check_settings.h"
#include "core/clock.h"
#include "core/service_call.h"
#include "core/services.h"
#include "core/settings.h"
#include "database/database.h"
#include "dialogs/opt_out_actions.h"
#include "exchange/spreadsheet_export.h"
#include "grids/live_refresh.h"
#include "grids/record_grid.h"
#include "records/reply_log.h"
#include "service/http.h"
#include "service/query.h"
#include "sms/logging.h"
#include "sms/reply_box.h"
#include "text/ignored_error.h"
#include "toolkit/flow_row.h"
#include "toolkit/message_box.h"
#include "toolkit/screen_setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace parlumo {

namespace {

constexpr int kPollMs = 8000;

QLineEdit* detailField(const QString& name, QWidget* parent) {
    auto* edit = named(new QLineEdit(parent), name);
    edit->setReadOnly(true);
    return edit;
}

RecordListConfig repliesList() {
    RecordListConfig config;
    config.columns = {{ReplyLog::columns::mobno, QStringLiteral("手机号码"), 12},
                      {ReplyLog::columns::tname, QStringLiteral("姓名"), 12},
                      {ReplyLog::columns::msp, QStringLiteral("端口"), 15},
                      {ReplyLog::columns::intime, QStringLiteral("回复时间"), 18},
                      {ReplyLog::columns::msg, QStringLiteral("回内容"), 58},
                      {ReplyLog::columns::optout, QStringLiteral("退订"), 8}};
    config.keyField = ReplyLog::columns::bid;
    config.numbersField = ReplyLog::columns::mobno;
    return config;
}

const QList<ExportColumn> kExportColumns{
    {QStringLiteral("回复手机号码"), ReplyLog::columns::mobno},
    {QStringLiteral("名片夹姓名"), ReplyLog::columns::tname},
    {QStringLiteral("端口"), ReplyLog::columns::msp},
    {QStringLiteral("回复时间"), ReplyLog::columns::intime},
    {QStringLiteral("回复内容"), ReplyLog::columns::msg},
};

} // namespace

TForm6::TForm6(Services& services, QWidget* parent) : QWidget(parent), services_(services) {
    nameScreen(this, QStringLiteral("TForm6"), QStringLiteral("接收回复短信"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->addWidget(buildSearch());
    wwDBGrid1 = named(new QTableView(this), QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setAccessibleName(QStringLiteral("回复短信"));
    column->addWidget(wwDBGrid1, 1);
    column->addWidget(buildActions());
    column->addWidget(buildDetail());

    Timer1 = named(new ClockTimer(*services_.clock, this), QStringLiteral("Timer1"));
    Timer1->setInterval(kPollMs);
    grid_ = new RecordGrid(
        *services_.database,
        *services_.workers,
        repliesList(),
        RecordGridControls{wwDBGrid1, allmobno, selmobno, CheckBox1, btpv, btnt, services_.messages},
        this);
    export_ = new SpreadsheetExport(this, services_);
    optOut_ = new OptOutActions(this, services_, *grid_, optOutRow_);
    fetch_ = new Job<ServiceCall>(*services_.workers, this);
    connectHandlers();
    // Replies that another program fetched show as they are stored, the ticks and the current
    // reply kept.
    new LiveRefresh(this, services_.changes, {ChangeFamily::Replies}, {}, [this] { grid_->reopenQuietly(); });
}

TForm6::~TForm6() {
    stopWorkers();
}

QWidget* TForm6::buildSearch() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    LbSpeedButton1 = namedButton(QStringLiteral("LbSpeedButton1"), QStringLiteral("刷新接收"), bar);
    LbSpeedButton1->setMinimumWidth(96);
    row->addWidget(LbSpeedButton1);
    row->addStretch();
    ComboBox1 = named(new QComboBox(bar), QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("按号码"), QStringLiteral("按内容")});
    row->addWidget(ComboBox1);
    keystr = named(new QLineEdit(bar), QStringLiteral("keystr"));
    keystr->setAccessibleName(QStringLiteral("查找回复"));
    keystr->setMaxLength(20);
    keystr->setFixedWidth(180);
    row->addWidget(keystr);
    btsch = namedButton(QStringLiteral("btsch"), QStringLiteral("查找"), bar);
    row->addWidget(btsch);
    return bar;
}

QWidget* TForm6::buildActions() {
    auto* bar = new QWidget(this);
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    FlowRow* row = recordNavigationRow(bar, QStringLiteral("条"), allmobno, selmobno, CheckBox1, btpv, btnt);
    column->addLayout(row);
    btsend = namedButton(QStringLiteral("btsend"), QStringLiteral("发短信"), bar);
    btde = namedButton(QStringLiteral("btde"), QStringLiteral("&D删除"), bar);
    btexou = namedButton(QStringLiteral("btexou"), QStringLiteral("Excel导出"), bar);
    for (QPushButton* b : {btsend, btde, btexou})
        row->addWidget(b);
    optOutRow_ = row;
    return bar;
}

QWidget* TForm6::buildDetail() {
    auto* box = new QGroupBox(QStringLiteral("回复详细信息"), this);
    auto* grid = new QGridLayout(box);
    replyNumber = detailField(QStringLiteral("replyNumber"), box);
    replyTime = detailField(QStringLiteral("replyTime"), box);
    replyPort = detailField(QStringLiteral("replyPort"), box);
    replyName = detailField(QStringLiteral("replyName"), box);
    replyText = named(new QPlainTextEdit(box), QStringLiteral("replyText"));
    replyText->setReadOnly(true);
    replyText->setFixedHeight(56);
    grid->addWidget(new QLabel(QStringLiteral("回复手机号码"), box), 0, 0);
    grid->addWidget(replyNumber, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("回复时间"), box), 0, 2);
    grid->addWidget(replyTime, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("端口"), box), 1, 0);
    grid->addWidget(replyPort, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("姓名"), box), 1, 2);
    grid->addWidget(replyName, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("回复内容"), box), 2, 0, Qt::AlignTop);
    grid->addWidget(replyText, 2, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return box;
}

void TForm6::connectHandlers() {
    connect(LbSpeedButton1, &QPushButton::clicked, this, &TForm6::LbSpeedButton1Click);
    connect(Timer1, &ClockTimer::timeout, this, &TForm6::Timer1Timer);
    connect(btsch, &QPushButton::clicked, this, &TForm6::btschClick);
    connect(btsend, &QPushButton::clicked, this, &TForm6::btsendClick);
    connect(btde, &QPushButton::clicked, this, &TForm6::btdeClick);
    connect(btexou, &QPushButton::clicked, this, &TForm6::btexouClick);
    connect(grid_, &RecordGrid::currentChanged, this, &TForm6::showDetail);
    connect(fetch_, &ServiceCall::answered, this, &TForm6::store);
    connect(fetch_, &ServiceCall::failed, this, &TForm6::endFetch);
}

// Restoring a minimised window shows it again without the screen becoming visible anew.
void TForm6::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TForm6::FormShow() {
    grid_->open(ReplyLog::all(services_.account->get().uid));
    Timer1->start();
}

void TForm6::LbSpeedButton1Click() {
    startFetch();
}

void TForm6::Timer1Timer() {
    startFetch();
}

bool TForm6::fetching() const {
    return fetch_->running();
}

// One fetch at a time: a click or a tick while one is on its way starts nothing. The fetch is
// the empty form POST to the reply box; the replies of its answer are stored on the same worker,
// so that a box of thousands never holds up the window; a failure ends the fetch.
void TForm6::startFetch() {
    // A reply fetched is the service's no longer: none is fetched while the database is away.
    if (fetch_->running() || !services_.databaseReachable())
        return;
    const AccountFields account = services_.account->get();
    const QueryUrl url = QueryUrl(services_.addresses.host, QStringLiteral("/sys_port/Gateway/mo.asp"))
                             .add(QStringLiteral("id"), account.uid.trimmed())
                             .add(QStringLiteral("pwd"), account.pwd.trimmed());
    stored_ = std::make_shared<StoredReplies>();
    fetch_->start([url = url.text(),
                   caFile = services_.addresses.ca,
                   &database = *services_.database,
                   uid = account.uid,
                   settings = *services_.settings,
                   unsaved = services_.unsaved,
                   stored = stored_](const SoapCallControl& control) {
        const QString answer = HttpPostForm(url, caFile, {}, limits::kReplies, control.cancelled);
        // The settings are read only when there are replies (a file read, safe on any thread).
        if (holdsReplies(answer))
            *stored = storeReplyBox(database, uid, answer, unsubscribeWords(settings), unsaved);
        return answer;
    });
}

// An answer without records changes nothing, so the poll goes on. Otherwise its replies were
// stored, in order up to the first that could not be read or stored, and a stored reply that asks
// for no further messages put its number on the opt-out list: the list is read again.
void TForm6::store(const QString& answer) {
    if (!holdsReplies(answer))
        return;
    endFetch();
    if (stored_->count > 0)
        Q_EMIT repliesArrived(stored_->count, stored_->senders);
}

// After replies or a failure: the list is read again and the poll stops, without a message.
void TForm6::endFetch() {
    reloadReplies();
    Timer1->stop();
}

void TForm6::reloadReplies() {
    grid_->openQuietly(ReplyLog::all(services_.account->get().uid));
}

ListStatement TForm6::searchStatement() const {
    const ReplySearch by = ComboBox1->currentIndex() == 1 ? ReplySearch::ByText : ReplySearch::ByNumber;
    return ReplyLog::search(services_.account->get().uid, by, keystr->text().trimmed());
}

void TForm6::btschClick() {
    grid_->open(searchStatement());
}

void TForm6::btsendClick() {
    grid_->withTickedNumbers(
        this, *services_.messages, [this](const QStringList& numbers) { Q_EMIT smsRequested(numbers); });
}

// Deletes the current reply, not the ticked ones, without a question; errors are ignored.
void TForm6::btdeClick() {
    if (!grid_->hasCurrent())
        return;
    grid_->call(
        [&database = *services_.database, key = grid_->currentKey()] {
            try {
                ReplyLog(database).remove(key);
                return true;
            } catch (const DatabaseError& error) {
                ignoreError(smsLog(), "deleting a reply", error);
                return false;
            }
        },
        [this](bool removed) {
            if (removed)
                grid_->openQuietly(searchStatement());
        });
}

void TForm6::btexouClick() {
    export_->exportRecords(*services_.database, grid_->statement(), kExportColumns);
}

void TForm6::showDetail() {
    replyNumber->setText(grid_->currentValue(ReplyLog::columns::mobno).toString());
    replyTime->setText(grid_->currentValue(ReplyLog::columns::intime).toString());
    replyText->setPlainText(grid_->currentValue(ReplyLog::columns::msg).toString());
    replyPort->setText(grid_->currentValue(ReplyLog::columns::msp).toString());
    replyName->setText(grid_->currentValue(ReplyLog::columns::tname).toString());
}

void TForm6::stopWorkers() {
    Timer1->stop();
    fetch_->cancel();
}

} // namespace parlumo
