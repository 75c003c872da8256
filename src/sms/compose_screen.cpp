/*
 * Drives the send-SMS screen: it keeps the message counts current as the text changes, lays out
 * the schedule row, fetches news and runs sends. A send goes from btsendClick through an optional
 * long-message question to SendCheck::confirm. The check runs a request built by checkRequest,
 * which captures values on the UI thread for the check's worker. Then startJob builds a
 * SendsmsThread from jobInputs and wires its signals to the log, progress bar and buttons. The
 * build methods must create every widget before the number memo, send check and forbidden-word
 * check are made on them and connectHandlers wires them.
 */
#include "sms/compose_screen.h"

#include "core/account_state.h"
#include "core/program_file.h"
#include "core/services.h"
#include "database/database.h"
#include "memo/number_memo_edit.h"
#include "numbers/keyword_file.h"
#include "sending/forbidden_word_check.h"
#include "sending/number_memo.h"
#include "sending/send_check.h"
#include "sms/logging.h"
#include "sms/merge_fields.h"
#include "sms/message_rules.h"
#include "sms/news_fetch.h"
#include "sms/recent_sends.h"
#include "sms/send_groups.h"
#include "sms/send_job.h"
#include "text/ignored_error.h"
#include "toolkit/message_box.h"
#include "toolkit/screen_setup.h"
#include "toolkit/shell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace parlumo {

TForm3::TForm3(Services& services, QWidget* parent) : QWidget(parent), services_(services) {
    nameScreen(this, QStringLiteral("TForm3"), QStringLiteral("发送短信"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(12);
    grid->addWidget(buildContent(), 0, 0);
    grid->addWidget(buildNumbers(), 1, 0);
    auto* side = new QVBoxLayout;
    side->addWidget(buildAccount());
    side->addWidget(buildNews(), 1);
    grid->addLayout(side, 0, 1, 2, 1);
    btsend = primaryButton(QStringLiteral("btsend"), QStringLiteral("(&G)发送短信"), this);
    btsend->setMinimumHeight(36);
    grid->addWidget(btsend, 2, 0);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setRowStretch(1, 1);
    // FormResize, reached from here, needs scheduleRow_ and the schedule widgets, so this call
    // must follow buildContent.
    setScheduleVisible(false);

    NumberMemoConfig memo;
    memo.count = CountRule::Items;
    memo.entry = EntryRule::MobileOrAreaCode;
    // The memo counts items and accepts mobile numbers or area-code numbers typed into inmob. It
    // keeps the count in hm, which jobInputs and checkRequest read back.
    numbers_ = new NumberMemo(this, mob, hm, inmob, memo, services_);
    checks_ = new SendCheck(this, services_, *numbers_);
    forbiddenWords_ = new ForbiddenWordCheck(this, txt, services_);
    connectHandlers();
}

void TForm3::connectHandlers() {
    connect(LbSpeedButton1, &QPushButton::clicked, this, &TForm3::addressBookRequested);
    connect(LbSpeedButton3, &QPushButton::clicked, this, [this] {
        Q_EMIT spreadsheetImportRequested(QStringLiteral("form3"));
    });
    numbers_->connectButtons({.deleteLine = LbSpeedButton6,
                              .clear = LbSpeedButton7,
                              .removeDuplicates = LbSpeedButton5,
                              .loadTextFile = LbSpeedButton2,
                              .exportNumbers = LbSpeedButton8});
    connect(btfdy, &QPushButton::clicked, this, &TForm3::phrasesRequested);
    connect(btsend, &QPushButton::clicked, this, &TForm3::btsendClick);
    connect(LbSpeedButton4, &QPushButton::clicked, this, &TForm3::LbSpeedButton4Click);
    connect(resendFailed, &QPushButton::clicked, this, &TForm3::resendFailedClick);
    // QLabel has no click signal, so these labels' mouse releases are caught in eventFilter.
    // Label26's filter is installed in buildAccount, and scheduleRow_'s in buildContent.
    for (QLabel* label : {StaticText1, Label16, Label14})
        label->installEventFilter(this);
    Panel2->installEventFilter(this);
}

void TForm3::showAccount(const AccountFields& account) {
    uid->setText(account.uid);
    money->setText(account.money);
    dj->setText(account.dj);
    fdj->setText(account.fdj);
    vdj->setText(account.vdj);
    cdj->setText(account.cdj);
}

void TForm3::setScheduleVisible(bool visible) {
    for (QWidget* w : {static_cast<QWidget*>(chk1),
                       static_cast<QWidget*>(t_date),
                       static_cast<QWidget*>(t_hh),
                       static_cast<QWidget*>(t_mm),
                       static_cast<QWidget*>(Label19),
                       static_cast<QWidget*>(Label22)})
        w->setVisible(visible);
    FormResize();
}

void TForm3::txtChange() {
    const QString text = txt->toPlainText();
    const QString cleaned = cleanMessageText(text);
    if (cleaned != text) {
        const int caret =
            cleanedCaretPosition(text, txt->textCursor().position(), static_cast<int>(cleaned.size()));
        // Without the blocker, setPlainText would emit textChanged and re-enter txtChange.
        // cleanedCaretPosition maps the old caret into the cleaned text, so the caret does not
        // jump to the start.
        const QSignalBlocker quiet(txt);
        txt->setPlainText(cleaned);
        QTextCursor cursor = txt->textCursor();
        cursor.setPosition(caret);
        txt->setTextCursor(cursor);
    }
    const int length = static_cast<int>(cleaned.size());
    zf->setText(QString::number(length));
    const int n = charsPerSms(services_.account->get().MaxSmsChars);
    const int size = billingSize(n, length);
    maxsmstxt->setText(QString::number(size));
    // Label15's caption changes only when the billing size equals the per-SMS limit. A null
    // caption leaves the label as it stands.
    if (size == n) {
        const QString caption = billingCaption(n);
        if (!caption.isNull())
            Label15->setText(caption);
    }
    sendno->setText(QString::number(partsPerNumber(length, size)));
}

void TForm3::chk1Click() {
    const bool ticked = chk1->isChecked();
    if (ticked) {
        t_date->setDate(QDate::currentDate());
        // t_mm is empty until the first tick, and clearing first keeps later ticks from adding
        // 00–59 again. Ticking also resets the schedule to today at 12:00.
        t_mm->clear();
        for (int minute = 0; minute < 60; ++minute)
            t_mm->addItem(QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0')));
        t_mm->setCurrentText(QStringLiteral("00"));
        t_hh->setCurrentText(QStringLiteral("12"));
    }
    t_date->setEnabled(ticked);
    t_hh->setEnabled(ticked);
    t_mm->setEnabled(ticked);
}

void TForm3::Label26Click() {
    Q_EMIT balanceRefreshRequested();
}

void TForm3::setMessageText(const QString& text) {
    txt->setPlainText(text);
}

QString TForm3::messageText() const {
    return txt->toPlainText();
}

void TForm3::appendNumbers(const QStringList& numbers) {
    numbers_->appendNumbers(numbers);
}

// The schedule row's controls side by side from x = 30 (the phrase button there alone when the
// schedule is hidden), the texts as wide as they are; where the row is too narrow, the next
// control starts a further line.
void TForm3::FormResize() {
    // Worked example with a 400-pixel row and the schedule shown: chk1 sits at 30, t_date at 126,
    // t_hh at 242, Label19 at 304 and t_mm at 328. Label22 would start at 390, so unless it is
    // under 10 pixels wide it wraps to x = 30, top = 32. The row's minimum height then becomes 32
    // − 2 + 30 = 60.
    const int left = 30;
    const int h = 26;
    const int lineHeight = 30;
    int x = left;
    int top = 2;
    auto place = [&](QWidget* w, int width, int gapAfter) {
        // The x > left test keeps a control that is wider than the row on its own line instead of
        // pushing it to yet another line.
        if (x > left && x + width > scheduleRow_->width()) {
            x = left;
            top += lineHeight;
        }
        w->setGeometry(x, top, width, h);
        x += width + gapAfter;
    };
    if (!chk1->isHidden()) {
        place(chk1, 90, 6);
        place(t_date, 110, 6);
        place(t_hh, 56, 6);
        place(Label19, 18, 6);
        place(t_mm, 56, 6);
        place(Label22, Label22->sizeHint().width(), 6);
    }
    place(btfdy, 90, 10);
    place(StaticText1, StaticText1->sizeHint().width(), 0);
    scheduleRow_->setMinimumHeight(top - 2 + lineHeight);
}

void TForm3::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void TForm3::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

// Each show clears the news memo and starts a fresh fetch, so the news is reloaded, not appended
// twice.
void TForm3::FormShow() {
    info->clear();
    startNewsFetch();
}

void TForm3::Label16Click() {
    info->clear();
    startNewsFetch();
}

void TForm3::Label14Click() {
    services_.database->close();
}

// Each call makes a new job parented to the screen. Its text is appended to info as it arrives,
// and the job is deleted once it finishes.
void TForm3::startNewsFetch() {
    auto* fetch = new Job<load_http_new_Thread>(*services_.workers,
                                                services_.addresses.host + QStringLiteral("/softnews.htm"),
                                                services_.addresses.ca,
                                                newsDelay,
                                                this);
    connect(fetch, &load_http_new_Thread::fetched, this, [this](const QString& text) {
        info->appendPlainText(text);
    });
    connect(fetch, &load_http_new_Thread::finished, fetch, &QObject::deleteLater);
    fetch->start();
}

void TForm3::addLine(const QString& line) {
    sendlog->appendPlainText(line);
}

// The counts come from the read-only figures that txtChange and the number memo keep current. The
// time is set only when chk1 is ticked; otherwise it keeps its default, which is taken as an
// immediate send.
SendJobInputs TForm3::jobInputs() const {
    SendJobInputs inputs;
    inputs.numbersText = mob->toPlainText();
    inputs.content = txt->toPlainText();
    inputs.total = hm->text().toInt();
    inputs.parts = sendno->text().toInt();
    inputs.billingSize = maxsmstxt->text().toInt();
    if (chk1->isChecked())
        inputs.time =
            scheduledTime(t_date->date(), QTime(t_hh->currentText().toInt(), t_mm->currentText().toInt()));
    inputs.gatewayUrl = gatewayUrl(services_.addresses.host);
    inputs.caFile = services_.addresses.ca;
    inputs.pause = batchPause;
    inputs.forbiddenWords = forbiddenWords_->words();
    inputs.operatorName = services_.operatorName;
    return inputs;
}

namespace {

// A text with merge fields is billed per merged text: the summary always shows how many texts the
// numbers as they stand make, and their cost, as the job's plan found them (the plan priced them
// when it checked the balance). Runs on the check's worker.
void addMergeNote(SendCheckRequest& check,
                  const SendJobInputs& inputs,
                  const AccountFields& account,
                  const SendSummary& summary) {
    if (!holdsMergeField(inputs.content))
        return;
    // Numbers × parts does not give the price when each merged text differs, so the per-count
    // pricing that checkRequest set is dropped. The plan's billed count stands in its place in the
    // notes.
    check.cost = nullptr;
    check.notesCallForSummary = true;
    check.notes << QStringLiteral("  · 合并字段：按原样发送生成 %1 条不同内容，计费 %2 条短信，费用 %3 元")
                       .arg(summary.texts)
                       .arg(summary.billed)
                       .arg(costOf(account, summary.billed).toString());
    // The note on numbers missing from the address book is added only when at least one is
    // missing.
    if (summary.outsideBook > 0)
        check.notes << QStringLiteral("  · 其中 %1 个号码不在名片夹里，它们收到的内容里字段为空")
                           .arg(summary.outsideBook);
}

} // namespace

// The check before sending, on the numbers as the job will read them, billed at the text's parts.
SendCheck::Request TForm3::checkRequest() const {
    // The request runs on the check's worker, so every widget and service value is read here, on
    // the UI thread, and captured by value. `now` is fixed when the request is built.
    return [inputs = jobInputs(),
            balanceCount = hm->text().toLongLong(),
            parts = sendno->text().toLongLong(),
            account = services_.account->get(),
            database = services_.database,
            unsaved = services_.unsaved,
            now = services_.clock->now()] {
        SendCheckRequest check;
        SendPlan plan;
        try {
            plan = planSend(inputs, account, *database);
        } catch (const Error& error) {
            // The job meets the same error and ends on it.
            ignoreError(smsLog(), "planning the send for the check before sending", error);
            check.sendRefuses = true;
            return check;
        }
        // A refused plan ends the check with only sendRefuses set, like a planning error. The job
        // then shows its own refusal.
        if (plan.refused()) {
            check.sendRefuses = true;
            return check;
        }
        check.items = sendNumberList(inputs.numbersText);
        check.balanceCount = balanceCount;
        check.rule = NumberCheckRule{smsBatchTakes, isMobileNumber};
        check.sentRecently = recentlySentNumbers(*database, unsaved, account.uid, plan.groups, now);
        // Example: 100 numbers with a text of 2 parts are priced as 200 messages. A pricing error
        // gives a null string instead of raising on the worker.
        check.cost = [account, parts](long long numbers) {
            try {
                return costOf(account, numbers * parts).toString();
            } catch (const Error& error) {
                ignoreError(smsLog(), "pricing the numbers for the check before sending", error);
                return QString();
            }
        };
        // The merge note comes last so that it can clear the cost set just above.
        addMergeNote(check, inputs, account, plan.summary);
        return check;
    };
}

void TForm3::btsendClick() {
    const int length = zf->text().toInt();
    const int n = charsPerSms(services_.account->get().MaxSmsChars);
    // Example: with 70 characters per SMS, a 120-character text asks first, and any answer but Ok
    // stops the send.
    if (length > n) {
        if (services_.messages->ask(
                this,
                QStringLiteral("长短信提醒"),
                longMessageQuestion(n, hm->text().toLongLong(), sendno->text().toLongLong()),
                MessageIcon::Question,
                {MessageButton::Ok, MessageButton::Cancel}) != MessageButton::Ok)
            return;
    }
    // The numbers are checked last, after the job's own checks of its inputs, so that a cleaned
    // list is never followed by a refusal: inputs the job refuses go straight to the job, which
    // shows its refusal.
    checks_->confirm(checkRequest(), [this](NumbersAnswer answer) {
        // Every answer other than Cancel starts the job.
        if (answer != NumbersAnswer::Cancel)
            startJob();
    });
}

void TForm3::startJob() {
    btsend->setEnabled(false);
    Panel2->show();

    // Read again here, rather than reused from the check, so the job gets the widgets as they
    // stand once the check has answered.
    const SendJobInputs inputs = jobInputs();
    auto* job = new Job<SendsmsThread>(
        *services_.workers, inputs, *services_.account, *services_.database, this, services_.unsaved);
    // Clears what the previous job left (highlights, failed numbers, log, progress) only once the
    // new job has begun.
    connect(job, &SendsmsThread::begun, this, [this] {
        LbSpeedButton4->setEnabled(false);
        forbiddenWords_->highlight({});
        failedNumbers_.clear();
        resendFailed->hide();
        sendlog->clear();
        progress->setValue(0);
        progress->show();
    });
    connect(job, &SendsmsThread::lineAdded, this, &TForm3::addLine);
    connect(job, &SendsmsThread::progressed, this, [this](int posted, int total) {
        progress->setMaximum(total);
        progress->setValue(posted);
    });
    connect(job, &SendsmsThread::balanceLowered, money, &QLabel::setText);
    connect(job, &SendsmsThread::forbiddenWordsFound, forbiddenWords_, &ForbiddenWordCheck::reject);
    connect(job, &SendsmsThread::batchesFailed, this, [this](const QStringList& numbers) {
        failedNumbers_ = numbers;
        resendFailed->show();
    });
    connect(job, &SendsmsThread::numbersSent, this, [this](const QString& numbersRead) {
        // Numbers typed or added while the job ran are kept.
        if (mob->toPlainText() == numbersRead)
            mob->clear();
    });
    connect(job, &SendsmsThread::ended, this, [this] {
        Panel2->show();
        progress->hide();
        LbSpeedButton4->setEnabled(true);
        btsend->setEnabled(true);
    });
    // After deletion job_, a QPointer, turns null, so sending() is true from startJob until the
    // job is deleted after ended.
    connect(job, &SendsmsThread::ended, job, &QObject::deleteLater);
    job_ = job;
    job->start();
}

void TForm3::LbSpeedButton4Click() {
    Panel2->hide();
    sendlog->clear();
}

void TForm3::resendFailedClick() {
    numbers_->appendNumbers(failedNumbers_);
    failedNumbers_.clear();
    resendFailed->hide();
}

bool TForm3::sending() const {
    return !job_.isNull();
}

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
    // The resize of the schedule row is passed on (false), since the row only needs its children
    // placed again.
    if (event->type() == QEvent::Resize && watched == scheduleRow_) {
        FormResize();
        return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == Panel2) {
        LbSpeedButton4Click();
        return true;
    }
    // A release on a link label acts as its click and is consumed. StaticText1 opens the keyword
    // file in the shell.
    if (event->type() != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    if (watched == Label26)
        Label26Click();
    else if (watched == Label16)
        Label16Click();
    else if (watched == Label14)
        Label14Click();
    else if (watched == StaticText1)
        services_.shell->openDocument(programFile(services_.programFolder, kKeywordFile));
    else
        return QWidget::eventFilter(watched, event);
    return true;
}

} // namespace parlumo
