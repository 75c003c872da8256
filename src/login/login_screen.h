#pragma once

#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QLabel;

namespace parlumo {

struct AccountFields;
struct RememberedLogin;
struct Services;
class GETHTTPThread;
class PictureButton;
class WindowExchange;

// The login screen, the program's main screen: it prepares the database files before any other
// screen is built, its first show reads the settings and starts the update check, and it logs in
// by button (HTTP), by Enter in the password box (SOAP) or as guest. Closing it ends the program.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(Services& services, QWidget* parent = nullptr);
    ~TForm1() override;

    // Ends the update check and waits for it.
    void stopUpdateCheck();
    // Where the database is prepared: here, before the call returns, or on a worker while the
    // screen answers its user.
    enum class Preparation { Here, OnAWorker };
    // Prepares the database (compaction, spare copy, creation, layout check) and fills the hidden
    // SOAP address; then `prepared` runs on the window's thread (the program builds the other
    // screens there), and a login accepted meanwhile is handed over. The program calls it once. A
    // database that cannot be used is reported when the screen first shows, or at once when it
    // already has.
    void prepareDatabase(Preparation where, std::function<void()> prepared);

    // How long the update check waits after the first show.
    std::chrono::milliseconds updateCheckDelay{5000};

public Q_SLOTS:
    void FormShow();
    void CheckBox2Click();
    void LbSpeedButton2Click();
    void pwdEnter();
    void LbSpeedButton1Click();
    // The balance refresh that the send-SMS screen offers.
    void Reshmoney();
    // A newly registered account's credentials go into the login boxes.
    void fillCredentials(const QString& u, const QString& p);

Q_SIGNALS:
    // The banner of the settings, read at the first show.
    void bannerRead(const QString& banner);
    // An HTTP login tells whether the account may schedule sends.
    void scheduleRightRead(bool canSchedule);
    // The message text saved at the last exit, restored by a login.
    void lastTextRestored(const QString& text);
    // The account state changed (a login or a balance refresh): the account panel shows it.
    void accountChanged(const AccountFields& account);
    // The login succeeded and the login screen is hidden for good; `typedIdentifier` is the
    // identifier box's text as the user left it.
    void loggedIn(const QString& typedIdentifier);
    // "注册账号": the registration dialog opens at `position` for the installation's agent code.
    void registrationRequested(const QPoint& position, const QString& agentCode);
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void loadBackground(const QString& name);
    void reportDatabaseProblem();
    // Fills the identifier and password boxes with the remembered login.
    void readRemembered();
    void showRemembered(const RememberedLogin& remembered);
    bool guestLogin(bool httpWay);
    bool credentials(QString& u, QString& p);
    void writeLoginSettings(const QString& u, const QString& p, std::function<void()> then);
    // Says in the status area, when the keyring is missing, locked or failed, that a remembered
    // password is kept in the settings file.
    void reportKeyring();
    // Fetches the login page's reply for the identifier and password (one "|" record; empty when
    // the service cannot be reached), then goes on with `answered`.
    void
    fetchLoginRecord(const QString& u, const QString& p, const std::function<void(const QString&)>& answered);
    void finishHttpLogin(const QString& reply, const QString& u, const QString& p);
    void finishSoapLogin(const QString& reply, const QString& u, const QString& p);
    void enterAfterSoapLogin(const QStringList& fields, const QString& u, const QString& p);
    void finishBalanceRefresh(const QString& reply, const QString& u);
    void databasePrepared(const QString& problem, const std::function<void()>& prepared);
    // Runs the steps that hand an accepted login over to the other screens: at once when they are
    // built, otherwise once the database is prepared, the login held meanwhile.
    void handOver(std::function<void()> steps);
    void enterMainWindow();
    void loginMessage(const QString& text);

    QLabel* bglogin;
    PictureButton* Image2;
    QLineEdit* uid;
    QLineEdit* pwd;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QPushButton* LbSpeedButton2;
    QPushButton* LbSpeedButton1;
    QLineEdit* service_url;
    QLabel* status;

    Services& services_;
    std::unique_ptr<GETHTTPThread> updateCheck_;
    WindowExchange* exchange_; // the login and balance exchanges, one at a time
    QString databaseProblem_;  // why the database cannot be used, found at start-up
    bool ready_ = false;       // the database prepared and the other screens built
    std::function<void()> heldHandOver_;
    bool shown_ = false;
};

} // namespace parlumo
