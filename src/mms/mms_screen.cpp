/*
 * Sets up the MMS screen and reacts to its controls. The constructor builds the side tree and the
 * two pages into a tab widget whose tab bar is hidden, then creates the number memo, the send
 * check, the forbidden-word check and the service call, and connects handlers last. The build
 * functions must run first, because these helpers and connectHandlers use the controls and
 * records_ they create. Choosing a tree node switches the page. The records query runs whenever
 * the records page becomes current, or when the screen is shown while that page is current.
 * Clicking a record fills the two detail boxes.
 */
#include "mms/mms_screen.h"

#include "core/service_call.h"
#include "core/services.h"
#include "exchange/call_indicator.h"
#include "grids/date_range_records.h"
#include "memo/number_memo_edit.h"
#include "mms/mms_records.h"
#include "records/media_task_lists.h"
#include "sending/forbidden_word_check.h"
#include "sending/number_memo.h"
#include "sending/send_check.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/paragraph_text.h"
#include "toolkit/screen_setup.h"
#include "toolkit/shell.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace parlumo {

TForm14::TForm14(Services& services, QWidget* parent) : QWidget(parent), services_(services) {
    nameScreen(this, QStringLiteral("TForm14"), QStringLiteral("彩信"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(buildSide());
    ppc = named(new QTabWidget(this), QStringLiteral("ppc"));
    ppc->setDocumentMode(true);
    tt1 = named(buildComposePage(), QStringLiteral("tt1"));
    tt2 = named(buildRecordsPage(), QStringLiteral("tt2"));
    ppc->addTab(tt1, QStringLiteral("新建任务"));
    ppc->addTab(tt2, QStringLiteral("发送记录"));
    // The tree switches the pages; their tabs are not shown.
    ppc->tabBar()->hide();
    row->addWidget(ppc, 1);

    keepOneParagraph(mmstxt, zf);
    // The memo counts lines and gets no extra keys; its file filter alternates a label and a
    // pattern, separated by bars.
    NumberMemoConfig memo;
    memo.count = CountRule::Lines;
    memo.memoExtraKeys = QString();
    memo.fileFilter = QStringLiteral("txt|*.txt|text|*.text|所有文件|*.*");
    // The number memo ties the mob box to the hm count field; the send check is handed the memo,
    // so the memo is created first.
    numbers_ = new NumberMemo(this, mob, hm, nullptr, memo, services_);
    checks_ = new SendCheck(this, services_, *numbers_);
    forbiddenWords_ = new ForbiddenWordCheck(this, mmstxt, services_);
    // The call runs on the services' workers and shows its progress on sendProgress; its answer
    // and failure are connected in connectHandlers.
    call_ = new Job<ServiceCall>(*services_.workers, this);
    showCallOn(sendProgress, call_);
    connectHandlers();
}

TForm14::~TForm14() = default;

void TForm14::connectHandlers() {
    connect(tv1, &QTreeWidget::itemSelectionChanged, this, &TForm14::tv1Change);
    // Only a switch to the records page queries; going back to the compose page does nothing.
    connect(ppc, &QTabWidget::currentChanged, this, [this] {
        if (ppc->currentWidget() == tt2)
            tt2Show();
    });
    connect(RadioButton1, &QRadioButton::clicked, this, &TForm14::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TForm14::RadioButton2Click);
    // A line edit has no click signal, so the screen watches the title's events and eventFilter
    // turns a left-button release into mmstitleClick.
    mmstitle->installEventFilter(this);
    connect(LbSpeedButton1, &QPushButton::clicked, this, &TForm14::LbSpeedButton1Click);
    connect(LbSpeedButton2, &QPushButton::clicked, this, &TForm14::LbSpeedButton2Click);
    connect(LbSpeedButton3, &QPushButton::clicked, this, &TForm14::LbSpeedButton3Click);
    connect(btfdy, &QPushButton::clicked, this, &TForm14::phrasesRequested);
    // The memo connects each of these buttons to its own action.
    numbers_->connectButtons({.deleteLine = LbSpeedButton600,
                              .clear = LbSpeedButton12,
                              .removeDuplicates = LbSpeedButton11,
                              .loadTextFile = LbSpeedButton59,
                              .exportNumbers = LbSpeedButton9});
    connect(records_, &DateRangeRecords::recordClicked, this, &TForm14::DBGrid1CellClick);
    connect(call_, &ServiceCall::answered, this, &TForm14::sendAnswered);
    connect(call_, &ServiceCall::failed, this, &TForm14::sendFailed);
}

void TForm14::appendNumbers(const QStringList& numbers) {
    numbers_->appendNumbers(numbers);
}

void TForm14::setMessageText(const QString& text) {
    mmstxt->setPlainText(text);
}

// Searches the whole tree for the node by its text. The page is also set directly, so it changes
// even when the node is missing or already selected.
void TForm14::showFirstPage() {
    const QList<QTreeWidgetItem*> nodes =
        tv1->findItems(QStringLiteral("新建彩信"), Qt::MatchExactly | Qt::MatchRecursive);
    if (!nodes.isEmpty())
        tv1->setCurrentItem(nodes.first());
    ppc->setCurrentWidget(tt1);
}

// FormShow runs on every show, so the date range is reset each time the screen appears.
void TForm14::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TForm14::FormShow() {
    records_->resetDates();
    tv1->expandAll();
    if (ppc->currentWidget() == tt2)
        tt2Show();
}

// Switches by the node's text; the root "彩信群发" matches neither, so selecting it leaves the page as
// it is.
void TForm14::tv1Change() {
    const QTreeWidgetItem* item = tv1->currentItem();
    if (!item)
        return;
    const QString node = item->text(0);
    if (node == QStringLiteral("新建彩信"))
        ppc->setCurrentWidget(tt1);
    else if (node == QStringLiteral("发送记录"))
        ppc->setCurrentWidget(tt2);
}

// Picture mode shows its text limit in max_txt and enables the picture group; RadioButton2Click
// shows the text-mode limit and disables the group.
void TForm14::RadioButton1Click() {
    max_txt->setText(QString::number(textLimit(MmsMode::Picture)));
    GroupBox5->setEnabled(true);
}

void TForm14::RadioButton2Click() {
    max_txt->setText(QString::number(textLimit(MmsMode::Text)));
    GroupBox5->setEnabled(false);
}

// Runs on every left-button release over the title, so it empties whatever the field holds, typed
// text included.
void TForm14::mmstitleClick() {
    mmstitle->clear();
}

// The dialog starts in the sample folder under the program folder; an empty path leaves the field
// unchanged.
void TForm14::LbSpeedButton1Click() {
    FileDialogRequest request;
    request.filter = QStringLiteral("GIF|*.gif|jpg|*.jpg|JPEG|*.jpeg|PNG|*.png|BMP|*.bmp|所有文件|*.*");
    request.startFolder = QDir(services_.programFolder).filePath(QStringLiteral("彩信示例文件"));
    const QString path = services_.fileDialogs->openFile(this, request);
    if (!path.isEmpty())
        edtmmfile->setText(path);
}

void TForm14::LbSpeedButton2Click() {
    services_.shell->openDocument(services_.addresses.host + QStringLiteral("/mms/"));
}

void TForm14::tt2Show() {
    records_->query();
}

// Both values come from the current record's carried fields; the numbers go through
// recordNumbersText to show one per line.
void TForm14::DBGrid1CellClick() {
    mmo1->setPlainText(recordNumbersText(records_->currentValue(MediaTaskLists::columns::mobno).toString()));
    mmo2->setPlainText(records_->currentValue(MediaTaskLists::columns::coutent).toString());
}

// The base filter returns false, so the release still reaches the title field after mmstitleClick
// has run.
bool TForm14::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mmstitle && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        mmstitleClick();
    return QWidget::eventFilter(watched, event);
}

} // namespace parlumo
