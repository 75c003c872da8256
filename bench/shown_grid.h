#pragma once

#include "bench/record_fixtures.h"
#include "core/workers.h"
#include "database/database.h"
#include "grids/record_grid.h"

#include <QTableView>
#include <QWidget>
#include <functional>

namespace parlumo::bench {

// Turns the event loop, waiting for events as the window's thread does, until `done` holds.
void turnUntil(const std::function<bool()>& done);
// The same until the list has read all it was asked: its rows come from the workers.
void readUntilDone(const RecordListModel& model);

// A list's grid on a shown screen with its counters, over the records database at `location`.
struct ShownGrid {
    ShownGrid(RecordList which, const DatabaseLocation& location);
    // Opens the list and waits until every row is listed and shown.
    void openListed(const ListStatement& statement);
    bool showsRows(int rows) const { return grid.totalRows() == rows && grid.model().rowCount() == rows; }

    Database database;
    ListCase list;
    Workers workers{1};
    QWidget screen;
    QTableView* view = new QTableView(&screen);
    RecordGrid grid;

private:
    RecordGridControls controls();
};

} // namespace parlumo::bench
