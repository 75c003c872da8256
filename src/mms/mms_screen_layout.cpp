// The controls of the MMS screen and where they stand.
#include "mms/mms_records.h"
#include "mms/mms_screen.h"
#include "toolkit/flow_row.h"
#include "toolkit/screen_setup.h"
#include "memo/number_memo_edit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace parlumo {

namespace {

// Rich text for the read-only Memo2 in the side panel, turned into a QString from UTF-8 by
// buildSide.
const char* const kPromotion =
    "<p><b>为什么要选择彩信：</b></p>"
    "<p>图文并茂：一条彩信同时带上图片和文字，比纯文字更直观，客户一眼就能记住您的产品。</p>"
    "<p>容量更大：文字最多可达1000个字，产品介绍、活动安排、会议通知一次说清楚。</p>"
    "<p>形象专业：标题写上您的姓名或单位名称，客户打开之前就知道是谁发来的。</p>"
    "<p>直达手机：无需上网、无需安装任何软件，客户在手机上直接查看，随时可以转发。</p>";

// A centred, read-only line edit that starts at "0" and is 64 wide. It serves as the character
// count zf and the number count hm; buildNumbers widens hm to 80 afterwards.
QLineEdit* figure(const QString& name, QWidget* parent) {
    auto* edit = named(new QLineEdit(QStringLiteral("0"), parent), name);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFixedWidth(64);
    return edit;
}

// Refuses typing that makes the text longer than a limit; a longer text set by the program (the
// file dialog's full path) stays and can still be shortened.
class TypingLimit final : public QObject {
public:
    // The object is parented to the edit, so it lives and dies with it and needs no owner of its
    // own.
    TypingLimit(QLineEdit* edit, int maxChars) : QObject(edit) {
        // textEdited fires only for the user's edits, not for setText, so a path set by the
        // program is never cut.
        connect(edit, &QLineEdit::textEdited, this, [this, edit, maxChars](const QString& text) {
            // An edit passes when it stays within the limit or does not lengthen the text. With a
            // limit of 17 and a 30-character path from the dialog, deleting one character (30 to
            // 29) passes. Typing an eighteenth character into a 17-character text is refused.
            if (text.size() <= maxChars || text.size() <= before_.size())
                return;
            // Moves the caret back by the count of added characters, so it lands where the input
            // began. Pasting 3 characters at position 5 into a 17-character text leaves the caret
            // at 8; 8 − 3 gives 5.
            const int caret = edit->cursorPosition() - static_cast<int>(text.size() - before_.size());
            // Putting the old text back changes the text, so textChanged refreshes before_ with
            // it.
            edit->setText(before_);
            edit->setCursorPosition(caret);
        });
        // The edit's own text, not the signal's: a refused edit still reports its text afterwards.
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { before_ = edit->text(); });
    }

private:
    // The edit's text as last reported by textChanged; the textEdited handler compares the new
    // text against it and restores it.
    QString before_;
};

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight:bold;"));
    return label;
}

} // namespace

// A fixed-width panel: the page tree, with root "彩信群发" over the two nodes tv1Change switches on,
// above the promotion text, which takes the remaining height with stretch 1.
QWidget* TForm14::buildSide() {
    auto* side = new QWidget(this);
    side->setFixedWidth(220);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    tv1 = named(new QTreeWidget(side), QStringLiteral("tv1"));
    tv1->setAccessibleName(QStringLiteral("彩信"));
    tv1->setHeaderHidden(true);
    tv1->setFixedHeight(90);
    // These node texts are matched exactly by tv1Change and showFirstPage; renaming one here
    // breaks the page switching.
    auto* root = new QTreeWidgetItem(tv1, {QStringLiteral("彩信群发")});
    new QTreeWidgetItem(root, {QStringLiteral("新建彩信")});
    new QTreeWidgetItem(root, {QStringLiteral("发送记录")});
    tv1->expandAll();
    column->addWidget(tv1);
    Memo2 = named(new QTextEdit(side), QStringLiteral("Memo2"));
    Memo2->setAccessibleName(QStringLiteral("为什么要选择彩信"));
    Memo2->setReadOnly(true);
    Memo2->setHtml(QString::fromUtf8(kPromotion));
    Memo2->setStyleSheet(QStringLiteral("QTextEdit{background:#f4f8fd;}"));
    column->addWidget(Memo2, 1);
    return side;
}

// The compose page, top to bottom: the title with the two mode buttons, the text, the picture
// group, the numbers box with stretch 2, and the send row.
QWidget* TForm14::buildComposePage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);

    auto* titleRow = new QHBoxLayout;
    lbl1 = named(caption(QStringLiteral("彩信标题："), page), QStringLiteral("lbl1"));
    titleRow->addWidget(lbl1);
    // The title starts out holding kTitleHint, which the first left click clears through
    // mmstitleClick; it takes at most 50 characters.
    mmstitle = named(new QLineEdit(kTitleHint, page), QStringLiteral("mmstitle"));
    mmstitle->setAccessibleName(QStringLiteral("彩信标题"));
    mmstitle->setMaxLength(50);
    titleRow->addWidget(mmstitle, 1);
    titleRow->addSpacing(16);
    RadioButton1 = named(new QRadioButton(QStringLiteral("图文彩信"), page), QStringLiteral("RadioButton1"));
    // Picture mode starts checked, and GroupBox5 starts enabled, as RadioButton1Click would leave
    // it; max_txt starts at 500 until a mode button is clicked.
    RadioButton1->setChecked(true);
    RadioButton2 = named(new QRadioButton(QStringLiteral("文字彩信"), page), QStringLiteral("RadioButton2"));
    titleRow->addWidget(RadioButton1);
    titleRow->addWidget(RadioButton2);
    column->addLayout(titleRow);

    buildMessage(page, column);
    column->addWidget(buildPicture(page));
    column->addWidget(buildNumbers(page), 2);

    auto* sendRow = new QHBoxLayout;
    sendProgress = named(new QProgressBar(page), QStringLiteral("sendProgress"));
    sendProgress->setTextVisible(false);
    sendRow->addWidget(sendProgress, 1);
    LbSpeedButton3 = namedButton(QStringLiteral("LbSpeedButton3"), QStringLiteral("发送彩信"), page);
    LbSpeedButton3->setMinimumSize(160, 36);
    // The disabled style gives the send button a paler look whenever it is disabled.
    LbSpeedButton3->setStyleSheet(
        QStringLiteral("QPushButton{background:#1f6fd1;color:white;font-weight:bold;border-radius:4px;}"
                       "QPushButton:disabled{background:#9bb7dc;}"));
    sendRow->addWidget(LbSpeedButton3);
    column->addLayout(sendRow);
    return page;
}

void TForm14::buildMessage(QWidget* page, QVBoxLayout* column) {
    // The count and the phrase button follow the limit, on a further line where the page is narrow.
    auto* heading = new FlowRow;
    auto* limit = new QHBoxLayout;
    limit->addWidget(caption(QStringLiteral("彩信文字内容"), page));
    limit->addSpacing(12);
    limit->addWidget(new QLabel(QStringLiteral("最大支持"), page));
    // The starting figure, 500, stays until a mode button replaces it with its mode's textLimit.
    max_txt = named(new QLabel(QStringLiteral("500"), page), QStringLiteral("max_txt"));
    max_txt->setStyleSheet(QStringLiteral("color:red;font-weight:bold;"));
    limit->addWidget(max_txt);
    limit->addWidget(new QLabel(QStringLiteral("个字符。"), page));
    heading->addLayout(limit);
    heading->addStretch();
    auto* count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("字符数："), page));
    // zf is the character count that the constructor hands to keepOneParagraph together with
    // mmstxt.
    zf = figure(QStringLiteral("zf"), page);
    zf->setAccessibleName(QStringLiteral("字符数"));
    zf->setStyleSheet(QStringLiteral("color:red;font-weight:bold;"));
    count->addWidget(zf);
    count->addSpacing(8);
    btfdy = namedButton(QStringLiteral("btfdy"), QStringLiteral("插入短语"), page);
    count->addWidget(btfdy);
    heading->addLayout(count);
    column->addLayout(heading);
    mmstxt = named(new QPlainTextEdit(page), QStringLiteral("mmstxt"));
    mmstxt->setAccessibleName(QStringLiteral("彩信文字内容"));
    mmstxt->setMinimumHeight(90);
    column->addWidget(mmstxt, 1);
}

// GroupBox5 holds the file path, the buttons to pick a file or open the samples page, and a fixed
// note beside them; RadioButton2Click disables the whole group.
QWidget* TForm14::buildPicture(QWidget* page) {
    GroupBox5 = named(new QGroupBox(QStringLiteral("彩铃文件"), page), QStringLiteral("GroupBox5"));
    auto* row = new QHBoxLayout(GroupBox5);
    auto* choice = new QVBoxLayout;
    edtmmfile = named(new QLineEdit(GroupBox5), QStringLiteral("edtmmfile"));
    // Typing is refused past 17 characters, while a longer path set by LbSpeedButton1Click stays
    // and can only be shortened.
    new TypingLimit(edtmmfile, 17);
    choice->addWidget(edtmmfile);
    auto* buttons = new QHBoxLayout;
    LbSpeedButton1 = namedButton(QStringLiteral("LbSpeedButton1"), QStringLiteral("添加彩铃文件"), GroupBox5);
    LbSpeedButton2 =
        namedButton(QStringLiteral("LbSpeedButton2"), QStringLiteral("更多彩铃文件.."), GroupBox5);
    buttons->addWidget(LbSpeedButton1);
    buttons->addWidget(LbSpeedButton2);
    buttons->addStretch();
    choice->addLayout(buttons);
    row->addLayout(choice, 3);
    Memo4 = named(new QPlainTextEdit(GroupBox5), QStringLiteral("Memo4"));
    Memo4->setReadOnly(true);
    Memo4->setPlainText(QStringLiteral("支持的文件太小：50K\n图片格式： GIF、JPEG、BMP、PNG等图片等。"));
    Memo4->setFrameShape(QFrame::NoFrame);
    Memo4->setStyleSheet(QStringLiteral("QPlainTextEdit{background:transparent;color:#555;}"));
    Memo4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo4->setFixedHeight(Memo4->fontMetrics().lineSpacing() * 3 + 12); // room for the lines wrapped once
    row->addWidget(Memo4, 2);
    return GroupBox5;
}

// The numbers box: the mob memo with its count hm below it, and the tool group beside them. The
// constructor's NumberMemo fills hm, and connectHandlers ties these buttons to their actions.
QWidget* TForm14::buildNumbers(QWidget* page) {
    auto* box = new QGroupBox(QStringLiteral("彩信接收号码 (多个号码请 换行)"), page);
    auto* row = new QHBoxLayout(box);
    auto* numbers = new QVBoxLayout;
    // mob is the memo that NumberMemo reads and counts; its lines are the numbers the send check
    // receives.
    mob = named(new NumberMemoEdit(box), QStringLiteral("mob"));
    mob->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mob->setMinimumHeight(110);
    numbers->addWidget(mob, 1);
    auto* count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("号码数："), box));
    hm = figure(QStringLiteral("hm"), box);
    hm->setFixedWidth(80);
    count->addWidget(hm);
    count->addStretch();
    numbers->addLayout(count);
    row->addLayout(numbers, 1);

    GroupBox3 = named(new QGroupBox(QStringLiteral("操作"), box), QStringLiteral("GroupBox3"));
    auto* tools = new QVBoxLayout(GroupBox3);
    LbSpeedButton9 = namedButton(QStringLiteral("LbSpeedButton9"), QStringLiteral("导出号码"), GroupBox3);
    LbSpeedButton12 = namedButton(QStringLiteral("LbSpeedButton12"), QStringLiteral("清空号码"), GroupBox3);
    LbSpeedButton11 = namedButton(QStringLiteral("LbSpeedButton11"), QStringLiteral("过滤重号"), GroupBox3);
    LbSpeedButton600 =
        namedButton(QStringLiteral("LbSpeedButton600"), QStringLiteral("删除选中号码"), GroupBox3);
    LbSpeedButton59 =
        namedButton(QStringLiteral("LbSpeedButton59"), QStringLiteral("从TEXT中提取号码"), GroupBox3);
    // The buttons are laid out in this order, which differs from the order they were created in.
    for (QPushButton* b :
         {LbSpeedButton59, LbSpeedButton9, LbSpeedButton600, LbSpeedButton11, LbSpeedButton12})
        tools->addWidget(b);
    tools->addStretch();
    row->addWidget(GroupBox3);
    return box;
}

// The records page is the DateRangeRecords widget built from mmsRecordsConfig, with two read-only
// detail boxes that DBGrid1CellClick fills.
QWidget* TForm14::buildRecordsPage() {
    auto* page = new QWidget;
    records_ = new DateRangeRecords(services_, mmsRecordsConfig(), page);
    auto* details = new QHBoxLayout;
    // Each call puts a label above a read-only memo 110 high and adds the pair to the details row
    // with the given stretch. The new label and memo come back through the reference arguments, so
    // the members are set here.
    auto detail = [page, details](QLabel*& label,
                                  const QString& labelName,
                                  const QString& text,
                                  QPlainTextEdit*& memo,
                                  const QString& memoName,
                                  int stretch) {
        auto* column = new QVBoxLayout;
        label = named(new QLabel(text, page), labelName);
        column->addWidget(label);
        memo = named(new QPlainTextEdit(page), memoName);
        memo->setAccessibleName(text);
        memo->setReadOnly(true);
        memo->setFixedHeight(110);
        column->addWidget(memo);
        details->addLayout(column, stretch);
    };
    detail(lbl2, QStringLiteral("lbl2"), QStringLiteral("接收号码"), mmo1, QStringLiteral("mmo1"), 1);
    // The content box gets three times the stretch of the numbers box.
    detail(lbl3, QStringLiteral("lbl3"), QStringLiteral("彩信内容"), mmo2, QStringLiteral("mmo2"), 3);
    // Appends the details row to the records widget's own layout, after whatever it already holds.
    records_->layout()->addLayout(details);
    return page;
}

} // namespace parlumo
