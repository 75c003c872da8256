/*
 * Builds the notification-area icon and its menu as children of the login screen, and moves the
 * application window between the screen and the tray. applicationWindow picks the login screen
 * until setLoggedIn, and the main window after it. hiddenToTray_ records a hide made by
 * minimiseApplication, because a hidden window does not report itself as minimised and
 * toggleApplication still has to restore it. Reply notices go to the tray's own message or,
 * failing that, to a DesktopNotice made on first need; a click on either restores the window and
 * emits replyNoticeClicked.
 */
#include "main_window/application_tray.h"

#include "core/check_settings.h"
#include "core/services.h"
#include "core/shell_services.h"
#include "main_window/desktop_notice.h"
#include "main_window/reply_notice.h"
#include "text/gbk.h"
#include "toolkit/screen_setup.h"
#include "toolkit/artwork.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

namespace parlumo {

// With the login screen as QObject parent, the tray object is destroyed along with that screen.
ApplicationTray::ApplicationTray(Services& services, QWidget* loginWindow, QWidget* mainWindow)
    : QObject(loginWindow), services_(services), loginWindow_(loginWindow), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("ApplicationTray"));
    auto* PopupMenu1 = named(new QMenu(loginWindow), QStringLiteral("PopupMenu1"));
    named(PopupMenu1->addAction(QStringLiteral("显示/隐藏(&G)"), this, &ApplicationTray::toggleApplication),
          QStringLiteral("N1"));
    named(PopupMenu1->addAction(QStringLiteral("检查更新"),
                                this,
                                [this] { LaunchUpdater(services_.programFolder, *services_.shell); }),
          QStringLiteral("N2"));
    PopupMenu1->addSeparator();
    // Quit closes the login screen, whichever window is currently shown.
    named(PopupMenu1->addAction(QStringLiteral("退出(&X)"), loginWindow, &QWidget::close),
          QStringLiteral("N3"));
    TrayIcon1 =
        named(new QSystemTrayIcon(artwork::applicationIcon(), loginWindow), QStringLiteral("TrayIcon1"));
    TrayIcon1->setToolTip(QStringLiteral("短信平台"));
    TrayIcon1->setContextMenu(PopupMenu1);
    // Only a plain click toggles; other activation reasons, such as the context menu or a double
    // click, are ignored here.
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            toggleApplication();
    });
    connect(TrayIcon1, &QSystemTrayIcon::messageClicked, this, [this] {
        // An empty lastNotice_ means no reply notice has been shown yet, so a click on any other
        // tray message does nothing.
        if (!lastNotice_.isEmpty())
            showNoticedReplies();
    });
    TrayIcon1->show();
}

void ApplicationTray::setBanner(const QString& banner) {
    // The length is counted in GBK bytes, where a Chinese character takes two: 31 Chinese
    // characters (62 bytes) pass, 32 (64 bytes) do not. A rejected banner leaves the earlier
    // tooltip in place.
    if (toGbk(banner).size() < 64)
        TrayIcon1->setToolTip(banner);
}

void ApplicationTray::setLoggedIn() {
    loggedIn_ = true;
}

QWidget* ApplicationTray::applicationWindow() const {
    return loggedIn_ ? mainWindow_ : loginWindow_;
}

void ApplicationTray::toggleApplication() {
    // hiddenToTray_ is checked first because hide() does not set the minimised state.
    if (hiddenToTray_ || applicationWindow()->isMinimized())
        restoreApplication();
    else
        minimiseApplication();
}

void ApplicationTray::minimiseApplication() {
    QWidget* window = applicationWindow();
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        // The window leaves the taskbar and comes back from the icon.
        hiddenToTray_ = true;
        window->hide();
    } else {
        // Without a tray there is no icon to come back from, so the window keeps its taskbar
        // entry.
        window->showMinimized();
    }
}

void ApplicationTray::restoreApplication() {
    QWidget* window = applicationWindow();
    hiddenToTray_ = false;
    window->show();
    // Clears only the minimised bit, so a maximised window comes back maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

void ApplicationTray::hideIcon() {
    TrayIcon1->hide();
}

void ApplicationTray::noticeReplies(int count, const QStringList& senders) {
    // A count below 1 leaves lastNotice_ unchanged.
    if (count < 1 || !replyNoticeEnabled(*services_.settings))
        return;
    lastNotice_ = replyNoticeText(count, senders);
    const QString summary = QStringLiteral("收到新回复");
    // The tray's message where the tray shows one, else the desktop's notification service.
    if (QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages()) {
        TrayIcon1->showMessage(summary, lastNotice_, artwork::applicationIcon());
        return;
    }
    // The DesktopNotice is made once and kept. When the service is absent nothing is shown, though
    // lastNotice_ has already been updated.
    if (!desktopNotice_ && DesktopNotice::available()) {
        desktopNotice_ = new DesktopNotice(this);
        connect(desktopNotice_, &DesktopNotice::clicked, this, &ApplicationTray::showNoticedReplies);
    }
    if (desktopNotice_)
        desktopNotice_->show(summary, lastNotice_);
}

void ApplicationTray::showNoticedReplies() {
    restoreApplication();
    Q_EMIT replyNoticeClicked();
}

} // namespace parlumo
