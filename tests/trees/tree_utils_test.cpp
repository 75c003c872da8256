/*
 * Tests TTreeUtils, which shows the groups of the tel table (ID, PID, Caption, uid) under a fixed
 * root numbered 0. It adds, renames, moves, drops and deletes groups and reports the user's
 * selections. The fixture writes rows straight into the table, then calls LoadTree and waits for
 * the loaded signal. It waits for writes by polling isReading, with the outcome coming from the
 * written signal. shape() renders the tree as text so whole trees can be compared.
 */
#include "trees/tree_utils.h"

#include "core/account_state.h"
#include "database/database.h"
#include "text/error.h"
#include "trees/tree_fill.h"

#include "tests/support/engines.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_database.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace parlumo {
namespace {

// One tel row to insert. Only guest rows and rows of other accounts need to name uid, since the
// default is the account the fixture logs in as.
struct Group {
    int id;
    int pid;
    const char* caption;
    const char* uid = "abc";
};

class TreeUtilsTest : public test::ProgramFolderTest {
protected:
    // The account starts empty and is logged in as abc. The binding names the table and the
    // question a drop asks, which the drop test reads back from the message boxes.
    TreeUtilsTest() : db(databaseLocation()), account("") {
        logIn("abc");
        TreeBinding binding;
        binding.columns.table = "tel";
        binding.moveQuestion = QString::fromUtf8("您确认要移动到目录吗？");
        // The lambda keeps only the outcome of the newest written signal, which settle() hands
        // back.
        utils = std::make_unique<TTreeUtils>(tree, binding, workers, db, account, messages);
        QObject::connect(utils.get(), &TTreeUtils::written, [this](bool done) { lastWritten = done; });
        screen.resize(300, 400);
    }
    // Releases utils in the destructor body, before any member or the base fixture is destroyed.
    ~TreeUtilsTest() override { utils.reset(); }

    void logIn(const QString& uid) {
        account.change([&](AccountFields& a) { a.uid = uid; });
    }
    void add(const QList<Group>& groups) {
        // Rows go into the table directly, not through utils, so nothing shows until the next
        // load. Each value goes through SqlText::value, which puts a placeholder in the statement.
        for (const Group& g : groups)
            db.execute(SqlText("insert into tel (ID,PID,Caption,uid) values (")
                           .value(g.id)
                           .add(",")
                           .value(g.pid)
                           .add(",")
                           .value(QString::fromUtf8(g.caption))
                           .add(",")
                           .value(QString::fromUtf8(g.uid))
                           .add(")"));
    }
    // Loads the tree and waits, bounded, for the load to end.
    void load() {
        // The spy exists before LoadTree is called, so a loaded signal sent at any point after the
        // call is recorded.
        QSignalSpy loaded(utils.get(), &TTreeUtils::loaded);
        utils->LoadTree();
        // A fatal assertion in this void helper returns only from load(), not from the calling
        // test.
        ASSERT_TRUE(loaded.wait(10000));
    }
    // Waits, bounded, for the changes on their way; whether the last one was done.
    bool settle() {
        // lastWritten is never reset. A call with no new write since the last one returns the
        // earlier outcome.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !utils->isReading(); }, 10000));
        return lastWritten;
    }
    // The tree as text: "caption(index)[children]".
    QString shape(const QTreeWidgetItem* node = nullptr) const {
        // Without a node, the rendering starts at the root. A tree with no root prints "empty".
        if (!node)
            node = utils->rootNode();
        if (!node)
            return "empty";
        const TNodeData data = utils->GetNodeData(node);
        QString text = data.Caption + "(" + QString::number(data.Index) + ")";
        // A node whose text differs from its stored caption gets "{shown text}". The refused
        // in-place rename relies on this.
        if (node->text(0) != data.Caption)
            text += "{shown " + node->text(0) + "}";
        if (node->childCount() == 0)
            return text;
        QStringList children;
        for (int i = 0; i < node->childCount(); ++i)
            children << shape(node->child(i));
        return text + "[" + children.join(" ") + "]";
    }
    QString row(int id) {
        // The result reads "PID|Caption|uid", for example "0|new|abc", or "none" when no row has
        // that ID.
        QSqlQuery r = db.execute(SqlText("select PID, Caption, uid from tel where ID=").value(id));
        if (!r.next())
            return "none";
        return r.value(0).toString() + "|" + r.value(1).toString() + "|" + r.value(2).toString();
    }
    int rowCount() {
        QSqlQuery r = db.execute(SqlText("select count(*) from tel"));
        r.next();
        return r.value(0).toInt();
    }
    // Index 0 goes to rootNode, not findNode, because table rows numbered 0 also occur in these
    // tests.
    QTreeWidgetItem* node(int index) const { return index == 0 ? utils->rootNode() : utils->findNode(index); }
    void select(int index) { tree->setCurrentItem(node(index)); }
    // "编辑分类" on the selected node: the in-place editor it opens.
    QLineEdit* openEditor() {
        // Editors of earlier edits are released first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The editor that acEdit opens is a QLineEdit on the viewport. The result is null if none
        // opened.
        utils->acEdit()->trigger();
        return tree->viewport()->findChild<QLineEdit*>();
    }

    Database db;
    AccountState account;
    test::RecordingMessageBoxes messages;
    QWidget screen;
    QTreeWidget* tree = new QTreeWidget(&screen);
    Workers workers;
    std::unique_ptr<TTreeUtils> utils;
    bool lastWritten = false;
};

PARLUMO_ON_BOTH_ENGINES(TreeUtilsTest);
// With no rows the tree is the root alone, numbered 0. No selection gives SelectedId -1 and an
// empty caption, and GetNodeData(nullptr) gives the root's data.
TEST_F(TreeUtilsTest, AnEmptyTableShowsTheRootAloneExpanded) {
    load();
    EXPECT_EQ(shape(), QString::fromUtf8("我的目录(0)"));
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_TRUE(utils->rootNode()->isExpanded());
    EXPECT_EQ(utils->MaxNodeId(), 0);
    EXPECT_EQ(utils->SelectedId(), -1);
    EXPECT_EQ(utils->SelectedCaption(), QString());
    EXPECT_EQ(utils->GetNodeData(nullptr), (TNodeData{0, QString::fromUtf8("我的目录")}));
}

// Row 2 is a guest row under abc's row 1, row 6 a guest row under xyz's row 3, and row 5 a guest
// row at the top.
TEST_F(TreeUtilsTest, LoadShowsTheAccountsAndTheGuestGroupsExpandedWithTheirImages) {
    add({{1, 0, "客户"},
         {2, 1, "北京", "guest"},
         {3, 0, "theirs", "xyz"},
         {4, 2, "朝阳"},
         {5, 0, "shared", "guest"},
         {6, 3, "under theirs", "guest"}});
    const struct {
        const char* uid;
        const char* shape;
    } cases[] = {
        {"abc", "我的目录(0)[客户(1)[北京(2)[朝阳(4)]] shared(5)]"},
        {" abc ", "我的目录(0)[客户(1)[北京(2)[朝阳(4)]] shared(5)]"},
        {"xyz", "我的目录(0)[theirs(3)[under theirs(6)] shared(5)]"},
        {"guest", "我的目录(0)[shared(5)]"},
    };
    // A load shows the rows of the logged-in uid, trimmed, plus the guest rows whose parent is
    // shown. Row 6 appears only for xyz, and a guest login sees row 5 alone.
    for (const auto& c : cases) {
        logIn(c.uid);
        load();
        EXPECT_EQ(shape(), QString::fromUtf8(c.shape)) << c.uid;
    }
    logIn("abc");
    load();
    // Each node with children is expanded. The image roles are 0 and 0 for the root and 1 and 2
    // for every group.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const bool root = *it == utils->rootNode();
        EXPECT_TRUE((*it)->childCount() == 0 || (*it)->isExpanded());
        EXPECT_EQ((*it)->data(0, TTreeUtils::kImageRole).toInt(), root ? 0 : 1);
        EXPECT_EQ((*it)->data(0, TTreeUtils::kSelectedImageRole).toInt(), root ? 0 : 2);
        EXPECT_FALSE((*it)->icon(0).isNull());
    }
    // MaxNodeId is the largest index shown to abc, which is 5; stored row 6 does not count.
    EXPECT_EQ(utils->MaxNodeId(), 5);
}

// Two loads in a row give the second one's tree, never a mix of both.
TEST_F(TreeUtilsTest, TheNewestLoadWinsAndOlderResultsAreDropped) {
    QList<Group> many;
    // Rows 1, 4, 7 and so on up to 58 hang on the root, and each other row hangs on the row before
    // it. After the delete, rows 1 to 30 still all reach the root.
    for (int i = 1; i <= 60; ++i)
        many.append({i, i % 3 == 1 ? 0 : i - 1, "g"});
    add(many);
    QSignalSpy loaded(utils.get(), &TTreeUtils::loaded);
    utils->LoadTree();
    // The first load reads everything; its levels wait in the queue while the second starts.
    const QList<TTreeFill*> first = utils->findChildren<TTreeFill*>();
    ASSERT_EQ(first.size(), 1);
    first[0]->wait();
    db.execute(SqlText("delete from tel where ID > 30"));
    add({{100, 0, "new"}});
    utils->LoadTree();
    ASSERT_TRUE(loaded.wait(10000));
    // Whatever the first load still delivers arrives before its worker is released.
    ASSERT_TRUE(QTest::qWaitFor([this] { return utils->findChildren<TTreeFill*>().isEmpty(); }, 10000));
    EXPECT_EQ(loaded.size(), 1);
    QList<int> shown;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        shown << utils->GetNodeData(*it).Index;
    std::sort(shown.begin(), shown.end());
    QList<int> expected{0};
    for (int i = 1; i <= 30; ++i)
        expected << i;
    expected << 100;
    EXPECT_EQ(shown, expected);
}

TEST_F(TreeUtilsTest, ACycleOfParentNumbersEndsTheLoadAndTheDelete) {
    // Row 0 claims the root's number and row 5 is its own parent. After the update, rows 6 and 7
    // are each other's parent. None of them reaches the root, so only "plain" shows and the load
    // still ends.
    add({{0, 0, "claims the root"}, {5, 5, "own parent"}, {6, 0, "top"}, {7, 6, "child"}});
    db.execute(SqlText("update tel set PID=7 where ID=6"));
    add({{8, 0, "plain"}});
    load();
    EXPECT_EQ(shape(), QString::fromUtf8("我的目录(0)[plain(8)]"));
    add({{9, 0, "loop"}});
    load();
    // The self-parent cycle is made after the load, so only the delete's walk of the subtree meets
    // it. The walk still ends and removes row 9.
    db.execute(SqlText("update tel set PID=9 where ID=9"));
    EXPECT_TRUE(utils->DeleteNode(node(9)));
    EXPECT_TRUE(settle());
    EXPECT_EQ(row(9), "none");
}

TEST_F(TreeUtilsTest, NewGroupsAreNumberedAfterTheLargestNumberShownOrStored) {
    add({{1, 0, "a"}, {2, 1, "b"}, {3, 0, "c"}, {4, 3, "d"}, {5, 0, "e"}});
    load();
    // With groups 1 to 5, a new group gets 6 whatever node is selected.
    for (int selected : {-1, 0, 3, 5}) {
        if (selected < 0)
            tree->clearSelection();
        else
            select(selected);
        ASSERT_TRUE(utils->AddNode("x"));
        ASSERT_TRUE(settle());
        EXPECT_EQ(utils->MaxNodeId(), 6) << selected;
        EXPECT_NE(row(6), "none");
        db.execute(SqlText("delete from tel where ID=6"));
        load();
    }
}

// Groups of another account, invisible here, still hold their numbers.
TEST_F(TreeUtilsTest, NumbersStayUniqueAcrossAccounts) {
    // Rows 2 and 7 belong to xyz and are not shown to abc, yet the next number is 8, one past the
    // stored 7.
    add({{1, 0, "mine"}, {2, 0, "theirs", "xyz"}, {7, 2, "theirs too", "xyz"}});
    load();
    ASSERT_TRUE(utils->AddNode("new"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(row(8), "0|new|abc");
    EXPECT_EQ(row(7), "2|theirs too|xyz");
    logIn("xyz");
    load();
    // Logged in as xyz, node 2 is shown, and the child added under it gets 9.
    ASSERT_TRUE(utils->AddChildNode("their new", node(2)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(row(9), "2|their new|xyz");
    // A group shown but gone from the table (another program deleted it) still counts.
    db.execute(SqlText("delete from tel where ID=9"));
    // No load runs between the delete and this add, so node 9 is still shown. The next number is
    // 10 rather than 9.
    ASSERT_TRUE(utils->AddNode("after"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(row(10), "0|after|xyz");
}

TEST_F(TreeUtilsTest, AddingPlacesTheGroupBesideOrUnderTheSelectedNode) {
    add({{1, 0, "top"}, {2, 1, "child"}});
    const struct {
        int selected;
        bool child;
        int parent;
    } cases[] = {
        {0, false, 0},
        {0, true, 0},
        {1, false, 0},
        {1, true, 1},
        {2, false, 1},
        {2, true, 2},
    };
    // acAdd puts the new row beside the selection, under its parent, or under the root when the
    // root is selected. acAddChild puts it under the selection. Both use the caption 未命名分类, append
    // the node as the last child and leave the selection where it was.
    for (const auto& c : cases) {
        load();
        select(c.selected);
        QAction* action = c.child ? utils->acAddChild() : utils->acAdd();
        action->trigger();
        const std::string where = QString("selected %1, child %2").arg(c.selected).arg(c.child).toStdString();
        ASSERT_TRUE(settle()) << where;
        EXPECT_EQ(row(3), QString::number(c.parent) + QString::fromUtf8("|未命名分类|abc")) << where;
        QTreeWidgetItem* added = node(3);
        ASSERT_NE(added, nullptr) << where;
        EXPECT_EQ(added->parent(), node(c.parent)) << where;
        EXPECT_EQ(added->parent()->indexOfChild(added), added->parent()->childCount() - 1) << where;
        EXPECT_FALSE(added->isSelected()) << where;
        EXPECT_EQ(utils->SelectedId(), c.selected) << where;
        // Row 3 is removed and the tree reloaded at the top of the next round, so every case adds
        // id 3 again.
        db.execute(SqlText("delete from tel where ID=3"));
    }
}

TEST_F(TreeUtilsTest, AFailedInsertLeavesTheTreeAsItWasAndShowsNothing) {
    add({{1, 0, "top"}});
    load();
    // Inserts into tel fail from here on. AddNode and AddChildNode still return true once the
    // insert is started. The failure comes only as written(false), without a message box.
    test::refuseWrites(db, "insert", "tel", {}, "no");
    const QString before = shape();
    EXPECT_TRUE(utils->AddNode("x"));
    EXPECT_FALSE(settle());
    EXPECT_TRUE(utils->AddChildNode("x", node(1)));
    EXPECT_FALSE(settle());
    EXPECT_EQ(shape(), before);
    EXPECT_TRUE(messages.shown.isEmpty());
    // lastStatement keeps the text of the failed insert.
    EXPECT_TRUE(utils->lastStatement().startsWith("insert into tel"));
}

TEST_F(TreeUtilsTest, RenamingChangesTheRowAndTheNodeTheRootOnlyInTheTree) {
    add({{1, 0, "old"}, {0, 0, "row numbered like the root"}});
    load();
    // Quote marks in the caption reach the row unchanged.
    ASSERT_TRUE(utils->RenameNode("客户'甲\"", node(1)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(row(1), QString::fromUtf8("0|客户'甲\"|abc"));
    EXPECT_EQ(shape(node(1)), QString::fromUtf8("客户'甲\"(1)"));

    // Renaming the root changes only its node text. No statement runs, so the test does not
    // settle, and row 0 keeps its caption. The next load shows 我的目录 again.
    ASSERT_TRUE(utils->RenameNode("root", utils->rootNode()));
    EXPECT_EQ(shape(utils->rootNode()).left(7), "root(0)");
    EXPECT_EQ(row(0), "0|row numbered like the root|abc");
    load();
    EXPECT_EQ(utils->rootNode()->text(0), QString::fromUtf8("我的目录"));
}

// "编辑分类" edits the caption in place; confirming the edit renames the group.
TEST_F(TreeUtilsTest, EditingInPlaceRenamesTheGroup) {
    add({{1, 0, "old"}});
    screen.show();
    load();
    select(1);
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText("new name");
    // Return confirms the editor's text as the group's new caption.
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the edit once the key event is over.
    QCoreApplication::processEvents();
    EXPECT_TRUE(settle());
    EXPECT_EQ(row(1), "0|new name|abc");
    EXPECT_EQ(utils->SelectedCaption(), "new name");

    // A rename the table refuses keeps the edited text on screen until the next load.
    test::refuseWrites(db, "update", "tel", {}, "no");
    editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText("refused");
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the edit once the key event is over.
    QCoreApplication::processEvents();
    EXPECT_FALSE(settle());
    EXPECT_EQ(row(1), "0|new name|abc");
    // The node's data keeps the stored caption while its text stays "refused".
    EXPECT_EQ(shape(node(1)), "new name(1){shown refused}");
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(TreeUtilsTest, MovingOntoItselfItsParentOrBelowItChangesNothing) {
    add({{1, 0, "a"}, {2, 1, "b"}, {3, 2, "c"}, {4, 3, "d"}, {5, 0, "e"}});
    load();
    // The cases run in order on one tree. A refused move returns false and changes neither the
    // tree nor the table. An accepted one returns true and reloads. Moving 2 onto 4 is refused
    // because 4 lies under 2 by way of 3.
    const struct {
        int moved;
        int target;
        bool moves;
        int parentAfter; // in the table
    } cases[] = {
        {2, 2, false, 1}, // itself
        {2, 1, false, 1}, // its parent
        {2, 3, false, 1}, // its child
        {2, 4, false, 1}, // the last node of the whole tree, below it
        {1, 0, false, 0}, // onto the root, where it is
        {2, 0, true, 0},
        {3, 5, true, 5},
    };
    for (const auto& c : cases) {
        const QString before = shape();
        QSignalSpy loaded(utils.get(), &TTreeUtils::loaded);
        // MoveNode takes the target's index first, then the node to move.
        EXPECT_EQ(utils->MoveNode(c.target, node(c.moved)), c.moves) << c.moved << " onto " << c.target;
        // A move shows once the tree is loaded again; a refused one leaves it as it was.
        if (c.moves)
            ASSERT_TRUE(loaded.wait(10000)) << c.moved << " onto " << c.target;
        else
            EXPECT_EQ(shape(), before) << c.moved << " onto " << c.target;
        EXPECT_EQ(row(c.moved).section('|', 0, 0).toInt(), c.parentAfter) << c.moved << " onto " << c.target;
    }
    // After the two accepted moves, b is at the root and c, with d, is under e.
    EXPECT_EQ(shape(), QString::fromUtf8("我的目录(0)[a(1) b(2) e(5)[c(3)[d(4)]]]"));
    // Moving the root, or a null node, is refused.
    EXPECT_FALSE(utils->MoveNode(5, utils->rootNode()));
    EXPECT_FALSE(utils->MoveNode(5, nullptr));
}

TEST_F(TreeUtilsTest, DroppingAGroupAsksTheScreensQuestionThenMovesAndReloads) {
    add({{1, 0, "a"}, {2, 0, "b"}});
    load();
    select(2);
    // The answers are taken one per question. No leaves row 2 under the root.
    messages.answers = {MessageButton::No};
    // A drop whose source is the tree itself moves the selected node, 2, onto node 1 after asking
    // the binding's question.
    utils->dropOn(node(1), tree);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].caption, QString::fromUtf8("提示"));
    EXPECT_EQ(messages.shown[0].text, QString::fromUtf8("您确认要移动到目录吗？"));
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Question);
    EXPECT_EQ(messages.shown[0].buttons, (QList<MessageButton>{MessageButton::Yes, MessageButton::No}));
    EXPECT_EQ(row(2), "0|b|abc");

    QSignalSpy loaded(utils.get(), &TTreeUtils::loaded);
    messages.answers = {MessageButton::Yes};
    utils->dropOn(node(1), tree);
    ASSERT_TRUE(loaded.wait(10000));
    // With Yes, row 2 moves under 1 and the tree is loaded again.
    EXPECT_EQ(row(2), "1|b|abc");
    EXPECT_EQ(shape(), QString::fromUtf8("我的目录(0)[a(1)[b(2)]]"));
}

// The address book's grid drops contacts on groups: the tree asks and hands the target over.
TEST_F(TreeUtilsTest, DropsFromAnAcceptedControlComeOutAsASignal) {
    add({{1, 0, "a"}});
    load();
    QWidget grid;
    QWidget stranger;
    utils->acceptDropsFrom(&grid);
    QSignalSpy dropped(utils.get(), &TTreeUtils::droppedFrom);
    // A drop from a control that was never accepted, or onto no node, asks nothing and emits
    // nothing.
    utils->dropOn(node(1), &stranger);
    utils->dropOn(nullptr, &grid);
    EXPECT_TRUE(messages.shown.isEmpty());
    messages.answers = {MessageButton::No, MessageButton::Yes};
    // From an accepted control, No emits nothing. Yes emits droppedFrom with the source control
    // and the target's index, and the table stays as it was.
    utils->dropOn(node(1), &grid);
    EXPECT_TRUE(dropped.isEmpty());
    utils->dropOn(node(1), &grid);
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(dropped[0][0].value<QObject*>(), &grid);
    EXPECT_EQ(dropped[0][1].toInt(), 1);
    EXPECT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(row(1), "0|a|abc");
}

TEST_F(TreeUtilsTest, DeletingAGroupRemovesItsSubtreeRowsAndNodes) {
    // Deleting 1 removes its whole subtree: rows 2 and 3 (2 is a guest row) and 5. Row 4 stays.
    add({{1, 0, "a"}, {2, 1, "b", "guest"}, {3, 2, "c"}, {4, 0, "d"}, {5, 1, "e"}});
    load();
    select(1);
    ASSERT_TRUE(utils->DeleteNode(node(1)));
    ASSERT_TRUE(settle());
    for (int id : {1, 2, 3, 5})
        EXPECT_EQ(row(id), "none") << id;
    EXPECT_EQ(shape(), QString::fromUtf8("我的目录(0)[d(4)]"));
    // The deleted group's parent is selected in its place.
    EXPECT_EQ(utils->SelectedId(), 0);

    // Deleting the root throws Error with this reason instead of returning false, and the tree
    // stays as it was.
    try {
        utils->DeleteNode(utils->rootNode());
        ADD_FAILURE() << "the root was deleted";
    } catch (const Error& error) {
        EXPECT_EQ(error.reason(), QString::fromUtf8("禁止删除根节目录！"));
    }
    EXPECT_EQ(shape(), QString::fromUtf8("我的目录(0)[d(4)]"));

    test::refuseWrites(db, "delete", "tel", {}, "no");
    // With deletes refused, DeleteNode still returns true. written(false) reports the failure, and
    // node 4 stays shown.
    EXPECT_TRUE(utils->DeleteNode(node(4)));
    EXPECT_FALSE(settle());
    EXPECT_EQ(shape(), QString::fromUtf8("我的目录(0)[d(4)]"));
}

// "删除分类" asks, lets the screen delete the group's contents, then deletes the groups.
TEST_F(TreeUtilsTest, TheDeleteActionAsksThenDeletesTheContentsThenTheGroups) {
    add({{1, 0, "客户"}, {2, 1, "b"}});
    load();
    QList<TNodeData> contentsDeleted;
    QStringList accounts;
    bool groupStillThere = false;
    // The callback gets the database, the account's uid and the group's data. It runs while the
    // group's row still exists, which groupStillThere records from inside it.
    utils->setDeleteContents([&](Database&, const QString& uid, const TNodeData& group) {
        contentsDeleted << group;
        accounts << uid;
        groupStillThere = row(1) != "none";
    });
    QSignalSpy contentsGone(utils.get(), &TTreeUtils::contentsDeleted);
    select(1);
    messages.answers = {MessageButton::No};
    // With No, the callback does not run and both rows stay.
    utils->acDelete()->trigger();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text,
              QString::fromUtf8("请注意！！将删除分类下全部内容。将不可恢复。您确认要删除\"客户\"吗?"));
    EXPECT_EQ(messages.shown[0].caption, QString::fromUtf8("提示"));
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Question);
    EXPECT_TRUE(contentsDeleted.isEmpty());
    EXPECT_EQ(rowCount(), 2);

    // On the second trigger the callback runs once, for the selected group only and not for its
    // child 2. Then both rows go and contentsDeleted fires once.
    utils->acDelete()->trigger();
    EXPECT_TRUE(settle());
    ASSERT_EQ(contentsDeleted.size(), 1);
    EXPECT_EQ(contentsDeleted[0], (TNodeData{1, QString::fromUtf8("客户")}));
    EXPECT_EQ(accounts, QStringList{"abc"});
    EXPECT_TRUE(groupStillThere);
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(contentsGone.size(), 1);
    EXPECT_EQ(shape(), QString::fromUtf8("我的目录(0)"));

    // The root: the contents go, the root stays.
    select(0);
    // With the root selected, the callback runs with index 0, no group row is touched and the root
    // stays.
    utils->acDelete()->trigger();
    EXPECT_TRUE(settle());
    EXPECT_EQ(contentsDeleted.size(), 2);
    EXPECT_EQ(contentsDeleted[1].Index, 0);
    EXPECT_EQ(contentsGone.size(), 2);
    EXPECT_EQ(shape(), QString::fromUtf8("我的目录(0)"));
    EXPECT_EQ(messages.shown.size(), 3);

    // A failing contents delete ends the action quietly before the groups go.
    add({{3, 0, "kept"}});
    load();
    utils->setDeleteContents(
        [](Database&, const QString&, const TNodeData&) { throw DatabaseError("locked"); });
    select(3);
    // A DatabaseError from the callback makes settle() give false. Row 3 and its node stay,
    // contentsDeleted does not fire and no message follows the question.
    utils->acDelete()->trigger();
    EXPECT_FALSE(settle());
    EXPECT_EQ(row(3), "0|kept|abc");
    EXPECT_EQ(shape(), QString::fromUtf8("我的目录(0)[kept(3)]"));
    EXPECT_EQ(contentsGone.size(), 2);
    EXPECT_EQ(messages.shown.size(), 4);
}

TEST_F(TreeUtilsTest, SelectingANodeReportsItAndItsParent) {
    add({{1, 0, "a"}, {2, 1, "b"}});
    load();
    // nodeSelected carries the selected node's data and its parent's. The root is reported as its
    // own parent.
    QSignalSpy selected(utils.get(), &TTreeUtils::nodeSelected);
    select(2);
    select(0);
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(selected[0][0].value<TNodeData>(), (TNodeData{2, "b"}));
    EXPECT_EQ(selected[0][1].value<TNodeData>(), (TNodeData{1, "a"}));
    EXPECT_EQ(selected[1][0].value<TNodeData>(), (TNodeData{0, QString::fromUtf8("我的目录")}));
    EXPECT_EQ(selected[1][1].value<TNodeData>(), (TNodeData{0, QString::fromUtf8("我的目录")}));
    // Loads and the binder's own changes are not the user's selections.
    load();
    utils->AddNode("x");
    EXPECT_TRUE(settle());
    EXPECT_EQ(selected.size(), 2);
}

// A click on the group already selected (say, after a search listed other rows) reports it again,
// so that its screen lists it again; a click that selects a group reports it once.
TEST_F(TreeUtilsTest, ClickingTheSelectedNodeReportsItAgain) {
    add({{1, 0, "a"}, {2, 0, "b"}});
    load();
    screen.show();
    QSignalSpy selected(utils.get(), &TTreeUtils::nodeSelected);
    // Clicks at the centre of the node's rectangle on the viewport, so the tree itself handles the
    // press.
    const auto click = [&](int index, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(tree->viewport(), button, {}, tree->visualItemRect(node(index)).center());
    };
    // The first click selects 1 and reports it once. Each further click on 1 reports it again, the
    // click on 2 reports 2, and the right click reports nothing.
    click(1);
    ASSERT_EQ(selected.size(), 1);
    click(1);
    click(1);
    click(2);
    // The right button opens the group menu; it lists nothing.
    click(2, Qt::RightButton);
    ASSERT_EQ(selected.size(), 4);
    const QList<int> reported{selected[0][0].value<TNodeData>().Index,
                              selected[1][0].value<TNodeData>().Index,
                              selected[2][0].value<TNodeData>().Index,
                              selected[3][0].value<TNodeData>().Index};
    EXPECT_EQ(reported, (QList<int>{1, 1, 1, 2}));
}

TEST_F(TreeUtilsTest, ExecSqlReportsSuccessAndRemembersTheStatement) {
    bool done = false;
    // value() puts a placeholder in the statement, so lastStatement shows ? instead of x. The
    // callback runs only when the statement succeeds.
    utils->ExecSql(SqlText("update tel set Caption=").value("x"), [&done] { done = true; });
    EXPECT_EQ(utils->lastStatement(), "update tel set Caption=?");
    EXPECT_TRUE(settle());
    EXPECT_TRUE(done);
    done = false;
    // A statement on a missing table fails. settle() gives false and the callback does not run.
    utils->ExecSql(SqlText("update no_such_table set a=1"), [&done] { done = true; });
    EXPECT_EQ(utils->lastStatement(), "update no_such_table set a=1");
    EXPECT_FALSE(settle());
    EXPECT_FALSE(done);
}

// A group whose insert is on its way while the tree loads again shows once, under its parent; one
// whose parent went meanwhile shows with the next load only.
TEST_F(TreeUtilsTest, AGroupAddedWhileTheTreeLoadsShowsOnce) {
    add({{1, 0, "a"}});
    load();
    select(1);
    // Without a node, AddChildNode adds under the selection, 1. LoadTree then starts before the
    // insert has finished.
    ASSERT_TRUE(utils->AddChildNode("new"));
    QSignalSpy loaded(utils.get(), &TTreeUtils::loaded);
    utils->LoadTree();
    EXPECT_TRUE(settle());
    // The load may already have ended during settle(), so the count is checked before waiting.
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(10000));
    EXPECT_EQ(shape(), QString::fromUtf8("我的目录(0)[a(1)[new(2)]]"));

    select(2);
    // Parent row 2 is deleted while the insert of its child is on its way. After the load, neither
    // the child nor row 2 shows.
    ASSERT_TRUE(utils->AddChildNode("under a gone group"));
    db.execute(SqlText("delete from tel where ID=2"));
    load();
    EXPECT_TRUE(settle());
    EXPECT_EQ(shape(), QString::fromUtf8("我的目录(0)[a(1)]"));
}

// The edit that names new groups belongs to the tree and is never shown.
TEST_F(TreeUtilsTest, TheMenuActionsAndTheHiddenCaptionEditAreNamed) {
    screen.show();
    // child finds the control by object name under the screen. The hidden edit holds the caption
    // that new groups get, as the adding test's rows show.
    const auto* edit = child<QLineEdit>(screen, "edtCaption");
    EXPECT_EQ(edit->text(), QString::fromUtf8("未命名分类"));
    EXPECT_FALSE(edit->isVisible());
    const struct {
        const char* name;
        const char* text;
    } actions[] = {{"acAdd", "添加分类"},
                   {"acAddChild", "添加子分类"},
                   {"acEdit", "编辑分类"},
                   {"acDelete", "删除分类"}};
    for (const auto& a : actions)
        EXPECT_EQ(child<QAction>(screen, a.name)->text(), QString::fromUtf8(a.text));
}

} // namespace
} // namespace parlumo
