/*
 * Runs the login window. It builds its controls and prepares the database here or on a worker. On
 * first show it centres itself, starts the update check, applies settings, loads the background
 * and fills in a remembered login. The login button takes the HTTP way and Enter in the password
 * box the SOAP way; both check the credentials, ask the service through exchange_, store the login
 * settings and pass the steps that enter the main window to handOver. handOver holds those steps
 * in heldHandOver_ until databasePrepared sets ready_, so a login may finish before the database
 * does.
 */
#include "login/login_screen.h"

#include "core/account_state.h"
#include "core/remembered_login.h"
#include "core/secret_store.h"
#include "core/service_requests.h"
#include "core/services.h"
#include "core/setting_keys.h"
#include "core/settings.h"
#include "core/update_check.h"
#include "core/workers.h"
#include "database/conditions.h"
#include "database/database.h"
#include "database/database_startup.h"
#include "exchange/window_exchange.h"
#include "login/login_picture.h"
#include "login/login_reply.h"
#include "service/http.h"
#include "service/replies.h"
#include "service/soap_client.h"
#include "text/error.h"
#include "text/gbk.h"
#include "text/split_fields.h"
#include "text/trim_controls.h"
#include "toolkit/artwork.h"
#include "toolkit/message_box.h"
#include "toolkit/picture_button.h"
#include "toolkit/screen_setup.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <initializer_list>
#include <utility>
#include <variant>

namespace parlumo {

namespace {

// Every control is placed against this fixed size; the close button's x, 520 - 34 = 486, depends
// on it.
constexpr QSize kLoginSize{520, 320};
const QString kLoginCaption = QStringLiteral("登录提示");

QString soapConnectionMessage() {
    return QStringLiteral("请检查您的电脑是否已连上Internet,\r\n  请稍侯重试!");
}

} // namespace

TForm1::TForm1(Services& services, QWidget* parent) : QWidget(parent), services_(services) {
    nameScreen(this, QStringLiteral("TForm1"), QStringLiteral("Parlumo"));
    buildControls();
    // Made after the controls and parented to the window; it runs this screen's service calls and
    // its worker-side keyring reads and writes.
    exchange_ = new WindowExchange(this, *services_.workers);
}

// With Preparation::Here the preparation runs before returning; otherwise it runs on a worker. In
// both cases `prepared` runs through databasePrepared.
void TForm1::prepareDatabase(Preparation where, std::function<void()> prepared) {
    // The hidden mirror of the SOAP address is filled here, after the first paint: laying out its
    // Latin text loads a font that the screen's first paint does not need.
    service_url->setText(services_.account->get().service_url);
    if (where == Preparation::Here) {
        databasePrepared(parlumo::prepareDatabase(*services_.database, services_.programFolder), prepared);
        return;
    }
    // On a server across a slow line the check takes seconds, and the layout of a new database
    // many more: the screen keeps answering meanwhile.
    services_.workers->call(
        this,
        [database = services_.database, folder = services_.programFolder] {
            // The worker gets the database handle and the folder as captured copies, not this.
            return parlumo::prepareDatabase(*database, folder);
        },
        [this, prepared = std::move(prepared)](const QString& problem) {
            databasePrepared(problem, prepared);
        });
}

// The problem is kept first, so a FormShow that comes later can still report it. ready_ is set
// only after `prepared` has run, and only then does a held hand-over run. std::exchange empties
// heldHandOver_ before calling it, so it cannot run twice.
void TForm1::databasePrepared(const QString& problem, const std::function<void()>& prepared) {
    databaseProblem_ = problem;
    // Reported here only when the window was already shown; otherwise FormShow reports it, so
    // whichever of the two comes later shows the problem.
    if (shown_)
        reportDatabaseProblem();
    prepared();
    ready_ = true;
    if (heldHandOver_)
        std::exchange(heldHandOver_, {})();
}

// Called when a login has succeeded. Before the database is ready it keeps the steps, a later call
// replacing an earlier one, and disables both boxes, both check boxes and both buttons so no
// second login starts while it waits.
void TForm1::handOver(std::function<void()> steps) {
    if (ready_) {
        steps();
        return;
    }
    heldHandOver_ = std::move(steps);
    for (QWidget* input :
         std::initializer_list<QWidget*>{uid, pwd, CheckBox1, CheckBox2, LbSpeedButton2, LbSpeedButton1})
        input->setEnabled(false);
    status->setText(QStringLiteral("正在打开数据库，请稍候……"));
}

void TForm1::reportDatabaseProblem() {
    // An empty problem means the database was prepared without one.
    if (databaseProblem_.isEmpty())
        return;
    services_.messages->inform(this,
                               QStringLiteral("提示"),
                               databaseProblem_ + QStringLiteral("\r\n发送记录、名片夹和短语将无法保存。"),
                               MessageIcon::Warning);
}

TForm1::~TForm1() = default;

void TForm1::buildControls() {
    // Frameless, so the window is closed by Image2 and moved by dragging the background (see
    // eventFilter).
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowIcon(artwork::applicationIcon());
    setFixedSize(kLoginSize);

    bglogin = named(new QLabel(this), QStringLiteral("bglogin"));
    bglogin->setGeometry(rect());
    bglogin->setScaledContents(true);
    bglogin->installEventFilter(this);

    Image2 = new PictureButton(QStringLiteral("Image2"), this);
    Image2->setGeometry(width() - 34, 6, 28, 28);
    Image2->setPixmap(artwork::frameGlyph('x', QSize(28, 28), devicePixelRatioF()));
    Image2->setToolTip(QStringLiteral("关闭"));
    connect(Image2, &PictureButton::clicked, this, &QWidget::close);

    const int left = 262;
    auto caption = [this](const QString& text, int y) {
        auto* label = new QLabel(text, this);
        label->setGeometry(232, y, 60, 28);
    };
    caption(QStringLiteral("账号"), 84);
    caption(QStringLiteral("密码"), 128);
    uid = named(new QLineEdit(this), QStringLiteral("uid"));
    uid->setMaxLength(20);
    uid->setAccessibleName(QStringLiteral("账号"));
    uid->setGeometry(left + 10, 84, 210, 28);
    // The filter turns Enter in either box into the next step of the SOAP login.
    uid->installEventFilter(this);
    pwd = named(new QLineEdit(this), QStringLiteral("pwd"));
    pwd->setMaxLength(20);
    pwd->setAccessibleName(QStringLiteral("密码"));
    maskWithAsterisks(pwd);
    pwd->setGeometry(left + 10, 128, 210, 28);
    pwd->installEventFilter(this);

    CheckBox1 = named(new QCheckBox(QStringLiteral("记住密码"), this), QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(left + 10, 168, 100, 24);
    CheckBox2 = named(new QCheckBox(QStringLiteral("来宾登录"), this), QStringLiteral("CheckBox2"));
    CheckBox2->setGeometry(left + 120, 168, 100, 24);
    connect(CheckBox2, &QCheckBox::clicked, this, &TForm1::CheckBox2Click);

    LbSpeedButton2 = named(new QPushButton(QStringLiteral(" 登 录"), this), QStringLiteral("LbSpeedButton2"));
    LbSpeedButton2->setGeometry(left + 10, 212, 100, 34);
    // Neither button is a default button, so Enter never clicks the HTTP login; eventFilter
    // handles Enter and starts the SOAP login instead.
    LbSpeedButton2->setDefault(false);
    LbSpeedButton2->setAutoDefault(false);
    connect(LbSpeedButton2, &QPushButton::clicked, this, &TForm1::LbSpeedButton2Click);
    LbSpeedButton1 =
        named(new QPushButton(QStringLiteral(" 注册账号"), this), QStringLiteral("LbSpeedButton1"));
    LbSpeedButton1->setGeometry(left + 120, 212, 100, 34);
    LbSpeedButton1->setAutoDefault(false);
    connect(LbSpeedButton1, &QPushButton::clicked, this, &TForm1::LbSpeedButton1Click);
    status = named(new QLabel(this), QStringLiteral("status"));
    status->setGeometry(left + 10, 254, 220, 40);
    status->setWordWrap(true);
    status->setStyleSheet(QStringLiteral("color:#8a5a00;font-size:11px;"));
    setStyleSheet(QStringLiteral(
        "QPushButton{background:#1f6fd1;color:white;border:none;border-radius:4px;}"
        "QPushButton:hover{background:#2b7de0;} QPushButton:pressed{background:#154e96;}"
        "QPushButton:disabled{background:#9cb8dc;color:#eef3fa;}"
        "QLineEdit{border:1px solid #b8c4d6;border-radius:3px;padding:2px 6px;background:white;}"
        "QLineEdit:focus{border-color:#1f6fd1;} QLineEdit:disabled{background:#eef1f5;}"
        "QLabel, QCheckBox{color:#334;}"));

    // Its text comes with the database's preparation.
    service_url = named(new QLineEdit(this), QStringLiteral("service_url"));
    // A hidden mirror of the account's SOAP address; pwdEnter reads the address from the account,
    // not from this box.
    service_url->hide();
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // FormShow runs on the first show only; showing the window again after enterMainWindow's hide
    // does not run it again.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TForm1::FormShow() {
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    reportDatabaseProblem();
    Services& services = services_;
    // The job is kept in updateCheck_ until stopUpdateCheck or the window's destruction resets it.
    updateCheck_ = std::make_unique<Job<GETHTTPThread>>(*services.workers,
                                                        services.addresses.update +
                                                            QStringLiteral("/download/bexol.txt"),
                                                        services.addresses.ca,
                                                        services.programFolder,
                                                        *services.shell,
                                                        updateCheckDelay);
    updateCheck_->start();

    const Settings& settings = *services.settings;
    const QString banner =
        settings.ReadSetting(QStringLiteral("config"), QStringLiteral("cop"), kDefaultBanner);
    Q_EMIT bannerRead(banner);
    // Kept in the shared services; the registration request passes it on.
    services.agentcode =
        settings.ReadSetting(QStringLiteral("config"), QStringLiteral("agentcode"), QStringLiteral("OVARN"));
    const QString reg =
        settings.ReadSetting(QStringLiteral("config"), QStringLiteral("reg"), QStringLiteral("no"));
    // With "reg" set to "yes" the register button is hidden and the login button widened: left
    // edge 272 → 282, width 100 → 150.
    if (reg.trimmed() == QLatin1String("yes")) {
        LbSpeedButton1->hide();
        LbSpeedButton2->setGeometry(LbSpeedButton2->geometry().adjusted(10, 0, 60, 0));
    }
    loadBackground(
        settings.ReadSetting(QStringLiteral("ui"), QStringLiteral("loginbg"), QStringLiteral("loginbg.bmp")));
    readRemembered();
}

// A keyring may take its time to answer (or to unlock): when the file names an entry there, the
// remembered login is read on a worker while the screen waits as for an exchange.
void TForm1::readRemembered() {
    // The lambda holds its own copy of the settings and the secrets handle, so it can run on a
    // worker; after reading, it removes a stale keyring entry.
    auto read = [settings = *services_.settings, secrets = services_.secrets] {
        const RememberedLogin remembered = readRememberedLogin(settings, *secrets);
        removeStaleKeyringEntry(settings, *secrets);
        return remembered;
    };
    // Only a login the file places in a keyring waits on the exchange; otherwise the same lambda
    // runs at once.
    if (namesKeyringEntry(*services_.settings))
        exchange_->run(read, [this](const RememberedLogin& remembered) { showRemembered(remembered); });
    else
        showRemembered(read());
}

void TForm1::showRemembered(const RememberedLogin& remembered) {
    uid->setText(remembered.uid);
    pwd->setText(remembered.pwd);
    reportKeyring();
    // A remembered password ticks "remember"; focus goes to the password box when an identifier
    // was filled in, else to the identifier box.
    if (!pwd->text().isEmpty())
        CheckBox1->setChecked(true);
    (uid->text().isEmpty() ? uid : pwd)->setFocus();
}

void TForm1::loadBackground(const QString& name) {
    // A relative name is taken from the program folder, so "loginbg.bmp" becomes the program
    // folder's loginbg.bmp.
    const QString path = QFileInfo(name).isAbsolute() ? name : QDir(services_.programFolder).filePath(name);
    QString error;
    QImage picture = readLoginPicture(path, error);
    if (!picture.isNull()) {
        // Moved, so the pixmap takes the image's pixels without a copy.
        bglogin->setPixmap(QPixmap::fromImage(std::move(picture)));
        return;
    }
    // On failure the drawn background is used, and the message names the setting's value as given,
    // with the reader's reason.
    bglogin->setPixmap(artwork::loginBackground(size(), devicePixelRatioF()));
    services_.messages->show(this,
                             MessageRequest{kApplicationTitle,
                                            QStringLiteral("无法打开图片文件“%1”：%2").arg(name, error),
                                            MessageIcon::Critical,
                                            {MessageButton::Ok}});
}

void TForm1::CheckBox2Click() {
    // Ticking fills in the guest credentials and locks both boxes; unticking clears them and
    // unlocks them.
    const bool guest = CheckBox2->isChecked();
    uid->setText(guest ? kGuestAccount : QString());
    pwd->setText(guest ? kGuestPassword : QString());
    uid->setEnabled(!guest);
    pwd->setEnabled(!guest);
}

// Returns true when the guest box is ticked and the guest login has started, so the caller stops;
// httpWay only decides whether the MMS price is set.
bool TForm1::guestLogin(bool httpWay) {
    if (!CheckBox2->isChecked())
        return false;
    applyGuestLogin(*services_.account, httpWay);
    // The guest notice is part of the held steps, shown after the main window is entered.
    handOver([this] {
        enterMainWindow();
        services_.messages->inform(
            this,
            QStringLiteral("提示"),
            QStringLiteral("您使用的是来宾账号.此账号仅用于演示,大部分功能将不能使用！"));
    });
    return true;
}

bool TForm1::credentials(QString& u, QString& p) {
    u = trimControls(uid->text());
    p = trimControls(pwd->text());
    // Either one empty puts the focus on the identifier box.
    if (u.isEmpty() || p.isEmpty()) {
        loginMessage(QStringLiteral("用户名和密码不能为空！"));
        uid->setFocus();
        return false;
    }
    // The credential goes out as it is stored or typed, or not at all.
    QLineEdit* const holding = holdsControlCharacter(u) ? uid : holdsControlCharacter(p) ? pwd : nullptr;
    if (!holding)
        return true;
    loginMessage(kControlCharacterRefusal);
    holding->setFocus();
    holding->selectAll();
    return false;
}

void TForm1::loginMessage(const QString& text) {
    services_.messages->inform(this, kLoginCaption, text);
}

void TForm1::reportKeyring() {
    const QString inFile = QStringLiteral("记住的密码保存在设置文件 ovarn.ini 中。");
    // The status line tells where remembered passwords are kept; a usable keyring clears it.
    switch (services_.secrets->state()) {
    case SecretStore::State::Usable:
        status->clear();
        break;
    case SecretStore::State::Missing:
        status->setText(QStringLiteral("未找到可用的系统密钥环：") + inFile);
        break;
    case SecretStore::State::Locked:
        status->setText(QStringLiteral("系统密钥环已锁定：") + inFile);
        break;
    case SecretStore::State::Failed:
        status->setText(QStringLiteral("系统密钥环无法使用：") + inFile);
        break;
    }
}

// A remembered password goes into the keyring when the session has one, and the settings file
// keeps its key empty; a clear password left in the file by an earlier version moves there too.
// Without a keyring the file keeps it. The keyring is written on a worker while the screen waits as
// for an exchange. A settings file that cannot be written does not stop a login the service
// accepted: the user is told which file and why, and goes on with `then`.
void TForm1::writeLoginSettings(const QString& u, const QString& p, std::function<void()> then) {
    // The worker gets copies of the settings, the secrets handle, the credentials and the
    // "remember" tick as it stood when the call was made.
    exchange_->run(
        [settings = *services_.settings,
         secrets = services_.secrets,
         u,
         p,
         remember = CheckBox1->isChecked()] {
            // resultOrError turns a thrown Error into the variant's second alternative, so the
            // failure reaches the completion callback as a value.
            return resultOrError<Error>([&] {
                rememberLogin(settings, *secrets, u, p, remember);
                return remember;
            });
        },
        [this, then = std::move(then)](const std::variant<bool, Error>& written) {
            if (const auto* error = std::get_if<Error>(&written))
                services_.messages->inform(this,
                                           QStringLiteral("提示"),
                                           QStringLiteral("登录信息未能保存。") + error->reason(),
                                           MessageIcon::Warning);
            // The status line is refreshed from the store's state after the write, and `then` runs
            // whether or not the write failed.
            reportKeyring();
            then();
        });
}

void TForm1::fetchLoginRecord(const QString& u, const QString& p, const WindowExchange::Then& answered) {
    // Shared by the HTTP login and the balance refresh: both ask httpLoginUrl on the configured
    // host with the configured CA file.
    exchange_->fetch(httpLoginUrl(services_.addresses.host, u, p), services_.addresses.ca, answered);
}

void TForm1::LbSpeedButton2Click() {
    if (guestLogin(true))
        return;
    QString u, p;
    if (!credentials(u, p))
        return;
    // u and p are captured by value, so the reply is read against the credentials that were sent
    // even if the boxes change meanwhile.
    fetchLoginRecord(u, p, [this, u, p](const QString& reply) { finishHttpLogin(reply, u, p); });
}

void TForm1::finishHttpLogin(const QString& reply, const QString& u, const QString& p) {
    try {
        AccountState& account = *services_.account;
        // A refusal leaves the account unchanged and shows its message; an accepted reply is
        // already in the account when this returns.
        const QString refusal = readHttpLogin(reply, account, u, p);
        if (!refusal.isNull()) {
            loginMessage(refusal);
            return;
        }
        const AccountFields state = account.get();
        service_url->setText(state.service_url);
        // Settings are written before the hand-over; lasttxt is read from the settings when
        // handOver is called, after that write.
        writeLoginSettings(u, p, [this, canSchedule = state.CanSchedule] {
            handOver([this,
                      canSchedule,
                      lastText = restoredLastText(services_.settings->ReadSetting(
                          QStringLiteral("config"), QStringLiteral("lasttxt")))] {
                Q_EMIT scheduleRightRead(canSchedule);
                Q_EMIT lastTextRestored(lastText);
                enterMainWindow();
            });
        });
    } catch (const Error&) {
        // Any Error thrown while reading the reply shows the connection message, with the
        // certificate problem the exchange recorded.
        loginMessage(withCertificateProblem(httpConnectionMessage(), exchange_->certificateProblem()));
    }
}

void TForm1::pwdEnter() {
    if (guestLogin(false))
        return;
    QString u, p;
    if (!credentials(u, p))
        return;
    // The SOAP endpoint is the account's service_url at the time Enter was pressed; the worker
    // gets it and the credentials as copies.
    const QString endpoint = services_.account->get().service_url;
    exchange_->start(
        [endpoint, caFile = services_.addresses.ca, u, p](const SoapCallControl& control) {
            return soapClientFor(endpoint, caFile, control).GetUserInfo(u, p);
        },
        [this, u, p](const QString& reply) { finishSoapLogin(reply, u, p); },
        [this](const QString&) {
            loginMessage(withCertificateProblem(soapConnectionMessage(), exchange_->certificateProblem()));
        });
}

void TForm1::finishSoapLogin(const QString& reply, const QString& u, const QString& p) {
    try {
        // The reply is a "/" record, converted to GBK and back before it is split.
        const QStringList fields = splitRecord(fromGbk(toGbk(reply)), QLatin1Char('/'));
        const QString code = fieldAt(fields, 0);
        if (code != codes::kSuccess) {
            const QString refusal = soapLoginRefusal(code);
            // An empty message, as for codes without an entry in the SOAP table, shows nothing.
            if (!refusal.isEmpty())
                loginMessage(refusal);
            return;
        }
        writeLoginSettings(u, p, [this, fields, u, p] { enterAfterSoapLogin(fields, u, p); });
    } catch (const Error&) {
        loginMessage(soapConnectionMessage());
    }
}

// The login was remembered before the reply's figures are read, as an unreadable one is reported
// like a reply that did not come.
void TForm1::enterAfterSoapLogin(const QStringList& fields, const QString& u, const QString& p) {
    // Unlike the HTTP login, lasttxt is handed on as stored, without restoredLastText, and it is
    // read before the account changes.
    const QString lastText =
        services_.settings->ReadSetting(QStringLiteral("config"), QStringLiteral("lasttxt"));
    try {
        applySoapLogin(fields, *services_.account, u, p);
        handOver([this, lastText] {
            Q_EMIT lastTextRestored(lastText);
            enterMainWindow();
        });
    } catch (const Error&) {
        loginMessage(soapConnectionMessage());
    }
}

void TForm1::enterMainWindow() {
    hide();
    // The window hides first. loggedIn then carries the identifier box's text, not the trimmed u.
    Q_EMIT accountChanged(services_.account->get());
    Q_EMIT loggedIn(uid->text());
}

void TForm1::Reshmoney() {
    // Uses whatever the boxes hold now, trimmed, not the credentials of the login that succeeded.
    const QString u = trimControls(uid->text());
    fetchLoginRecord(
        u, trimControls(pwd->text()), [this, u](const QString& reply) { finishBalanceRefresh(reply, u); });
}

void TForm1::finishBalanceRefresh(const QString& reply, const QString& u) {
    const QStringList fields = splitRecord(reply, QLatin1Char('|'));
    AccountState& account = *services_.account;
    try {
        // The result code is read inside the try, so a FieldError from reading it is caught below
        // too.
        if (fieldAt(fields, 0) != codes::kSuccess) {
            services_.messages->inform(
                this,
                QStringLiteral("提示"),
                withCertificateProblem(QStringLiteral("刷新余额失败，请退出，重新登录！"),
                                       exchange_->certificateProblem()));
            return;
        }
        applyBalanceRefresh(fields, account, u);
    } catch (const FieldError&) {
        services_.messages->inform(
            this,
            QStringLiteral("提示"),
            withCertificateProblem(QStringLiteral("无法连接服务器，余额未能刷新，请稍后重试！"),
                                   exchange_->certificateProblem()));
    }
    service_url->setText(account.get().service_url);
    Q_EMIT accountChanged(account.get());
}

void TForm1::LbSpeedButton1Click() {
    // The registration form is placed 250 right of and 100 above the window's position.
    Q_EMIT registrationRequested(pos() + QPoint(250, -100), services_.agentcode);
}

void TForm1::fillCredentials(const QString& u, const QString& p) {
    uid->setText(u);
    pwd->setText(p);
}

void TForm1::stopUpdateCheck() {
    updateCheck_.reset();
}

void TForm1::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Closing the login window, through Image2 or otherwise, emits closed and then ends the
    // application.
    Q_EMIT closed();
    QCoreApplication::quit();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == bglogin && event->type() == QEvent::MouseButtonPress) {
        // A press on the background starts a system move of the frameless window and is consumed.
        if (QWindow* window = windowHandle())
            window->startSystemMove();
        return true;
    }
    if ((watched == uid || watched == pwd) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter or Return in the identifier box moves to the password box; in the password box it
        // starts the SOAP login. The key is consumed either way.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == uid)
                pwd->setFocus();
            else
                pwdEnter();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace parlumo
