/*
 * Shows a record list's grid on a 900 by 600 screen with its count fields, and turns the event
 * loop until the workers have read what the list asked, so timings cover rows as a user would see
 * them.
 */
#include "bench/shown_grid.h"

#include <QApplication>
#include <QCoreApplication>
#include <QVBoxLayout>

namespace parlumo::bench {

void turnUntil(const std::function<bool()>& done) {
    // WaitForMoreEvents blocks until an event comes instead of spinning; if done never holds this
    // never returns.
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void readUntilDone(const RecordListModel& model) {
    turnUntil([&model] { return !model.isReading(); });
}

ShownGrid::ShownGrid(RecordList which, const DatabaseLocation& location)
    : database(location), list(listCase(which, database.dialect())),
      grid(database, workers, list.config, controls(), nullptr) {
    screen.resize(900, 600);
    screen.show();
    QApplication::processEvents();
}

RecordGridControls ShownGrid::controls() {
    auto* layout = new QVBoxLayout(&screen);
    layout->addWidget(view);
    QLineEdit* allmobno = nullptr;
    QLineEdit* selmobno = nullptr;
    layout->addLayout(recordCountsRow(&screen, allmobno, selmobno, QStringLiteral("条")));
    return {view, allmobno, selmobno};
}

void ShownGrid::openListed(const ListStatement& statement) {
    grid.open(statement);
    readUntilDone(grid.model());
    // Lets the view handle the events that came with the last rows read.
    QApplication::processEvents();
}

} // namespace parlumo::bench
