/*
 * Builds and runs the voice task page: a number list with import and edit tools, a choice between
 * spoken text and a recording file, the text itself, a service number for the transfer, and a send
 * button with progress. Sending runs a count check, a content check and a whole-list confirmation,
 * then a SendVoice call through the page's ServiceCall job, with the button disabled in between. A
 * refusal re-enables the button. An acceptance lowers the stored balance, shows the task number,
 * writes the task to the database and then clears the numbers if they were left unchanged. The
 * hidden mode field carries the chosen mode into every check and into the request.
 */
#include "voice/voice_task_page.h"

#include "core/account_state.h"
#include "core/service_call.h"
#include "core/services.h"
#include "database/database.h"
#include "exchange/call_indicator.h"
#include "memo/number_memo_edit.h"
#include "numbers/file_bytes.h"
#include "numbers/number_list.h"
#include "records/media_task_lists.h"
#include "sending/forbidden_word_check.h"
#include "sending/number_memo.h"
#include "sending/send_check.h"
#include "service/http.h"
#include "text/excerpt.h"
#include "text/trim_controls.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/message_box.h"
#include "toolkit/paragraph_text.h"
#include "toolkit/screen_setup.h"
#include "voice/recording_player.h"
#include "voice/voice_task_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

namespace parlumo {

namespace {

// Mode codes sent with the task. RadioButton1 and RadioButton2 both set the synthesis code, so
// only the recording choice sends a different one.
const QString kRecordingMode = QStringLiteral("3");
const QString kSynthesisMode = QStringLiteral("1");
const QString kRecordingFolder = QStringLiteral("声音文件");
// Captions and patterns alternate, separated by "|".
const QString kRecordingFilter = QStringLiteral("声音文件.wav|*.wav|声音文件.WAV|*.WAV|所有文件.*|*.*");
// Sent as the spoken text of a recording task in place of any text.
const QString kNoText = QStringLiteral("NOTXT");
// taskFailed adds the call's certificate problem, if any, after this code label.
const QString kUnknownError = QStringLiteral("未知错误！可能由网络引起，请咨询相关人员。错误码：");

QLabel* note(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color:#666;"));
    return label;
}

} // namespace

// The sections are built first because NumberMemo, SendCheck and ForbiddenWordCheck take the
// widgets they create. connectHandlers needs numbers_ and call_ to exist. synthesisClick, called
// last, sets the page to the state that matches RadioButton2 being checked.
VoiceTaskPage::VoiceTaskPage(Services& services, QLineEdit* hm, QWidget* parent)
    : QWidget(parent), hm(hm), services_(services) {
    setObjectName(QStringLiteral("tt1"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildNumbers(), 3);
    column->addWidget(buildMode());
    column->addWidget(buildText(), 2);
    column->addWidget(buildServiceNumber());

    auto* sendRow = new QHBoxLayout;
    LbSpeedButton2 = primaryButton(QStringLiteral("LbSpeedButton2"), QStringLiteral("发送任务"), this);
    LbSpeedButton2->setMinimumWidth(140);
    sendRow->addWidget(LbSpeedButton2);
    sendProgress = named(new QProgressBar(this), QStringLiteral("sendProgress"));
    sendRow->addWidget(sendProgress, 1);
    sendRow->addStretch();
    column->addLayout(sendRow);

    NumberMemoConfig memo;
    memo.count = CountRule::Lines;
    memo.memoExtraKeys = QString();
    memo.entry = EntryRule::MobileOrAreaCode;
    memo.exportCaption = QStringLiteral("被叫号码");
    memo.fileFilter = QStringLiteral("文本文件.txt|*.txt|文本文件.text|*.text|所有文件.*|*.*");
    numbers_ = new NumberMemo(this, v_no, hm, inmob, memo, services_);
    checks_ = new SendCheck(this, services_, *numbers_);
    keepOneParagraph(v_txt, zf);
    forbiddenWords_ = new ForbiddenWordCheck(this, v_txt, services_);
    // The call job is a child of this page. The progress bar is tied to it, and its answered and
    // failed signals are connected in connectHandlers.
    call_ = new Job<ServiceCall>(*services_.workers, this);
    showCallOn(sendProgress, call_);
    connectHandlers();
    synthesisClick();
}

QWidget* VoiceTaskPage::buildNumbers() {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    v_no = named(new NumberMemoEdit(box), QStringLiteral("v_no"));
    v_no->setAccessibleName(QStringLiteral("被叫号码"));
    v_no->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    row->addWidget(v_no, 1);

    auto* tools = new QVBoxLayout;
    auto* GroupBox1 = named(new QGroupBox(QStringLiteral("号码输入(区号+号码，手机不加 '0')"), box),
                            QStringLiteral("GroupBox1"));
    auto* entry = new QHBoxLayout(GroupBox1);
    entry->addWidget(new QLabel(QStringLiteral("号码："), GroupBox1));
    inmob = named(new QLineEdit(GroupBox1), QStringLiteral("inmob"));
    inmob->setMaxLength(15);
    entry->addWidget(inmob, 1);
    entry->addWidget(new QLabel(QStringLiteral(" 回车输入"), GroupBox1));
    tools->addWidget(GroupBox1);

    LbSpeedButton3 = namedButton(QStringLiteral("LbSpeedButton3"), QStringLiteral("从名片夹提取"), box);
    LbSpeedButton4c = namedButton(QStringLiteral("LbSpeedButton4c"), QStringLiteral("Excel 中提取"), box);
    LbSpeedButton59 = namedButton(QStringLiteral("LbSpeedButton59"), QStringLiteral("文本中提取"), box);
    auto* imports = new QHBoxLayout;
    for (QPushButton* b : {LbSpeedButton3, LbSpeedButton4c, LbSpeedButton59})
        imports->addWidget(b);
    tools->addLayout(imports);

    auto* GroupBox3 = named(new QGroupBox(QStringLiteral("操作"), box), QStringLiteral("GroupBox3"));
    auto* operations = new QGridLayout(GroupBox3);
    LbSpeedButton8 = namedButton(QStringLiteral("LbSpeedButton8"), QStringLiteral("导出号码"), GroupBox3);
    LbSpeedButton600 =
        namedButton(QStringLiteral("LbSpeedButton600"), QStringLiteral("删除选中号码"), GroupBox3);
    LbSpeedButton7 = namedButton(QStringLiteral("LbSpeedButton7"), QStringLiteral("过滤重号"), GroupBox3);
    LbSpeedButton9 = namedButton(QStringLiteral("LbSpeedButton9"), QStringLiteral("清空号码"), GroupBox3);
    operations->addWidget(LbSpeedButton8, 0, 0);
    operations->addWidget(LbSpeedButton600, 0, 1);
    operations->addWidget(LbSpeedButton7, 1, 0);
    operations->addWidget(LbSpeedButton9, 1, 1);
    tools->addWidget(GroupBox3);
    tools->addStretch();
    row->addLayout(tools);
    return box;
}

QWidget* VoiceTaskPage::buildMode() {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* GroupBox2 = named(new QGroupBox(QStringLiteral("语音合成模式"), box), QStringLiteral("GroupBox2"));
    auto* modes = new QHBoxLayout(GroupBox2);
    RadioButton1 =
        named(new QRadioButton(QStringLiteral("客服合成"), GroupBox2), QStringLiteral("RadioButton1"));
    RadioButton2 =
        named(new QRadioButton(QStringLiteral("系统合成"), GroupBox2), QStringLiteral("RadioButton2"));
    RadioButton3 =
        named(new QRadioButton(QStringLiteral("录音文件"), GroupBox2), QStringLiteral("RadioButton3"));
    // RadioButton2 starts checked, and mode starts at the synthesis code to match it.
    RadioButton2->setChecked(true);
    for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3})
        modes->addWidget(b);
    // mode stays hidden. Its text, not the radio buttons, is what contentReady and sendChecked
    // read.
    mode = named(new QLineEdit(kSynthesisMode, GroupBox2), QStringLiteral("mode"));
    mode->hide();
    GroupBox2->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    row->addWidget(GroupBox2);

    Panel3 = named(new QWidget(box), QStringLiteral("Panel3"));
    auto* recording = new QHBoxLayout(Panel3);
    recording->setContentsMargins(6, 0, 0, 0);
    recording->addWidget(named(new QLabel(QStringLiteral("录音文件："), Panel3), QStringLiteral("Label12")));
    v_file = named(new QLineEdit(Panel3), QStringLiteral("v_file"));
    // v_file is read-only, so a path can only come from the bt8 file dialog.
    v_file->setReadOnly(true);
    recording->addWidget(v_file, 1);
    bt8 = namedButton(QStringLiteral("bt8"), QStringLiteral("浏览.."), Panel3);
    sounbt = namedButton(QStringLiteral("sounbt"), QStringLiteral("试听"), Panel3);
    recording->addWidget(bt8);
    recording->addWidget(sounbt);
    row->addWidget(Panel3, 1);
    row->addStretch();
    return box;
}

QWidget* VoiceTaskPage::buildText() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(named(
        new QLabel(QStringLiteral("语音文字：选择 录音文件 模式时可留空。最大字符支持：5000个字符。"), box),
        QStringLiteral("Label8")));
    v_txt = named(new QPlainTextEdit(box), QStringLiteral("v_txt"));
    v_txt->setAccessibleName(QStringLiteral("语音文字"));
    v_txt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(v_txt, 1);
    auto* count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("字符数："), box));
    zf = named(new QLineEdit(QStringLiteral("0"), box), QStringLiteral("zf"));
    zf->setAccessibleName(QStringLiteral("字符数"));
    zf->setReadOnly(true);
    zf->setAlignment(Qt::AlignCenter);
    zf->setFixedWidth(64);
    count->addWidget(zf);
    count->addStretch();
    btfdy = namedButton(QStringLiteral("btfdy"), QStringLiteral("常用短语"), box);
    count->addWidget(btfdy);
    column->addLayout(count);
    return box;
}

QWidget* VoiceTaskPage::buildServiceNumber() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("服务电话：    "), box));
    v_svrno = named(new QLineEdit(box), QStringLiteral("v_svrno"));
    v_svrno->setAccessibleName(QStringLiteral("服务电话"));
    v_svrno->setMaxLength(500);
    row->addWidget(v_svrno, 1);
    row->addWidget(note(QStringLiteral("多个号码用逗号 , 分隔。"), box));
    column->addLayout(row);
    // The explanation wraps where the page is narrower than its one line.
    QLabel* explanation = note(
        QStringLiteral("区号+号码。是指被叫用户听完后按 0 键转接的人工座席号码，可以是座机、或手机。"), box);
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    return box;
}

void VoiceTaskPage::connectHandlers() {
    connect(LbSpeedButton3, &QPushButton::clicked, this, &VoiceTaskPage::addressBookRequested);
    connect(LbSpeedButton4c, &QPushButton::clicked, this, [this] {
        Q_EMIT spreadsheetImportRequested(QStringLiteral("form12"));
    });
    // The number memo wires its own delete, clear, duplicate-removal, text-import and export
    // actions to these buttons.
    numbers_->connectButtons({.deleteLine = LbSpeedButton600,
                              .clear = LbSpeedButton9,
                              .removeDuplicates = LbSpeedButton7,
                              .loadTextFile = LbSpeedButton59,
                              .exportNumbers = LbSpeedButton8});
    connect(RadioButton1, &QRadioButton::clicked, this, &VoiceTaskPage::synthesisClick);
    connect(RadioButton2, &QRadioButton::clicked, this, &VoiceTaskPage::synthesisClick);
    connect(RadioButton3, &QRadioButton::clicked, this, &VoiceTaskPage::RadioButton3Click);
    connect(bt8, &QPushButton::clicked, this, &VoiceTaskPage::bt8Click);
    connect(sounbt, &QPushButton::clicked, this, &VoiceTaskPage::sounbtClick);
    connect(btfdy, &QPushButton::clicked, this, &VoiceTaskPage::phrasesRequested);
    connect(LbSpeedButton2, &QPushButton::clicked, this, &VoiceTaskPage::LbSpeedButton2Click);
    connect(call_, &ServiceCall::answered, this, &VoiceTaskPage::taskAnswered);
    connect(call_, &ServiceCall::failed, this, &VoiceTaskPage::taskFailed);
}

void VoiceTaskPage::appendNumbers(const QStringList& numbers) {
    numbers_->appendNumbers(numbers);
}

void VoiceTaskPage::setSpokenText(const QString& text) {
    v_txt->setPlainText(text);
}

// Both synthesis buttons land here: the text box is enabled and the recording panel is hidden.
// v_file keeps any path chosen earlier.
void VoiceTaskPage::synthesisClick() {
    mode->setText(kSynthesisMode);
    v_txt->setEnabled(true);
    Panel3->hide();
}

// Recording mode disables the text box, but sendChecked still stores its trimmed text in the
// record.
void VoiceTaskPage::RadioButton3Click() {
    mode->setText(kRecordingMode);
    v_txt->setEnabled(false);
    Panel3->show();
}

// The dialog starts in the 声音文件 folder under the program folder. An empty result, as on cancel,
// leaves v_file unchanged.
void VoiceTaskPage::bt8Click() {
    const QString path = services_.fileDialogs->openFile(
        this,
        FileDialogRequest{QString(),
                          kRecordingFilter,
                          QDir(services_.programFolder).filePath(kRecordingFolder),
                          QString()});
    if (!path.isEmpty())
        v_file->setText(path);
}

void VoiceTaskPage::sounbtClick() {
    // Played without waiting for the end; a file the player cannot play stays silent.
    if (v_file->text().isEmpty())
        return;
    // This page is the owner, so repeated plays reuse one player and each play stops the previous
    // one.
    playRecording(this, v_file->text());
}

// Reads the count from hm: below 1, or not a number (toInt gives 0), the user is told the list is
// empty and focus moves to v_no.
bool VoiceTaskPage::numbersPresent() {
    if (hm->text().toInt() >= 1)
        return true;
    services_.messages->inform(this, QStringLiteral("提示"), QStringLiteral("被叫号码不能为空！"));
    v_no->setFocus();
    return false;
}

// The spoken text, or the recording file, is there and may be sent.
bool VoiceTaskPage::contentReady() {
    MessageBoxes& messages = *services_.messages;
    // Any mode text other than the recording code is treated as text mode.
    if (mode->text() != kRecordingMode) {
        if (spokenTextTooShort(v_txt->toPlainText())) {
            messages.inform(this, QStringLiteral("提示"), QStringLiteral("语音文字不能少于5个字符 "));
            v_txt->setFocus();
            return false;
        }
        // A recording is sent without the text, so only a spoken text is checked.
        return forbiddenWords_->passes();
    }
    // In recording mode only an empty path is refused here; the file itself is read when sending.
    if (v_file->text().isEmpty()) {
        messages.inform(this,
                        QStringLiteral("提示"),
                        QStringLiteral(" 请选择录音文件，大小最好不要超过2M。格式是*.WAV "));
        return false;
    }
    return true;
}

// Checks run in order: count, then content, then the whole-list confirmation. Each failure returns
// before anything is sent or disabled.
void VoiceTaskPage::LbSpeedButton2Click() {
    if (!numbersPresent() || !contentReady())
        return;
    // The numbers are checked last, right before the send; a cleaned list may have none left.
    checks_->confirm(
        [text = v_no->toPlainText(), count = hm->text().toLongLong(), price = services_.account->get().vdj] {
            // The text, count and voice price vdj are captured at click time, so the check sees
            // the list as it was when the button was pressed.
            return wholeListCheck(splitNumberList(voiceNumberString(text)), count, isPhoneNumber, price);
        },
        [this](NumbersAnswer answer) {
            // Cancel stops the send. SendCleaned checks the count again, since cleaning may leave
            // no numbers. Any other answer goes straight on to send.
            if (answer == NumbersAnswer::Cancel ||
                (answer == NumbersAnswer::SendCleaned && !numbersPresent()))
                return;
            sendChecked();
        });
}

void VoiceTaskPage::sendChecked() {
    Task task;
    task.spoken = trimControls(v_txt->toPlainText());
    // A recording task reads the whole file into the request and replaces the spoken text with
    // NOTXT. A read error is shown and nothing is sent, and the button is still enabled because it
    // is disabled only afterwards.
    if (mode->text() == kRecordingMode) {
        MessageBoxes& messages = *services_.messages;
        messages.inform(this,
                        QStringLiteral("提示"),
                        QStringLiteral("您选择的是自有录音文件上传方式，因为网速原因,请您耐心等侯！"));
        try {
            task.recording = readFileBytes(v_file->text());
        } catch (const Error& error) {
            messages.showMessage(this, error.reason());
            return;
        }
        task.spoken = kNoText;
    }
    // Disabled before the call starts. The failure, refusal and record-writing paths each turn it
    // back on.
    LbSpeedButton2->setEnabled(false);

    // The account is read now, so a later account change does not alter the credentials or
    // endpoint of this task.
    const AccountFields account = services_.account->get();
    task.uid = trimControls(account.uid);
    task.pwd = trimControls(account.pwd);
    task.endpoint = trimControls(account.service_url);
    task.numbersText = v_no->toPlainText();
    // vto is derived from the raw list text kept in numbersText, which taskAccepted later compares
    // with v_no.
    task.vto = voiceNumberString(task.numbersText);
    task.mode = trimControls(mode->text());
    task.svrno = trimControls(v_svrno->text());
    task.count = trimControls(hm->text());
    // storedText holds the trimmed text even in recording mode, while spoken carries NOTXT.
    task.storedText = trimControls(v_txt->toPlainText());
    task.fileName = QFileInfo(v_file->text()).fileName();
    // task_ keeps the sent task for taskAccepted, which reads its count, numbers and fields once
    // the reply arrives.
    task_ = task;
    // The job uses only the captured task and CA file path, not the page's widgets. The two
    // trailing empty strings fill the request's last two fields.
    call_->start([task, caFile = services_.addresses.ca](const SoapCallControl& control) {
        return soapClientFor(task.endpoint, caFile, control)
            .SendVoice(task.uid,
                       task.pwd,
                       task.vto,
                       task.spoken,
                       task.mode,
                       task.recording,
                       task.svrno,
                       QString(),
                       QString());
    });
}

// The call brought no reply, so the message carries none after its code label.
void VoiceTaskPage::taskFailed() {
    // Re-enabling the button lets the user resend the same list.
    LbSpeedButton2->setEnabled(true);
    services_.messages->inform(
        this, QStringLiteral("登录提示"), withCertificateProblem(kUnknownError, call_->certificateProblem()));
}

void VoiceTaskPage::taskAnswered(const QString& reply) {
    // A reply that voiceRefusal recognises is shown with its own caption and text. Any other reply
    // is taken as the accepted task number.
    if (const std::optional<VoiceMessage> refusal = voiceRefusal(reply)) {
        LbSpeedButton2->setEnabled(true);
        services_.messages->inform(this, refusal->caption, refusal->text);
        return;
    }
    taskAccepted(reply);
}

void VoiceTaskPage::taskAccepted(const QString& reply) {
    AccountFields account;
    services_.account->change([&](AccountFields& a) {
        // The balance is lowered inside change() from the stored price vdj and the count that was
        // sent, and the updated fields are copied out for the signal.
        a.money = balanceAfter(a.money, a.vdj, task_.count.toLongLong());
        account = a;
    });
    Q_EMIT accountChanged(account);
    services_.messages->inform(
        this, QStringLiteral("登录提示"), QStringLiteral("任务发送成功！任务号：") + excerpt(reply));
    // The task stays held until its record is written, so that the numbers are not sent again.
    recordAcceptedTask(
        *services_.workers,
        this,
        *services_.database,
        reply,
        [record = VoiceTask{task_.uid,
                            reply,
                            task_.mode,
                            task_.count,
                            task_.vto,
                            task_.storedText,
                            task_.fileName,
                            services_.operatorName}](Database& database) {
            // Runs with the database passed to the callback and adds the voice task record, which
            // was captured by value when the reply arrived.
            MediaTaskLists(database).add(record);
        },
        [this](const QString& refusal) {
            // The button comes back whether the record was written or refused. A non-empty refusal
            // is shown as a warning, and the numbers are kept.
            LbSpeedButton2->setEnabled(true);
            if (!refusal.isEmpty()) {
                services_.messages->inform(this, QStringLiteral("提示"), refusal, MessageIcon::Warning);
                return;
            }
            // Numbers typed or added while the task was on its way are kept.
            if (v_no->toPlainText() == task_.numbersText)
                numbers_->clear();
        });
}

} // namespace parlumo
