/*
 * Builds the address-book screen: a group tree, a search bar, a contact grid and action buttons,
 * wired to the database through RecordGrid and TTreeUtils. Selecting a group writes its caption
 * and number into hidden labels, and groupId reads the number back for listing, adding and
 * importing. Rows are stored through storeContact. Deleting, moving and handing numbers to the SMS
 * or MMS screens go through the grid's ticked-row helpers and call. A LiveRefresh reloads the tree
 * and the list when contacts change elsewhere, unless an edit or a drag is under way.
 */
#include "contacts/address_book_screen.h"

#include "contacts/address_book_rules.h"
#include "contacts/logging.h"
#include "core/account_state.h"
#include "core/services.h"
#include "database/database.h"
#include "dialogs/opt_out_actions.h"
#include "exchange/spreadsheet_export.h"
#include "grids/live_refresh.h"
#include "grids/record_grid.h"
#include "records/address_book.h"
#include "text/ignored_error.h"
#include "toolkit/flow_row.h"
#include "toolkit/message_box.h"
#include "toolkit/screen_setup.h"
#include "trees/tree_utils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

namespace parlumo {

namespace {

const QString kByName = QStringLiteral("按姓名");
const QString kByNumber = QStringLiteral("按号码");

const QString kEntryError = QStringLiteral("输入有误!");

const QList<ExportColumn> kExportColumns{
    {QStringLiteral("手机号码"), AddressBook::columns::mobno},
    {QStringLiteral("姓名"), AddressBook::columns::tname},
    {QStringLiteral("其它联系方式"), AddressBook::columns::othertel},
    {QStringLiteral("备注"), AddressBook::columns::memo},
};

} // namespace

TForm4::TForm4(Services& services, QWidget* parent) : QWidget(parent), services_(services) {
    nameScreen(this, QStringLiteral("TForm4"), QStringLiteral("名片夹"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(buildTree());
    auto* column = new QVBoxLayout;
    column->addWidget(buildSearch());
    wwDBGrid1 = named(new QTableView(this), QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setAccessibleName(QStringLiteral("名片"));
    column->addWidget(wwDBGrid1, 1);
    column->addWidget(buildActions());
    row->addLayout(column, 1);
    // Hidden labels hold the selected group's and its parent's caption and number; TreeView1Change
    // keeps them up to date.
    lblNodeCaption = hiddenLabel(QStringLiteral("lblNodeCaption"), QStringLiteral("请选择"), this);
    // The current group's number; 0 (no group) until a group of the tree is selected.
    lblNodeIndex = hiddenLabel(QStringLiteral("lblNodeIndex"), QStringLiteral("0"), this);
    lblParentCaption = hiddenLabel(QStringLiteral("lblParentCaption"), QStringLiteral("请选择"), this);
    lblParentIndex = hiddenLabel(QStringLiteral("lblParentIndex"), QStringLiteral("请选择"), this);
    RecordListConfig list = contactList();
    // The list setup gets its store step here: storeContact inserts a row or updates it, depending
    // on its id.
    list.storeRow = storeContact;
    // Built after buildSearch and buildActions, because the grid is handed the table and the
    // navigation widgets they set up.
    grid_ = new RecordGrid(
        *services_.database,
        *services_.workers,
        std::move(list),
        RecordGridControls{wwDBGrid1, allmobno, selmobno, CheckBox1, btpv, btnt, services_.messages},
        this);
    export_ = new SpreadsheetExport(this, services_);
    buildTreeBinding();
    // Needs grid_ and optOutRow_, so it comes after both the action row and the grid exist.
    optOut_ = new OptOutActions(this, services_, *grid_, optOutRow_);
    // Runs last, because it connects signals of tree_, grid_ and the buttons, which all exist only
    // by now.
    connectHandlers();
    // Contacts and groups that another program changed show here once no row or group is being
    // edited or dragged: the selected group, the ticks and the current contact stay.
    new LiveRefresh(
        this,
        services_.changes,
        {ChangeFamily::Contacts},
        [this] {
            // Refresh waits while the grid has a row that is not stored yet (pendingRow of 0 or
            // more) or while either view has an open editor.
            return grid_->model().pendingRow() >= 0 || LiveRefresh::editingIn(wwDBGrid1) ||
                   LiveRefresh::editingIn(TreeView1);
        },
        [this] {
            // The tree is reloaded before the list reopens.
            tree_->ReloadTree();
            grid_->reopenQuietly();
        });
}

QWidget* TForm4::buildTree() {
    auto* box = new QGroupBox(QStringLiteral("组别(右击操作)"), this);
    box->setFixedWidth(200);
    auto* column = new QVBoxLayout(box);
    TreeView1 = named(new QTreeWidget(box), QStringLiteral("TreeView1"));
    TreeView1->setToolTip(QStringLiteral("右键操作"));
    TreeView1->setAccessibleName(QStringLiteral("名片分类"));
    column->addWidget(TreeView1);
    return box;
}

QWidget* TForm4::buildSearch() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    ComboBox1 = named(new QComboBox(bar), QStringLiteral("ComboBox1"));
    ComboBox1->addItems({kByName, kByNumber});
    row->addWidget(ComboBox1);
    keystr = named(new QLineEdit(bar), QStringLiteral("keystr"));
    keystr->setAccessibleName(QStringLiteral("查找名片"));
    keystr->setMaxLength(20);
    row->addWidget(keystr, 1);
    btsch = namedButton(QStringLiteral("btsch"), QStringLiteral("查找"), bar);
    row->addWidget(btsch);
    return bar;
}

QWidget* TForm4::buildActions() {
    auto* bar = new QWidget(this);
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(
        recordNavigationRow(bar, QStringLiteral("条记录"), allmobno, selmobno, CheckBox1, btpv, btnt));

    auto* actions = new FlowRow;
    btsend = namedButton(QStringLiteral("btsend"), QStringLiteral("发短信"), bar);
    LbSpeedButton1 = namedButton(QStringLiteral("LbSpeedButton1"), QStringLiteral("发彩信"), bar);
    btadd = namedButton(QStringLiteral("btadd"), QStringLiteral("&A新增"), bar);
    btde = namedButton(QStringLiteral("btde"), QStringLiteral("&D删除"), bar);
    btexin = namedButton(QStringLiteral("btexin"), QStringLiteral("Excel 导入"), bar);
    btexou = namedButton(QStringLiteral("btexou"), QStringLiteral("Excel导出"), bar);
    // The send buttons go to the left of the stretch, and the editing and Excel buttons go to its
    // right.
    for (QPushButton* b : {btsend, LbSpeedButton1})
        actions->addWidget(b);
    actions->addStretch();
    for (QPushButton* b : {btadd, btde, btexin, btexou})
        actions->addWidget(b);
    column->addLayout(actions);
    // Kept so that the constructor can hand this row to OptOutActions.
    optOutRow_ = actions;
    return bar;
}

void TForm4::buildTreeBinding() {
    TreeBinding binding;
    // The binding names tel as the tree's table; its other fields keep their defaults.
    binding.columns.table = QStringLiteral("tel");
    binding.moveQuestion = QStringLiteral("您确认要移动到目录吗？");
    tree_ = new TTreeUtils(TreeView1,
                           binding,
                           *services_.workers,
                           *services_.database,
                           *services_.account,
                           *services_.messages,
                           this);
    PopupMenu1 = named(new QMenu(this), QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({tree_->acAdd(), tree_->acAddChild(), tree_->acEdit()});
    // The menu entry and the Excel import button emit the same request, both tagged "form4".
    connect(PopupMenu1->addAction(QStringLiteral("导入数据")), &QAction::triggered, this, [this] {
        Q_EMIT spreadsheetImportRequested(QStringLiteral("form4"));
    });
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(tree_->acDelete());
    tree_->setPopupMenu(PopupMenu1);
    // "删除分类": the account's contacts filed directly in the group go (for the root, those in no
    // group), then all that are left are listed; the tree then deletes the group and its
    // subgroups, whose contacts stay.
    tree_->setDeleteContents([](Database& database, const QString& uid, const TNodeData& group) {
        AddressBook(database, uid).removeGroupContents(group.Index);
    });
    connect(tree_, &TTreeUtils::contentsDeleted, this, [this] {
        // After a deletion the list falls back to the contacts in no group (group 0), whatever
        // group was shown before.
        grid_->open(AddressBook::inGroup(services_.database->dialect(), uid(), 0));
    });
    tree_->acceptDropsFrom(wwDBGrid1);
}

void TForm4::connectHandlers() {
    connect(tree_, &TTreeUtils::nodeSelected, this, &TForm4::TreeView1Change);
    // A drop onto a tree node moves all ticked contacts, not only the dragged row; the drop's
    // source object is ignored.
    connect(tree_, &TTreeUtils::droppedFrom, this, [this](QObject*, int target) { moveTickedTo(target); });
    connect(btsch, &QPushButton::clicked, this, &TForm4::btschClick);
    // Pressing Enter in the search box runs the same search as the button.
    connect(keystr, &QLineEdit::returnPressed, this, &TForm4::btschClick);
    connect(btadd, &QPushButton::clicked, this, &TForm4::btaddClick);
    connect(btde, &QPushButton::clicked, this, &TForm4::btdeClick);
    connect(btsend, &QPushButton::clicked, this, &TForm4::btsendClick);
    connect(LbSpeedButton1, &QPushButton::clicked, this, &TForm4::LbSpeedButton1Click);
    connect(btexou, &QPushButton::clicked, this, &TForm4::btexouClick);
    connect(grid_, &RecordGrid::enterPressed, this, &TForm4::wwDBGrid1KeyPress);
    // A row the database refused to store gets the same message as an empty number.
    connect(
        grid_, &RecordGrid::postFailed, this, [this] { services_.messages->showMessage(this, kEntryError); });
    connect(btexin, &QPushButton::clicked, this, [this] {
        Q_EMIT spreadsheetImportRequested(QStringLiteral("form4"));
    });
}

QString TForm4::uid() const {
    // The account's uid is read and trimmed on each call, so it follows the logged-in account.
    return services_.account->get().uid.trimmed();
}

int TForm4::groupId() const {
    // Text that is not a number gives 0 through toInt, the same value as no group.
    return lblNodeIndex->text().trimmed().toInt();
}

// Restoring a minimised window shows it again without the screen becoming visible anew.
void TForm4::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TForm4::FormShow() {
    // Each show lists group 0 after the tree is loaded, whatever group was shown before.
    tree_->LoadTree();
    showList(AddressBook::inGroup(services_.database->dialect(), uid(), 0));
}

void TForm4::showList(const ListStatement& statement) {
    grid_->open(statement);
}

// The labels are written before the list opens, because groupId reads lblNodeIndex back.
void TForm4::TreeView1Change(const TNodeData& node, const TNodeData& parent) {
    lblNodeCaption->setText(node.Caption);
    lblNodeIndex->setText(QString::number(node.Index));
    lblParentCaption->setText(parent.Caption);
    lblParentIndex->setText(QString::number(parent.Index));
    showList(AddressBook::inGroup(services_.database->dialect(), uid(), groupId()));
}

void TForm4::btschClick() {
    // Passes true when the combo shows kByName and false for the number search; the key is taken
    // as typed.
    showList(AddressBook::search(
        services_.database->dialect(), uid(), ComboBox1->currentText() == kByName, keystr->text()));
}

// The new row carries the account and the group selected now; it comes once the row edited
// before is stored, not when the database refused it.
void TForm4::btaddClick() {
    // The row being edited is stored or dropped first; afterStore then runs the callback with
    // whether that row was stored.
    grid_->postOrCancel();
    grid_->model().afterStore([this](bool stored) {
        if (!stored)
            return;
        // appendNewRow gives a negative row when no row was added; in that case the current row
        // stays where it was.
        const int row = grid_->model().appendNewRow(
            {{AddressBook::columns::uid, uid()}, {AddressBook::columns::tid, groupId()}});
        if (row >= 0)
            grid_->setCurrentRow(row);
    });
}

void TForm4::wwDBGrid1KeyPress() {
    RecordListModel& model = grid_->model();
    // Examples: "" shows kEntryError and cancels the edit, "13x" shows the digits message and
    // cancels, and "138" is posted.
    switch (checkContactNumber(grid_->currentValue(AddressBook::columns::mobno).toString())) {
    case ContactNumberCheck::Empty:
        services_.messages->showMessage(this, kEntryError);
        model.cancel();
        return;
    case ContactNumberCheck::NotANumber:
        services_.messages->showMessage(this, QStringLiteral("手机号码请输入数字"));
        model.cancel();
        return;
    case ContactNumberCheck::Accepted:
        grid_->postOrCancel();
        return;
    }
}

// A new row (id 0) is inserted for the account and group it carries; a listed one is updated.
qint64 TForm4::storeContact(Database& database, qint64 id, const QVariantMap& fields) {
    // Only the four edited fields make up the stored row; uid and tid are read only for an insert.
    const ContactRow row{fields.value(AddressBook::columns::mobno).toString(),
                         fields.value(AddressBook::columns::tname).toString(),
                         fields.value(AddressBook::columns::othertel).toString(),
                         fields.value(AddressBook::columns::memo).toString()};
    // Id 0 marks a row that is not in the database yet; any other id is updated and returned
    // unchanged.
    if (id != 0) {
        updateContactRow(database, id, row);
        return id;
    }
    // The new row is filed under the uid and tid that btaddClick put on it.
    return insertContactRow(database,
                            fields.value(AddressBook::columns::uid).toString(),
                            fields.value(AddressBook::columns::tid).toLongLong(),
                            row);
}

void TForm4::btsendClick() {
    // The ticked numbers reach the SMS screen through smsRequested.
    grid_->withTickedNumbers(
        this, *services_.messages, [this](const QStringList& numbers) { Q_EMIT smsRequested(numbers); });
}

void TForm4::LbSpeedButton1Click() {
    // When tickedOrWarn returns false the click ends there.
    if (!grid_->tickedOrWarn(this, *services_.messages, kChooseRecords))
        return;
    // The reader is taken from the model at click time and run through call; a database error is
    // logged and yields no value, so mmsRequested is not emitted.
    grid_->call(
        [read = grid_->model().tickedNumbersReader()]() -> std::optional<QStringList> {
            try {
                return read();
            } catch (const DatabaseError& error) {
                ignoreError(contactsLog(), "handing the ticked numbers to the MMS screen", error);
                return std::nullopt;
            }
        },
        [this](const std::optional<QStringList>& numbers) {
            if (numbers)
                Q_EMIT mmsRequested(*numbers);
        });
}

// Deletes the ticked contacts without a question, in one transaction; an error ends the
// deletion silently and what was deleted before it stays deleted.
void TForm4::btdeClick() {
    // The warning differs from the MMS button's: kNothingTicked in place of kChooseRecords.
    if (!grid_->tickedOrWarn(this, *services_.messages, kNothingTicked))
        return;
    grid_->deleteTicked(
        [uid = uid()](Database& database, qint64 id) { AddressBook(database, uid).remove(id); });
}

void TForm4::btexouClick() {
    // Exports the rows of the grid's current statement, so after a search only the contacts found
    // are exported, in the columns of kExportColumns.
    export_->exportRecords(*services_.database, grid_->statement(), kExportColumns);
}

// The ticked contacts, in tick order, are filed into the group; a failure skips the rest
// silently. Contacts moved out of the listed group leave the list.
void TForm4::moveTickedTo(int group) {
    grid_->call(
        [&database = *services_.database, uid = uid(), keys = grid_->model().tickedKeys(), group] {
            // resultOrError turns a DatabaseError into the variant's second alternative; true only
            // marks success.
            return resultOrError<DatabaseError>([&] {
                AddressBook book(database, uid);
                for (qint64 id : keys)
                    book.moveToGroup(id, group);
                return true;
            });
        },
        [this](const std::variant<bool, DatabaseError>& result) {
            if (const auto* error = std::get_if<DatabaseError>(&result)) {
                ignoreError(contactsLog(), "filing the ticked contacts into a group", *error);
                return;
            }
            // Ticks are cleared only on success; after an error they stay, including those of
            // contacts already moved.
            grid_->setAllTicked(false);
            grid_->reopenQuietly();
        });
}

ContactTarget TForm4::importTarget() const {
    // Imports go to the current account and the selected group, or to group 0 when no group is
    // selected.
    return ContactTarget{uid(), groupId()};
}

void TForm4::contactsImported() {
    // The list is reopened so that imported contacts show without a new selection.
    grid_->reopenQuietly();
}

} // namespace parlumo
