/*
 * Turns the service's login replies into messages and account fields. readHttpLogin splits a "|"
 * record and either maps a non-success result code to a message through the refusal tables or
 * hands the fields to applyHttpLogin. The SOAP and balance-refresh paths get records their callers
 * split. moneyAt and priceAt throw FieldError for a bad figure. The HTTP and refresh paths read
 * each figure inside its own account change, while applySoapLogin reads them all before its single
 * change.
 */
#include "login/login_reply.h"

#include "core/account_state.h"
#include "database/conditions.h"
#include "service/replies.h"
#include "text/decimal.h"
#include "text/excerpt.h"
#include "text/split_fields.h"

#include <algorithm>

namespace parlumo {

namespace {

// kWrongPassword and kNoUser give the same text, so the message does not tell which of the two
// failed.
constexpr CodeMessage kHttpLoginRefusals[] = {
    {codes::kBadParameters, u"用户名和密码不能为空！"},
    {codes::kWrongPassword, u"账号或密码错误！"},
    {codes::kNoUser, u"账号或密码错误！"},
    {codes::kMaintenance, u"系统维护中请稍侯登录！"},
};

// kNoUser has no entry here, so soapLoginRefusal gives an empty text for it and the SOAP login
// shows nothing.
constexpr CodeMessage kSoapLoginRefusals[] = {
    {codes::kBadParameters, u"用户名和密码不能为空！"},
    {codes::kWrongPassword, u"账号或密码错误！"},
    {codes::kMaintenance, u"系统维护中请稍侯登录！"},
};

// Field 4 holds the characters per SMS; an empty field gives "60".
QString charsPerSms(const QStringList& fields) {
    const QString field = fieldAt(fields, 4);
    return field.isEmpty() ? QStringLiteral("60") : field;
}

FieldError notAnAmount(const QString& field) {
    return FieldError(QStringLiteral("not an amount: %1").arg(excerpt(field)));
}

// A balance or price is a decimal number of at most kMaxMoneyChars characters; anything else
// makes the reply malformed, like a missing field.
const QString& moneyAt(const QStringList& fields, qsizetype index) {
    const QString& field = fieldAt(fields, index);
    // The length test comes before the parse, so an overlong field is refused without being
    // parsed: "000000.00" passes, a 33-character number does not.
    if (field.size() > kMaxMoneyChars || !Decimal::parse(field))
        throw notAnAmount(field);
    return field;
}

// A price comes without its leading zero (".1") and without a sign.
QString priceAt(const QStringList& fields, qsizetype index) {
    const QString& field = moneyAt(fields, index);
    // moneyAt accepts a signed decimal, so the sign is refused here; otherwise "-.1" would become
    // "0-.1". A valid ".1" becomes "0.1".
    if (field.startsWith(QLatin1Char('-')) || field.startsWith(QLatin1Char('+')))
        throw notAnAmount(field);
    return QLatin1Char('0') + field;
}

} // namespace

bool holdsControlCharacter(const QString& credential) {
    return std::any_of(
        credential.begin(), credential.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QueryUrl httpLoginUrl(const QString& host, const QString& uid, const QString& pwd) {
    return QueryUrl(host, QStringLiteral("/webservice/public/softlogin.asp"))
        .add(QStringLiteral("uid"), uid)
        .add(QStringLiteral("pwd"), pwd)
        .add(QStringLiteral("proid"), QStringLiteral("1"));
}

QString readHttpLogin(const QString& reply, AccountState& account, const QString& uid, const QString& pwd) {
    const QStringList fields = splitRecord(reply, QLatin1Char('|'));
    const QString code = fieldAt(fields, 0);
    // The null QString() returned below, not an empty one, is what marks success; finishHttpLogin
    // tests isNull.
    if (code != codes::kSuccess)
        return httpLoginRefusal(code);
    applyHttpLogin(fields, account, uid, pwd);
    return QString();
}

QString httpConnectionMessage() {
    return QStringLiteral("请检查您的电脑是否正常连上Internet，请稍侯重试!\r\n  或者dns改为8.8.8.8 再试。");
}

QString httpLoginRefusal(const QString& code) {
    if (const std::optional<QString> message = messageForCode(kHttpLoginRefusals, code))
        return *message;
    // An unknown code falls back to a generic message followed by the code passed through excerpt.
    return QStringLiteral("登录失败：请联系软件厂商。错误码：") + excerpt(code);
}

QString soapLoginRefusal(const QString& code) {
    return messageForCode(kSoapLoginRefusals, code).value_or(QString());
}

void applyHttpLogin(const QStringList& fields,
                    AccountState& account,
                    const QString& uid,
                    const QString& pwd) {
    // The figures are read one change at a time. A bad price at index 5 is found after money, dj
    // and MaxSmsChars have had their changes.
    const QString maxChars = charsPerSms(fields);
    account.change([&](AccountFields& a) { a.money = moneyAt(fields, 2); });
    account.change([&](AccountFields& a) { a.dj = priceAt(fields, 3); });
    account.change([&](AccountFields& a) { a.MaxSmsChars = maxChars; });
    account.change([&](AccountFields& a) { a.vdj = priceAt(fields, 5); });
    account.change([&](AccountFields& a) { a.fdj = priceAt(fields, 6); });
    account.change([&](AccountFields& a) { a.service_url = fieldAt(fields, 7); });
    account.change([&](AccountFields& a) { a.cdj = priceAt(fields, 8); });
    // Only the exact text "true", after trimming, grants the schedule right; "True" or "1" do not.
    account.change(
        [&](AccountFields& a) { a.CanSchedule = fieldAt(fields, 9).trimmed() == QLatin1String("true"); });
    // The identifier and password come last, so they are written only when every figure before
    // them was read without a throw.
    account.change([&](AccountFields& a) {
        a.uid = uid;
        a.pwd = pwd;
    });
}

void applySoapLogin(const QStringList& fields,
                    AccountState& account,
                    const QString& uid,
                    const QString& pwd) {
    // Read whole before anything changes: a malformed reply leaves the account as it was.
    const QString maxChars = charsPerSms(fields);
    const QString money = moneyAt(fields, 2);
    // The SMS price goes through moneyAt, not priceAt. It keeps any sign and gets no leading zero,
    // as sent.
    const QString dj = moneyAt(fields, 3);
    account.change([&](AccountFields& a) {
        a.uid = uid;
        a.pwd = pwd;
        a.money = money;
        a.dj = dj;
        a.MaxSmsChars = maxChars;
    });
}

void applyBalanceRefresh(const QStringList& fields, AccountState& account, const QString& uid) {
    // Unlike applyHttpLogin, the identifier is changed first, before any figure is checked.
    account.change([&](AccountFields& a) { a.uid = uid; });
    account.change([&](AccountFields& a) { a.money = moneyAt(fields, 2); });
    account.change([&](AccountFields& a) { a.dj = priceAt(fields, 3); });
    account.change([&](AccountFields& a) { a.vdj = priceAt(fields, 5); });
    account.change([&](AccountFields& a) { a.fdj = priceAt(fields, 6); });
    account.change([&](AccountFields& a) { a.service_url = fieldAt(fields, 7); });
    account.change([&](AccountFields& a) { a.cdj = priceAt(fields, 8); });
}

void applyGuestLogin(AccountState& account, bool httpWay) {
    account.change([httpWay](AccountFields& a) {
        a.uid = kGuestAccount;
        a.money = QStringLiteral("0");
        a.dj = QStringLiteral("0.1");
        // Only the HTTP way sets the MMS price; the SOAP way leaves cdj as it was.
        if (httpWay)
            a.cdj = QStringLiteral("0.3");
    });
}

// For "a\r\nb\r\n": trimmed to "a\r\nb", line feeds removed to "a\rb", carriage returns replaced
// to give "a,b".
QString restoredLastText(const QString& lasttxt) {
    QString text = lasttxt.trimmed();
    text.remove(QLatin1Char('\n'));
    text.replace(QLatin1Char('\r'), QLatin1Char(','));
    return text;
}

} // namespace parlumo
