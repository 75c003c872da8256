/*
 * Builds the borderless main window from hand-placed pictures and labels, laid out again on every
 * resize: a blue header, a row of navigation pictures above Panel1, a status line and thin frame
 * edges that start system resizes. Feature screens are handed in with setButtonScreen; a
 * navigation click, showScreen or showAfterLogin reparents a screen into Panel1 and raises it,
 * while Image1 slides under the marked button. fillsScreen_ records whether the window covers the
 * screen's available area, and toggleSize switches between that and a centred 800 x 600.
 * exitProgram saves the message text before asking whether to close.
 */
#include "main_window/main_window.h"

#include "core/services.h"
#include "core/settings.h"
#include "text/error.h"
#include "toolkit/message_box.h"
#include "toolkit/picture_button.h"
#include "toolkit/screen_setup.h"
#include "toolkit/shell.h"
#include "toolkit/artwork.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWindow>

namespace parlumo {

namespace {

constexpr int kHeaderHeight = 56;
constexpr int kNavigationTop = kHeaderHeight;
constexpr int kNavigationHeight = 86;
constexpr int kTileSize = 46;
// A navigation button is this wide when the row has room, narrower down to what its picture and
// caption need when the window is narrow.
constexpr int kButtonPitch = 84;
constexpr int kFirstButtonX = 12;
constexpr int kCaptionPadding = 4;
constexpr int kEdge = 4;
// The status line under Panel1, shown while there is something to say.
constexpr int kStatusHeight = 24;
const QSize kChatSize{92, 30};
// The chat button stands this far from the window's right edge, and at least this far from the
// navigation's last button; where the row is too short for both, it moves up into the header,
// left of the window's own buttons.
constexpr int kChatRight = 18;
constexpr int kChatGap = 8;
// Leaves the chat button's right edge at w - 108, 8 pixels left of the minimise picture at w -
// 100.
constexpr int kHeaderChatRight = 108;
const QSize kFreeSize{800, 600};

} // namespace

TForm2::TForm2(Services& services, QWidget* parent) : QWidget(parent), services_(services) {
    nameScreen(this, QStringLiteral("TForm2"), QStringLiteral("主界面"));
    // Frameless, so the header pictures (eventFilter) and the edge pieces (buildFrame) do the
    // moving and resizing.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowIcon(artwork::applicationIcon());
    // Half of a 1366-pixel screen: two windows tiled side by side.
    setMinimumSize(683, 420);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xf3, 0xf6, 0xfa));
    setPalette(palette);
    buildHeader();
    buildNavigation();
    Panel1 = named(new QWidget(this), QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    dbstate = named(new QLabel(QStringLiteral("数据库连接中断，正在重连…"), this), QStringLiteral("dbstate"));
    dbstate->setStyleSheet(QStringLiteral("background:#fff4ce;color:#8a5a00;padding-left:8px;"));
    dbstate->hide();
    buildFrame();
    // Every member must exist by here, because layoutChildren reads all of them once the resize
    // reaches resizeEvent.
    resize(kFreeSize);
}

void TForm2::buildHeader() {
    auto picture = [this](const QString& name) {
        auto* p = new PictureButton(name, this, PictureRole::FramePart);
        p->setCursor(Qt::ArrowCursor);
        // The filter lets eventFilter see presses on the header bands for dragging.
        p->installEventFilter(this);
        return p;
    };
    Image4 = picture(QStringLiteral("Image4"));
    Image4->setPixmap(artwork::applicationIcon().pixmap(32, 32));
    Image4->setAlignment(Qt::AlignCenter);
    Image3 = picture(QStringLiteral("Image3"));
    Image11 = picture(QStringLiteral("Image11"));
    for (PictureButton* band : {Image4, Image3, Image11})
        band->setStyleSheet(QStringLiteral("background:#1f6fd1;"));
    softname = named(new QLabel(this), QStringLiteral("softname"));
    softname->setStyleSheet(
        QStringLiteral("background:#1f6fd1;color:white;font-size:15px;font-weight:bold;"));
    softname->installEventFilter(this);

    auto glyph = [this](const QString& name, char shape, const QString& caption) {
        auto* b = new PictureButton(name, this);
        b->setPixmap(artwork::frameGlyph(shape, QSize(28, 28), devicePixelRatioF()));
        b->setToolTip(caption);
        b->setStyleSheet(QStringLiteral("background:#1f6fd1;"));
        return b;
    };
    Image9 = glyph(QStringLiteral("Image9"), '-', QStringLiteral("最小化"));
    Image10 = glyph(QStringLiteral("Image10"), 'o', QStringLiteral("最大化/还原"));
    Image7 = glyph(QStringLiteral("Image7"), 'x', QStringLiteral("退出"));
    connect(Image9, &PictureButton::clicked, this, &TForm2::minimiseRequested);
    connect(Image10, &PictureButton::clicked, this, &TForm2::toggleSize);
    connect(Image7, &PictureButton::clicked, this, &TForm2::exitProgram);
    // A double click on a header picture toggles the size; softname gets the same through
    // eventFilter.
    for (PictureButton* p : {Image4, Image3, Image11})
        connect(p, &PictureButton::doubleClicked, this, &TForm2::toggleSize);
}

// A navigation picture with its caption on it, under the tile: the caption lets clicks through to
// the picture, which screen readers name after it.
PictureButton* TForm2::navigationButton(const QString& name, artwork::Feature tile, const QString& caption) {
    auto* b = new PictureButton(name, this);
    b->setPixmap(artwork::navigationTile(tile, QSize(kTileSize, kTileSize), devicePixelRatioF()));
    b->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    b->setContentsMargins(0, 2, 0, 0);
    b->setToolTip(caption);
    b->setAccessibleName(caption);
    auto* label = new QLabel(caption, b);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color:#2a3442;"));
    // Clicks pass through the caption, so they land on its button.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Captions are stored in button order with Image22's last, and layoutNavigation pairs caption
    // i with navigation_ entry i, or with Image22 past the end.
    navigationCaptions_.append(label);
    return b;
}

void TForm2::buildNavigation() {
    const struct {
        const char* name;
        const char* caption;
        artwork::Feature tile;
    } map[] = {
        {"Image30", "发送短信", artwork::Feature::Sms},
        {"Image5", "彩信", artwork::Feature::Mms},
        {"Image29", "传真", artwork::Feature::Fax},
        {"Image59", "语音服务", artwork::Feature::Voice},
        {"Image28", "名片夹", artwork::Feature::AddressBook},
        {"Image27", "发送记录", artwork::Feature::SentLog},
        {"Image26", "短语管理", artwork::Feature::Phrases},
        {"Image25", "接收回复短信", artwork::Feature::Replies},
        {"Image60", "统计报表", artwork::Feature::Statistics},
        {"Image24", "系统维护", artwork::Feature::Maintenance},
    };
    for (int i = 0; i < static_cast<int>(std::size(map)); ++i) {
        auto* b = navigationButton(
            QString::fromLatin1(map[i].name), map[i].tile, QString::fromUtf8(map[i].caption));
        navigation_.append(Navigation{b, nullptr});
        // i is captured by value, so each lambda reads its own entry, including a screen set later
        // by setButtonScreen.
        connect(b, &PictureButton::clicked, this, [this, i] {
            // A button whose screen was never set ignores clicks.
            if (!navigation_[i].screen)
                return;
            Q_EMIT navigationClicked(navigation_[i].screen);
            ShowInMainWindow(navigation_[i].screen, navigation_[i].button);
        });
    }
    // The exit button sits at the end of the row but is not in navigation_, so it never hosts a
    // screen.
    Image22 = navigationButton(QStringLiteral("Image22"), artwork::Feature::Leave, QStringLiteral("退出"));
    connect(Image22, &PictureButton::clicked, this, &TForm2::exitProgram);

    Image1 = new PictureButton(QStringLiteral("Image1"), this, PictureRole::FramePart);
    Image1->setCursor(Qt::ArrowCursor);
    Image1->setStyleSheet(QStringLiteral("background:#1f6fd1;border-radius:2px;"));
    // Placed under the first button; layoutNavigation recomputes it on every layout.
    Image1->setGeometry(kFirstButtonX, kNavigationTop + kNavigationHeight - 6, kButtonPitch, 4);

    bt_chat = named(new QPushButton(QStringLiteral("在线客服"), this), QStringLiteral("bt_chat"));
    bt_chat->setAutoDefault(false);
    // Hidden until showAfterLogin; while hidden, layoutNavigation leaves no room for it.
    bt_chat->hide();
    connect(bt_chat, &QPushButton::clicked, this, &TForm2::bt_chatClick);
}

void TForm2::buildFrame() {
    const struct {
        PictureButton** member;
        const char* name;
        Qt::Edges edges;
        Qt::CursorShape cursor;
    } frame[] = {
        {&Image6, "Image6", Qt::LeftEdge, Qt::SizeHorCursor},
        {&Image14, "Image14", Qt::RightEdge, Qt::SizeHorCursor},
        {&Image8, "Image8", Qt::BottomEdge, Qt::SizeVerCursor},
        {&Image13, "Image13", Qt::BottomEdge | Qt::RightEdge, Qt::SizeFDiagCursor},
    };
    for (const auto& f : frame) {
        auto* edge = new PictureButton(QString::fromLatin1(f.name), this, PictureRole::FramePart);
        edge->setCursor(f.cursor);
        edge->setStyleSheet(QStringLiteral("background:#c9d6e8;"));
        const Qt::Edges edges = f.edges;
        connect(edge, &PictureButton::pressed, this, [this, edges, edge] {
            // Dragging the corner ends the filled-screen state, so the next toggleSize fills the
            // screen again; the side edges leave fillsScreen_ as it is.
            if (edge == Image13)
                fillsScreen_ = false;
            // Before the native window exists, windowHandle is null and the press does nothing.
            if (QWindow* window = windowHandle())
                window->startSystemResize(edges);
        });
        *f.member = edge;
    }
}

void TForm2::layoutChildren() {
    const int w = width();
    const int h = height();
    Image4->setGeometry(0, 0, 48, kHeaderHeight);
    // The banner takes what is left after the 48-pixel icon, Image3's 200 pixels and three
    // 32-pixel button slots: 339 pixels at the 683-pixel minimum.
    softname->setGeometry(48, 0, qMax(0, w - 48 - 200 - 3 * 32), kHeaderHeight);
    Image3->setGeometry(softname->geometry().right() + 1, 0, 200, kHeaderHeight);
    Image11->setGeometry(
        Image3->geometry().right() + 1, 0, qMax(0, w - Image3->geometry().right() - 1), kHeaderHeight);
    Image7->setGeometry(w - 36, 10, 28, 28);
    Image10->setGeometry(w - 68, 10, 28, 28);
    Image9->setGeometry(w - 100, 10, 28, 28);
    // The window buttons sit on top of Image11 and must be raised above it to stay clickable.
    for (PictureButton* b : {Image9, Image10, Image7})
        b->raise();

    layoutNavigation();

    const int top = kNavigationTop + kNavigationHeight;
    // With the status line hidden, Panel1 reaches down to the bottom edge. For example, at h = 600
    // Panel1 is 454 pixels tall with the line hidden and 430 with it shown.
    const int status = dbstate->isHidden() ? 0 : kStatusHeight;
    Panel1->setGeometry(kEdge, top, qMax(0, w - 2 * kEdge), qMax(0, h - top - kEdge - status));
    dbstate->setGeometry(kEdge, Panel1->geometry().bottom() + 1, qMax(0, w - 2 * kEdge), status);
    // Every hosted screen is a child of Panel1 and is kept at Panel1's full size.
    for (QObject* child : Panel1->children())
        if (auto* screen = qobject_cast<QWidget*>(child))
            screen->setGeometry(Panel1->rect());
    Image6->setGeometry(0, top, kEdge, h - top);
    // The right and bottom edges stop 12 pixels short, leaving the 12 x 12 corner to Image13.
    Image14->setGeometry(w - kEdge, top, kEdge, h - top - 12);
    Image8->setGeometry(kEdge, h - kEdge, w - 2 * kEdge - 12, kEdge);
    Image13->setGeometry(w - 12, h - 12, 12, 12);
}

// The navigation buttons side by side from the left, each as wide as the others where the row
// has room and never narrower than its picture and caption; the chat button at the row's right
// end, or in the header when the row is too short for both.
void TForm2::layoutNavigation() {
    QList<int> needed;
    for (const QLabel* caption : std::as_const(navigationCaptions_))
        needed << qMax(kTileSize + 8, caption->fontMetrics().horizontalAdvance(caption->text()) + 2 * kCaptionPadding);
    // rowWidth(pitch) is the row's width when no button is narrower than pitch; rowWidth(0) is the
    // narrowest the row can be.
    const auto rowWidth = [&needed](int pitch) {
        int sum = 0;
        for (int n : needed)
            sum += qMax(n, pitch);
        return sum;
    };
    const int w = width();
    // rowEnd is where the row must stop to leave the chat button and its gap: w - 118.
    const int rowEnd = w - kChatRight - kChatSize.width() - kChatGap;
    const bool chatShown = !bt_chat->isHidden();
    // The chat button stays in the row only if even the narrowest row ends before rowEnd;
    // otherwise it moves up to the header.
    const bool chatInRow = !chatShown || kFirstButtonX + rowWidth(0) <= rowEnd;
    const int room = (chatInRow && chatShown ? rowEnd : w - kChatRight) - kFirstButtonX;
    int pitch = kButtonPitch;
    // The pitch shrinks one pixel at a time from 84. At w = 800 with the chat hidden, room is 770,
    // so the eleven buttons settle at 70 each (if no caption needs more). At 0 the buttons keep
    // their needed widths, and the row may still run past room.
    while (pitch > 0 && rowWidth(pitch) > room)
        --pitch;
    int x = kFirstButtonX;
    for (int i = 0; i < needed.size(); ++i) {
        // The index past the ten navigation entries is the exit button, matching the last caption.
        PictureButton* b = i < navigation_.size() ? navigation_[i].button : Image22;
        // The button takes its picture and the caption under it, so a click on either is its click.
        const int buttonWidth = qMax(needed[i], pitch);
        b->setGeometry(x, kNavigationTop + 8, buttonWidth, kTileSize + 24);
        // The caption's geometry is relative to its button, under the 46-pixel tile.
        navigationCaptions_[i]->setGeometry(0, kTileSize + 6, buttonWidth, 18);
        x += buttonWidth;
    }
    // Before any button is marked, the marker stays under the first button.
    const QWidget* marked = marked_ ? marked_ : navigation_[0].button;
    Image1->setGeometry(marked->x(), kNavigationTop + kNavigationHeight - 6, marked->width(), 4);
    if (chatInRow)
        bt_chat->setGeometry(QRect(QPoint(w - kChatRight - kChatSize.width(), kNavigationTop + 24), kChatSize));
    else
        bt_chat->setGeometry(QRect(QPoint(w - kHeaderChatRight - kChatSize.width(), (kHeaderHeight - kChatSize.height()) / 2), kChatSize));
}

void TForm2::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

void TForm2::setBanner(const QString& banner) {
    softname->setText(QStringLiteral("  ") + banner);
}

void TForm2::setButtonScreen(const QString& buttonName, QWidget* screen) {
    for (Navigation& n : navigation_)
        if (n.button->objectName() == buttonName)
            n.screen = screen;
}

void TForm2::setMessageTextSource(std::function<QString()> messageText) {
    messageText_ = std::move(messageText);
}

void TForm2::setSendingSource(std::function<bool()> sending) {
    sending_ = std::move(sending);
}

// The chat button appears only for two agent codes, compared in lower case, and the navigation is
// laid out again because its visibility changes the room.
void TForm2::showAfterLogin(const QString& typedIdentifier) {
    chatIdentifier_ = typedIdentifier;
    const QString agent = services_.agentcode.toLower();
    bt_chat->setVisible(agent == QLatin1String("ovarn") || agent == QLatin1String("tremd"));
    layoutNavigation();
    fillScreen();
    show();
    // A marker x below 60 means it is still under the first button, since the second starts at 66
    // or later. The null button leaves the marker where it is.
    if (Image1->x() < 60 && navigation_[0].screen)
        ShowInMainWindow(navigation_[0].screen, nullptr);
}

void TForm2::ShowInMainWindow(QWidget* screen, QWidget* button) {
    if (button)
        markButton(button);
    // setParent hides the widget, hence the show() below; clearing the window flags turns a
    // top-level screen into a child of Panel1.
    screen->setParent(Panel1);
    screen->setWindowFlags(Qt::Widget);
    // Screens lie over each other: each paints its whole area so the one below never shows through.
    screen->setAutoFillBackground(true);
    screen->setGeometry(Panel1->rect());
    screen->raise();
    screen->show();
    topScreen_ = screen;
}

// The last button hosting the screen wins; a screen with no button leaves the marker in place.
void TForm2::showScreen(QWidget* screen) {
    QWidget* button = nullptr;
    for (const Navigation& n : navigation_)
        if (n.screen == screen)
            button = n.button;
    ShowInMainWindow(screen, button);
}

void TForm2::fillScreen() {
    fillsScreen_ = true;
    if (const QScreen* s = screen())
        setGeometry(s->availableGeometry());
}

void TForm2::toggleSize() {
    if (!fillsScreen_) {
        fillScreen();
        return;
    }
    fillsScreen_ = false;
    resize(kFreeSize);
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TForm2::markButton(QWidget* button) {
    marked_ = button;
    // Only the x and width follow the button; the marker keeps its row.
    Image1->setGeometry(button->x(), Image1->y(), button->width(), Image1->height());
}

void TForm2::exitProgram() {
    // The exit button is marked even if the exit is then cancelled.
    markButton(Image22);
    try {
        // A failed write shows the error and abandons the exit, leaving the window open. With no
        // text source, an empty text is saved.
        services_.settings->WriteSetting(QStringLiteral("config"),
                                         QStringLiteral("lasttxt"),
                                         messageText_ ? messageText_().trimmed() : QString());
    } catch (const Error& error) {
        services_.messages->inform(this, kApplicationTitle, error.reason(), MessageIcon::Critical);
        return;
    }
    QString question = QStringLiteral("真的要退出吗？");
    // The warning is added only while the sending source reports a send in progress.
    if (sending_ && sending_())
        question += QStringLiteral("\r\n短信正在发送中：退出前将等待正在提交的一批完成并记录。");
    if (services_.messages->ask(this,
                                QStringLiteral("确认"),
                                question,
                                MessageIcon::Question,
                                {MessageButton::Ok, MessageButton::Cancel}) == MessageButton::Ok)
        close();
}

void TForm2::bt_chatClick() {
    const Services& services = services_;
    // The chat page address is built from the update address, the agent code and the identifier as
    // it was typed at login.
    const QString parameters = QStringLiteral("咨询客服 ' ' ") + services.addresses.update +
                               QStringLiteral("/kf.asp?agentcode=") + services.agentcode +
                               QStringLiteral("&uid=") + chatIdentifier_ + QStringLiteral(" 558 455 0");
    // webs.exe is started from the program folder, with that folder as its working directory.
    services.shell->openProgram(QDir(services.programFolder).filePath(QStringLiteral("webs.exe")),
                                parameters,
                                services.programFolder);
}

void TForm2::showDatabaseLost() {
    dbstate->show();
    // Panel1 gives up or regains the status line's 24 pixels.
    layoutChildren();
}

void TForm2::hideDatabaseLost() {
    dbstate->hide();
    layoutChildren();
}

void TForm2::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    Q_EMIT closed();
}

void TForm2::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Emitted only when the window manager minimises the window and a system tray is available.
    if (event->type() == QEvent::WindowStateChange && isMinimized() &&
        QSystemTrayIcon::isSystemTrayAvailable())
        Q_EMIT minimised();
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    const bool dragArea = watched == softname || watched == Image3 || watched == Image11;
    if (dragArea && event->type() == QEvent::MouseButtonPress) {
        if (QWindow* window = windowHandle())
            window->startSystemMove();
        // Returning false lets the press continue to the widget after the move starts.
        return false;
    }
    if (watched == softname && event->type() == QEvent::MouseButtonDblClick) {
        // The double click is consumed here; Image3 and Image11 toggle through their doubleClicked
        // signals instead.
        toggleSize();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace parlumo
