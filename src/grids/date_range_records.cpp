/*
 * Builds a sending screen's records page and runs its query and export. The constructor lays out a
 * row of the two date edits and the query and export buttons, then a caption and the table view,
 * and wires the buttons and clicks. A RecordGrid reads records into the view: query hands it the
 * logged-in account's statement for the chosen days, and exportRecords exports with the grid's
 * last statement. The dates start on the last seven days.
 */
#include "grids/date_range_records.h"

#include "core/account_state.h"
#include "core/services.h"
#include "database/conditions.h"
#include "database/database.h"
#include "toolkit/flow_row.h"
#include "toolkit/message_box.h"
#include "toolkit/screen_setup.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace parlumo {

namespace {

RecordListConfig listConfig(const DateRangeRecordsConfig& config) {
    RecordListConfig list;
    list.columns = config.columns;
    list.keyField = config.keyField;
    list.carriedFields = config.carriedFields;
    // The rows are never tickable here, whatever the screen asks; the other list settings are
    // copied unchanged.
    list.tickable = false;
    return list;
}

} // namespace

DateRangeRecords::DateRangeRecords(Services& services, DateRangeRecordsConfig config, QWidget* page)
    : QObject(page), services_(services), config_(std::move(config)), page_(page) {
    // The buttons follow the days, on a further line where the page is narrow.
    auto* bar = new FlowRow;
    // dayRangeRow creates the two date edits through the sdate_ and edate_ references, which later
    // steps rely on.
    bar->addLayout(dayRangeRow(page, sdate_, edate_));
    auto* queryButton = namedButton(config_.queryButton.name, config_.queryButton.caption, page);
    auto* exportButton = namedButton(config_.exportButton.name, config_.exportButton.caption, page);
    bar->addSpacing(12);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(queryButton);
    buttons->addWidget(exportButton);
    bar->addLayout(buttons);
    bar->addStretch();

    view_ = named(new QTableView(page), QStringLiteral("DBGrid1"));
    view_->setToolTip(config_.gridHint);
    view_->setAccessibleName(QStringLiteral("发送记录"));
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RecordGridControls controls{view_};
    controls.messages = services_.messages;
    grid_ = new RecordGrid(*services_.database, *services_.workers, listConfig(config_), controls, this);
    export_ = new SpreadsheetExport(page_, services_);

    layout_ = new QVBoxLayout(page);
    layout_->addLayout(bar);
    layout_->addWidget(new QLabel(config_.gridCaption, page));
    layout_->addWidget(view_, 1);

    connect(queryButton, &QPushButton::clicked, this, &DateRangeRecords::query);
    connect(exportButton, &QPushButton::clicked, this, &DateRangeRecords::exportRecords);
    // Only a valid index with a current record emits, so a click in an empty list is not passed
    // on.
    connect(view_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && grid_->hasCurrent())
            Q_EMIT recordClicked();
    });
    // This must come after dayRangeRow, which has created both date edits.
    resetDates();
}

void DateRangeRecords::resetDates() {
    sdate_->setDate(QDate::currentDate().addDays(-7));
    edate_->setDate(QDate::currentDate());
}

void DateRangeRecords::query() {
    // The uid is read at each query, so a change of account shows that account's records.
    grid_->open(
        MediaTaskLists::inDays(config_.kind, services_.account->get().uid, sdate_->date(), edate_->date()));
}

void DateRangeRecords::exportRecords() {
    // The export uses the statement the grid last opened, so it follows the last query rather than
    // the dates as they now stand.
    export_->exportRecords(*services_.database, grid_->statement(), config_.exportColumns);
}

} // namespace parlumo
