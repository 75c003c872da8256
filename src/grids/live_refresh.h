#pragma once

#include "database/change_families.h"

#include <QList>
#include <QObject>
#include <functional>

class QAbstractItemView;
class QTimer;
class QWidget;

namespace parlumo {

class DatabaseChanges;

// Has a screen read again what another program changed on the team's database (see
// DatabaseChanges). The notices of a burst make one reload, kCoalesceMilliseconds after the
// first of them. A screen that is not shown is left alone: it reads everything anew when it is
// shown. While the user is in the middle of something (`busy`: a cell or a group being edited, a
// menu or another dialog open) the reload waits and is looked at again as often, so nothing the
// user does is thrown away.
class LiveRefresh : public QObject {
    Q_OBJECT
public:
    static constexpr int kCoalesceMilliseconds = 300;

    // Nothing is followed when `changes` is null.
    LiveRefresh(QWidget* screen,
                DatabaseChanges* changes,
                QList<ChangeFamily> families,
                std::function<bool()> busy,
                std::function<void()> reload);

    // A menu is open, or a modal dialog other than `screen`'s own window.
    static bool userElsewhere(const QWidget* screen);
    // A cell or an item of the view is being edited in place, or dragged.
    static bool editingIn(const QAbstractItemView* view);

private:
    void due();

    QWidget* screen_;
    std::function<bool()> busy_;
    std::function<void()> reload_;
    QTimer* timer_;
};

} // namespace parlumo
