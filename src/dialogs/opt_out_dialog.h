#pragma once

#include "core/workers.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace parlumo {

class NumberMemo;
class NumberMemoEdit;
struct Services;

// The account's opt-out list as a number memo: numbers are added, loaded from a text file,
// exported to a spreadsheet, deduplicated and removed like any number list, and "保存" makes the
// stored list exactly the memo's numbers. When another program changes the list, the memo shows
// it, unless the user has changed the memo or is typing a number: then "保存" decides. The list is
// read and saved on the workers; the dialog counts as `reading` meanwhile.
class OptOutDialog : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool reading READ isReading)
public:
    explicit OptOutDialog(Services& services, QWidget* parent = nullptr);

    bool isReading() const { return calls_.pending(); }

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
    // The list read when the dialog opens (the memo held until it comes, a failure shown), or
    // again after another program changed it (a failure logged).
    enum class Read { First, Again };
    void readStored(Read read);
    void hold(bool held);
    void showStored(const QStringList& numbers);
    bool edited() const;

    Services& services_;
    WorkerCalls calls_;
    NumberMemo* numbers_ = nullptr;
    // The memo's text as the stored list last filled it.
    QString stored_;
};

} // namespace parlumo
