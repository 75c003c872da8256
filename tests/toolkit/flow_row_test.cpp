#include "toolkit/flow_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <gtest/gtest.h>

namespace parlumo {
namespace {

// A caption, a stretch, then a group of a label and a box of fixed width, and a text box below
// them or beside them.
class FlowRowTest : public ::testing::Test {
protected:
    FlowRowTest() {
        row = new FlowRow(&host);
        caption = new QLabel(QStringLiteral("被叫号码"), &host);
        row->addWidget(caption);
        row->addStretch();
        group = new QHBoxLayout;
        countCaption = new QLabel(QStringLiteral("号码数："), &host);
        count = new QLineEdit(&host);
        count->setFixedWidth(80);
        group->addWidget(countCaption);
        group->addWidget(count);
        row->addLayout(group);
        text = new QPlainTextEdit(&host);
        text->setMinimumWidth(200);
        row->addWidget(text);
    }

    void layOut(int width, int height) {
        host.resize(width, height);
        row->activate();
        row->setGeometry(host.rect());
    }

    QWidget host;
    FlowRow* row;
    QLabel* caption;
    QPointer<QHBoxLayout> group;
    QLabel* countCaption;
    QLineEdit* count;
    QPlainTextEdit* text;
};

// On one line the stretch and the text box share the room left over, not the group whose only
// growing control has a fixed width, and every control has the row's height as in a horizontal box.
TEST_F(FlowRowTest, OnOneLineTheRoomLeftGoesToWhatGrowsAndTheHeightToEveryControl) {
    const int width = row->sizeHint().width() + 100;
    layOut(width, 300);
    EXPECT_EQ(countCaption->width(), countCaption->sizeHint().width());
    EXPECT_EQ(count->x(), countCaption->geometry().right() + 1 + row->spacing());
    EXPECT_EQ(text->geometry().right(), width - 1);
    EXPECT_EQ(text->width(), text->sizeHint().expandedTo(text->minimumSize()).width() + 50);
    EXPECT_EQ(text->height(), 300);
}

// One pixel narrower than one line needs, the text box goes to a further line, which takes the
// height left and the whole width.
TEST_F(FlowRowTest, WrappedTheLastLineTakesTheHeightLeftAndTheWidth) {
    const int width = row->sizeHint().width() - 1;
    layOut(width, 300);
    EXPECT_EQ(caption->y(), 0);
    EXPECT_GT(text->y(), caption->geometry().bottom());
    EXPECT_EQ(text->geometry().bottom(), 299);
    EXPECT_EQ(text->x(), 0);
    EXPECT_EQ(text->width(), width);
}

// A group's layout takes itself out of the row as it is deleted; each item goes once.
TEST_F(FlowRowTest, DeletingTheRowDeletesItsGroups) {
    delete row;
    EXPECT_TRUE(group.isNull());
    EXPECT_EQ(count->parentWidget(), &host);
}

} // namespace
} // namespace parlumo
