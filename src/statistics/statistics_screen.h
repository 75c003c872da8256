#pragma once

#include "statistics/statistics_figures.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

namespace parlumo {

struct Services;
class SpreadsheetExport;
class StatisticsCharts;
class WindowExchange;

// "统计报表": what the account sent in a period, what it cost and who answered, by day, week or
// month, in charts and in a table of the same figures. The grouped statements run on the workers
// while the screen shows that it counts; grouping and the operator are applied to what they
// read without reading again. On a team's database the figures are the whole team's or one
// operator's.
class StatisticsScreen : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsScreen(Services& services, QWidget* parent = nullptr);

    bool counting() const;

public Q_SLOTS:
    // Reads the period's figures again: on "统计", and each time the screen is brought up, so that
    // what was sent meanwhile counts.
    void countClick();
    void exportChartsClick();
    void exportTableClick();

private:
    void periodChosen(int index);
    void showPresetDates();
    void datesEdited();
    // Folds what was read into the chosen grouping and operator, and shows it.
    void showFigures();
    void fillOperators();
    void fillTable();
    QString summaryText() const;
    QStringList tableHeader() const;
    QList<QStringList> tableRows() const;

    Services& services_;
    QComboBox* period;
    QDateEdit* firstDay;
    QDateEdit* lastDay;
    QComboBox* grouping;
    QLabel* operatorCaption;
    QComboBox* operatorBox;
    QPushButton* btcount;
    QPushButton* btchart;
    QPushButton* btsheet;
    QLabel* busy;
    QLabel* summary;
    StatisticsCharts* charts;
    QTableWidget* figuresTable;

    WindowExchange* exchange_;
    SpreadsheetExport* export_;
    PeriodTallies tallies_;
    Period read_;
    StatisticsFigures figures_;
    bool choosing_ = false;
};

} // namespace parlumo
