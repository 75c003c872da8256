/*
 * Turns database change notices of the chosen families into one delayed call of `reload`. A
 * single-shot timer is started by the first matching notice and is not restarted by later ones.
 * When it fires, due() drops the reload for a hidden screen, starts the timer again while the user
 * is busy elsewhere, and otherwise reloads.
 */
#include "grids/live_refresh.h"

#include "database/database_changes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDrag>
#include <QTimer>
#include <QWidget>

namespace parlumo {

LiveRefresh::LiveRefresh(QWidget* screen,
                         DatabaseChanges* changes,
                         QList<ChangeFamily> families,
                         std::function<bool()> busy,
                         std::function<void()> reload)
    : QObject(screen), screen_(screen), busy_(std::move(busy)), reload_(std::move(reload)),
      timer_(new QTimer(this)) {
    // Single-shot, so the timer fires once for each burst of notices.
    timer_->setSingleShot(true);
    timer_->setInterval(kCoalesceMilliseconds);
    connect(timer_, &QTimer::timeout, this, &LiveRefresh::due);
    if (changes)
        connect(changes, &DatabaseChanges::changed, this, [this, families](ChangeFamily family) {
            // A running timer is left alone, so later notices never push the reload back: notices
            // at 0, 100 and 250 ms give one reload at 300 ms.
            if (families.contains(family) && !timer_->isActive())
                timer_->start();
        });
}

bool LiveRefresh::userElsewhere(const QWidget* screen) {
    const QWidget* modal = QApplication::activeModalWidget();
    // A modal dialog whose window is the screen's own does not count, so the screen's own dialog
    // does not hold back its reload.
    return QApplication::activePopupWidget() || (modal && modal != screen->window());
}

// An in-place editor is a widget on the view's viewport; a drag's QDrag is the view's child until
// the drag has ended.
bool LiveRefresh::editingIn(const QAbstractItemView* view) {
    for (const QWidget* editor : view->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (editor->isVisible())
            return true;
    return view->findChild<QDrag*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

void LiveRefresh::due() {
    // A hidden screen drops the reload and does not restart the timer.
    if (!screen_->isVisible())
        return;
    if (userElsewhere(screen_) || (busy_ && busy_())) {
        // Another full interval passes before the next check, and this repeats for as long as the
        // user stays busy.
        timer_->start();
        return;
    }
    reload_();
}

} // namespace parlumo
