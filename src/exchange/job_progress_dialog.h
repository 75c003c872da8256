#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace parlumo {

// The program's dialog for a long job running on the workers: what is being done, a bar of the
// job's progress in thousandths and "取消". It is window-modal on its parent, so the window below
// takes no input but repaints; it waits for no job itself (no nested event loop): the owner
// starts the job, opens the dialog, feeds it the job's progress and closes it when the job ends.
// Closing it by its title bar or Esc asks for the cancel too.
class JobProgressDialog : public QDialog {
    Q_OBJECT
public:
    JobProgressDialog(const QString& caption, const QString& text, QWidget* parent);

public Q_SLOTS:
    void setPermille(int permille);
    // Closes the dialog once its job has ended, without asking for a cancel.
    void finish();

Q_SIGNALS:
    // The user asked the job to stop; the dialog shows that it is stopping until finish().
    void cancelRequested();

protected:
    void reject() override;

private:
    QLabel* text_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    bool finished_ = false;
};

} // namespace parlumo
