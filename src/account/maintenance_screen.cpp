/*
 * Builds the system maintenance screen: a tree of entries on the left and, on the right, the
 * version, the logged-in account and a password form. Picking the balance, upgrade or copy entry
 * runs its action at once; the password form acts only through its button. Service requests and
 * the database copy go through exchange_, whose callbacks receive the reply or result later. Each
 * action and each callback is wrapped in runOrReport, so a thrown std::exception shows that
 * action's fixed failure message instead.
 */
#include "account/maintenance_screen.h"

#include "account/weak_passwords.h"
#include "core/account_state.h"
#include "core/service_requests.h"
#include "core/services.h"
#include "core/shell_services.h"
#include "core/version.h"
#include "database/database.h"
#include "database/database_copy.h"
#include "service/replies.h"
#include "text/excerpt.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/message_box.h"
#include "toolkit/screen_setup.h"
#include "exchange/window_exchange.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <variant>

namespace parlumo {

namespace {

// tv1Change dispatches on an item's text, so these strings are both the labels shown and the keys
// compared; changing one changes both.
const QString kChangePassword = QStringLiteral("修改密码");
const QString kBalance = QStringLiteral("余额查询");
const QString kCopyDatabase = QStringLiteral("备份数据");
const QString kUpgrade = QStringLiteral("在线升级");
const QString kLogInAgain = QStringLiteral("抱歉请您重新登录平台!");
const QString kCopyFailed = QStringLiteral("备份失败,请重来!");
const QString kPasswordNotChanged = QStringLiteral("修改资料失败！网络故障,请检查网络连接!");

} // namespace

TForm7::TForm7(Services& services, QWidget* parent) : QWidget(parent), services_(services) {
    nameScreen(this, QStringLiteral("TForm7"), QStringLiteral("系统维护"));
    exchange_ = new WindowExchange(this, *services_.workers);
    auto* groups = new QGroupBox(QStringLiteral("组别"), this);
    auto* groupsColumn = new QVBoxLayout(groups);
    tv1 = named(new QTreeWidget(groups), QStringLiteral("tv1"));
    tv1->setAccessibleName(QStringLiteral("系统维护"));
    tv1->setHeaderHidden(true);
    tv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The root item and the password entry have no branch in tv1Change, so selecting them does
    // nothing; the password form is always visible.
    auto* root = new QTreeWidgetItem(tv1, {QStringLiteral("系统维护")});
    for (const QString& entry : {kChangePassword, kBalance, kCopyDatabase, kUpgrade})
        new QTreeWidgetItem(root, {entry});
    // currentItemChanged fires only when the current item changes, so clicking the entry already
    // selected does not run its action again.
    connect(tv1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        tv1Change(current);
    });
    groupsColumn->addWidget(tv1);

    Label2 =
        named(new QLabel(QStringLiteral("当前版本号：") + kProgramVersion, this), QStringLiteral("Label2"));
    loginuser = named(new QLabel(QStringLiteral("-"), this), QStringLiteral("loginuser"));
    auto* account = new QHBoxLayout;
    account->addWidget(new QLabel(QStringLiteral("账号："), this));
    account->addWidget(loginuser);
    account->addStretch();

    auto* password = new QGroupBox(kChangePassword, this);
    auto* form = new QGridLayout(password);
    auto secret = [password](const QString& name) {
        auto* edit = named(new QLineEdit(password), name);
        edit->setMaxLength(50);
        maskWithAsterisks(edit);
        return edit;
    };
    oldpwd = secret(QStringLiteral("oldpwd"));
    newpwd = secret(QStringLiteral("newpwd"));
    form->addWidget(new QLabel(QStringLiteral("老密码"), password), 0, 0);
    form->addWidget(oldpwd, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("新密码"), password), 1, 0);
    form->addWidget(newpwd, 1, 1);
    Label16 =
        named(new QLabel(QStringLiteral("温馨提示：建议6-12位密码"), password), QStringLiteral("Label16"));
    form->addWidget(Label16, 2, 1);
    LbSpeedButton1 = named(new QPushButton(kChangePassword, password), QStringLiteral("LbSpeedButton1"));
    LbSpeedButton1->setAutoDefault(false);
    connect(LbSpeedButton1, &QPushButton::clicked, this, &TForm7::LbSpeedButton1Click);
    form->addWidget(LbSpeedButton1, 3, 1, Qt::AlignLeft);

    auto* details = new QVBoxLayout;
    details->addWidget(Label2);
    details->addLayout(account);
    details->addWidget(password);
    details->addStretch();
    auto* row = new QHBoxLayout(this);
    row->addWidget(groups, 1);
    row->addLayout(details, 2);
}

void TForm7::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TForm7::FormShow() {
    tv1->expandAll();
    // Read again on every show, so a change of login appears the next time the screen opens.
    loginuser->setText(services_.account->get().uid.trimmed());
}

void TForm7::tv1Change(QTreeWidgetItem* current) {
    if (!current)
        return;
    // An unreachable service reads as an empty reply here, so the balance message shows an empty
    // balance rather than an error.
    const QString entry = current->text(0);
    if (entry == kBalance)
        runOrReport(kLogInAgain, [this] { showBalance(); });
    else if (entry == kUpgrade)
        runOrReport(kLogInAgain, [this] { LaunchUpdater(services_.programFolder, *services_.shell); });
    else if (entry == kCopyDatabase)
        runOrReport(kCopyFailed, [this] { copyDatabaseToChosenFile(); });
}

// Only exceptions derived from std::exception are caught; anything else thrown by the action
// propagates.
void TForm7::runOrReport(const QString& failure, const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception&) {
        services_.messages->showMessage(this, failure);
    }
}

void TForm7::showBalance() {
    // The callback runs after fetch has returned, outside the outer runOrReport, so it needs its
    // own wrapper.
    auto report = [this](const QString& reply) {
        runOrReport(kLogInAgain, [this, reply] {
            services_.messages->showMessage(
                this, QStringLiteral("您的余额是:") + excerpt(reply) + QStringLiteral(" 元"));
        });
    };
    exchange_->fetch(accountQuery(services_, QStringLiteral("/webservice/public/remoney.asp"))
                         .add(QStringLiteral("proid"), QStringLiteral("1")),
                     services_.addresses.ca,
                     report);
}

// A team's database can take long to copy: the copy runs on the workers, the window waiting as
// it does for an exchange.
void TForm7::copyDatabaseToChosenFile() {
    // An empty path means the dialog was cancelled, and nothing is copied.
    const QString target = services_.fileDialogs->saveFile(this, FileDialogRequest{});
    if (target.isEmpty())
        return;
    exchange_->run(
        [source = services_.database->location(), target] {
            return resultOrError<Error>([&] {
                copyDatabase(source, target);
                return target;
            });
        },
        [this](const std::variant<QString, Error>& copied) {
            // Only the QString alternative counts as success; any Error shows the same failure
            // message, with no detail.
            const auto* target = std::get_if<QString>(&copied);
            services_.messages->showMessage(
                this, target ? QStringLiteral("已成功备份至：") + *target : kCopyFailed);
        });
}

void TForm7::LbSpeedButton1Click() {
    runOrReport(kPasswordNotChanged, [this] { changePassword(); });
}

void TForm7::changePassword() {
    MessageBoxes& messages = *services_.messages;
    const QString caption = QStringLiteral("提示");
    const QString next = newpwd->text().trimmed();
    // The weak-password check comes before the old-password check, so a weak new password is
    // reported even when the old one is wrong.
    if (isWeakPassword(next)) {
        messages.showMessage(this, QStringLiteral("密码太简单！建议字母+数字。"));
        newpwd->setFocus();
        return;
    }
    const AccountFields account = services_.account->get();
    // The old password is checked locally against the stored account, both sides trimmed, before
    // anything is sent; an empty new password is refused here as well.
    if (oldpwd->text().trimmed() != account.pwd.trimmed() || next.isEmpty()) {
        messages.inform(
            this, caption, QStringLiteral("密码更改不成功！原因是：老密码不正确 或 新密码为空。!"));
        return;
    }
    // An unreachable service gives an empty reply, which is "其它参数错误！" like any other refusal.
    auto report = [this, caption](const QString& reply) {
        runOrReport(kPasswordNotChanged, [this, caption, reply] {
            services_.messages->inform(this,
                                       caption,
                                       reply == codes::kSuccess ? QStringLiteral("密码更改成功,请重新登录 !")
                                                                : QStringLiteral("其它参数错误！"));
        });
    };
    // The trimmed new password is sent as "newpwd", added to the account query, to the ca address.
    exchange_->fetch(accountQuery(services_, QStringLiteral("/webservice/public/editpwd.asp"))
                         .add(QStringLiteral("newpwd"), next),
                     services_.addresses.ca,
                     report);
}

} // namespace parlumo
