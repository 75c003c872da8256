// The send of a fax: the checks, the file, the call off the window's thread, and the reply.
#include "fax/fax_screen.h"

#include "core/account_state.h"
#include "core/service_call.h"
#include "core/services.h"
#include "database/database.h"
#include "fax/fax_send_rules.h"
#include "memo/number_memo_edit.h"
#include "numbers/file_bytes.h"
#include "records/media_task_lists.h"
#include "sending/number_memo.h"
#include "sending/send_check.h"
#include "service/http.h"
#include "service/replies.h"
#include "text/decimal.h"
#include "text/trim_controls.h"
#include "toolkit/message_box.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace parlumo {

void Tf_fax::inform(const QString& text) {
    services_.messages->inform(this, QStringLiteral("提示"), text);
}

// The screen's own checks on what it would send; a refusal is shown.
bool Tf_fax::sendAllowed() {
    const AccountFields account = services_.account->get();
    const std::optional<FaxSendRefusal> refusal = checkFaxSend(
        {faxno->toPlainText(), hm->text().toInt(), Edit4->text(), account.money, select_faxfile->text()});
    if (!refusal)
        return true;
    inform(refusal->message);
    if (refusal->focus == faxno->objectName())
        faxno->setFocus();
    else if (refusal->focus == select_faxfile->objectName())
        select_faxfile->setFocus();
    return false;
}

void Tf_fax::LbSpeedButton3Click() {
    if (!sendAllowed())
        return;
    // The numbers are checked last, right before the send; a cleaned list is checked again.
    checks_->confirm(
        [text = faxno->toPlainText(), count = hm->text().toLongLong(), price = services_.account->get().fdj] {
            return wholeListCheck(faxNumberLines(text), count, isFaxNumber, price);
        },
        [this](NumbersAnswer answer) {
            if (answer == NumbersAnswer::Cancel || (answer == NumbersAnswer::SendCleaned && !sendAllowed()))
                return;
            sendChecked();
        });
}

void Tf_fax::sendChecked() {
    // The controls stay editable while the fax goes out: the reply is applied to what was sent.
    Sending sending;
    sending.numbersText = faxno->toPlainText();
    sending.numberString = faxNumberString(sending.numbersText);
    sending.count = hm->text();
    sending.cost = Edit4->text();
    sending.linkman = men->text();
    sending.subject = subjects->text();
    sending.faxfile = filename->text();

    services_.messages->showMessage(this, QStringLiteral("点[确定]开始发送。发送过程中请勿退出。"));
    LbSpeedButton3->setEnabled(false);
    QByteArray document;
    try {
        document = readFileBytes(select_faxfile->text());
    } catch (const Error& error) {
        services_.messages->showMessage(this, error.reason());
        LbSpeedButton3->setEnabled(true);
        return;
    }
    startSend(sending, document);
}

void Tf_fax::startSend(const Sending& sending, const QByteArray& document) {
    sending_ = sending;
    const AccountFields account = services_.account->get();
    call_->start([endpoint = trimControls(account.service_url),
                  caFile = services_.addresses.ca,
                  uid = account.uid,
                  pwd = trimControls(account.pwd),
                  numbers = sending.numberString,
                  linkman = sending.linkman,
                  title = sending.subject,
                  document,
                  name = sending.faxfile](const SoapCallControl& control) {
        return soapClientFor(endpoint, caFile, control)
            .SendFax(uid, pwd, numbers, linkman, title, document, name);
    });
}

void Tf_fax::sendAnswered(const QString& reply) {
    if (isResultCode(reply)) {
        LbSpeedButton3->setEnabled(true);
        if (const std::optional<QString> message = faxResultMessage(reply))
            inform(*message);
        return;
    }
    const QString snum = trimControls(reply);
    const AccountFields account = services_.account->get();
    // The send stays held until its record is written, so that the numbers are not sent again.
    recordAcceptedTask(
        *services_.workers,
        this,
        *services_.database,
        snum,
        [task = FaxTask{account.uid,
                        snum,
                        sending_.count,
                        sending_.numberString,
                        sending_.linkman,
                        sending_.subject,
                        sending_.faxfile,
                        services_.operatorName}](Database& database) { MediaTaskLists(database).add(task); },
        [this](const QString& refusal) {
            LbSpeedButton3->setEnabled(true);
            // The service took the task and charged for it: the balance says so either way; the
            // numbers stay when the record is missing.
            if (!refusal.isEmpty()) {
                lowerBalance(sending_.cost);
                inform(refusal);
                return;
            }
            // Numbers typed or added while the fax went out are kept.
            if (faxno->toPlainText() == sending_.numbersText)
                numbers_->clear();
            lowerBalance(sending_.cost);
            inform(QStringLiteral("传真发送成功！详细请查看 [传真记录]"));
        });
}

void Tf_fax::sendFailed() {
    LbSpeedButton3->setEnabled(true);
    inform(withCertificateProblem(QStringLiteral("未知错误！"), call_->certificateProblem()));
}

void Tf_fax::lowerBalance(const QString& cost) {
    const std::optional<Decimal> spent = Decimal::parse(cost);
    if (!spent)
        return;
    services_.account->change([&spent](AccountFields& fields) {
        if (const std::optional<Decimal> balance = Decimal::parse(fields.money))
            fields.money = (*balance - *spent).toString();
    });
    Q_EMIT accountChanged(services_.account->get());
}

} // namespace parlumo
