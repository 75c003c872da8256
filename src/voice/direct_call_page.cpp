/*
 * Builds the direct-call page: two number boxes with a dial pad, a call button with a progress
 * bar, a hidden countdown label and a read-only help text. The hidden edit ttmc records which
 * number box last had the focus, and the pad appends its characters to that box. The call button
 * checks the numbers and the balance, disables itself, prepares a VoiceTask and starts an HTTP GET
 * in call_ on a worker. callAnswered then either re-enables the button and reports the failure, or
 * records the task under the reply's number and starts a one-second countdown kept as text in the
 * hidden edit onno.
 */
#include "voice/direct_call_page.h"

#include "core/account_state.h"
#include "core/clock.h"
#include "core/service_call.h"
#include "core/services.h"
#include "database/database.h"
#include "exchange/call_indicator.h"
#include "records/media_task_lists.h"
#include "service/http.h"
#include "toolkit/flow_row.h"
#include "toolkit/message_box.h"
#include "toolkit/screen_setup.h"
#include "voice/direct_call_rules.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlumo {

namespace {

// The mode word that marks a direct call among the voice tasks.
const QString kDirectCallMode = QStringLiteral("5");
// Stored in ttmc to say which box the dial pad writes to: from_tel or to_tel.
const QString kFromBox = QStringLiteral("1");
const QString kToBox = QStringLiteral("2");

// The dial pad, row by row: each button's program name and the character it appends.
struct PadKey {
    const char* name;
    const char* key;
};
// Listed row by row, three keys to a row: 1 2 3, 4 5 6, 7 8 9, * 0 #.
constexpr PadKey kPadKeys[] = {
    {"LbSpeedButton5", "1"},
    {"LbSpeedButton6", "2"},
    {"LbSpeedButton12", "3"},
    {"LbSpeedButton13", "4"},
    {"LbSpeedButton14", "5"},
    {"LbSpeedButton15", "6"},
    {"LbSpeedButton16", "7"},
    {"LbSpeedButton17", "8"},
    {"LbSpeedButton18", "9"},
    {"LbSpeedButton20", "*"},
    {"LbSpeedButton19", "0"},
    {"LbSpeedButton21", "#"},
};
constexpr int kPadColumns = 3;

const QString kHelpText = QStringLiteral("回拔业务功能简介：\n"
                                         "1. 双方接听均免费，通话按分钟从账户余额中扣费。\n"
                                         "2. 系统先回拔您的号码，您接听后再接通对方。\n"
                                         "3. 支持固定电话、手机及国际长途。\n"
                                         "\n"
                                         "拨号规则：\n"
                                         "00+国家代码+区号+固定电话号码\n"
                                         "00+国家代码+手机号码（不用加0）\n"
                                         "\n"
                                         "例如：\n"
                                         "国内固定电话 010-62345678：00861062345678\n"
                                         "国内手机 13912345678：008613912345678\n"
                                         "美国固定电话 (212) 555-0123：0012125550123");

QLineEdit* hiddenEdit(const QString& name, const QString& text, QWidget* parent) {
    // Hidden edits hold the page's state as text.
    auto* edit = named(new QLineEdit(text, parent), name);
    edit->hide();
    return edit;
}

} // namespace

DirectCallPage::DirectCallPage(Services& services, QWidget* parent) : QWidget(parent), services_(services) {
    setObjectName(QStringLiteral("tt4"));
    auto* GroupBox4 = named(new QGroupBox(QStringLiteral("回拔电话"), this), QStringLiteral("GroupBox4"));
    // The call's controls at their own width, the help beside them taking the rest; where the
    // page is narrow, the help goes below them.
    auto* frame = new QVBoxLayout(GroupBox4);
    auto* row = new FlowRow;
    frame->addLayout(row);
    auto* callPanel = new QWidget(GroupBox4);
    // A Maximum horizontal policy keeps the panel at its preferred width, leaving the rest of the
    // row to the help.
    callPanel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto* left = new QVBoxLayout(callPanel);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(buildNumbers());
    left->addWidget(buildDialPad(), 0, Qt::AlignLeft);

    auto* callRow = new QHBoxLayout;
    LbSpeedButton4 = primaryButton(QStringLiteral("LbSpeedButton4"), QStringLiteral("呼叫"), callPanel);
    LbSpeedButton4->setMinimumWidth(140);
    callRow->addWidget(LbSpeedButton4);
    callProgress = named(new QProgressBar(callPanel), QStringLiteral("callProgress"));
    // The progress bar takes the spare width next to the fixed-width call button.
    callRow->addWidget(callProgress, 1);
    callRow->addStretch();
    left->addLayout(callRow);
    // Hidden until a call is accepted; the timer then rewrites and finally hides it.
    Label11 = named(new QLabel(kCallingText, callPanel), QStringLiteral("Label11"));
    Label11->setStyleSheet(QStringLiteral("color:#c0392b;font-weight:bold;"));
    Label11->hide();
    left->addWidget(Label11);
    left->addStretch();
    // Starts at the from box, so the pad writes to from_tel until to_tel gets the focus.
    ttmc = hiddenEdit(QStringLiteral("ttmc"), kFromBox, GroupBox4);
    onno = hiddenEdit(QStringLiteral("onno"), QStringLiteral("0"), GroupBox4);
    row->addWidget(callPanel);
    row->addWidget(buildHelp());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(GroupBox4);

    // One tick per second drives Timer11Timer.
    Timer11 = named(new ClockTimer(*services_.clock, this), QStringLiteral("Timer11"));
    Timer11->setInterval(1000);
    connect(Timer11, &ClockTimer::timeout, this, &DirectCallPage::Timer11Timer);
    call_ = new Job<ServiceCall>(*services_.workers, this);
    showCallOn(callProgress, call_);
    connect(call_, &ServiceCall::answered, this, &DirectCallPage::callAnswered);
    // A failure goes through callAnswered with empty text, so it passes the same reply check.
    connect(call_, &ServiceCall::failed, this, [this] { callAnswered(QString()); });
    connect(LbSpeedButton4, &QPushButton::clicked, this, &DirectCallPage::LbSpeedButton4Click);
    // The page watches FocusIn on both boxes to know which box the pad should fill.
    from_tel->installEventFilter(this);
    to_tel->installEventFilter(this);
}

QWidget* DirectCallPage::buildNumbers() {
    auto* box = new QWidget(this);
    auto* form = new QGridLayout(box);
    form->setContentsMargins(0, 0, 0, 0);
    const auto addNumber =
        [this, box, form](int row, const QString& caption, const QString& name, const QString& hint) {
            form->addWidget(new QLabel(caption, box), row, 0);
            // Each box starts with "0086" and holds at most 30 characters.
            auto* edit = named(new QLineEdit(QStringLiteral("0086"), box), name);
            // chopped(1) drops the caption's trailing full-width colon.
            edit->setAccessibleName(caption.chopped(1));
            edit->setMaxLength(30);
            edit->setMinimumWidth(200);
            form->addWidget(edit, row, 1);
            auto* note = new QLabel(hint, box);
            note->setStyleSheet(QStringLiteral("color:#c0392b;"));
            form->addWidget(note, row, 2);
            return edit;
        };
    from_tel = addNumber(
        0, QStringLiteral("您的号码："), QStringLiteral("from_tel"), QStringLiteral("* 发起呼叫(免费)"));
    to_tel = addNumber(
        1, QStringLiteral("对方号码："), QStringLiteral("to_tel"), QStringLiteral("* 接听的号码(免费)"));
    // The stretch sits in an empty fourth column, so the three used columns stay compact on the
    // left.
    form->setColumnStretch(3, 1);
    return box;
}

QWidget* DirectCallPage::buildDialPad() {
    auto* Panel5 = named(new QWidget(this), QStringLiteral("Panel5"));
    auto* pad = new QGridLayout(Panel5);
    pad->setContentsMargins(0, 6, 0, 6);
    int index = 0;
    for (const PadKey& padKey : kPadKeys) {
        const QString key = QString::fromLatin1(padKey.key);
        auto* button = namedButton(QString::fromLatin1(padKey.name), key, Panel5);
        // The pad never takes the focus, so the box entered last keeps receiving its characters.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(56, 36);
        connect(button, &QPushButton::clicked, this, [this, key] { dial(key); });
        // Row is index / 3 and column is index % 3; the tenth key, "*" at index 9, lands in row 3,
        // column 0.
        pad->addWidget(button, index / kPadColumns, index % kPadColumns);
        ++index;
    }
    return Panel5;
}

QWidget* DirectCallPage::buildHelp() {
    Memo2 = named(new QPlainTextEdit(kHelpText, this), QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    Memo2->setMinimumWidth(260);
    return Memo2;
}

bool DirectCallPage::eventFilter(QObject* watched, QEvent* event) {
    // Only FocusIn is looked at; the event is passed on, so the box still gets its focus.
    if (event->type() == QEvent::FocusIn) {
        if (watched == from_tel)
            from_telEnter();
        else if (watched == to_tel)
            to_telEnter();
    }
    return QWidget::eventFilter(watched, event);
}

void DirectCallPage::from_telEnter() {
    ttmc->setText(kFromBox);
}

void DirectCallPage::to_telEnter() {
    ttmc->setText(kToBox);
}

void DirectCallPage::dial(const QString& key) {
    // Any value other than the from marker selects to_tel.
    QLineEdit* box = ttmc->text() == kFromBox ? from_tel : to_tel;
    // Appended at the end of the text, whatever the cursor position.
    box->setText(box->text() + key);
}

void DirectCallPage::LbSpeedButton4Click() {
    // The numbers are checked first, then the balance; both refusals return with the button still
    // enabled.
    if (callNumbersTooShort(from_tel->text(), to_tel->text())) {
        services_.messages->showMessage(this, QStringLiteral("号码有误！请查阅拔号规则。"));
        return;
    }
    const AccountFields account = services_.account->get();
    if (balanceTooLowForCalls(account.money)) {
        services_.messages->inform(
            this, QStringLiteral("提示"), QStringLiteral("抱歉！您的余额低于10元。不能使用通话功能！"));
        return;
    }
    // Stays disabled until callAnswered fails or the recording callback runs.
    LbSpeedButton4->setEnabled(false);
    // The empty field is filled in callAnswered with the number the reply carries.
    pendingRecord_ = {account.uid,
                      QString(),
                      kDirectCallMode,
                      QStringLiteral("1"),
                      QStringLiteral("无"),
                      to_tel->text(),
                      QString(),
                      services_.operatorName};
    const QString url =
        superphoneUrl(services_.addresses.host, account.uid, account.pwd, from_tel->text(), to_tel->text());
    // The URL and the CA file are captured by value for the worker; control.cancelled lets the GET
    // stop when the call is cancelled.
    call_->start([url, caFile = services_.addresses.ca](const SoapCallControl& control) {
        return HttpGetText(url, caFile, limits::kPages, control.cancelled);
    });
}

void DirectCallPage::callAnswered(const QString& reply) {
    if (!isCallNumber(reply)) {
        LbSpeedButton4->setEnabled(true);
        services_.messages->showMessage(this, callFailedMessage(reply));
        return;
    }
    // The countdown restarts from 0 for each accepted call.
    onno->setText(QStringLiteral("0"));
    Label11->show();
    Timer11->start();
    // A copy, so the stored pending record keeps its empty field.
    VoiceTask record = pendingRecord_;
    record.snum = reply;
    // The second callback re-enables the button and warns only when the refusal text is not empty.
    recordAcceptedTask(
        *services_.workers,
        this,
        *services_.database,
        reply,
        [record](Database& database) { MediaTaskLists(database).add(record); },
        [this](const QString& refusal) {
            LbSpeedButton4->setEnabled(true);
            if (!refusal.isEmpty())
                services_.messages->inform(this, QStringLiteral("提示"), refusal, MessageIcon::Warning);
        });
}

void DirectCallPage::Timer11Timer() {
    // onno carries the count from one tick to the next. When a tick has no label, the countdown is
    // over: the label hides and the timer stops.
    const CountdownTick tick = countdownTick(onno->text().toInt());
    onno->setText(QString::number(tick.onno));
    if (tick.label) {
        Label11->setText(*tick.label);
    } else {
        Label11->hide();
        Timer11->stop();
    }
}

} // namespace parlumo
