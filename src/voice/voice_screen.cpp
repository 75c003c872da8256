/*
 * Builds the voice service screen: a navigation tree with a read-only summary on the left, and on
 * the right a header with the number count above a stack of pages. The tree's three child nodes
 * switch the stack between the voice task page, the direct call page and a date-ranged list of
 * past voice tasks. The header's caption and count are visible only with the task page. Requests
 * and account changes from the task page are re-emitted as this screen's signals. A clicked record
 * asks for progress by task number and count, and every switch to the records page reruns its
 * query.
 */
#include "voice/voice_screen.h"

#include "core/services.h"
#include "grids/date_range_records.h"
#include "records/media_task_lists.h"
#include "toolkit/flow_row.h"
#include "toolkit/screen_setup.h"
#include "voice/direct_call_page.h"
#include "voice/voice_task_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace parlumo {

namespace {

// tv1Change picks a page by comparing the selected node's caption with these strings, so the tree
// items and the page choice must use the same texts.
const QString kTaskNode = QStringLiteral("语音短信");
const QString kCallNode = QStringLiteral("拔打电话");
const QString kRecordsNode = QStringLiteral("呼叫记录");

const QString kPoints = QStringLiteral("语音群呼能做什么：\n"
                                       "• 一次提交，系统自动逐个拨打名单上的号码。\n"
                                       "• 播放系统合成的文字语音，或上传您自己的录音。\n"
                                       "• 被叫按 0 键即可转接您的人工座席。\n"
                                       "• 通知、催缴、回访、活动邀请都适用。\n"
                                       "• 在“呼叫记录”中随时查看每个号码的接听情况。");

// Lists voice tasks keyed by vid. The operator column is the only one with the extra true flag,
// and it is left out of the five export columns.
DateRangeRecordsConfig recordsConfig() {
    DateRangeRecordsConfig c;
    c.kind = MediaTaskKind::Voice;
    c.keyField = MediaTaskLists::columns::vid;
    c.columns = {{MediaTaskLists::columns::snum, QStringLiteral("任务编号"), 22},
                 {MediaTaskLists::columns::fcount, QStringLiteral("数量"), 8},
                 {MediaTaskLists::columns::vfile, QStringLiteral("语音文件"), 20},
                 {MediaTaskLists::columns::tag, QStringLiteral("状态"), 8},
                 {MediaTaskLists::columns::intime, QStringLiteral("时间"), 20},
                 {MediaTaskLists::columns::operatorName, QStringLiteral("操作员"), 16, true}};
    c.exportColumns = {{QStringLiteral("编号"), MediaTaskLists::columns::snum},
                       {QStringLiteral("数量"), MediaTaskLists::columns::fcount},
                       {QStringLiteral("语音文件"), MediaTaskLists::columns::vfile},
                       {QStringLiteral("状态"), MediaTaskLists::columns::tag},
                       {QStringLiteral("时间"), MediaTaskLists::columns::intime}};
    c.queryButton = {QStringLiteral("LbSpeedButton10"), QStringLiteral("查询")};
    c.exportButton = {QStringLiteral("LbSpeedButton11"), QStringLiteral("导出 excel")};
    c.gridCaption = QStringLiteral("点击下面查看详细清单");
    c.gridHint = QStringLiteral("点击下面查看详细清单");
    return c;
}

} // namespace

// buildHeader must run before the task page is made, because the page is given hm, the count field
// that the header creates.
TForm12::TForm12(Services& services, QWidget* parent) : QWidget(parent), services_(services) {
    nameScreen(this, QStringLiteral("TForm12"), QStringLiteral("语音服务"));
    auto* content = new QVBoxLayout;
    content->addWidget(buildHeader());
    // Pages are added as task, records, call. Since pages are later chosen by widget rather than
    // by index, the order only decides that the task page shows first. buildRecordsPage needs ppc
    // to exist because it parents tt2 to it.
    ppc = named(new QStackedWidget(this), QStringLiteral("ppc"));
    tt1 = new VoiceTaskPage(services_, hm, ppc);
    tt4 = new DirectCallPage(services_, ppc);
    ppc->addWidget(tt1);
    ppc->addWidget(buildRecordsPage());
    ppc->addWidget(tt4);
    content->addWidget(ppc, 1);

    // The layout is installed on this widget. The content column gets stretch 1, so it takes
    // whatever width the 200-pixel navigation leaves.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(buildNavigation());
    row->addLayout(content, 1);

    connect(tt1, &VoiceTaskPage::addressBookRequested, this, &TForm12::addressBookRequested);
    connect(tt1, &VoiceTaskPage::spreadsheetImportRequested, this, &TForm12::spreadsheetImportRequested);
    connect(tt1, &VoiceTaskPage::phrasesRequested, this, &TForm12::phrasesRequested);
    connect(tt1, &VoiceTaskPage::accountChanged, this, &TForm12::accountChanged);
    // Passes on the selected record's task number and count as strings, so a listener can show
    // that task's per-number progress.
    connect(records_, &DateRangeRecords::recordClicked, this, [this] {
        Q_EMIT progressRequested(records_->currentValue(MediaTaskLists::columns::snum).toString(),
                                 records_->currentValue(MediaTaskLists::columns::fcount).toString());
    });
    // Each switch to the records page resets the dates and queries again, so tasks sent since the
    // last visit appear.
    connect(ppc, &QStackedWidget::currentChanged, this, [this] {
        if (ppc->currentWidget() == tt2)
            tt2Show();
    });
}

QWidget* TForm12::buildNavigation() {
    auto* box = new QWidget(this);
    box->setFixedWidth(200);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    tv1 = named(new QTreeWidget(box), QStringLiteral("tv1"));
    tv1->setAccessibleName(QStringLiteral("语音服务"));
    tv1->setHeaderHidden(true);
    tv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // root_ only groups the three nodes; selecting it does not change the page.
    root_ = new QTreeWidgetItem(tv1, {QStringLiteral("语音服务")});
    for (const QString& node : {kTaskNode, kCallNode, kRecordsNode})
        new QTreeWidgetItem(root_, {node});
    tv1->expandAll();
    connect(tv1, &QTreeWidget::currentItemChanged, this, &TForm12::tv1Change);
    column->addWidget(tv1, 1);
    Memo1 = named(new QPlainTextEdit(kPoints, box), QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("语音服务介绍"));
    Memo1->setReadOnly(true);
    column->addWidget(Memo1, 1);
    return box;
}

QWidget* TForm12::buildHeader() {
    auto* Panel1 = named(new QWidget(this), QStringLiteral("Panel1"));
    Panel1->setMinimumHeight(32);
    // The count follows the caption, on a further line where the screen is narrow.
    auto* header = new FlowRow(Panel1);
    Label7 = named(new QLabel(QStringLiteral("被叫号码   (多个号码请 换行。区号+号码，手机不加 0 )"), Panel1),
                   QStringLiteral("Label7"));
    Label7->setStyleSheet(QStringLiteral("font-weight:bold;"));
    header->addWidget(Label7);
    header->addStretch();
    auto* count = new QHBoxLayout;
    Label9 = named(new QLabel(QStringLiteral("号码数："), Panel1), QStringLiteral("Label9"));
    count->addWidget(Label9);
    // The count starts at "0" and cannot be edited here. The task page is given this field, and
    // its send checks read the count from it.
    hm = named(new QLineEdit(QStringLiteral("0"), Panel1), QStringLiteral("hm"));
    hm->setAccessibleName(QStringLiteral("号码数"));
    hm->setReadOnly(true);
    hm->setAlignment(Qt::AlignCenter);
    hm->setFixedWidth(80);
    count->addWidget(hm);
    header->addLayout(count);
    return Panel1;
}

QWidget* TForm12::buildRecordsPage() {
    tt2 = named(new QWidget(ppc), QStringLiteral("tt2"));
    records_ = new DateRangeRecords(services_, recordsConfig(), tt2);
    records_->layout()->setContentsMargins(0, 0, 0, 0);
    return tt2;
}

// Numbers and spoken text coming from other screens are handed straight to the task page.
void TForm12::appendNumbers(const QStringList& numbers) {
    tt1->appendNumbers(numbers);
}

void TForm12::setSpokenText(const QString& text) {
    tt1->setSpokenText(text);
}

// The tree is expanded on every show, so nodes the user collapsed become visible again.
void TForm12::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TForm12::FormShow() {
    tv1->expandAll();
}

void TForm12::tv1Change() {
    const QTreeWidgetItem* node = tv1->currentItem();
    // With no selection, or with the root selected, the current page stays as it is.
    if (!node || node == root_)
        return;
    const QString caption = node->text(0);
    // Any caption other than the task or call node, meaning the records node, selects tt2.
    QWidget* page = caption == kTaskNode   ? static_cast<QWidget*>(tt1)
                    : caption == kCallNode ? static_cast<QWidget*>(tt4)
                                           : tt2;
    // The header caption and count describe the number list, so they are hidden on the call and
    // records pages.
    const bool numbersShown = page == tt1;
    for (QWidget* w :
         {static_cast<QWidget*>(Label7), static_cast<QWidget*>(Label9), static_cast<QWidget*>(hm)})
        w->setVisible(numbersShown);
    ppc->setCurrentWidget(page);
}

// The dates go back to their reset values before each query, so a range chosen earlier is not kept
// between visits.
void TForm12::tt2Show() {
    records_->resetDates();
    records_->query();
}

} // namespace parlumo
