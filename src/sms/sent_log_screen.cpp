/*
 * Builds the sent-log screen: a status tree, a search bar of days and content, a record grid with
 * navigation and action buttons, and a read-only box of the current batch's numbers. A RecordGrid
 * owns the listing, and the first showing, a tree selection and a search each reopen it with a
 * SentLog query for the account's uid. Numbers are read on the grid's workers and come back to
 * this screen: the ticked batches' numbers go out in smsRequested or mmsRequested, and the current
 * batch's numbers go to the box, a text file or the clipboard.
 */
#include "sms/sent_log_screen.h"

#include "core/account_state.h"
#include "core/services.h"
#include "database/database.h"
#include "exchange/spreadsheet_export.h"
#include "grids/record_grid.h"
#include "numbers/text_files.h"
#include "records/sent_log.h"
#include "sms/sent_log_queries.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/flow_row.h"
#include "toolkit/message_box.h"
#include "toolkit/screen_setup.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <variant>

namespace parlumo {

namespace {

// Each tree item keeps its sent_status code under this role in column 0, where tv1Change reads it
// back.
constexpr int kCodeRole = Qt::UserRole;

// Each heading of the spreadsheet export is paired with the SentLog column it is filled from.
const QList<ExportColumn> kExportColumns{
    {QStringLiteral("手机号码"), SentLog::columns::mobno},
    {QStringLiteral("状态"), SentLog::columns::tag},
    {QStringLiteral("发送时间"), SentLog::columns::intime},
    {QStringLiteral("短信内容"), SentLog::columns::msg},
};

} // namespace

TForm8::TForm8(Services& services, QWidget* parent) : QWidget(parent), services_(services) {
    nameScreen(this, QStringLiteral("TForm8"), QStringLiteral("发送记录"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->addWidget(buildTree());
    auto* column = new QVBoxLayout;
    column->addWidget(buildSearch());
    wwDBGrid1 = named(new QTableView(this), QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setAccessibleName(QStringLiteral("发送记录"));
    column->addWidget(wwDBGrid1, 1);
    column->addWidget(buildActions());
    column->addWidget(buildNumbers());
    row->addLayout(column, 1);
    // The grid is made only after buildActions has created the navigation widgets it is handed,
    // and before connectHandlers, which connects its currentChanged signal.
    grid_ = new RecordGrid(
        *services_.database,
        *services_.workers,
        sentLogList(),
        RecordGridControls{wwDBGrid1, allmobno, selmobno, CheckBox1, btpv, btnt, services_.messages},
        this);
    export_ = new SpreadsheetExport(this, services_);
    connectHandlers();
}

QWidget* TForm8::buildTree() {
    auto* box = new QGroupBox(QStringLiteral("组别"), this);
    box->setFixedWidth(190);
    auto* column = new QVBoxLayout(box);
    tv1 = named(new QTreeWidget(box), QStringLiteral("tv1"));
    tv1->setAccessibleName(QStringLiteral("发送状态"));
    tv1->setHeaderHidden(true);
    auto* root = new QTreeWidgetItem(tv1, {QStringLiteral("短信发送记录[全部]")});
    // The root's code, 800, is the one for which statusWordOf gives the empty word, so selecting
    // the root lists every batch.
    root->setData(0, kCodeRole, sent_status::kAll);
    const struct {
        const char* caption;
        int code;
    } nodes[] = {{"发送成功", sent_status::kAccepted},
                 {"发送失败", sent_status::kFailed},
                 {"待发送", sent_status::kDraft}};
    // Children are created in array order, so child i is paired with nodes[i] in the loop below.
    for (const auto& node : nodes)
        new QTreeWidgetItem(root, {QString::fromUtf8(node.caption)});
    for (int i = 0; i < root->childCount(); ++i)
        root->child(i)->setData(0, kCodeRole, nodes[i].code);
    column->addWidget(tv1);
    return box;
}

QWidget* TForm8::buildSearch() {
    auto* bar = new QWidget(this);
    auto* row = new FlowRow(bar);
    row->addLayout(dayRangeRow(bar, sdate, edate));
    row->addSpacing(16);
    // The search by content stays together, on the same line as the days where there is room.
    auto* content = new QHBoxLayout;
    content->addWidget(new QLabel(QStringLiteral("短信内容:"), bar));
    mobkey = named(new QLineEdit(bar), QStringLiteral("mobkey"));
    mobkey->setAccessibleName(QStringLiteral("短信内容"));
    // The content key is cut at 200 characters as it is typed.
    mobkey->setMaxLength(200);
    content->addWidget(mobkey, 1);
    btsch = namedButton(QStringLiteral("btsch"), QStringLiteral("查找"), bar);
    content->addWidget(btsch);
    row->addLayout(content);
    return bar;
}

QWidget* TForm8::buildActions() {
    auto* bar = new QWidget(this);
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(
        recordNavigationRow(bar, QStringLiteral("条"), allmobno, selmobno, CheckBox1, btpv, btnt));

    auto* actions = new FlowRow;
    btde = namedButton(QStringLiteral("btde"), QStringLiteral("&D删除"), bar);
    btsend = namedButton(QStringLiteral("btsend"), QStringLiteral("发短信"), bar);
    LbSpeedButton1 = namedButton(QStringLiteral("LbSpeedButton1"), QStringLiteral("发彩信"), bar);
    btexou = namedButton(QStringLiteral("btexou"), QStringLiteral("Excel导出"), bar);
    LbSpeedButton2 = namedButton(QStringLiteral("LbSpeedButton2"), QStringLiteral("导出号码.."), bar);
    LbSpeedButton5 = namedButton(QStringLiteral("LbSpeedButton5"), QStringLiteral("复制到粘帖板"), bar);
    resendFailed = namedButton(QStringLiteral("resendFailed"), QStringLiteral("重发失败的号码"), bar);
    actions->addStretch();
    // The buttons go in this order, not the order they were made in, so the failed-number resend
    // stands next to sending.
    for (QPushButton* b :
         {btde, btsend, resendFailed, LbSpeedButton1, btexou, LbSpeedButton2, LbSpeedButton5})
        actions->addWidget(b);
    column->addLayout(actions);
    return bar;
}

QWidget* TForm8::buildNumbers() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("手机号码"), box));
    DBMemo1 = named(new QPlainTextEdit(box), QStringLiteral("DBMemo1"));
    DBMemo1->setAccessibleName(QStringLiteral("手机号码"));
    // Read-only, because showNumbers replaces the whole text each time the current batch changes.
    DBMemo1->setReadOnly(true);
    DBMemo1->setFixedHeight(72);
    column->addWidget(DBMemo1);
    return box;
}

void TForm8::connectHandlers() {
    // The selection, not the current item: focusing the tree makes an item current unselected.
    connect(tv1, &QTreeWidget::itemSelectionChanged, this, &TForm8::tv1Change);
    connect(btsch, &QPushButton::clicked, this, &TForm8::btschClick);
    connect(btde, &QPushButton::clicked, this, &TForm8::btdeClick);
    connect(btsend, &QPushButton::clicked, this, &TForm8::btsendClick);
    connect(LbSpeedButton1, &QPushButton::clicked, this, &TForm8::LbSpeedButton1Click);
    connect(btexou, &QPushButton::clicked, this, &TForm8::btexouClick);
    connect(LbSpeedButton2, &QPushButton::clicked, this, &TForm8::LbSpeedButton2Click);
    connect(LbSpeedButton5, &QPushButton::clicked, this, &TForm8::LbSpeedButton5Click);
    connect(resendFailed, &QPushButton::clicked, this, &TForm8::resendFailedClick);
    // Every change of the grid's current row starts a new read of that batch's numbers.
    connect(grid_, &RecordGrid::currentChanged, this, &TForm8::showNumbers);
}

// Restoring a minimised window shows it again without the screen becoming visible anew.
void TForm8::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// The newest batches are listed the first time only; afterwards the screen keeps its last list.
void TForm8::FormShow() {
    // The days are reset to the last seven, ending today, on every showing, even when the list is
    // kept.
    tv1->topLevelItem(0)->setExpanded(true);
    sdate->setDate(QDate::currentDate().addDays(-7));
    edate->setDate(QDate::currentDate());
    if (listed_)
        return;
    listed_ = true;
    grid_->open(SentLog::newest(services_.account->get().uid));
}

void TForm8::tv1Change() {
    const QTreeWidgetItem* node = tv1->currentItem();
    // With no current item there is no code to read, and the list is left as it is.
    if (!node)
        return;
    // The code stored on the node picks the status word, and the batches are reopened with only
    // that status.
    grid_->open(
        SentLog::withStatus(services_.account->get().uid, statusWordOf(node->data(0, kCodeRole).toInt())));
}

void TForm8::btschClick() {
    // The content key is trimmed, so spaces typed around it do not narrow the match.
    grid_->open(SentLog::search(
        services_.account->get().uid, sdate->date(), edate->date(), mobkey->text().trimmed()));
}

// Deletes the ticked batches without a question, in one transaction; an error ends the deletion
// silently and what was deleted before it stays deleted.
void TForm8::btdeClick() {
    // With nothing ticked, the grid shows kNothingTicked and nothing is deleted.
    if (!grid_->tickedOrWarn(this, *services_.messages, kNothingTicked))
        return;
    grid_->deleteTicked([](Database& database, qint64 sid) { SentLog(database).remove(sid); });
}

// The ticked batches' numbers (of the failed ones alone) are read on the workers and handed to
// `then`; a list that cannot be read says why.
void TForm8::withTickedNumbers(bool failedOnly, std::function<void(const QStringList&)> then) {
    if (!grid_->tickedOrWarn(this, *services_.messages, kChooseRecords))
        return;
    const RecordListModel& list = grid_->model();
    // The reader is made here from the model, which lists the numbers field then the tag, so on
    // the workers batch[0] holds a batch's numbers and batch[1] its tag.
    grid_->call(
        [read = list.tickedReader({list.config().numbersField, SentLog::columns::tag}), failedOnly] {
            return resultOrError<DatabaseError>([&] {
                QStringList numbers;
                for (const QStringList& batch : read())
                    if (!failedOnly || isFailedBatch(batch[1]))
                        numbers << numbersOfBatch(batch[0]);
                return numbers;
            });
        },
        [this, then = std::move(then)](const std::variant<QStringList, DatabaseError>& read) {
            // A DatabaseError is only reported; `then` runs only when the read succeeded.
            if (const auto* error = std::get_if<DatabaseError>(&read))
                services_.messages->showMessage(this, error->reason());
            else
                then(std::get<QStringList>(read));
        });
}

void TForm8::btsendClick() {
    withTickedNumbers(false, [this](const QStringList& numbers) { Q_EMIT smsRequested(numbers); });
}

void TForm8::resendFailedClick() {
    withTickedNumbers(true, [this](const QStringList& numbers) {
        // When none of the ticked batches failed, the list is empty and a warning replaces the
        // request.
        if (numbers.isEmpty()) {
            services_.messages->inform(this,
                                       QStringLiteral("提示"),
                                       QStringLiteral("选中的记录里没有发送失败的号码！"),
                                       MessageIcon::Warning);
            return;
        }
        Q_EMIT smsRequested(numbers);
    });
}

void TForm8::LbSpeedButton1Click() {
    withTickedNumbers(false, [this](const QStringList& numbers) { Q_EMIT mmsRequested(numbers); });
}

void TForm8::btexouClick() {
    export_->exportRecords(*services_.database, grid_->statement(), kExportColumns);
}

// The numbers of the current batch go to the chosen name with ".text" after it.
void TForm8::LbSpeedButton2Click() {
    const QString chosen = services_.fileDialogs->saveFile(
        this, FileDialogRequest{QString(), QStringLiteral("*.txt|.txt|*.text|.text"), QString(), QString()});
    // An empty name means the dialog was cancelled, and nothing is read.
    if (chosen.isEmpty())
        return;
    // The suffix is added whatever the chosen name ends with, so "list.txt" is written as
    // "list.txt.text".
    const QString path = chosen + QStringLiteral(".text");
    withCurrentNumbers([this, path](qint64, const NumbersRead& read) {
        if (const auto* error = std::get_if<DatabaseError>(&read)) {
            services_.messages->showMessage(this, error->reason());
            return;
        }
        try {
            // The batch's comma-separated numbers are written one a line; a write that throws
            // Error is reported and no success message follows.
            writeTextLines(path, numbersOfBatch(std::get<QString>(read)));
        } catch (const Error& error) {
            services_.messages->showMessage(this, error.reason());
            return;
        }
        services_.messages->showMessage(this, QStringLiteral("成功导出至：") + path);
    });
}

void TForm8::LbSpeedButton5Click() {
    withCurrentNumbers([this](qint64, const NumbersRead& read) {
        if (const auto* error = std::get_if<DatabaseError>(&read)) {
            services_.messages->showMessage(this, error->reason());
            return;
        }
        // Each "," of the batch becomes a line break, so the clipboard holds one number a line.
        QGuiApplication::clipboard()->setText(
            numbersOfBatch(std::get<QString>(read)).join(QLatin1Char('\n')));
        services_.messages->showMessage(this, QStringLiteral("已复制。按Ctrl+V粘贴号码。"));
    });
}

// The numbers are read by key on the workers, so scrolling through the list never holds them all
// nor waits on the database; `then` gets them with the key of the batch they are of (0: none is
// current, no numbers).
void TForm8::withCurrentNumbers(std::function<void(qint64 key, const NumbersRead& read)> then) {
    // With no current batch, `then` runs at once, with key 0 and an empty string rather than an
    // error.
    if (!grid_->hasCurrent()) {
        then(0, QString());
        return;
    }
    // The key is taken now, so a later move in the grid does not change which batch is read.
    const qint64 key = grid_->currentKey();
    grid_->call(
        [&database = *services_.database, key] {
            return resultOrError<DatabaseError>([&] { return SentLog(database).numbersOf(key); });
        },
        [key, then = std::move(then)](const NumbersRead& read) { then(key, read); });
}

// A batch that is no longer current when its numbers come shows nothing of them.
void TForm8::showNumbers() {
    withCurrentNumbers([this](qint64 key, const NumbersRead& read) {
        // Example: the current row moves from batch 12 to batch 15 before batch 12's numbers come
        // back; 12 differs from 15, so they are dropped, and only batch 15's numbers fill the box.
        if (key != (grid_->hasCurrent() ? grid_->currentKey() : 0))
            return;
        const auto* numbers = std::get_if<QString>(&read);
        // A failed read clears the box rather than leaving the numbers of another batch in it.
        DBMemo1->setPlainText(numbers ? *numbers : QString());
    });
}

} // namespace parlumo
