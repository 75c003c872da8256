// The MMS screen's send: the checks, the call to the service off the window's thread, and what
// an accepted task changes.
#include "core/account_state.h"
#include "core/service_call.h"
#include "core/services.h"
#include "database/database.h"
#include "memo/number_memo_edit.h"
#include "mms/mms_screen.h"
#include "numbers/number_list.h"
#include "sending/forbidden_word_check.h"
#include "sending/number_memo.h"
#include "sending/send_check.h"
#include "service/http.h"
#include "service/replies.h"
#include "toolkit/message_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace parlumo {

// Turns the MMS screen's fields into a send, carries it to the service and handles the answer. A
// click runs the screen's checks (preparedSend, which reports through refuse), then the
// forbidden-word check, then the number-list confirmation. After that, startSend runs the SOAP
// call through call_ with copies of all it needs. The answer is handled by sendAnswered or
// sendFailed, and a task number goes to acceptTask, which lowers the balance and records the task.
// sending_ and numbersRead_ hold the send from its start until its answer, and the send button
// stays disabled until a refusal, a result code, a failure or the record's outcome enables it
// again.
MmsDraft TForm14::draft() const {
    const AccountFields account = services_.account->get();
    MmsDraft d;
    d.numbersText = mob->toPlainText();
    d.numberCount = hm->text().toInt();
    d.title = mmstitle->text();
    d.text = mmstxt->toPlainText();
    d.textLength = zf->text().toInt();
    d.textLimit = max_txt->text().toInt();
    d.mode = RadioButton1->isChecked() ? MmsMode::Picture : MmsMode::Text;
    d.picturePath = edtmmfile->text();
    d.balance = account.money;
    d.unitPrice = account.cdj;
    return d;
}

void TForm14::LbSpeedButton3Click() {
    // A click while a call is running is ignored, so one send cannot be started twice.
    if (call_->running())
        return;
    std::optional<MmsSend> send = preparedSend();
    if (!send || !forbiddenWords_->passes())
        return;
    // The numbers are checked last, right before the send; a cleaned list is prepared again.
    checks_->confirm(
        [text = mob->toPlainText(), count = hm->text().toLongLong(), price = services_.account->get().cdj] {
            // The check works on copies of the text, count and price taken at the click, so it
            // reads no widget later.
            return wholeListCheck(
                splitNumberList(joinMemo(text, kTrimmedSenderJoin)), count, isMobileNumber, price);
        },
        [this, send](NumbersAnswer answer) mutable {
            if (answer == NumbersAnswer::Cancel)
                return;
            // The send captured at the click carries the old numbers and cost, so it is built
            // again from the widgets; a refusal at this point ends the send.
            if (answer == NumbersAnswer::SendCleaned) {
                send = preparedSend();
                if (!send)
                    return;
            }
            startSend(*send);
        });
}

void TForm14::startSend(const MmsSend& send) {
    LbSpeedButton3->setEnabled(false);
    // sending_ is what acceptTask bills and records; numbersRead_ lets the success path tell
    // whether the box changed while the call ran.
    sending_ = send;
    numbersRead_ = mob->toPlainText();
    const AccountFields account = services_.account->get();
    // The worker gets its own copies of the address, credentials and send, so it reads no widget
    // or account state off the window's thread.
    call_->start([endpoint = account.service_url,
                  caFile = services_.addresses.ca,
                  uid = account.uid.trimmed(),
                  pwd = account.pwd.trimmed(),
                  send = sending_](const SoapCallControl& control) {
        return soapClientFor(endpoint, caFile, control)
            .SendMMS(
                uid, pwd, send.mobno.trimmed(), send.title, send.content, send.picture, send.pictureName);
    });
}

// The screen's own checks on what it would send; a refusal is shown and nothing is returned.
std::optional<MmsSend> TForm14::preparedSend() {
    std::variant<MmsRefusal, MmsSend> prepared;
    try {
        // prepareMmsSend raises Error when the picture cannot be read or an amount is not a
        // number; that reason is shown as it stands.
        prepared = prepareMmsSend(draft());
    } catch (const Error& error) {
        services_.messages->showMessage(this, error.reason());
        return std::nullopt;
    }
    if (const auto* refusal = std::get_if<MmsRefusal>(&prepared)) {
        refuse(*refusal);
        return std::nullopt;
    }
    return std::get<MmsSend>(prepared);
}

void TForm14::refuse(const MmsRefusal& refusal) {
    inform(refusal.message);
    switch (refusal.focus) {
    case MmsField::Numbers:
        mob->setFocus();
        break;
    case MmsField::Title:
        mmstitle->setFocus();
        break;
    case MmsField::Text:
        mmstxt->setFocus();
        break;
    case MmsField::PictureFile:
        edtmmfile->setFocus();
        break;
    case MmsField::None:
        break;
    }
    // The button is enabled again in every case, including a refusal that names no field, such as
    // the balance refusal.
    LbSpeedButton3->setEnabled(true);
}

void TForm14::sendAnswered(const QString& reply) {
    // A reply is either one of the service's result codes or, failing that, the number of the
    // accepted task.
    if (isResultCode(reply)) {
        const QString message = mmsResultMessage(reply);
        // A code with no message in the table enables the button again without showing anything.
        if (!message.isEmpty())
            inform(message);
        LbSpeedButton3->setEnabled(true);
    } else {
        acceptTask(reply.trimmed());
    }
}

void TForm14::sendFailed(const QString&) {
    // The failure's own text is not shown; the user sees a fixed local error plus any certificate
    // problem the call reported.
    services_.messages->showMessage(
        this, withCertificateProblem(QStringLiteral("本地错误"), call_->certificateProblem()));
    LbSpeedButton3->setEnabled(true);
}

void TForm14::acceptTask(const QString& taskNumber) {
    // The service has taken the task and billed it: the balance drops whatever happens to the record.
    lowerBalance();
    // The send stays held until its record is written, so that the numbers are not sent again.
    recordAcceptedTask(
        *services_.workers,
        this,
        *services_.database,
        taskNumber,
        [task = mmsTaskRecord(services_.account->get().uid, taskNumber, sending_, services_.operatorName)](
            Database& database) { MediaTaskLists(database).add(task); },
        [this](const QString& refusal) {
            LbSpeedButton3->setEnabled(true);
            if (!refusal.isEmpty()) {
                inform(refusal);
                return;
            }
            inform(QStringLiteral("彩信的提交成功！手机收到仍需要一段时间,请您耐心等侯！"));
            // Numbers typed or added while the call ran are kept.
            if (mob->toPlainText() == numbersRead_)
                numbers_->clear();
        });
}

void TForm14::lowerBalance() {
    AccountFields lowered;
    services_.account->change([this, &lowered](AccountFields& a) {
        // A stored balance that does not parse is left as it is but is still emitted. For example,
        // a balance of 100 with a cost of 3 becomes 97.
        if (const std::optional<Decimal> money = Decimal::parse(a.money.trimmed()))
            a.money = (*money - sending_.cost).toString();
        // The copy is taken inside change, so the signal carries the fields exactly as they were
        // just set.
        lowered = a;
    });
    Q_EMIT accountChanged(lowered);
}

void TForm14::inform(const QString& text) {
    services_.messages->inform(this, QStringLiteral("提示"), text, MessageIcon::Information);
}

} // namespace parlumo
