/*
 * Shows a long job's text, a bar in thousandths and a cancel button. The owner feeds setPermille
 * and calls finish, while any close by the user becomes a single cancelRequested.
 */
#include "exchange/job_progress_dialog.h"

#include "toolkit/screen_setup.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlumo {

JobProgressDialog::JobProgressDialog(const QString& caption, const QString& text, QWidget* parent)
    : QDialog(parent) {
    nameScreen(this, QStringLiteral("JobProgressDialog"), caption);
    setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(this);
    text_ = named(new QLabel(text, this), QStringLiteral("progressText"));
    column->addWidget(text_);
    bar_ = named(new QProgressBar(this), QStringLiteral("progress"));
    bar_->setRange(0, 1000);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    bar_->setMinimumWidth(320);
    column->addWidget(bar_);
    cancel_ = namedButton(QStringLiteral("btcancel"), QStringLiteral("取消"), this);
    column->addWidget(cancel_, 0, Qt::AlignHCenter);
    connect(cancel_, &QPushButton::clicked, this, &JobProgressDialog::reject);
}

void JobProgressDialog::setPermille(int permille) {
    // Values outside 0 to 1000 are clamped, so 1200 shows a full bar and -5 an empty one.
    bar_->setValue(qBound(0, permille, 1000));
}

void JobProgressDialog::finish() {
    finished_ = true;
    accept();
}

// The dialog stays until its job has ended: a job that stores rows ends only after undoing them.
void JobProgressDialog::reject() {
    // After finish, or once a cancel was asked (the button is disabled then), a close does
    // nothing, so the signal goes at most once and the dialog stays open until finish.
    if (finished_ || !cancel_->isEnabled())
        return;
    cancel_->setEnabled(false);
    text_->setText(QStringLiteral("正在取消…"));
    Q_EMIT cancelRequested();
}

} // namespace parlumo
