/*
 * Keeps a single-column QTreeWidget and a group table in step. LoadTree starts a TTreeFill job,
 * and each level it reads is hung under its parent, found by group number in loadedNodes_. Each
 * add, rename, move or delete runs its statement on a worker through calls_, and the tree is
 * changed only in the completion callback. Every load raises currentLoad_, so callbacks carrying
 * an older load number are dropped. Item changes made here are wrapped in QSignalBlocker, so the
 * screen's selection and edit handlers react only to the user. A viewport event filter handles
 * clicks on the already selected node and turns drops into a queued move question.
 */
#include "trees/tree_utils.h"

#include "core/account_state.h"
#include "database/database.h"
#include "text/error.h"
#include "text/ignored_error.h"
#include "toolkit/message_box.h"
#include "toolkit/screen_setup.h"
#include "toolkit/artwork.h"
#include "trees/logging.h"
#include "trees/tree_fill.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>
#include <variant>

namespace parlumo {

namespace {

// Image 0 for the root in both states; image 1 for a group, image 2 while it is selected.
QIcon nodeImages(int normal, int selected, qreal dpr) {
    // Each of the three sizes gets a Normal and a Selected pixmap, so Qt shows the selected image
    // while the item is selected. The root passes 0 twice and looks the same in both states.
    QIcon icon;
    for (const QSize size : {QSize(16, 16), QSize(24, 24), QSize(32, 32)}) {
        icon.addPixmap(artwork::treeNodeImage(normal, size, dpr), QIcon::Normal);
        icon.addPixmap(artwork::treeNodeImage(selected, size, dpr), QIcon::Selected);
    }
    return icon;
}

// Whether group `index` is one of the nodes below `node`.
bool holdsGroup(const QTreeWidgetItem* node, int index) {
    // Depth-first over every descendant; `node` itself is not compared. For example, moving group
    // 3 under its grandchild 7 is caught when the recursion reaches the second level.
    for (int i = 0; i < node->childCount(); ++i) {
        const QTreeWidgetItem* child = node->child(i);
        if (child->data(0, TTreeUtils::kNodeDataRole).value<TNodeData>().Index == index ||
            holdsGroup(child, index))
            return true;
    }
    return false;
}

QAction* action(const QString& name, const QString& caption, QObject* parent) {
    // The parent owns the action through QObject, so it is deleted together with the parent.
    auto* a = new QAction(caption, parent);
    a->setObjectName(name);
    return a;
}

} // namespace

TTreeUtils::TTreeUtils(QTreeWidget* tree,
                       TreeBinding binding,
                       Workers& workers,
                       Database& database,
                       const AccountState& account,
                       MessageBoxes& messages,
                       QObject* parent)
    : QObject(parent), tree_(tree), binding_(std::move(binding)), workers_(workers), database_(database),
      account_(account), messages_(messages), calls_(workers, this), rootIcon_(nodeImages(0, 0, tree->devicePixelRatioF())),
      groupIcon_(nodeImages(1, 2, tree->devicePixelRatioF())) {
    tree_->setColumnCount(1);
    tree_->setHeaderHidden(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the edit key opens the in-place editor, so a double click never starts editing;
    // acEditExecute opens it through editItem.
    tree_->setEditTriggers(QAbstractItemView::EditKeyPressed);
    tree_->setDragEnabled(true);
    tree_->setAcceptDrops(true);
    tree_->viewport()->setAcceptDrops(true);
    tree_->setDragDropMode(QAbstractItemView::DragDrop);
    // Copy rather than Move, so the view's own drop handling never removes the dragged item; the
    // table change followed by a reload moves it instead.
    tree_->setDefaultDropAction(Qt::CopyAction);
    viewport_ = tree_->viewport();
    // Mouse and drag events land on the viewport, not on the tree widget itself.
    viewport_->installEventFilter(this);
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, &TTreeUtils::selectionChanged);
    // itemClicked fires on release. When the press recorded the node that was already selected,
    // itemSelectionChanged will not fire, so selectionChanged is called by hand. The pointer is
    // cleared after every click so a stale press cannot carry over.
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (item && item == pressedSelected_)
            selectionChanged();
        pressedSelected_ = nullptr;
    });
    // Changes made by the code are signal-blocked, so only the user's in-place edits reach
    // edited(); the column argument is ignored.
    connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { edited(item); });

    // The new-group actions read their caption from this edit; it stays hidden, so its starting
    // text is the caption they use unless other code changes it.
    edtCaption_ = named(new QLineEdit(QStringLiteral("未命名分类"), tree_), QStringLiteral("edtCaption"));
    edtCaption_->hide();
    acAdd_ = action(QStringLiteral("acAdd"), QStringLiteral("添加分类"), tree_);
    acAddChild_ = action(QStringLiteral("acAddChild"), QStringLiteral("添加子分类"), tree_);
    acEdit_ = action(QStringLiteral("acEdit"), QStringLiteral("编辑分类"), tree_);
    acDelete_ = action(QStringLiteral("acDelete"), QStringLiteral("删除分类"), tree_);
    connect(acAdd_, &QAction::triggered, this, &TTreeUtils::acAddExecute);
    connect(acAddChild_, &QAction::triggered, this, &TTreeUtils::acAddChildExecute);
    connect(acEdit_, &QAction::triggered, this, &TTreeUtils::acEditExecute);
    connect(acDelete_, &QAction::triggered, this, &TTreeUtils::acDeleteExecute);
}

TTreeUtils::~TTreeUtils() {
    // Running fill jobs are cancelled and waited for before the members they report into are
    // destroyed.
    stopLoads();
}

QString TTreeUtils::uid() const {
    return account_.get().uid.trimmed();
}

// Loading

void TTreeUtils::LoadTree() {
    // A plain load reselects nothing; ReloadTree sets reselect_ only after calling this.
    reselect_ = -1;
    // Raised before anything else, so levels and ends still arriving from the previous fill carry
    // an older number and are ignored.
    ++currentLoad_;
    // currentFill_ is a QPointer and is null once the previous fill has deleted itself.
    if (currentFill_)
        currentFill_->cancel();
    {
        // Blocked so that clearing a selected tree emits no selection change to the screen.
        const QSignalBlocker quiet(tree_);
        tree_->clear();
        loadedNodes_.clear();
        // The root has number 0 and is registered under 0, so rows whose parent is 0 attach to it.
        QTreeWidgetItem* root = makeNode(TNodeData{0, binding_.rootCaption}, true);
        tree_->addTopLevelItem(root);
        loadedNodes_.insert(0, root);
    }
    // The number is copied into the lambdas; comparing it later tells whether this load is still
    // the newest.
    const quint64 load = currentLoad_;
    auto* fill = new Job<TTreeFill>(workers_, database_, binding_.columns, uid(), this);
    connect(fill, &TTreeFill::levelRead, this, [this, load](int parentId, const QList<TreeRow>& children) {
        addLevel(load, parentId, children);
    });
    connect(fill, &TTreeFill::ended, this, [this, load] { endLoad(load); });
    // The job deletes itself after ending, which also nulls currentFill_.
    connect(fill, &TTreeFill::ended, fill, &QObject::deleteLater);
    currentFill_ = fill;
    fill->start();
}

void TTreeUtils::addLevel(quint64 load, int parentId, const QList<TreeRow>& children) {
    if (load != currentLoad_)
        return;
    // When the parent is not registered (for example, it was removed meanwhile), the whole level
    // is dropped.
    QTreeWidgetItem* parent = loadedNodes_.value(parentId);
    if (!parent)
        return;
    const QSignalBlocker quiet(tree_);
    for (const TreeRow& row : children) {
        // A group added by the user while the load ran is in the tree already.
        if (loadedNodes_.contains(row.id))
            continue;
        QTreeWidgetItem* node = makeNode(TNodeData{row.id, row.caption}, false);
        parent->addChild(node);
        loadedNodes_.insert(row.id, node);
    }
    // Tried after every level because the group to reselect may sit at any depth; a group on the
    // third level is selected when the third level arrives.
    reselect();
}

void TTreeUtils::ReloadTree() {
    // Read before LoadTree clears the tree. A value of -1 (nothing selected) makes reselect a
    // no-op.
    const int selected = SelectedId();
    LoadTree();
    reselect_ = selected;
    // Called at once so that a selected root, which LoadTree has already rebuilt, is selected
    // again immediately.
    reselect();
}

// Unless the user has selected a node meanwhile.
void TTreeUtils::reselect() {
    QTreeWidgetItem* node = reselect_ < 0 ? nullptr : loadedNodes_.value(reselect_);
    if (!node)
        return;
    // Cleared once the node is found, so the reselection happens only once.
    reselect_ = -1;
    // A selection the user made during the load wins.
    if (selectedNode())
        return;
    // Blocked, so nodeSelected is not emitted and the screen's list stays as it is.
    const QSignalBlocker quiet(tree_);
    tree_->setCurrentItem(node);
    node->setSelected(true);
}

void TTreeUtils::endLoad(quint64 load) {
    if (load != currentLoad_)
        return;
    tree_->expandAll();
    Q_EMIT loaded();
}

void TTreeUtils::stopLoads() {
    // Only direct children are found, because jobs are created with this object as parent. All are
    // cancelled first and then waited for, so they stop together rather than one after another.
    const QList<TTreeFill*> fills = findChildren<TTreeFill*>(Qt::FindDirectChildrenOnly);
    for (TTreeFill* fill : fills)
        fill->cancel();
    for (TTreeFill* fill : fills)
        fill->wait();
}

QTreeWidgetItem* TTreeUtils::makeNode(const TNodeData& data, bool root) const {
    auto* node = new QTreeWidgetItem(QStringList{data.Caption});
    node->setData(0, kNodeDataRole, QVariant::fromValue(data));
    node->setData(0, kImageRole, root ? 0 : 1);
    node->setData(0, kSelectedImageRole, root ? 0 : 2);
    node->setIcon(0, root ? rootIcon_ : groupIcon_);
    // Every node is editable, the root too; RenameNode renames the root in the tree only.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    return node;
}

// Reading the tree

QTreeWidgetItem* TTreeUtils::rootNode() const {
    // Null before the first LoadTree, when the control is empty.
    return tree_->topLevelItem(0);
}

QTreeWidgetItem* TTreeUtils::selectedNode() const {
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    // The tree is single-selection, so there is at most one selected item.
    return selected.isEmpty() ? nullptr : selected.first();
}

// The explicit node comes first, then the selection, then the root; the result is null only when
// the tree is empty.
QTreeWidgetItem* TTreeUtils::nodeOrSelectedOrRoot(QTreeWidgetItem* node) const {
    if (node)
        return node;
    if (QTreeWidgetItem* selected = selectedNode())
        return selected;
    return rootNode();
}

QTreeWidgetItem* TTreeUtils::findNode(int index) const {
    // Linear scan of the control in iterator order, returning the first match; unlike
    // loadedNodes_, it reads what the control currently holds.
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if (GetNodeData(*it).Index == index)
            return *it;
    return nullptr;
}

int TTreeUtils::SelectedId() const {
    const QTreeWidgetItem* node = selectedNode();
    return node ? GetNodeData(node).Index : -1;
}

QString TTreeUtils::SelectedCaption() const {
    const QTreeWidgetItem* node = selectedNode();
    return node ? GetNodeData(node).Caption : QString();
}

TNodeData TTreeUtils::GetNodeData(const QTreeWidgetItem* node) const {
    // node->parent() is null for the root, so the root's parent reports the root's own data.
    if (!node)
        return TNodeData{0, binding_.rootCaption};
    return node->data(0, kNodeDataRole).value<TNodeData>();
}

int TTreeUtils::MaxNodeId() const {
    // Starting at 0 means a tree with only the root gives 0.
    int largest = 0;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        largest = qMax(largest, GetNodeData(*it).Index);
    return largest;
}

// Changing the table and the tree

void TTreeUtils::ExecSql(const SqlText& statement, std::function<void()> done) {
    // Recorded when queued, before the worker runs the statement.
    lastStatement_ = statement.text();
    write([statement](Database& database) { database.execute(statement); }, std::move(done));
}

// `work` runs on a worker against the shared Database. resultOrError turns a DatabaseError into
// the variant's second alternative. `done` runs only on success, and written() follows in both
// cases after `done`.
void TTreeUtils::write(std::function<void(Database&)> work, std::function<void()> done) {
    calls_.call(
        [&database = database_, work = std::move(work)] {
            // The bool only marks success.
            return resultOrError<DatabaseError>([&] {
                work(database);
                return true;
            });
        },
        [this, done = std::move(done)](const std::variant<bool, DatabaseError>& result) {
            // A failure is logged and otherwise swallowed; nothing is shown to the user.
            if (const auto* error = std::get_if<DatabaseError>(&result))
                ignoreError(treesLog(), "a statement of a group tree", *error);
            else if (done)
                done();
            Q_EMIT written(!std::holds_alternative<DatabaseError>(result));
        });
}

bool TTreeUtils::AddNode(const QString& caption, QTreeWidgetItem* node) {
    QTreeWidgetItem* beside = nodeOrSelectedOrRoot(node);
    if (!beside)
        return false;
    // Beside a group means under that group's parent. For example, with group 5 selected under
    // group 2, the new group goes under 2; beside the root means directly under the root.
    addGroup(caption, beside == rootNode() ? beside : beside->parent());
    return true;
}

bool TTreeUtils::AddChildNode(const QString& caption, QTreeWidgetItem* node) {
    QTreeWidgetItem* under = nodeOrSelectedOrRoot(node);
    if (!under)
        return false;
    addGroup(caption, under);
    return true;
}

void TTreeUtils::addGroup(const QString& caption, QTreeWidgetItem* parentNode) {
    // A null or root parent gives 0.
    const int parentId = GetNodeData(parentNode).Index;
    // The text records number 0 because the real number is chosen only on the worker.
    lastStatement_ = treeInsertStatement(binding_.columns, 0, parentId, caption, uid()).text();
    // Numbers are unique over every account of the table, not only over the visible groups.
    auto id = std::make_shared<int>(0);
    // The id is shared between the worker lambda, which writes it, and the completion lambda,
    // which reads it. MaxNodeId is read here on the GUI thread, before queuing, so the worker
    // never walks the tree control.
    write(
        [id, columns = binding_.columns, atLeast = MaxNodeId(), parentId, caption, account = uid()](
            Database& database) { *id = TreeTable(database, columns).insertNew(atLeast, parentId, caption, account); },
        [this, id, parentId, caption] {
            // A load that ran meanwhile may show the group already, or no longer its parent.
            QTreeWidgetItem* parent = loadedNodes_.value(parentId);
            if (!parent || loadedNodes_.contains(*id))
                return;
            // Added unselected and signal-blocked, so the screen sees no selection change.
            const QSignalBlocker quiet(tree_);
            QTreeWidgetItem* added = makeNode(TNodeData{*id, caption}, false);
            parent->addChild(added);
            loadedNodes_.insert(*id, added);
        });
}

bool TTreeUtils::RenameNode(const QString& caption, QTreeWidgetItem* node) {
    if (!node)
        return false;
    // The number is captured rather than the item, because a load may delete the item before the
    // statement ends; `renamed` looks the node up again.
    const int index = GetNodeData(node).Index;
    const auto renamed = [this, index, caption] {
        QTreeWidgetItem* node = loadedNodes_.value(index);
        if (!node)
            return;
        // Both the text and the role data are updated, so GetNodeData agrees with the displayed
        // caption. After an in-place edit the text is already new but the role data is still old.
        TNodeData data = GetNodeData(node);
        data.Caption = caption;
        const QSignalBlocker quiet(tree_);
        node->setText(0, caption);
        node->setData(0, kNodeDataRole, QVariant::fromValue(data));
    };
    // The root has no row: it is renamed in the tree alone, until the next load.
    if (node == rootNode())
        renamed();
    else
        ExecSql(treeRenameStatement(binding_.columns, index, caption), renamed);
    return true;
}

bool TTreeUtils::MoveNode(int target, QTreeWidgetItem* node) {
    // The root cannot be moved.
    if (!node || node == rootNode())
        return false;
    const int index = GetNodeData(node).Index;
    // Dropping a node onto itself or onto its current parent would change nothing, so it is
    // refused.
    if (target == index || target == GetNodeData(node->parent()).Index)
        return false;
    if (holdsGroup(node, target))
        return false;
    // The whole tree is rebuilt instead of moving the item.
    ExecSql(treeMoveStatement(binding_.columns, index, target), [this] { LoadTree(); });
    return true;
}

bool TTreeUtils::DeleteNode(QTreeWidgetItem* node) {
    if (!node)
        return false;
    if (node == rootNode())
        throw Error(QStringLiteral("禁止删除根节目录！"));
    deleteGroup(GetNodeData(node), {}, false);
    return true;
}

void TTreeUtils::deleteGroup(const TNodeData& group, DeleteContents contents, bool root) {
    if (!root)
        lastStatement_ = treeDeleteStatement(binding_.columns, group.Index).text();
    // The flag starts true when there is no contents callback. With a callback it becomes true
    // only if the callback returned: an exception leaves the lambda before deleteSubtree, so the
    // groups stay.
    auto contentsDone = std::make_shared<bool>(!contents);
    calls_.call(
        [&database = database_,
         group,
         contents,
         contentsDone,
         root,
         columns = binding_.columns,
         account = uid()] {
            return resultOrError<DatabaseError>([&] {
                if (contents) {
                    contents(database, account, group);
                    *contentsDone = true;
                }
                // The root has no row; for the root, only its contents go.
                if (!root)
                    TreeTable(database, columns).deleteSubtree(account, group.Index);
                return true;
            });
        },
        [this, group, contents, contentsDone, root](const std::variant<bool, DatabaseError>& result) {
            // Emitted whenever the contents finished, even if the subtree delete failed
            // afterwards.
            if (contents && *contentsDone)
                Q_EMIT contentsDeleted(group);
            if (const auto* error = std::get_if<DatabaseError>(&result))
                ignoreError(treesLog(), "deleting a group with its contents", *error);
            else if (!root)
                removeNode(group.Index);
            Q_EMIT written(!std::holds_alternative<DatabaseError>(result));
        });
}

// When the node was selected, its parent becomes the selected node.
void TTreeUtils::removeNode(int index) {
    // Looked up by number, so a node replaced by a newer load is found again, or not at all.
    QTreeWidgetItem* node = loadedNodes_.value(index);
    if (!node || node == rootNode())
        return;
    // Read before the node is deleted.
    const bool wasSelected = node->isSelected();
    QTreeWidgetItem* parent = node->parent();
    {
        const QSignalBlocker quiet(tree_);
        // Forgotten before deletion, so loadedNodes_ keeps no pointers to the node or to its
        // children, which Qt deletes along with it.
        forgetNodes(node);
        delete node;
    }
    // Outside the blocker, so the screen does receive the change to the parent.
    if (wasSelected && parent)
        tree_->setCurrentItem(parent);
}

void TTreeUtils::forgetNodes(QTreeWidgetItem* top) {
    loadedNodes_.remove(GetNodeData(top).Index);
    // Recursive, so every descendant's number leaves the map.
    for (int i = 0; i < top->childCount(); ++i)
        forgetNodes(top->child(i));
}

// The user's actions

void TTreeUtils::acAddExecute() {
    // No node is passed, so the group goes beside the selected node, or beside the root.
    AddNode(edtCaption_->text());
}

void TTreeUtils::acAddChildExecute() {
    AddChildNode(edtCaption_->text());
}

void TTreeUtils::acEditExecute() {
    if (QTreeWidgetItem* node = selectedNode())
        tree_->editItem(node, 0);
}

void TTreeUtils::edited(QTreeWidgetItem* item) {
    // The item's text already holds the user's edit; RenameNode writes the row and updates the
    // role data.
    RenameNode(item->text(0), item);
}

void TTreeUtils::setDeleteContents(DeleteContents deleteContents) {
    deleteContents_ = std::move(deleteContents);
}

void TTreeUtils::acDeleteExecute() {
    QTreeWidgetItem* node = selectedNode();
    if (!node)
        return;
    const TNodeData group = GetNodeData(node);
    // The group's caption is quoted in the question.
    const QString question = QStringLiteral("请注意！！将删除分类下全部内容。将不可恢复。您确认要删除\"") +
                             group.Caption + QStringLiteral("\"吗?");
    // Any answer other than Yes cancels the delete.
    if (messages_.ask(tree_->window(),
                      QStringLiteral("提示"),
                      question,
                      MessageIcon::Question,
                      {MessageButton::Yes, MessageButton::No}) != MessageButton::Yes)
        return;
    // The root's contents go, the root stays.
    deleteGroup(group, deleteContents_, node == rootNode());
}

void TTreeUtils::setPopupMenu(QMenu* menu) {
    // Held in a QPointer, so a destroyed menu is skipped.
    popupMenu_ = menu;
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (popupMenu_)
            popupMenu_->popup(tree_->viewport()->mapToGlobal(at));
    });
}

void TTreeUtils::selectionChanged() {
    QTreeWidgetItem* node = selectedNode();
    if (!node)
        return;
    // The parent is null for the root, which then reports the root's own data as its parent.
    Q_EMIT nodeSelected(GetNodeData(node), GetNodeData(node->parent()));
}

// Drag and drop

void TTreeUtils::acceptDropsFrom(QWidget* source) {
    // Destroyed sources turn null in their QPointer and are skipped in acceptsDragFrom; they stay
    // in the list.
    dropSources_.append(source);
}

bool TTreeUtils::acceptsDragFrom(const QObject* source) const {
    // A null source means the drag came from outside this application.
    if (!source)
        return false;
    if (source == tree_)
        return true;
    for (const QPointer<QWidget>& accepted : dropSources_)
        if (accepted && accepted == source)
            return true;
    return false;
}

void TTreeUtils::dropOn(QTreeWidgetItem* target, QObject* source) {
    if (!target || !acceptsDragFrom(source))
        return;
    // Read before the modal question is asked.
    const int targetIndex = GetNodeData(target).Index;
    if (messages_.ask(tree_->window(),
                      QStringLiteral("提示"),
                      binding_.moveQuestion,
                      MessageIcon::Question,
                      {MessageButton::Yes, MessageButton::No}) != MessageButton::Yes)
        return;
    // A drop from this tree moves the selected node under the target.
    if (source == tree_) {
        MoveNode(targetIndex, selectedNode());
        return;
    }
    Q_EMIT droppedFrom(source, targetIndex);
}

bool TTreeUtils::eventFilter(QObject* watched, QEvent* event) {
    // Compared with the pointer kept at construction: events still arrive while the tree is
    // being destroyed, when it can no longer be asked for its viewport.
    if (watched != viewport_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // A left click on the node already selected changes no selection; its release reports
        // the node again (itemClicked), so that the screen lists the group again.
        const auto* press = static_cast<QMouseEvent*>(event);
        QTreeWidgetItem* item = tree_->itemAt(press->position().toPoint());
        // Recorded only for a left press on the item that is already selected.
        pressedSelected_ =
            press->button() == Qt::LeftButton && item && item == selectedNode() ? item : nullptr;
        // Passed on, so the view still performs its normal press handling.
        return QObject::eventFilter(watched, event);
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Accepted only over an item; anywhere else the drag is ignored.
        if (acceptsDragFrom(drag->source()) && tree_->itemAt(drag->position().toPoint())) {
            // The drag moves nothing itself: the table changes and the tree reloads.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        // Consumed, so the tree's own drag handling never runs.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        QTreeWidgetItem* target = tree_->itemAt(drop->position().toPoint());
        if (!target || !acceptsDragFrom(drop->source())) {
            drop->ignore();
            return true;
        }
        // Accepted as a copy, so the view removes nothing.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The question is asked once the drag has ended, not inside it.
        const int targetIndex = GetNodeData(target).Index;
        // The group number and a QPointer are queued instead of raw pointers, because the item or
        // the source may be gone by the time the queued call runs; number 0 maps back to the root.
        const QPointer<QObject> source = drop->source();
        QMetaObject::invokeMethod(
            this,
            [this, targetIndex, source] {
                if (source)
                    dropOn(targetIndex == 0 ? rootNode() : findNode(targetIndex), source);
            },
            Qt::QueuedConnection);
        // Consumed, so QTreeWidget never performs its own drop.
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace parlumo
