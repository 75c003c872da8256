#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QSystemTrayIcon;
class QWidget;

namespace parlumo {

class DesktopNotice;
struct Services;

// The program's icon in the notification area with its menu. It minimises and restores the
// application window: the login screen until a login, the main window after it.
class ApplicationTray : public QObject {
    Q_OBJECT
public:
    // The icon and its menu are children of the login screen, whose controls they are.
    ApplicationTray(Services& services, QWidget* loginWindow, QWidget* mainWindow);

public Q_SLOTS:
    // The banner becomes the hint when it is shorter than 64 GBK bytes.
    void setBanner(const QString& banner);
    void setLoggedIn();
    // Minimises the application (to the tray, leaving the taskbar, where the desktop has one)
    // or restores it.
    void toggleApplication();
    void minimiseApplication();
    void restoreApplication();
    void hideIcon();
    // The desktop notice of new replies, unless the settings turn it off: the tray icon's message
    // where the tray shows messages, else the desktop's notification service where there is one.
    void noticeReplies(int count, const QStringList& senders);

public:
    // The window is hidden in the tray.
    bool hiddenToTray() const { return hiddenToTray_; }
    // The text of the last notice shown; empty before the first.
    const QString& lastNotice() const { return lastNotice_; }

Q_SIGNALS:
    // The user clicked the notice of new replies; the application window is shown again.
    void replyNoticeClicked();

private:
    QWidget* applicationWindow() const;
    void showNoticedReplies();

    Services& services_;
    QWidget* loginWindow_;
    QWidget* mainWindow_;
    QSystemTrayIcon* TrayIcon1;
    bool loggedIn_ = false;
    bool hiddenToTray_ = false;
    QString lastNotice_;
    DesktopNotice* desktopNotice_ = nullptr;
};

} // namespace parlumo
