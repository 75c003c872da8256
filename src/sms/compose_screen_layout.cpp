// The controls of the send-SMS screen and where they stand.
#include "memo/number_memo_edit.h"
#include "sms/compose_screen.h"
#include "toolkit/screen_setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextOption>
#include <QVBoxLayout>

namespace parlumo {

namespace {

// A read-only, centred, 56-pixel box for a count. txtChange writes these figures, and jobInputs,
// checkRequest and btsendClick read them back with toInt or toLongLong.
QLineEdit* figure(const QString& name, const QString& value, QWidget* parent) {
    auto* edit = named(new QLineEdit(value, parent), name);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFixedWidth(56);
    return edit;
}

// With autoDefault off, Qt does not make the button the default one that Enter presses when it
// takes focus inside a dialog.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

// A label styled as a link. It gives no click signal of its own, so the screen installs an event
// filter on it, and eventFilter treats a mouse release as the click.
QLabel* link(const QString& name, const QString& caption, QWidget* parent) {
    auto* label = named(new QLabel(caption, parent), name);
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(QStringLiteral("color:#1f6fd1;"));
    return label;
}

} // namespace

QWidget* TForm3::buildContent() {
    auto* box = new QGroupBox(QStringLiteral("短信内容"), this);
    auto* column = new QVBoxLayout(box);
    txt = named(new QPlainTextEdit(box), QStringLiteral("txt"));
    txt->setMinimumHeight(110);
    // txtChange writes zf, maxsmstxt, Label15 and sendno, which are created below. So txt must get
    // no text before buildContent returns.
    connect(txt, &QPlainTextEdit::textChanged, this, &TForm3::txtChange);
    column->addWidget(txt);

    auto* counts = new QHBoxLayout;
    counts->addWidget(new QLabel(QStringLiteral("字符数："), box));
    zf = figure(QStringLiteral("zf"), QStringLiteral("0"), box);
    zf->setStyleSheet(QStringLiteral("color:red;font-weight:bold;"));
    counts->addWidget(zf);
    // "60" and Label15's caption are the values shown before any text. txtChange replaces the
    // figure on every change, and the caption when the billing size equals the per-SMS limit.
    maxsmstxt = named(new QLabel(QStringLiteral("60"), box), QStringLiteral("maxsmstxt"));
    counts->addSpacing(8);
    counts->addWidget(maxsmstxt);
    Label15 =
        named(new QLabel(QStringLiteral("个字计费，长短信按67个字计费"), box), QStringLiteral("Label15"));
    counts->addWidget(Label15);
    counts->addStretch();
    counts->addWidget(new QLabel(QStringLiteral("将分成"), box));
    sendno = figure(QStringLiteral("sendno"), QStringLiteral("1"), box);
    counts->addWidget(sendno);
    counts->addWidget(new QLabel(QStringLiteral("条发送"), box));
    column->addLayout(counts);

    // The row has no layout: FormResize places its children with setGeometry. The event filter
    // installed here calls FormResize whenever the row is resized, and the minimum height starts
    // at one line of 30 pixels.
    scheduleRow_ = new QWidget(box);
    scheduleRow_->setMinimumHeight(30);
    scheduleRow_->installEventFilter(this);
    chk1 = named(new QCheckBox(QStringLiteral("定时短信"), scheduleRow_), QStringLiteral("chk1"));
    connect(chk1, &QCheckBox::clicked, this, &TForm3::chk1Click);
    t_date = named(new QDateEdit(QDate::currentDate(), scheduleRow_), QStringLiteral("t_date"));
    t_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    t_date->setCalendarPopup(true);
    t_hh = named(new QComboBox(scheduleRow_), QStringLiteral("t_hh"));
    // Hours 00–23 are listed once here. Minutes are left empty until chk1Click fills them.
    for (int hour = 0; hour < 24; ++hour)
        t_hh->addItem(QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')));
    t_mm = named(new QComboBox(scheduleRow_), QStringLiteral("t_mm"));
    Label19 = named(new QLabel(QStringLiteral("时"), scheduleRow_), QStringLiteral("Label19"));
    Label22 = named(new QLabel(QStringLiteral("分   提示：不勾选 为立即发送"), scheduleRow_),
                    QStringLiteral("Label22"));
    // The date, hour and minute stay disabled until chk1 is ticked, and jobInputs ignores them
    // while it is unticked.
    for (QWidget* w :
         {static_cast<QWidget*>(t_date), static_cast<QWidget*>(t_hh), static_cast<QWidget*>(t_mm)})
        w->setEnabled(false);
    btfdy = button(QStringLiteral("btfdy"), QStringLiteral("插入短语"), scheduleRow_);
    StaticText1 = link(QStringLiteral("StaticText1"), QStringLiteral("了解违规关键字!"), scheduleRow_);
    column->addWidget(scheduleRow_);
    return box;
}

QWidget* TForm3::buildNumbers() {
    auto* box = new QGroupBox(QStringLiteral("接收短信号码   (每个号码 占一行)"), this);
    auto* row = new QHBoxLayout(box);
    // mob, hm and inmob are handed to the number memo in the constructor, which keeps the list and
    // its count in them.
    mob = named(new NumberMemoEdit(box), QStringLiteral("mob"));
    mob->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    row->addWidget(mob, 1);

    auto* tools = new QVBoxLayout;
    auto* count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("号码数："), box));
    hm = figure(QStringLiteral("hm"), QStringLiteral("0"), box);
    hm->setFixedWidth(80);
    count->addWidget(hm);
    tools->addLayout(count);
    LbSpeedButton1 = button(QStringLiteral("LbSpeedButton1"), QStringLiteral("从名片夹提取"), box);
    LbSpeedButton3 = button(QStringLiteral("LbSpeedButton3"), QStringLiteral("Excel 中提取"), box);
    LbSpeedButton2 = button(QStringLiteral("LbSpeedButton2"), QStringLiteral("文本中提取"), box);
    LbSpeedButton8 = button(QStringLiteral("LbSpeedButton8"), QStringLiteral("导出号码"), box);
    LbSpeedButton6 = button(QStringLiteral("LbSpeedButton6"), QStringLiteral("删除选中号码"), box);
    LbSpeedButton5 = button(QStringLiteral("LbSpeedButton5"), QStringLiteral("过滤重号"), box);
    LbSpeedButton7 = button(QStringLiteral("LbSpeedButton7"), QStringLiteral("清空号码"), box);
    // The buttons stand in this order in the column. connectHandlers gives them to the number memo
    // and the screen's signals.
    for (QPushButton* b : {LbSpeedButton1,
                           LbSpeedButton3,
                           LbSpeedButton2,
                           LbSpeedButton8,
                           LbSpeedButton6,
                           LbSpeedButton5,
                           LbSpeedButton7})
        tools->addWidget(b);
    // The hint stands beside the entry, so that the column fits the window of a 1366x768 screen.
    auto* entry = new QGroupBox(QStringLiteral("号码输入(小灵通 区号+号码)"), box);
    auto* entryRow = new QHBoxLayout(entry);
    inmob = named(new QLineEdit(entry), QStringLiteral("inmob"));
    // Twelve characters fit an area code plus a number, as the entry's caption asks.
    inmob->setMaxLength(12);
    entryRow->addWidget(inmob, 1);
    entryRow->addWidget(new QLabel(QStringLiteral("回车输入"), entry));
    tools->addWidget(entry);
    tools->addStretch();
    row->addLayout(tools);
    return box;
}

QWidget* TForm3::buildAccount() {
    GroupBox2 = named(new QGroupBox(QStringLiteral("帐户信息"), this), QStringLiteral("GroupBox2"));
    auto* form = new QGridLayout(GroupBox2);
    // value is a reference to the member pointer, so each call both places a row and sets that
    // member (uid, money, dj, fdj, vdj or cdj).
    auto addRow = [this, form](int row,
                               const QString& before,
                               QLabel*& value,
                               const QString& name,
                               const QString& initial,
                               const QString& after) {
        form->addWidget(new QLabel(before, GroupBox2), row, 0);
        value = named(new QLabel(initial, GroupBox2), name);
        value->setStyleSheet(QStringLiteral("font-weight:bold;"));
        form->addWidget(value, row, 1);
        form->addWidget(new QLabel(after, GroupBox2), row, 2);
    };
    form->setColumnStretch(3, 1);
    // These initial values are placeholders until showAccount writes the account state.
    addRow(0, QStringLiteral("账号："), uid, QStringLiteral("uid"), QStringLiteral("Guest"), QString());
    addRow(1,
           QStringLiteral("余额："),
           money,
           QStringLiteral("money"),
           QStringLiteral("000000.00"),
           QStringLiteral("元"));
    addRow(2,
           QStringLiteral("短信："),
           dj,
           QStringLiteral("dj"),
           QStringLiteral("0.1"),
           QStringLiteral("元/条"));
    addRow(3,
           QStringLiteral("传真："),
           fdj,
           QStringLiteral("fdj"),
           QStringLiteral("0.3"),
           QStringLiteral("元/分钟"));
    addRow(4,
           QStringLiteral("语音："),
           vdj,
           QStringLiteral("vdj"),
           QStringLiteral("0.2"),
           QStringLiteral("元/分钟"));
    addRow(5,
           QStringLiteral("彩信："),
           cdj,
           QStringLiteral("cdj"),
           QStringLiteral("0.3"),
           QStringLiteral("元/条"));
    // Label26's filter is installed here rather than in connectHandlers. Its release emits
    // balanceRefreshRequested through Label26Click.
    Label26 = link(QStringLiteral("Label26"), QStringLiteral(" [ 刷新余额 ]"), GroupBox2);
    Label26->installEventFilter(this);
    form->addWidget(Label26, 6, 0, 1, 3);
    return GroupBox2;
}

QWidget* TForm3::buildNews() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QHBoxLayout;
    Label14 = named(new QLabel(QStringLiteral(" 最新消息"), box), QStringLiteral("Label14"));
    Label14->setStyleSheet(QStringLiteral("font-weight:bold;"));
    // Label16's release clears the news memo and fetches again. Label14's release closes the
    // database.
    Label16 = link(QStringLiteral("Label16"), QStringLiteral(" [ 刷新 ]"), box);
    heading->addWidget(Label14);
    heading->addStretch();
    heading->addWidget(Label16);
    column->addLayout(heading);
    info = named(new QPlainTextEdit(box), QStringLiteral("info"));
    info->setAccessibleName(QStringLiteral("最新消息"));
    info->setReadOnly(true);
    info->setFrameShape(QFrame::NoFrame);
    // News lines wrap at the memo's width, inside a word when one is wider than the memo.
    info->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    info->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    column->addWidget(info, 1);

    // Panel2 holds the send log, progress, resend button and close button. It stays hidden until
    // startJob shows it, and LbSpeedButton4 or a double click hides it again.
    Panel2 = named(new QWidget(box), QStringLiteral("Panel2"));
    auto* panel = new QVBoxLayout(Panel2);
    panel->setContentsMargins(0, 0, 0, 0);
    sendlog = named(new QPlainTextEdit(Panel2), QStringLiteral("sendlog"));
    sendlog->setReadOnly(true);
    sendlog->setStyleSheet(QStringLiteral("color:red;font-weight:bold;"));
    panel->addWidget(sendlog, 1);
    progress = named(new QProgressBar(Panel2), QStringLiteral("progress"));
    // Shows posted / total, as the job's progressed signal sets the value and maximum.
    progress->setFormat(QStringLiteral("%v / %m"));
    progress->hide();
    panel->addWidget(progress);
    // Shown only after a job reports failed batches. resendFailedClick puts those numbers back
    // into the memo and hides it.
    resendFailed = button(QStringLiteral("resendFailed"), QStringLiteral("重发失败的号码"), Panel2);
    resendFailed->hide();
    panel->addWidget(resendFailed);
    LbSpeedButton4 = button(QStringLiteral("LbSpeedButton4"), QStringLiteral("关闭消息！"), Panel2);
    panel->addWidget(LbSpeedButton4);
    Panel2->hide();
    // With stretch 2 against the news memo's 1, the panel takes two thirds of the column's spare
    // height when it is shown.
    column->addWidget(Panel2, 2);
    return box;
}
} // namespace parlumo
