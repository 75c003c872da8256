// The main window at the widths users give it: its smallest, half of a 1366-pixel screen (two
// windows tiled side by side), 800 and 1024 pixels, and filling a 1366 x 768 screen. On every
// screen of the panel, each page of it, no button covers a control beside it or is covered by
// one, none reaches past what holds it, and no caption is cut.
#include "account/maintenance_screen.h"
#include "contacts/address_book_screen.h"
#include "fax/fax_screen.h"
#include "main_window/main_window.h"
#include "mms/mms_screen.h"
#include "sms/compose_screen.h"
#include "sms/phrase_screen.h"
#include "sms/replies_screen.h"
#include "sms/sent_log_screen.h"
#include "statistics/statistics_screen.h"
#include "tests/support/login_fixture.h"
#include "toolkit/picture_button.h"
#include "voice/voice_screen.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>

namespace parlumo {
namespace {

constexpr int kScreenHeight = 768;

QString describe(const QWidget* w) {
    return QStringLiteral("%1 \"%2\" %3")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
        .arg(QStringLiteral("(%1,%2 %3x%4)").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height()));
}

bool isButton(const QWidget* w) {
    if (qobject_cast<const QAbstractButton*>(w))
        return true;
    const auto* picture = qobject_cast<const PictureButton*>(w);
    return picture && picture->role() == PictureRole::Button;
}

bool isFramePart(const QWidget* w) {
    const auto* picture = qobject_cast<const PictureButton*>(w);
    return picture && picture->role() == PictureRole::FramePart;
}

// A caption as drawn: a single "&" marks the shortcut and takes no room.
QString drawnText(QString text) {
    return text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
}

// The room the button's style gives its caption, and the width the caption takes there.
struct CaptionFit {
    int room;
    int needed;
};

CaptionFit captionFit(QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton*>(button))
        contents = QStyle::SE_RadioButtonContents;
    const int room = button->style()->subElementRect(contents, &option, button).width();
    int needed = button->fontMetrics().horizontalAdvance(drawnText(button->text()));
    if (!button->icon().isNull())
        needed += button->iconSize().width() + 4;
    return {room, needed};
}

// What is wrong with one button where it stands: the siblings it overlaps (a frame picture under
// it is its background), the widgets that hold it and clip it, and a caption wider than its room.
QStringList buttonFaults(QWidget* button, QWidget* window) {
    QStringList faults;
    QWidget* parent = button->parentWidget();
    const QObjectList stack = parent->children();
    for (QObject* object : stack) {
        auto* sibling = qobject_cast<QWidget*>(object);
        if (!sibling || sibling == button || sibling->isWindow() || !sibling->isVisible() ||
            !sibling->geometry().intersects(button->geometry()))
            continue;
        if (isFramePart(sibling) && stack.indexOf(sibling) < stack.indexOf(button))
            continue;
        faults << describe(button) + QStringLiteral(" overlaps ") + describe(sibling);
    }
    const QRect onWindow(button->mapTo(window, QPoint()), button->size());
    for (QWidget* holder = parent; holder != window; holder = holder->parentWidget())
        if (!QRect(holder->mapTo(window, QPoint()), holder->size()).contains(onWindow))
            faults << describe(button) + QStringLiteral(" is clipped by ") + describe(holder);
    if (auto* b = qobject_cast<QAbstractButton*>(button)) {
        const CaptionFit fit = captionFit(b);
        if (fit.needed > fit.room)
            faults << describe(button) +
                          QStringLiteral(" cuts its caption: %1 of %2 pixels").arg(fit.room).arg(fit.needed);
    }
    // A picture button's caption is a label on it.
    for (auto* caption : button->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        const int needed = caption->fontMetrics().horizontalAdvance(caption->text());
        if (caption->isVisible() && needed > caption->contentsRect().width())
            faults << describe(button) + QStringLiteral(" cuts its caption \"%1\": %2 of %3 pixels")
                                             .arg(caption->text())
                                             .arg(caption->contentsRect().width())
                                             .arg(needed);
    }
    return faults;
}

// Every fault of the buttons the user sees in the window: those of the window itself and of the
// screen on top in Panel1 (the screens under it are covered whole). Qt's own parts of a control
// (a table's corner, a spin box's arrows) are the control's.
QStringList layoutFaults(TForm2& window) {
    QStringList faults;
    const QWidget* panel = child<QWidget>(window, "Panel1");
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!isButton(w) || !w->isVisible() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        bool covered = false;
        for (const QWidget* up = w; up != &window; up = up->parentWidget())
            covered = covered || (up->parentWidget() == panel && up != window.topScreen());
        if (!covered)
            faults << buttonFaults(w, &window);
    }
    if (QWidget* screen = window.topScreen(); screen->minimumSizeHint().width() > screen->width())
        faults << describe(screen) +
                      QStringLiteral(" needs %1 pixels").arg(screen->minimumSizeHint().width());
    return faults;
}

// The pages of a screen: each tab or stacked page, shown in turn.
QList<std::function<void()>> pagesOf(QWidget* screen) {
    QList<std::function<void()>> pages{[] {}};
    for (auto* tabs : screen->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            pages << [tabs, i] { tabs->setCurrentIndex(i); };
    for (auto* stack : screen->findChildren<QStackedWidget*>())
        if (!qobject_cast<QTabWidget*>(stack->parentWidget()))
            for (int i = 0; i < stack->count(); ++i)
                pages << [stack, i] { stack->setCurrentIndex(i); };
    return pages;
}

class MainWindowWidthTest : public test::LoginTest {
protected:
    TForm2& main() { return *screens().mainWindow; }

    // The demo account may schedule its messages: every control of the screens is shown.
    void enter() {
        showLogin();
        logInAsDemo();
    }
};

class WindowWidthsTest : public MainWindowWidthTest, public ::testing::WithParamInterface<int> {};

// The window may be tiled beside another on a 1366-pixel screen.
TEST_F(MainWindowWidthTest, HalfOfA1366PixelScreenIsAllowed) {
    enter();
    EXPECT_LE(main().minimumWidth(), 1366 / 2);
}

TEST_P(WindowWidthsTest, NoButtonCoversAnotherAndNoCaptionIsCut) {
    enter();
    const int width = GetParam() ? GetParam() : main().minimumWidth();
    main().resize(width, kScreenHeight);
    ASSERT_EQ(main().width(), width);
    Screens& s = screens();
    const QList<QWidget*> hostedScreens{s.compose,
                                        s.mms,
                                        s.fax,
                                        s.voice,
                                        s.addressBook,
                                        s.sentLog,
                                        s.phrases,
                                        s.replies,
                                        s.statistics,
                                        s.maintenance};
    for (QWidget* screen : hostedScreens) {
        main().showScreen(screen);
        int page = 0;
        for (const std::function<void()>& show : pagesOf(screen)) {
            show();
            QCoreApplication::processEvents();
            const QStringList faults = layoutFaults(main());
            EXPECT_TRUE(faults.isEmpty())
                << screen->objectName().toStdString() << " page " << page << " at " << width << " pixels:\n"
                << faults.join(QLatin1Char('\n')).toStdString();
            ++page;
        }
    }
    EXPECT_EQ(test::describeAll(messages->shown), QStringList());
}

// 0: the smallest width the window allows.
INSTANTIATE_TEST_SUITE_P(Widths,
                         WindowWidthsTest,
                         ::testing::Values(0, 683, 800, 1024, 1366),
                         [](const auto& info) {
                             return info.param ? std::to_string(info.param) : std::string("smallest");
                         });

} // namespace
} // namespace parlumo
