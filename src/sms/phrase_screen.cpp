/*
 * Shows a category tree beside a phrase table with search and action buttons. TTreeUtils runs the
 * tree and its menu; choosing a node writes hidden labels, and the category query reads its index
 * back from them. Every list read goes through showList, which remembers the query in lastList_
 * and numbers each request so that only the latest answer fills the table. A click on a phrase
 * opens a menu after the double-click interval, and a double click picks the phrase for SMS. A
 * LiveRefresh reloads the tree and list when phrases change elsewhere.
 */
#include "sms/phrase_screen.h"

#include "core/account_state.h"
#include "core/clock.h"
#include "core/services.h"
#include "database/database.h"
#include "records/phrase_book.h"
#include "sms/logging.h"
#include "text/ignored_error.h"
#include "toolkit/message_box.h"
#include "toolkit/screen_setup.h"
#include "grids/live_refresh.h"
#include "trees/tree_utils.h"

#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace parlumo {

namespace {

// Each table item carries its phrase id under this role, so deletions and reloads find rows by id,
// not by position.
constexpr int kPhraseIdRole = Qt::UserRole;

} // namespace

TForm5::TForm5(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), calls_(*services.workers, this) {
    nameScreen(this, QStringLiteral("TForm5"), QStringLiteral("短语管理"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    // The tree takes one share of the width and the list three.
    row->addWidget(buildTree(), 1);
    row->addWidget(buildList(), 3);
    // The hidden labels hold the chosen node and its parent; groupId reads the category from
    // lblNodeIndex, which starts at 0.
    lblNodeCaption = hiddenLabel(QStringLiteral("lblNodeCaption"), QStringLiteral("请选择"), this);
    lblNodeIndex = hiddenLabel(QStringLiteral("lblNodeIndex"), QStringLiteral("0"), this);
    lblParentCaption = hiddenLabel(QStringLiteral("lblParentCaption"), QStringLiteral("请选择"), this);
    lblParentIndex = hiddenLabel(QStringLiteral("lblParentIndex"), QStringLiteral("请选择"), this);

    TreeBinding binding;
    // Binds the tree to the table named "mb".
    binding.columns.table = QStringLiteral("mb");
    binding.moveQuestion = QStringLiteral("您确认要移动目录吗？");
    tree_ = new TTreeUtils(TreeView1,
                           binding,
                           *services_.workers,
                           *services_.database,
                           *services_.account,
                           *services_.messages,
                           this);
    PopupMenu1 = named(new QMenu(this), QStringLiteral("PopupMenu1"));
    // The tree's own add, add-child, edit and delete actions make up the category menu.
    PopupMenu1->addActions({tree_->acAdd(), tree_->acAddChild(), tree_->acEdit(), tree_->acDelete()});
    tree_->setPopupMenu(PopupMenu1);
    // "删除分类": the account's own phrases of exactly this category go, then the list shows the
    // account's phrases; the tree then deletes the category and its sub-categories.
    tree_->setDeleteContents([](Database& database, const QString& uid, const TNodeData& group) {
        PhraseBook(database, uid).removeCategory(group.Index);
    });
    connect(tree_, &TTreeUtils::contentsDeleted, this, [this] {
        showList([](PhraseBook& book) { return book.own(); }, ListRead::Shown);
    });
    // Must follow the creation of tree_, which it connects to, and precede the LiveRefresh, whose
    // hold-off check reads the menuDelay_ made there.
    connectHandlers();
    // Phrases and categories that another program changed show here once no category is being
    // named and no click is about to open the phrase menu.
    new LiveRefresh(
        this,
        services_.changes,
        {ChangeFamily::Phrases},
        [this] { return menuDelay_->isActive() || LiveRefresh::editingIn(TreeView1); },
        [this] {
            // The tree and the list reload together; reloadList repeats the last query as a
            // background read, so its errors are only logged.
            tree_->ReloadTree();
            reloadList();
        });
}

QWidget* TForm5::buildTree() {
    auto* box = new QGroupBox(QStringLiteral("组别(右击操作)"), this);
    auto* column = new QVBoxLayout(box);
    // TreeView1 is made here but filled by tree_, which is built on it in the constructor.
    TreeView1 = named(new QTreeWidget(box), QStringLiteral("TreeView1"));
    TreeView1->setToolTip(QStringLiteral("右击操作分类"));
    TreeView1->setAccessibleName(QStringLiteral("短语分类"));
    column->addWidget(TreeView1);
    return box;
}

QWidget* TForm5::buildList() {
    auto* area = new QWidget(this);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    auto* search = new QHBoxLayout;
    keystr = named(new QLineEdit(area), QStringLiteral("keystr"));
    keystr->setAccessibleName(QStringLiteral("查找短语"));
    // Search keys are capped at 20 characters.
    keystr->setMaxLength(20);
    search->addWidget(keystr, 1);
    btschsfw34234 = namedButton(QStringLiteral("btschsfw34234"), QStringLiteral("查找"), area);
    search->addWidget(btschsfw34234);
    column->addLayout(search);

    // One read-only column with whole-row single selection: the table only offers phrases to pick.
    DBGrid1 = named(new QTableWidget(0, 1, area), QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("短语"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("短语管理 (双击即可选中)")});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setWordWrap(false);
    column->addWidget(DBGrid1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btsend = namedButton(QStringLiteral("btsend"), QStringLiteral("&T选择"), area);
    btadd = namedButton(QStringLiteral("btadd"), QStringLiteral("&A新增"), area);
    btde = namedButton(QStringLiteral("btde"), QStringLiteral("&D删除"), area);
    for (QPushButton* b : {btsend, btadd, btde})
        buttons->addWidget(b);
    column->addLayout(buttons);

    // The menu's actions reuse the button handlers, so menu and buttons behave alike; the click
    // delay set up in connectHandlers pops it up.
    PopupMenu2 = named(new QMenu(this), QStringLiteral("PopupMenu2"));
    connect(
        PopupMenu2->addAction(QStringLiteral("至：短信")), &QAction::triggered, this, &TForm5::btsendClick);
    connect(PopupMenu2->addAction(QStringLiteral("至：彩信")),
            &QAction::triggered,
            this,
            &TForm5::phraseToMmsClick);
    connect(PopupMenu2->addAction(QStringLiteral("至：语音")),
            &QAction::triggered,
            this,
            &TForm5::phraseToVoiceClick);
    connect(PopupMenu2->addAction(QStringLiteral("添加")), &QAction::triggered, this, &TForm5::btaddClick);
    connect(PopupMenu2->addAction(QStringLiteral("删除")), &QAction::triggered, this, &TForm5::btdeClick);
    return area;
}

void TForm5::connectHandlers() {
    connect(tree_, &TTreeUtils::nodeSelected, this, &TForm5::TreeView1Change);
    connect(btschsfw34234, &QPushButton::clicked, this, &TForm5::btschsfw34234Click);
    connect(keystr, &QLineEdit::returnPressed, this, &TForm5::btschsfw34234Click);
    connect(btsend, &QPushButton::clicked, this, &TForm5::btsendClick);
    connect(btadd, &QPushButton::clicked, this, &TForm5::btaddClick);
    connect(btde, &QPushButton::clicked, this, &TForm5::btdeClick);
    // A click on a phrase opens the phrase menu where the mouse is, once it is clear that the
    // click is not the first of a double click: an open menu would take the second click.
    menuDelay_ = new ClockTimer(*services_.clock, this);
    // Single shot, so one click opens the menu once.
    menuDelay_->setSingleShot(true);
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this] {
        // The position is taken at the click, so the menu opens there even if the mouse moves
        // during the wait.
        menuPosition_ = QCursor::pos();
        // Waiting one double-click interval lets cellDoubleClicked stop the timer before the menu
        // appears; a new click restarts the wait.
        menuDelay_->start(QApplication::doubleClickInterval());
    });
    connect(menuDelay_, &ClockTimer::timeout, this, [this] { PopupMenu2->popup(menuPosition_); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
        // Cancels the pending menu, so a double click only picks the phrase.
        menuDelay_->stop();
        btsendClick();
    });
}

QString TForm5::uid() const {
    // Trimmed before every list read and deletion that uses it.
    return services_.account->get().uid.trimmed();
}

int TForm5::groupId() const {
    // The chosen category from the hidden label; this is 0 before any node is chosen, or when the
    // text is not a number.
    return lblNodeIndex->text().trimmed().toInt();
}

void TForm5::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Restoring the minimised window shows the screen again too; that is no new showing.
    if (!event->spontaneous())
        FormShow();
}

void TForm5::FormShow() {
    // Each showing reloads the tree and replaces the list's query with the newest phrases.
    tree_->LoadTree();
    showList([](PhraseBook& book) { return book.newest(); }, ListRead::Shown);
}

void TForm5::showList(const PhraseList& list, ListRead read) {
    // Stored before the read, so refreshList and reloadList repeat this query even if it fails.
    lastList_ = list;
    // Each request gets the next serial; if the third list asked for has serial 3, an answer
    // carrying serial 2 is dropped.
    const quint64 serial = ++listSerial_;
    const QTableWidgetItem* current = DBGrid1->item(DBGrid1->currentRow(), 0);
    // Only a repeated read keeps the current phrase. Its id is read now, before the answer
    // replaces the rows.
    const QVariant keptId = read == ListRead::Again && current ? current->data(kPhraseIdRole) : QVariant();
    calls_.call(
        [&database = *services_.database, uid = uid(), list] {
            return resultOrError<DatabaseError>([&] {
                PhraseBook book(database, uid);
                return list(book);
            });
        },
        [this, serial, read, keptId](const std::variant<QList<Phrase>, DatabaseError>& result) {
            // A list asked for later replaces this one.
            if (serial != listSerial_)
                return;
            if (const auto* error = std::get_if<DatabaseError>(&result)) {
                // The table is emptied on error so that no phrases from an earlier query stay.
                DBGrid1->setRowCount(0);
                // An error in a read the user asked for is shown; a background reread only logs
                // it.
                if (read == ListRead::Shown)
                    services_.messages->inform(this, kApplicationTitle, error->reason(), MessageIcon::Critical);
                else
                    ignoreError(smsLog(), "reading the phrases again", *error);
                return;
            }
            showPhrases(std::get<QList<Phrase>>(result), keptId);
        });
}

// The current phrase is the first, or the one of `keptId` when it is listed.
void TForm5::showPhrases(const QList<Phrase>& phrases, const QVariant& keptId) {
    // Setting the count to 0 first drops every old item before the new rows are made.
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(static_cast<int>(phrases.size()));
    // -1 marks an empty list, in which no cell is made current.
    int current = phrases.isEmpty() ? -1 : 0;
    for (int row = 0; row < phrases.size(); ++row) {
        auto* item = new QTableWidgetItem(phrases[row].text);
        item->setData(kPhraseIdRole, phrases[row].id);
        DBGrid1->setItem(row, 0, item);
        // With an invalid keptId (a fresh query) the first row stays current; a kept id of 7 found
        // on row 3 makes row 3 current.
        if (keptId.isValid() && keptId == phrases[row].id)
            current = row;
    }
    if (current >= 0)
        DBGrid1->setCurrentCell(current, 0);
}

void TForm5::refreshList() {
    // Does nothing before any list has been asked for.
    if (lastList_)
        showList(lastList_, ListRead::Shown);
}

// The list's last query again, the current phrase kept current when it is still listed.
void TForm5::reloadList() {
    if (lastList_)
        showList(lastList_, ListRead::Again);
}

void TForm5::TreeView1Change(const TNodeData& node, const TNodeData& parent) {
    // The labels are written first, because groupId reads the index back from lblNodeIndex.
    lblNodeCaption->setText(node.Caption);
    lblNodeIndex->setText(QString::number(node.Index));
    lblParentCaption->setText(parent.Caption);
    lblParentIndex->setText(QString::number(parent.Index));
    // The category is copied into the query, so a later change of node does not alter it.
    showList([category = groupId()](PhraseBook& book) { return book.inCategory(category); }, ListRead::Shown);
}

void TForm5::btschsfw34234Click() {
    // The key is captured as typed, without trimming.
    showList([key = keystr->text()](PhraseBook& book) { return book.search(key); }, ListRead::Shown);
}

QString TForm5::selectedPhrase() const {
    const QTableWidgetItem* item = DBGrid1->item(DBGrid1->currentRow(), 0);
    // A null text when no row is current.
    return item ? item->text() : QString();
}

void TForm5::btsendClick() {
    // Nothing is emitted without a current row, so the menu action then does nothing.
    if (DBGrid1->currentRow() >= 0)
        Q_EMIT phraseForSms(selectedPhrase());
}

void TForm5::phraseToMmsClick() {
    if (DBGrid1->currentRow() >= 0)
        Q_EMIT phraseForMms(selectedPhrase());
}

void TForm5::phraseToVoiceClick() {
    if (DBGrid1->currentRow() >= 0)
        Q_EMIT phraseForVoice(selectedPhrase());
}

void TForm5::btaddClick() {
    // Carries the chosen category, or 0 before any node is chosen; the signal's receiver opens the
    // editing.
    Q_EMIT phraseEditRequested(groupId());
}

void TForm5::btdeClick() {
    const int row = DBGrid1->currentRow();
    if (row < 0)
        return;
    // The id is read before the worker call; the deletion goes by id, not by row.
    const qint64 id = DBGrid1->item(row, 0)->data(kPhraseIdRole).toLongLong();
    calls_.call(
        [&database = *services_.database, uid = uid(), id] {
            return resultOrError<DatabaseError>([&] {
                PhraseBook(database, uid).remove(id);
                // The id is returned so that the answer can find its row again.
                return id;
            });
        },
        [this](const std::variant<qint64, DatabaseError>& result) {
            if (const auto* error = std::get_if<DatabaseError>(&result)) {
                services_.messages->inform(this, kApplicationTitle, error->reason(), MessageIcon::Critical);
                return;
            }
            // The row of the phrase, wherever the list has it now.
            for (int row = 0; row < DBGrid1->rowCount(); ++row)
                if (DBGrid1->item(row, 0)->data(kPhraseIdRole).toLongLong() == std::get<qint64>(result)) {
                    // Only the first matching row goes; if a newer list no longer holds the
                    // phrase, nothing is removed.
                    DBGrid1->removeRow(row);
                    return;
                }
        });
}

} // namespace parlumo
