/*
 * Picks a spreadsheet file and runs one SheetImport for the mode word the dialog was opened with,
 * then routes what comes back. openFor stores the word in the hidden `actionpg` field and calls
 * exec; the show event then runs FormShow, which shows the one import button that fits the word.
 * Each import button checks the trimmed path and that no import is running, then startImport
 * creates the job and a progress dialog. Both stay held until importEnded deletes them and sends
 * contacts to the ContactStore, numbers out through a signal, or errors to a message box.
 * `numberTarget_` and `cancelRequested_` carry state from the start of an import to its end.
 */
#include "contacts/import_dialog.h"

#include "contacts/sample_sheet.h"
#include "core/services.h"
#include "core/workers.h"
#include "text/trim_controls.h"
#include "toolkit/message_box.h"
#include "toolkit/screen_setup.h"
#include "exchange/job_progress_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlumo {

namespace {

// Compared with the text of `actionpg`: "form3" shows only LbSpeedButton2, "form12" only
// LbSpeedButton4, and any other word LbSpeedButton1.
const QString kSmsMode = QStringLiteral("form3");
const QString kVoiceMode = QStringLiteral("form12");
const QString kAddressBookMode = QStringLiteral("form4");
// The address book's filter: every kind of sheet the import reads, the program's own exports too.
const QString kAddressBookFilter = QStringLiteral("Excel(*.xls *.xlsx *.csv)|*.xls;*.xlsx;*.csv");

// Every dialog button is made through this helper, so all of them get the same 96-pixel minimum
// width.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = namedButton(name, caption, parent);
    b->setMinimumWidth(96);
    return b;
}

} // namespace

TForm9::TForm9(Services& services, QWidget* parent) : QDialog(parent), services_(services) {
    nameScreen(this, QStringLiteral("TForm9"), QStringLiteral("导入号码"));
    setModal(true);
    // Hidden, this field only carries the mode word from openFor to FormShow, which runs from
    // showEvent inside exec.
    actionpg = named(new QLineEdit(this), QStringLiteral("actionpg"));
    actionpg->hide();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    column->addWidget(buildLayoutTexts());
    column->addWidget(buildFileRow());
    column->addWidget(buildButtons());
    // Fixed to the size its three rows need once they are all added, so the user cannot resize the
    // dialog.
    setFixedSize(sizeHint());
}

QWidget* TForm9::buildLayoutTexts() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(QStringLiteral("请按照以下顺序调表格内容(首列必须是手机或电话号码)"), box);
    heading->setStyleSheet(QStringLiteral("font-weight:bold;"));
    column->addWidget(heading);
    // The four lines name the columns in the order importContacts reads them into a ContactRow.
    for (const QString& text : {QStringLiteral("第一列为:号码(不能为空)"),
                                QStringLiteral("第二列为:姓名(可为空)"),
                                QStringLiteral("第三列为:其它联系方式(可为空)"),
                                QStringLiteral("第四列为:备注(可为空)")})
        column->addWidget(new QLabel(text, box));
    auto* sample = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("示例"), box);
    caption->setAlignment(Qt::AlignTop);
    sample->addWidget(caption);
    Image1 = named(new QLabel(box), QStringLiteral("Image1"));
    Image1->setPixmap(sampleSheetPicture(font()));
    sample->addWidget(Image1);
    sample->addStretch();
    column->addSpacing(4);
    column->addLayout(sample);
    return box;
}

QWidget* TForm9::buildFileRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("请选择文件位置"), row));
    Edit1 = named(new QLineEdit(row), QStringLiteral("Edit1"));
    Edit1->setAccessibleName(QStringLiteral("文件位置"));
    Edit1->setMinimumWidth(300);
    layout->addWidget(Edit1, 1);
    btsch = button(QStringLiteral("btsch"), QStringLiteral("浏览文件"), row);
    connect(btsch, &QPushButton::clicked, this, &TForm9::btschClick);
    layout->addWidget(btsch);
    return row;
}

QGroupBox* TForm9::buildButtons() {
    GroupBox1 = named(new QGroupBox(QStringLiteral("导入号码"), this), QStringLiteral("GroupBox1"));
    auto* row = new QHBoxLayout(GroupBox1);
    row->addStretch();
    const QString importCaption = QStringLiteral("导入数据");
    LbSpeedButton1 = button(QStringLiteral("LbSpeedButton1"), importCaption, GroupBox1);
    // All three import buttons share one caption; FormShow hides all but one before the dialog
    // appears.
    LbSpeedButton2 = button(QStringLiteral("LbSpeedButton2"), importCaption, GroupBox1);
    LbSpeedButton4 = button(QStringLiteral("LbSpeedButton4"), importCaption, GroupBox1);
    LbSpeedButton3 = button(QStringLiteral("LbSpeedButton3"), QStringLiteral("关闭"), GroupBox1);
    LbSpeedButton2->hide();
    for (QPushButton* b : {LbSpeedButton1, LbSpeedButton2, LbSpeedButton4, LbSpeedButton3})
        row->addWidget(b);
    row->addStretch();
    connect(LbSpeedButton1, &QPushButton::clicked, this, &TForm9::LbSpeedButton1Click);
    connect(LbSpeedButton2, &QPushButton::clicked, this, &TForm9::LbSpeedButton2Click);
    connect(LbSpeedButton4, &QPushButton::clicked, this, &TForm9::LbSpeedButton4Click);
    connect(LbSpeedButton3, &QPushButton::clicked, this, &TForm9::LbSpeedButton3Click);
    return GroupBox1;
}

void TForm9::openFor(const QString& mode) {
    // A second request while the dialog is open is ignored, so the mode word cannot change under a
    // running import.
    if (isVisible())
        return;
    actionpg->setText(mode);
    // The address book shows spreadsheet files only; the other openers keep the filter as it is.
    if (mode == kAddressBookMode)
        OpenDialog1.filter = kAddressBookFilter;
    // The mode must be set before exec, because exec shows the dialog and showEvent reads
    // `actionpg` at that moment.
    exec();
}

void TForm9::showEvent(QShowEvent* event) {
    // FormShow runs before the base show event, so the buttons are already right when the dialog
    // is first painted.
    FormShow();
    QDialog::showEvent(event);
}

void TForm9::FormShow() {
    const QString mode = actionpg->text();
    // For example, mode "form4" shows button 1 and hides 2 and 4, while "form3" shows only button
    // 2.
    LbSpeedButton1->setVisible(mode != kSmsMode && mode != kVoiceMode);
    LbSpeedButton2->setVisible(mode == kSmsMode);
    LbSpeedButton4->setVisible(mode == kVoiceMode);
}

void TForm9::btschClick() {
    OpenDialog1.caption = QStringLiteral("请选择相应的Excel文件");
    const QString path = services_.fileDialogs->openFile(this, OpenDialog1);
    // A cancelled file dialog returns an empty path, which leaves the earlier choice in Edit1.
    if (!path.isEmpty())
        Edit1->setText(path);
}

// The path in Edit1, trimmed; empty after the warning when there is none.
QString TForm9::sheetPath() {
    const QString path = trimControls(Edit1->text());
    if (path.isEmpty())
        services_.messages->inform(
            this, QStringLiteral("警告"), QStringLiteral("请正确选择相关路径！"), MessageIcon::Warning);
    return path;
}

// Address-book import: the contacts are stored together, so a failure or a cancel leaves none.
void TForm9::LbSpeedButton1Click() {
    const QString path = sheetPath();
    // `import_` stays set until importEnded, so a second click during an import does nothing.
    if (path.isEmpty() || importing())
        return;
    // With no store set, the user sees the same failure message as for a damaged sheet, and no job
    // starts.
    if (!contacts_) {
        reportFailure();
        return;
    }
    startImport(
        new Job<SheetImport>(*services_.workers, path, *services_.database, contacts_->importTarget(), this));
}

void TForm9::LbSpeedButton2Click() {
    const QString path = sheetPath();
    if (path.isEmpty() || importing())
        return;
    // Set before the job starts because importEnded reads it to decide which signal carries the
    // numbers.
    numberTarget_ = NumberImport::Sms;
    startImport(new Job<SheetImport>(*services_.workers, path, numberTarget_, this));
}

void TForm9::LbSpeedButton4Click() {
    const QString path = sheetPath();
    if (path.isEmpty() || importing())
        return;
    numberTarget_ = NumberImport::Voice;
    startImport(new Job<SheetImport>(*services_.workers, path, numberTarget_, this));
}

void TForm9::startImport(SheetImport* import) {
    import_ = import;
    // Reset for each import so that a cancel from an earlier one cannot drop this one's numbers.
    cancelRequested_ = false;
    progress_ = new JobProgressDialog(windowTitle(), QStringLiteral("正在导入数据…"), this);
    // Connected before start() so that no progress or end signal is missed.
    connect(import_, &SheetImport::progressed, progress_, &JobProgressDialog::setPermille);
    connect(import_, &SheetImport::ended, this, &TForm9::importEnded);
    // A cancel only raises the flag and asks the job to stop; the job still reports through
    // `ended`.
    connect(progress_, &JobProgressDialog::cancelRequested, this, [this] {
        cancelRequested_ = true;
        import_->cancel();
    });
    import_->start();
    // open() returns at once, so this dialog's event loop keeps delivering the job's signals while
    // the progress dialog is up.
    progress_->open();
}

// The whole list goes to the memo in one call, so it changes and recounts once however long it
// is; a cancel that came after the last row still keeps the numbers out of it.
void TForm9::importEnded(SheetImport::Outcome outcome, const QStringList& numbers, const QString& reason) {
    // Read before `import_` is cleared below.
    const bool storedContacts = import_->storesContacts();
    progress_->finish();
    progress_->deleteLater();
    progress_ = nullptr;
    // deleteLater, not delete, because this slot runs from the job's own `ended` signal.
    import_->deleteLater();
    import_ = nullptr;
    switch (outcome) {
    case SheetImport::Outcome::Imported:
        break;
    case SheetImport::Outcome::Cancelled:
        return;
    case SheetImport::Outcome::Unreadable:
        services_.messages->showMessage(this, reason);
        return;
    case SheetImport::Outcome::Damaged:
        reportFailure();
        return;
    }
    // Contacts committed before a late cancel are stored: the user is told so.
    if (storedContacts) {
        contacts_->contactsImported();
    } else if (cancelRequested_) {
        return;
    } else if (numberTarget_ == NumberImport::Sms) {
        Q_EMIT smsNumbersImported(numbers);
    } else {
        Q_EMIT voiceNumbersImported(numbers);
    }
    reportSuccess();
}

void TForm9::LbSpeedButton3Click() {
    close();
}

void TForm9::reportFailure() {
    services_.messages->inform(
        this, QStringLiteral("提示信息"), QStringLiteral("导入数据出错！请检查文件的格式是否正确！"));
}

void TForm9::reportSuccess() {
    services_.messages->inform(
        this, QStringLiteral("导入提示"), QStringLiteral("数据导入成功!"), MessageIcon::Warning);
    // accept ends the exec started in openFor, after the user has closed the success message.
    accept();
}

} // namespace parlumo
