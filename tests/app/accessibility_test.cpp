// Every control a user can act on tells a screen reader what it is: walked through each screen's
// accessibility tree, as Orca and accessibility tools see it.
#include "account/maintenance_screen.h"
#include "account/registration_dialog.h"
#include "contacts/address_book_screen.h"
#include "contacts/import_dialog.h"
#include "fax/fax_progress_dialog.h"
#include "fax/fax_screen.h"
#include "login/login_screen.h"
#include "main_window/main_window.h"
#include "mms/mms_screen.h"
#include "sms/compose_screen.h"
#include "sms/phrase_edit_dialog.h"
#include "sms/phrase_screen.h"
#include "sms/replies_screen.h"
#include "sms/sent_log_screen.h"
#include "tests/support/program_fixture.h"
#include "toolkit/picture_button.h"
#include "voice/voice_progress_dialog.h"
#include "voice/voice_screen.h"

#include <QAccessible>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QWidget>

namespace parlumo {
namespace {

// Roles taken as controls a user can act on, the only ones that must carry a name. Table, Tree and
// List count as controls themselves, so a whole item view must be named too, and ColumnHeader
// makes each header need its own name.
bool interactive(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::List:
    case QAccessible::ColumnHeader:
        return true;
    default:
        return false;
    }
}

// Shown whenever its screen is: neither it nor a container up to the screen is hidden, except a
// page that its stack hides until it is chosen.
bool shownWithScreen(const QWidget* widget, const QWidget* screen) {
    // Walks up the parent chain from the widget and stops before the screen, so the screen's own
    // state is never judged. A widget not under the screen walks to the top and passes if nothing
    // on the way is hidden.
    for (const QWidget* w = widget; w && w != screen; w = w->parentWidget()) {
        // A widget whose parent is a QStackedWidget is a page. The stack hides every page but the
        // current one, so a page hidden that way is still walked, along with its contents.
        const bool page = qobject_cast<const QStackedWidget*>(w->parentWidget()) != nullptr;
        // isHidden reflects only a hide on that widget itself, not on its ancestors, so each level
        // of the chain is judged on its own even before the screen is shown.
        if (w->isHidden() && !page)
            return false;
    }
    // The screen, or the top of the chain, was reached with no hidden widget that is not a page.
    return true;
}

// Builds one failure line from the nearest objectName found going up from the control's own
// object, then the class name, then the role in hex.
QString describe(QAccessibleInterface* control) {
    const QObject* object = control->object();
    QString where;
    // If no object in the chain has a name, where stays empty and the line begins with " (".
    for (const QObject* o = object; o; o = o->parent())
        if (!o->objectName().isEmpty()) {
            where = o->objectName();
            break;
        }
    // An interface with no QObject behind it, such as a view's row or cell, is labelled "item" in
    // place of a class name.
    return QStringLiteral("%1 (%2, role 0x%3)")
        .arg(where, object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("item"))
        .arg(int(control->role()), 0, 16);
}

// Depth-first walk of the accessibility tree from control, the control itself included. It appends
// a line for each shown interactive control whose Name is blank, and unnamed collects results
// across calls.
void collectUnnamed(QAccessibleInterface* control, const QWidget* screen, QStringList& unnamed) {
    // A null or invalid interface ends this branch before any of its children are read.
    if (!control || !control->isValid())
        return;
    // Only widget-backed interfaces can be tested for hidden ancestors; interfaces without a
    // widget are always checked.
    const auto* widget = qobject_cast<const QWidget*>(control->object());
    // A hidden widget cuts off its whole subtree, children included.
    if (widget && !shownWithScreen(widget, screen))
        return;
    // A name made only of whitespace counts as missing once trimmed.
    if (interactive(control->role()) && control->text(QAccessible::Name).trimmed().isEmpty())
        unnamed << describe(control);
    // The rows of a list are its data, not controls; its headers are walked.
    const bool itemView = control->role() == QAccessible::Table || control->role() == QAccessible::Tree ||
                          control->role() == QAccessible::List;
    for (int i = 0; i < control->childCount(); ++i) {
        QAccessibleInterface* child = control->child(i);
        if (!child)
            continue;
        // Inside a view, children without a QObject are skipped unless they are column headers.
        // Headers and widget-backed children are walked.
        if (itemView && child->role() != QAccessible::ColumnHeader && !child->object())
            continue;
        collectUnnamed(child, screen, unnamed);
    }
}

using AccessibilityTest = test::ProgramTest;

// Each of the sixteen screens is walked in turn, and every unnamed control is collected before a
// single check is made.
TEST_F(AccessibilityTest, EveryControlOfEveryScreenHasAName) {
    Screens& s = screens();
    const QList<QWidget*> all{s.login,
                              s.mainWindow,
                              s.compose,
                              s.phrases,
                              s.replies,
                              s.maintenance,
                              s.addressBook,
                              s.sentLog,
                              s.spreadsheetImport,
                              s.phraseEdit,
                              s.registration,
                              s.fax,
                              s.faxProgress,
                              s.voice,
                              s.voiceProgress,
                              s.mms};
    QStringList unnamed;
    for (QWidget* screen : all) {
        // Each screen is shown before its walk, so the tree is that of a displayed window; the
        // screens stay shown for the rest of this test.
        screen->show();
        collectUnnamed(QAccessible::queryAccessibleInterface(screen), screen, unnamed);
    }
    // One expectation over the whole list makes a single run report the count and every unnamed
    // control.
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.size() << " unnamed:\n" << unnamed.join('\n').toStdString();
}

// Pairs of a PictureButton objectName and the text of its caption label, in UTF-8. The table ends
// with Image24, which the navigation test expects to leave the maintenance screen on top.
const char* const kNavigation[][2] = {
    {"Image30", "发送短信"},
    {"Image5", "彩信"},
    {"Image29", "传真"},
    {"Image59", "语音服务"},
    {"Image28", "名片夹"},
    {"Image27", "发送记录"},
    {"Image26", "短语管理"},
    {"Image25", "接收回复短信"},
    {"Image60", "统计报表"},
    {"Image24", "系统维护"},
};

// The caption under a navigation picture belongs to its button: a click on it opens the screen.
TEST_F(AccessibilityTest, ACaptionUnderANavigationPictureIsPartOfItsButton) {
    TForm2& main = *screens().mainWindow;
    main.show();
    for (const auto& [name, caption] : kNavigation) {
        SCOPED_TRACE(name);
        auto* button = child<PictureButton>(main, name);
        QLabel* label = nullptr;
        // Looks only at the button's direct QLabel children; if several carry the caption, the
        // last one found wins.
        for (QLabel* l : button->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (l->text() == QString::fromUtf8(caption))
                label = l;
        ASSERT_NE(label, nullptr);
        // The caption's centre is mapped into main-window coordinates so childAt and the click
        // below use the same point.
        const QPoint onCaption = label->mapTo(&main, label->rect().center());
        // childAt must return the button, not the label, at that point, so a click on the caption
        // reaches the button.
        ASSERT_EQ(main.childAt(onCaption), button);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->mapFrom(&main, onCaption));
        // After the click, the picture Image1 sits at the clicked button's x, which shows the
        // click took effect.
        EXPECT_EQ(child<PictureButton>(main, "Image1")->x(), button->x());
    }
    // The buttons are clicked in table order, so the last one, Image24, leaves maintenance as the
    // top screen.
    EXPECT_EQ(main.topScreen(), screens().maintenance);
}

// The pictures that act as buttons are buttons to a screen reader, named by their caption and
// pressed by its action; the window's bands, edges and marker are not.
TEST_F(AccessibilityTest, PictureButtonsAreButtonsToScreenReaders) {
    TForm2& main = *screens().mainWindow;
    main.show();
    for (const auto& [name, caption] : kNavigation) {
        QAccessibleInterface* button =
            QAccessible::queryAccessibleInterface(child<PictureButton>(main, name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->role(), QAccessible::Button) << name;
        EXPECT_EQ(button->text(QAccessible::Name), QString::fromUtf8(caption)) << name;
    }
    // These four pictures must be named but may have any role.
    for (const char* corner : {"Image9", "Image10", "Image7", "Image22"})
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(child<PictureButton>(main, corner))
                         ->text(QAccessible::Name)
                         .isEmpty())
            << corner;
    // These pictures must not report the Button role, whatever their names.
    for (const char* frame : {"Image3", "Image4", "Image11", "Image1", "Image6", "Image13"})
        EXPECT_NE(QAccessible::queryAccessibleInterface(child<PictureButton>(main, frame))->role(),
                  QAccessible::Button)
            << frame;

    QAccessibleInterface* replies =
        QAccessible::queryAccessibleInterface(child<PictureButton>(main, "Image25"));
    // The only action offered is press, and pressing Image25 below must bring the replies screen
    // to the top.
    ASSERT_EQ(replies->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::pressAction()});
    replies->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(main.topScreen(), screens().replies);
}

} // namespace
} // namespace parlumo
