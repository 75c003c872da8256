#pragma once

#include "contacts/contact_store.h"
#include "contacts/import_rows.h"
#include "toolkit/file_dialogs.h"

#include <QDialog>
#include <QStringList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace parlumo {

class JobProgressDialog;
struct Services;

// "导入号码": reads worksheet 1 of a spreadsheet file (row 1 is a header and never imported) and
// hands its rows to the screen that opened it: contacts to the address book, numbers to the
// send-SMS screen or to the voice screen. The opener's mode word decides which one. The file is
// read (and contacts stored) on the workers, with the progress dialog over this one; its "取消"
// keeps nothing of the import.
class TForm9 : public QDialog {
    Q_OBJECT
public:
    explicit TForm9(Services& services, QWidget* parent = nullptr);

    // Where the address-book import stores its contacts.
    void setContactStore(ContactStore* store) { contacts_ = store; }
    // An import is on its way.
    bool importing() const { return import_ != nullptr; }

public Q_SLOTS:
    // Opens the dialog modally for the opener's mode word: "form3" (send-SMS screen), "form12"
    // (voice screen), anything else the address book ("form4").
    void openFor(const QString& mode);
    // Shows the one import button that fits the mode word.
    void FormShow();
    void btschClick();
    void LbSpeedButton1Click();
    void LbSpeedButton2Click();
    void LbSpeedButton4Click();
    void LbSpeedButton3Click();

Q_SIGNALS:
    // The numbers read for the send-SMS screen's or the voice screen's memo, all in one list.
    void smsNumbersImported(const QStringList& numbers);
    void voiceNumbersImported(const QStringList& numbers);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildLayoutTexts();
    QWidget* buildFileRow();
    QGroupBox* buildButtons();
    QString sheetPath();
    void startImport(SheetImport* import);
    void importEnded(SheetImport::Outcome outcome, const QStringList& numbers, const QString& reason);
    void reportFailure();
    void reportSuccess();

    QLineEdit* actionpg;
    QLabel* Image1;
    QLineEdit* Edit1;
    QPushButton* btsch;
    QGroupBox* GroupBox1;
    QPushButton* LbSpeedButton1;
    QPushButton* LbSpeedButton2;
    QPushButton* LbSpeedButton4;
    QPushButton* LbSpeedButton3;

    Services& services_;
    ContactStore* contacts_ = nullptr;
    SheetImport* import_ = nullptr;
    JobProgressDialog* progress_ = nullptr;
    NumberImport numberTarget_ = NumberImport::Sms;
    bool cancelRequested_ = false;
    // The open dialog's caption and filter stay from one opening to the next.
    FileDialogRequest OpenDialog1;
};

} // namespace parlumo
