#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace parlumo {

class NumberMemo;
class NumberMemoEdit;
struct Services;

// The account's opt-out list as a number memo: numbers are added, loaded from a text file,
// exported to a spreadsheet, deduplicated and removed like any number list, and "保存" makes the
// stored list exactly the memo's numbers.
class OptOutDialog : public QDialog {
    Q_OBJECT
public:
    explicit OptOutDialog(Services& services, QWidget* parent = nullptr);

    NumberMemoEdit* mob;
    QLineEdit* hm;
    QLineEdit* inmob;
    QPushButton* btadd;
    QPushButton* btload;
    QPushButton* btexport;
    QPushButton* btdelline;
    QPushButton* btdedupe;
    QPushButton* btclear;
    QPushButton* btsave;
    QPushButton* btclose;

    void btsaveClick();

private:
    void load();

    Services& services_;
    NumberMemo* numbers_ = nullptr;
};

} // namespace parlumo
