#pragma once

#include <QObject>

class QLayout;
class QPushButton;
class QWidget;

namespace parlumo {

class RecordGrid;
struct Services;

// A record list's opt-out buttons: "加入退订" and "取消退订" put the ticked rows' numbers on the
// account's opt-out list or take them off, "退订名单" opens the whole list.
class OptOutActions : public QObject {
    Q_OBJECT
public:
    OptOutActions(QWidget* screen, Services& services, RecordGrid& grid, QLayout* row);

    QPushButton* btoptout;
    QPushButton* btoptin;
    QPushButton* btoptlist;

    void addTicked();
    void removeTicked();
    void openList();

private:
    // Applies `change` to the ticked rows' numbers and says how many it changed.
    template <typename Change> void changeTicked(Change change, const QString& done);

    QWidget* screen_;
    Services& services_;
    RecordGrid& grid_;
};

} // namespace parlumo
