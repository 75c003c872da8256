/*
 * Builds the fax screen: a navigation tree on the left picks one of three stacked pages (new task,
 * task records, receiving), shown under a header whose caption follows the page and whose
 * recipient and subject fields show only on the new-task page. The new-task page gathers numbers
 * in a memo run by a NumberMemo, a document path and a cost worked out from the count, and a send
 * goes through a ServiceCall shown on sendProgress. The records page is a DateRangeRecords list,
 * queried each time it becomes the current page, and a click on a record asks for that task's
 * progress through progressRequested. The pages and their widgets are built before the memo
 * helpers and the handlers that use them.
 */
#include "fax/fax_screen.h"

#include "core/account_state.h"
#include "core/service_call.h"
#include "core/services.h"
#include "exchange/call_indicator.h"
#include "fax/fax_send_rules.h"
#include "grids/date_range_records.h"
#include "memo/number_memo_edit.h"
#include "records/media_task_lists.h"
#include "sending/number_memo.h"
#include "sending/send_check.h"
#include "toolkit/flow_row.h"
#include "toolkit/screen_setup.h"
#include "toolkit/typed_length_limit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace parlumo {

namespace {

// Caps both the recipient and the subject fields at 10 characters.
constexpr int kCoverFieldLength = 10;
// The length cap of the typed number, also given to the document path field's TypedLengthLimit.
constexpr int kTypedNumberLength = 17;

const QString kPromotion = QStringLiteral("为什么要选择传真群发：\n\n"
                                          "· 无需传真机和电话线，电脑上直接发送文档。\n\n"
                                          "· 一次提交，成百上千个号码同时发送。\n\n"
                                          "· 按号码计费，文档页数不限。\n\n"
                                          "· 每个号码的发送结果随时可查。");

const QString kFormats =
    QStringLiteral("支持的文件格式：RTF、Word、PowerPoint、PDF、图片（TIFF、JPG、GIF、BMP等）");

// The records page lists tasks keyed by fid; the listed columns carry caption and width, while the
// export columns have their own captions and leave out the operator.
DateRangeRecordsConfig recordsConfig() {
    DateRangeRecordsConfig c;
    c.kind = MediaTaskKind::Fax;
    c.keyField = MediaTaskLists::columns::fid;
    c.columns = {{MediaTaskLists::columns::snum, QStringLiteral("编号"), 14},
                 {MediaTaskLists::columns::fcount, QStringLiteral("数量"), 6},
                 {MediaTaskLists::columns::faxno, QStringLiteral("接收传真号"), 24},
                 {MediaTaskLists::columns::linkman, QStringLiteral("收件人"), 10},
                 {MediaTaskLists::columns::subject, QStringLiteral("文档名"), 12},
                 {MediaTaskLists::columns::faxfile, QStringLiteral("传真文档"), 16},
                 {MediaTaskLists::columns::intime, QStringLiteral("时间"), 18},
                 {MediaTaskLists::columns::operatorName, QStringLiteral("操作员"), 16, true}};
    c.exportColumns = {{QStringLiteral("编号"), MediaTaskLists::columns::snum},
                       {QStringLiteral("数量"), MediaTaskLists::columns::fcount},
                       {QStringLiteral("接收号码"), MediaTaskLists::columns::faxno},
                       {QStringLiteral("收件人"), MediaTaskLists::columns::linkman},
                       {QStringLiteral("文档名称"), MediaTaskLists::columns::subject},
                       {QStringLiteral("传真文件"), MediaTaskLists::columns::faxfile},
                       {QStringLiteral("时间"), MediaTaskLists::columns::intime}};
    c.queryButton = {QStringLiteral("LbSpeedButton5"), QStringLiteral("查询")};
    c.exportButton = {QStringLiteral("LbSpeedButton6"), QStringLiteral("导出记录 *.xls")};
    c.gridCaption = QStringLiteral("点击下面查看详细清单");
    c.gridHint = QStringLiteral("点击查看详细清单");
    return c;
}

// The caption is kept as the page's window title, which showPage copies into the header label.
QWidget* page(const QString& name, const QString& caption, QWidget* parent) {
    auto* p = named(new QWidget(parent), name);
    p->setWindowTitle(caption);
    return p;
}

// Hidden edits hold values the screen works with but does not show: Edit4 the cost, filename the
// document's bare name.
QLineEdit* hiddenEdit(const QString& name, QWidget* parent) {
    auto* edit = named(new QLineEdit(parent), name);
    edit->hide();
    return edit;
}

} // namespace

// The pages must be built first: NumberMemo takes faxno, hm and inmob from the new-task page,
// SendCheck takes the NumberMemo, and connectHandlers needs records_ and call_.
Tf_fax::Tf_fax(Services& services, QWidget* parent) : QWidget(parent), services_(services) {
    nameScreen(this, QStringLiteral("Tf_fax"), QStringLiteral("传真"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(buildTree());

    auto* right = new QVBoxLayout;
    right->addWidget(buildHeader());
    // The stack's order is new task, records, receiving; the first page added is current from the
    // start.
    ppc = named(new QStackedWidget(this), QStringLiteral("ppc"));
    ppc->addWidget(buildNewTask());
    ppc->addWidget(buildRecords());
    ppc->addWidget(buildReceiving());
    right->addWidget(ppc, 1);
    row->addLayout(right, 1);

    NumberMemoConfig memo;
    // Counts one number per line; commas are accepted in both the memo and the entry field, since
    // extensions follow the number after a comma.
    memo.count = CountRule::Lines;
    memo.memoExtraKeys = QStringLiteral(",");
    memo.entry = EntryRule::AreaCode;
    memo.entryExtraKeys = QStringLiteral(",");
    memo.fileFilter = QStringLiteral("文本文件.txt|*.txt|文本文件.text|*.text|所有文件.*|*.*");
    numbers_ = new NumberMemo(this, faxno, hm, inmob, memo, services_);
    checks_ = new SendCheck(this, services_, *numbers_);
    numbers_->shareEntryKeys(select_faxfile);

    // The call is parented to the screen; showCallOn keeps sendProgress hidden until a send
    // begins.
    call_ = new Job<ServiceCall>(*services_.workers, this);
    showCallOn(sendProgress, call_);
    connectHandlers();
    showFirstPage();
}

QWidget* Tf_fax::buildTree() {
    // 180 pixels wide where there is room, narrower on a narrow screen.
    auto* column = new QWidget(this);
    column->setMinimumWidth(150);
    column->setMaximumWidth(180);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    tv1 = named(new QTreeWidget(column), QStringLiteral("tv1"));
    tv1->setAccessibleName(QStringLiteral("传真"));
    tv1->setHeaderHidden(true);
    tv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The tree keeps a fixed height, and the promotion text below takes the rest of the column
    // (stretch 1).
    tv1->setFixedHeight(84);
    // tv1Change tells the pages apart by comparing the current item with these three node
    // pointers; the root picks no page.
    auto* root = new QTreeWidgetItem(tv1, {QStringLiteral("传真群发")});
    newTaskNode_ = new QTreeWidgetItem(root, {QStringLiteral("新建任务")});
    recordsNode_ = new QTreeWidgetItem(root, {QStringLiteral("传真记录")});
    receivingNode_ = new QTreeWidgetItem(root, {QStringLiteral("接收传真")});
    tv1->expandAll();
    layout->addWidget(tv1);

    Memo2 = named(new QPlainTextEdit(kPromotion, column), QStringLiteral("Memo2"));
    Memo2->setAccessibleName(QStringLiteral("传真介绍"));
    Memo2->setReadOnly(true);
    Memo2->setStyleSheet(QStringLiteral("QPlainTextEdit{background:#f4f8fd;color:#33506e;}"));
    layout->addWidget(Memo2, 1);
    return column;
}

QWidget* Tf_fax::buildHeader() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("headerBar"));
    // A plain QWidget paints a style-sheet background only with this attribute set.
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#headerBar{background:#e8f0fb;border-radius:4px;}"));
    bar->setMinimumHeight(44);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 4, 10, 4);
    pageCaption_ = new QLabel(bar);
    pageCaption_->setStyleSheet(QStringLiteral("font-weight:bold;font-size:14px;color:#1f4f8f;"));
    row->addWidget(pageCaption_);
    row->addStretch();

    // The subject goes below the recipient where the header is narrow.
    Panel6 = named(new QWidget(bar), QStringLiteral("Panel6"));
    // FlowRow lets the subject wrap below the recipient when the header is narrow.
    auto* cover = new FlowRow(Panel6);
    auto* recipient = new QHBoxLayout;
    recipient->addWidget(new QLabel(QStringLiteral("收件人 TO："), Panel6));
    men = named(new QLineEdit(Panel6), QStringLiteral("men"));
    men->setAccessibleName(QStringLiteral("收件人"));
    men->setMaxLength(kCoverFieldLength);
    men->setFixedWidth(120);
    recipient->addWidget(men);
    cover->addLayout(recipient);
    cover->addSpacing(16);
    auto* subject = new QHBoxLayout;
    subject->addWidget(new QLabel(QStringLiteral("标题 SUB："), Panel6));
    subjects = named(new QLineEdit(Panel6), QStringLiteral("subjects"));
    subjects->setAccessibleName(QStringLiteral("标题"));
    subjects->setMaxLength(kCoverFieldLength);
    subjects->setFixedWidth(120);
    subject->addWidget(subjects);
    cover->addLayout(subject);
    row->addWidget(Panel6, 0, Qt::AlignVCenter);
    return bar;
}

QWidget* Tf_fax::buildNewTask() {
    tt1 = page(QStringLiteral("tt1"), QStringLiteral("发送传真"), this);
    auto* grid = new QGridLayout(tt1);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->addWidget(buildNumbers(tt1), 0, 0);
    auto* tools = new QVBoxLayout;
    tools->addWidget(buildOperations(tt1));
    tools->addStretch();
    grid->addLayout(tools, 0, 1);
    // The document box spans both columns under the numbers and the tools; the send row comes
    // last, in row 2.
    grid->addWidget(buildDocument(tt1), 1, 0, 1, 2);

    auto* sendRow = new QHBoxLayout;
    sendProgress = named(new QProgressBar(tt1), QStringLiteral("sendProgress"));
    sendRow->addWidget(sendProgress, 1);
    sendRow->addStretch();
    LbSpeedButton3 = namedButton(QStringLiteral("LbSpeedButton3"), QStringLiteral("发送传真"), tt1);
    LbSpeedButton3->setMinimumSize(140, 36);
    LbSpeedButton3->setStyleSheet(
        QStringLiteral("QPushButton{background:#1f6fd1;color:white;font-weight:bold;border-radius:4px;}"
                       "QPushButton:disabled{background:#9bb7dc;}"));
    sendRow->addWidget(LbSpeedButton3);
    grid->addLayout(sendRow, 2, 0, 1, 2);
    // Row 0 takes the spare height, and the two columns share the width, though the tools column
    // stops at 200 pixels.
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    Edit4 = hiddenEdit(QStringLiteral("Edit4"), tt1);
    filename = hiddenEdit(QStringLiteral("filename"), tt1);
    return tt1;
}

QWidget* Tf_fax::buildNumbers(QWidget* parent) {
    auto* box = new QGroupBox(QStringLiteral("接收传真号码。分机号用逗号分隔  (多个号码请 换行)"), parent);
    auto* column = new QVBoxLayout(box);
    faxno = named(new NumberMemoEdit(box), QStringLiteral("faxno"));
    faxno->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(faxno, 1);
    auto* count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("号码数："), box));
    // hm starts at 0 and is read-only; faxnoChange reads it as the count, and text that is not a
    // number counts as 0.
    hm = named(new QLineEdit(QStringLiteral("0"), box), QStringLiteral("hm"));
    hm->setReadOnly(true);
    hm->setAlignment(Qt::AlignCenter);
    hm->setFixedWidth(80);
    count->addWidget(hm);
    count->addStretch();
    column->addLayout(count);
    return box;
}

QWidget* Tf_fax::buildOperations(QWidget* parent) {
    // 200 pixels wide where there is room, as narrow as its controls allow on a narrow screen.
    auto* column = new QWidget(parent);
    column->setMaximumWidth(200);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* entry =
        named(new QGroupBox(QStringLiteral("号码输入(区号+号码)"), column), QStringLiteral("GroupBox2"));
    auto* entryRows = new QGridLayout(entry);
    entryRows->addWidget(new QLabel(QStringLiteral("号码："), entry), 0, 0);
    inmob = named(new QLineEdit(entry), QStringLiteral("inmob"));
    inmob->setMaxLength(kTypedNumberLength);
    entryRows->addWidget(inmob, 0, 1);
    entryRows->addWidget(new QLabel(QStringLiteral("回车输入"), entry), 1, 1);
    layout->addWidget(entry);

    LbSpeedButton59 =
        namedButton(QStringLiteral("LbSpeedButton59"), QStringLiteral("从TEXT中提取号码"), column);
    layout->addWidget(LbSpeedButton59);

    auto* operations = named(new QGroupBox(QStringLiteral("操作"), column), QStringLiteral("GroupBox3"));
    auto* buttons = new QVBoxLayout(operations);
    LbSpeedButton9 = namedButton(QStringLiteral("LbSpeedButton9"), QStringLiteral("导出号码"), operations);
    LbSpeedButton12 = namedButton(QStringLiteral("LbSpeedButton12"), QStringLiteral("清空号码"), operations);
    LbSpeedButton11 = namedButton(QStringLiteral("LbSpeedButton11"), QStringLiteral("过滤重号"), operations);
    LbSpeedButton600 =
        namedButton(QStringLiteral("LbSpeedButton600"), QStringLiteral("删除选中号码"), operations);
    for (QPushButton* b : {LbSpeedButton9, LbSpeedButton12, LbSpeedButton11, LbSpeedButton600})
        buttons->addWidget(b);
    layout->addWidget(operations);
    return column;
}

QWidget* Tf_fax::buildDocument(QWidget* parent) {
    auto* box = named(new QGroupBox(QStringLiteral("传真文件"), parent), QStringLiteral("GroupBox5"));
    auto* column = new QVBoxLayout(box);
    auto* row = new QHBoxLayout;
    select_faxfile = named(new QLineEdit(box), QStringLiteral("select_faxfile"));
    // The limit object is a child of the field and lives as long as it does.
    new TypedLengthLimit(select_faxfile, kTypedNumberLength);
    row->addWidget(select_faxfile, 1);
    LbSpeedButton1 = namedButton(QStringLiteral("LbSpeedButton1"), QStringLiteral("添加传真文件"), box);
    row->addWidget(LbSpeedButton1);
    column->addLayout(row);
    auto* note = new QLabel(kFormats, box);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color:#5a6b80;"));
    column->addWidget(note);
    return box;
}

QWidget* Tf_fax::buildRecords() {
    tt2 = page(QStringLiteral("tt2"), QStringLiteral("传真任务"), this);
    // records_ is a child of tt2; its layout's margins are cleared so the list fills the page.
    records_ = new DateRangeRecords(services_, recordsConfig(), tt2);
    records_->layout()->setContentsMargins(0, 0, 0, 0);
    return tt2;
}

QWidget* Tf_fax::buildReceiving() {
    tt3 = page(QStringLiteral("tt3"), QStringLiteral("接收传真"), this);
    auto* column = new QVBoxLayout(tt3);
    auto* text = new QLabel(QStringLiteral("您尚未开通传真接收功能..需要开通接电功能请与商务人员联系"), tt3);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("font-size:14px;color:#8a4b08;"));
    column->addWidget(text);
    column->addStretch();
    return tt3;
}

void Tf_fax::connectHandlers() {
    connect(tv1, &QTreeWidget::currentItemChanged, this, &Tf_fax::tv1Change);
    // The cost follows the list, also when the count changes without a change signal of the memo
    // (the duplicates removed).
    connect(faxno, &NumberMemoEdit::textChanged, this, &Tf_fax::faxnoChange);
    // Both the memo and the count trigger the cost, since removing duplicates can change hm
    // without a memo change signal reaching the cost.
    connect(hm, &QLineEdit::textChanged, this, &Tf_fax::faxnoChange);
    // NumberMemo handles deleting, clearing, removing duplicates and loading a text file through
    // these buttons.
    numbers_->connectButtons({.deleteLine = LbSpeedButton600,
                              .clear = LbSpeedButton12,
                              .removeDuplicates = LbSpeedButton11,
                              .loadTextFile = LbSpeedButton59});
    connect(LbSpeedButton9, &QPushButton::clicked, this, &Tf_fax::LbSpeedButton9Click);
    connect(LbSpeedButton1, &QPushButton::clicked, this, &Tf_fax::LbSpeedButton1Click);
    connect(LbSpeedButton3, &QPushButton::clicked, this, &Tf_fax::LbSpeedButton3Click);
    connect(call_, &ServiceCall::answered, this, &Tf_fax::sendAnswered);
    connect(call_, &ServiceCall::failed, this, &Tf_fax::sendFailed);
    // A click on a record sends its task number and count, both as text, to whoever shows the
    // progress dialog.
    connect(records_, &DateRangeRecords::recordClicked, this, [this] {
        Q_EMIT progressRequested(records_->currentValue(MediaTaskLists::columns::snum).toString(),
                                 records_->currentValue(MediaTaskLists::columns::fcount).toString());
    });
}

void Tf_fax::showFirstPage() {
    // The tree's signal is already connected here, so tv1Change runs as well; the second showPage
    // only sets the caption again, because tt1 is already current.
    tv1->setCurrentItem(newTaskNode_);
    showPage(tt1);
    Panel6->show();
}

// FormShow runs on every show, not only the first, so the tree is expanded again and the record
// dates are reset each time.
void Tf_fax::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void Tf_fax::FormShow() {
    tv1->expandAll();
    records_->resetDates();
}

// The root node matches none of the three, so picking it leaves the page and the header as they
// are.
void Tf_fax::tv1Change() {
    const QTreeWidgetItem* node = tv1->currentItem();
    if (node == newTaskNode_) {
        showPage(tt1);
        Panel6->show();
    } else if (node == recordsNode_) {
        showPage(tt2);
        Panel6->hide();
    } else if (node == receivingNode_) {
        showPage(tt3);
        Panel6->hide();
    }
}

void Tf_fax::showPage(QWidget* shown) {
    // The caption is always refreshed, but the switch and the records query happen only when the
    // page changes, so picking the current page again does not query anew.
    pageCaption_->setText(shown->windowTitle());
    if (ppc->currentWidget() == shown)
        return;
    ppc->setCurrentWidget(shown);
    if (shown == tt2)
        tt2Show();
}

void Tf_fax::tt2Show() {
    records_->query();
}

void Tf_fax::faxnoChange() {
    // The cost comes from the count in hm and the account's fdj through faxCost, for example a
    // count of 0 when hm holds 0, and is kept in the hidden Edit4.
    Edit4->setText(faxCost(hm->text().toInt(), services_.account->get().fdj));
}

} // namespace parlumo
