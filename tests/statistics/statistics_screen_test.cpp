// The statistics screen: reached from the navigation row, it counts on the workers, shows the
// figures in charts and a table that follow each other, and exports both.
#include "core/account_state.h"
#include "database/database.h"
#include "main_window/main_window.h"
#include "statistics/statistics_charts.h"
#include "statistics/statistics_screen.h"
#include "tests/support/engines.h"
#include "tests/support/exchanges.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_database.h"
#include "toolkit/picture_button.h"

#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGraphicsTextItem>
#include <QHelpEvent>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <QValueAxis>

namespace parlumo {
namespace {

class StatisticsScreenTest : public test::ProgramTest {
protected:
    void SetUp() override {
        services().account->change([](AccountFields& a) {
            a.uid = "demo";
            a.MaxSmsChars = "70";
        });
    }
    StatisticsScreen& screen() { return *screens().statistics; }
    TForm2& main() { return *screens().mainWindow; }

    static QString today(const char* time = "10:00:00") {
        return QDate::currentDate().toString(Qt::ISODate) + " " + QString::fromLatin1(time);
    }
    void sms(const QString& at,
             int numbers,
             const QString& tag,
             const QString& cost,
             const QString& operatorName) {
        services().database->execute(
            SqlText("insert into send (uid, mobno, num, msg, tag, intime, parts, cost, operator) values (")
                .valueList({"demo", "13800000001", numbers, "您好", tag, at, 1, cost, operatorName})
                .add(")"));
    }
    void reply(const QString& at) {
        services().database->execute(SqlText("insert into backsms (uid, mobno, msg, intime) values (")
                                         .valueList({"demo", "13800000001", "好的", at})
                                         .add(")"));
    }
    // Opens the screen as a user does and waits for its figures.
    void open() {
        main().show();
        QTest::mouseClick(child<PictureButton>(main(), "Image60"), Qt::LeftButton);
        test::waitForExchanges();
    }
    QTableWidget* table() { return child<QTableWidget>(screen(), "figuresTable"); }
    QStringList tableRow(int row) {
        QStringList cells;
        for (int c = 0; c < table()->columnCount(); ++c)
            cells << table()->item(row, c)->text();
        return cells;
    }
    QString cell(int row, const QString& header) {
        for (int c = 0; c < table()->columnCount(); ++c)
            if (table()->horizontalHeaderItem(c)->text() == header)
                return table()->item(row, c)->text();
        ADD_FAILURE() << "no column " << header.toStdString();
        return {};
    }
    QString total(const QString& header) { return cell(table()->rowCount() - 1, header); }
    void choose(const char* box, int index) {
        auto* combo = child<QComboBox>(screen(), box);
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }
    void count(const QDate& first, const QDate& last) {
        child<QDateEdit>(screen(), "firstDay")->setDate(first);
        child<QDateEdit>(screen(), "lastDay")->setDate(last);
        child<QPushButton>(screen(), "btcount")->click();
        test::waitForExchanges();
    }
    // A chart lays itself out once it is resized, and lays its axes out again once they have
    // chosen their labels for the room they got.
    static void settle() {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }
};

struct ShownLabel {
    QString text;
    QRectF place;
};

// The texts shown between the plot area of `view`'s chart and its legend (or its bottom), from
// left to right: the labels of the groups.
QList<ShownLabel> labelsUnderThePlot(const QChartView* view) {
    const QChart* chart = view->chart();
    const qreal bottom =
        chart->legend()->isVisible() ? chart->legend()->geometry().top() : chart->geometry().bottom();
    QList<ShownLabel> shown;
    for (const QGraphicsItem* item : view->scene()->items()) {
        const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
        if (!text || !text->isVisible() || text->toPlainText().isEmpty())
            continue;
        const QRectF place = text->sceneBoundingRect();
        if (place.top() >= chart->plotArea().bottom() && place.bottom() <= bottom)
            shown.append({text->toPlainText(), place});
    }
    std::sort(shown.begin(), shown.end(), [](const ShownLabel& a, const ShownLabel& b) {
        return a.place.left() < b.place.left();
    });
    return shown;
}

PARLUMO_ON_BOTH_ENGINES(StatisticsScreenTest);
TEST_F(StatisticsScreenTest, OpensOnThisMonthByDayAndCountsWhatWasSentSinceItWasLastShown) {
    sms(today(), 10, "成功", "0.5", "lin@pc1");
    sms(today("11:00:00"), 2, "失败", "0", "lin@pc1");
    reply(today());
    open();
    EXPECT_EQ(main().topScreen(), &screen());
    EXPECT_FALSE(screen().counting());
    EXPECT_FALSE(child<QLabel>(screen(), "busy")->isVisible());
    EXPECT_EQ(child<QComboBox>(screen(), "period")->currentText(), "本月");
    const int days = QDate::currentDate().day();
    ASSERT_EQ(table()->rowCount(), days + 1);
    EXPECT_EQ(tableRow(days - 1).first(), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(total("分组"), "合计");
    EXPECT_EQ(total("短信成功"), "10");
    EXPECT_EQ(total("短信失败"), "2");
    EXPECT_EQ(total("计费条数"), "10");
    EXPECT_EQ(total("费用合计"), "0.5");
    EXPECT_EQ(total("回复"), "1");
    EXPECT_EQ(total("每百号码回复"), "10.0");
    const QString summary = child<QLabel>(screen(), "summary")->text();
    EXPECT_TRUE(summary.contains("短信：成功 10 个号码，失败 2 个，计费 10 条")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("费用合计：0.5 元")) << summary.toStdString();

    // Grouped by month: the same figures folded again, without reading again.
    choose("grouping", 2);
    EXPECT_FALSE(screen().counting());
    ASSERT_EQ(table()->rowCount(), 2);
    EXPECT_EQ(tableRow(0).first(), QDate::currentDate().toString("yyyy-MM"));
    EXPECT_EQ(total("短信成功"), "10");
    // One group's cost is a point on a scale from zero, not on a scale of its value alone.
    const QList<QAbstractAxis*> costScale =
        child<QChartView>(screen(), "costChart")->chart()->axes(Qt::Vertical);
    ASSERT_EQ(costScale.size(), 1);
    EXPECT_EQ(qobject_cast<QValueAxis*>(costScale.first())->min(), 0);
    EXPECT_GE(qobject_cast<QValueAxis*>(costScale.first())->max(), 0.5);

    // Back from another screen, the sends made meanwhile count.
    sms(today("12:00:00"), 5, "成功", "0.25", "lin@pc1");
    QTest::mouseClick(child<PictureButton>(main(), "Image27"), Qt::LeftButton);
    QTest::mouseClick(child<PictureButton>(main(), "Image60"), Qt::LeftButton);
    test::waitForExchanges();
    EXPECT_EQ(total("短信成功"), "15");
    EXPECT_EQ(total("费用合计"), "0.75");
    EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(StatisticsScreenTest, NamedPeriodsAndARangeOfDates) {
    const QDate monthStart(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    const QDate lastMonthDay = monthStart.addMonths(-1).addDays(14);
    sms(today(), 10, "成功", "0.5", "lin@pc1");
    sms(lastMonthDay.toString(Qt::ISODate) + " 10:00:00", 7, "成功", "0.35", "lin@pc1");
    open();
    EXPECT_EQ(total("短信成功"), "10");
    choose("period", 3); // 上月
    test::waitForExchanges();
    EXPECT_EQ(child<QDateEdit>(screen(), "firstDay")->date(), monthStart.addMonths(-1));
    EXPECT_EQ(child<QDateEdit>(screen(), "lastDay")->date(), monthStart.addDays(-1));
    EXPECT_EQ(total("短信成功"), "7");

    // Dates typed make the period a range of dates, counted on "统计".
    child<QDateEdit>(screen(), "firstDay")->setDate(lastMonthDay);
    child<QDateEdit>(screen(), "lastDay")->setDate(lastMonthDay);
    EXPECT_EQ(child<QComboBox>(screen(), "period")->currentText(), "自定义");
    child<QPushButton>(screen(), "btcount")->click();
    test::waitForExchanges();
    ASSERT_EQ(table()->rowCount(), 2);
    EXPECT_EQ(total("短信成功"), "7");

    // A range that ends before it begins is refused and the figures stay.
    child<QDateEdit>(screen(), "lastDay")->setDate(lastMonthDay.addDays(-1));
    child<QPushButton>(screen(), "btcount")->click();
    EXPECT_FALSE(screen().counting());
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].text, "结束日期不能早于开始日期。");
    EXPECT_EQ(total("短信成功"), "7");
}

// Up to 400 groups (a year by day and more) are drawn; past that the table alone lists them.
TEST_F(StatisticsScreenTest, TheChartsDrawFourHundredGroupsAndNoMore) {
    open();
    for (const int days : {399, 400, 401}) {
        SCOPED_TRACE(days);
        child<QDateEdit>(screen(), "firstDay")->setDate(QDate(2025, 1, 1));
        child<QDateEdit>(screen(), "lastDay")->setDate(QDate(2025, 1, 1).addDays(days - 1));
        child<QPushButton>(screen(), "btcount")->click();
        test::waitForExchanges();
        EXPECT_EQ(table()->rowCount(), days + 1);
        for (const char* name : {"numbersChart", "costChart"}) {
            const QChart* chart = child<QChartView>(screen(), name)->chart();
            EXPECT_EQ(chart->series().size(), days <= 400 ? 1 : 0) << name;
            EXPECT_EQ(chart->title().contains("分组过多（401 组）"), days > 400) << name;
        }
        EXPECT_EQ(child<QChartView>(screen(), "shareChart")->chart()->series().size(), 1);
    }
}

// Pointing at a bar shows its group's exact figures.
TEST_F(StatisticsScreenTest, ABarsTooltipHoldsItsGroupsExactFigures) {
    sms(today(), 10, "成功", "0.5", "lin@pc1");
    open();
    // A window that becomes active hides every tooltip: the window is active before the pointer
    // comes.
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    QTest::qWait(100);
    const auto* view = child<QChartView>(screen(), "numbersChart");
    ASSERT_EQ(view->chart()->series().size(), 1);
    auto* bars = qobject_cast<QStackedBarSeries*>(view->chart()->series().first());
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->barSets().size(), 6);
    const int todayIndex = QDate::currentDate().day() - 1;
    EXPECT_EQ(bars->barSets().first()->at(todayIndex), 10);
    Q_EMIT bars->hovered(true, todayIndex, bars->barSets().first());
    EXPECT_TRUE(QToolTip::text().contains("短信：成功 10 个号码，失败 0 个，计费 10 条，费用 0.5"))
        << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().startsWith(QDate::currentDate().toString(Qt::ISODate)));

    // The view's own request for a tooltip, once the pointer rests, keeps the figures up.
    QHelpEvent rest(QEvent::ToolTip, QPoint(10, 10), view->viewport()->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(view->viewport(), &rest);
    QTest::qWait(1000); // longer than a tooltip takes to go once hidden
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains("短信：成功 10 个号码"));
    Q_EMIT bars->hovered(false, todayIndex, bars->barSets().first());
    QCoreApplication::sendEvent(view->viewport(), &rest);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000)) << "the pointer left the bar";
}

// The table through the program's spreadsheet export, read back by another program's reader; the
// charts as a PNG of their size on the screen, and as an SVG.
TEST_F(StatisticsScreenTest, TheTableAndTheChartsExport) {
    sms(today(), 10, "成功", "0.5", "lin@pc1");
    open();
    main().setGeometry(0, 0, 1366, 768);
    QCoreApplication::processEvents();

    fileDialogs->answers = {file("figures.xlsx")};
    child<QPushButton>(screen(), "btsheet")->click();
    test::waitForExchanges();
    QProcess reader;
    reader.start("/usr/bin/python3",
                 {"-c",
                  "import json, sys, openpyxl\n"
                  "sheet = openpyxl.load_workbook(sys.argv[1]).active\n"
                  "rows = [[c.value for c in row] for row in sheet.iter_rows()]\n"
                  "cell = sheet.cell(row=sheet.max_row, column=2)\n"
                  "print(json.dumps({'rows': rows, 'font': cell.font.name, 'size': cell.font.sz,\n"
                  "                  'border': cell.border.left.style}))\n",
                  file("figures.xlsx")});
    ASSERT_TRUE(reader.waitForFinished(30000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QJsonObject read = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    const QJsonArray rows = read["rows"].toArray();
    ASSERT_EQ(rows.size(), table()->rowCount() + 1);
    EXPECT_EQ(rows[0].toArray()[0].toString(), "分组");
    EXPECT_EQ(rows[0].toArray()[1].toString(), "短信成功");
    const QJsonArray last = rows.last().toArray();
    EXPECT_EQ(last[0].toString(), "合计");
    EXPECT_EQ(last[1].toVariant().toString(), "10");
    EXPECT_EQ(read["font"].toString(), "宋体");
    EXPECT_EQ(read["size"].toDouble(), 10);
    EXPECT_EQ(read["border"].toString(), "thin");

    auto* charts = child<StatisticsCharts>(screen(), "charts");
    fileDialogs->answers = {file("charts")};
    child<QPushButton>(screen(), "btchart")->click();
    const QImage png(file("charts.png"));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), charts->size() * charts->devicePixelRatioF());
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        EXPECT_EQ(charts->devicePixelRatioF(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    }

    fileDialogs->answers = {file("charts.svg")};
    child<QPushButton>(screen(), "btchart")->click();
    QFile svg(file("charts.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray drawing = svg.readAll();
    EXPECT_TRUE(drawing.contains("<svg")) << drawing.left(200).toStdString();
    EXPECT_TRUE(drawing.contains("统计报表"));
    EXPECT_EQ(messages->shown.size(), 3);
    for (const MessageRequest& shown : messages->shown)
        EXPECT_TRUE(shown.text.contains("成功")) << shown.text.toStdString();
}

// On the full window of a 1366x768 screen (and at twice its pixel density, when the test runs so)
// every control keeps the height it needs and each chart has room to be read.
TEST_F(StatisticsScreenTest, FitsTheFullWindowOfA1366By768Screen) {
    sms(today(), 10, "成功", "0.5", "lin@pc1");
    open();
    main().setGeometry(0, 0, 1366, 768);
    QCoreApplication::processEvents();
    for (QWidget* control : screen().findChildren<QWidget*>()) {
        const bool userControl = qobject_cast<QAbstractButton*>(control) ||
                                 qobject_cast<QComboBox*>(control) || qobject_cast<QLabel*>(control) ||
                                 qobject_cast<QDateEdit*>(control);
        if (!userControl || control->objectName().startsWith("qt_") || !control->isVisibleTo(&screen()))
            continue;
        EXPECT_GE(control->height(), control->minimumSizeHint().height())
            << control->objectName().toStdString();
    }
    for (const char* chart : {"numbersChart", "costChart", "shareChart"}) {
        const QWidget* view = child<QWidget>(screen(), chart);
        EXPECT_GE(view->width(), 300) << chart;
        EXPECT_GE(view->height(), 250) << chart;
    }
    EXPECT_GE(table()->height(), 120);
    screen().grab().save(file("statistics.png"));
}

// The unit of the cost follows a known figure, never "未知".
TEST_F(StatisticsScreenTest, TheSummaryNamesTheUnitOfAKnownCostOnly) {
    sms(today(), 10, "成功", "", "lin@pc1");
    open();
    const auto* summary = child<QLabel>(screen(), "summary");
    EXPECT_TRUE(summary->text().contains("费用合计：未知　回复 0 条")) << summary->text().toStdString();
    sms(today("11:00:00"), 10, "成功", "0.5", "lin@pc1");
    child<QPushButton>(screen(), "btcount")->click();
    test::waitForExchanges();
    EXPECT_TRUE(summary->text().contains("费用合计：0.5 元 + 未知　回复 0 条"))
        << summary->text().toStdString();
}

// A month by day under the bars and under the cost line, in the window's width at half of a
// 1366-pixel screen, at 1024 and at the whole screen: each date shown whole, under its group,
// clear of the next, from the month's first day on and in every week after the first Monday.
TEST_F(StatisticsScreenTest, TheDatesOfAMonthByDayCanBeRead) {
    open();
    const struct {
        QDate first;
        QDate last;
    } months[] = {{QDate(2025, 2, 1), QDate(2025, 2, 28)},
                  {QDate(2025, 6, 1), QDate(2025, 6, 30)},
                  {QDate(2025, 3, 1), QDate(2025, 3, 31)}};
    for (const auto& month : months) {
        sms(month.first.addDays(9).toString(Qt::ISODate) + " 10:00:00", 12, "成功", "0.6", "lin@pc1");
        sms(month.first.addDays(20).toString(Qt::ISODate) + " 10:00:00", 3, "成功", "", "lin@pc1");
        count(month.first, month.last);
        QStringList dates;
        for (QDate day = month.first; day <= month.last; day = day.addDays(1))
            dates << day.toString("MM-dd");
        for (const int width : {683, 1024, 1366}) {
            main().setGeometry(0, 0, width, 768);
            settle();
            for (const char* name : {"numbersChart", "costChart"}) {
                SCOPED_TRACE(
                    QString("%1 at %2 pixels, %3").arg(name).arg(width).arg(dates.first()).toStdString());
                const auto* view = child<QChartView>(screen(), name);
                const QList<ShownLabel> shown = labelsUnderThePlot(view);
                ASSERT_FALSE(shown.isEmpty());
                EXPECT_EQ(shown.first().text, dates.first());
                int previous = -1;
                for (const ShownLabel& label : shown) {
                    const int day = static_cast<int>(dates.indexOf(label.text));
                    ASSERT_GE(day, 0) << "cut short: " << label.text.toStdString();
                    EXPECT_GT(day, previous) << label.text.toStdString();
                    // A label every week; the month's first day may stand so close before a
                    // Monday that the next label is the Monday after.
                    EXPECT_LE(day - previous,
                              previous < 0    ? 1
                              : previous == 0 ? 9
                                              : 7)
                        << label.text.toStdString();
                    const QPointF under =
                        view->chart()->mapToPosition(QPointF(day, 0), view->chart()->series().first());
                    EXPECT_NEAR(label.place.center().x(), under.x(), 2) << label.text.toStdString();
                    previous = day;
                }
                for (qsizetype i = 1; i < shown.size(); ++i)
                    EXPECT_FALSE(shown[i].place.intersects(shown[i - 1].place))
                        << shown[i - 1].text.toStdString() << " touches " << shown[i].text.toStdString();
                EXPECT_LT(dates.size() - 1 - previous, 7) << "the month's last week has a date";
            }
        }
    }
}

// On a team's database the figures are everyone's or one operator's; on the file nobody chooses.
TEST_F(StatisticsScreenTest, OneOperatorOfATeam) {
    sms(today(), 10, "成功", "0.5", "lin@pc1");
    sms(today(), 4, "成功", "0.2", "zhang@pc2");
    open();
    auto* operators = child<QComboBox>(screen(), "operatorBox");
    EXPECT_EQ(operators->isVisibleTo(&screen()), test::onPostgresql());
    ASSERT_EQ(operators->count(), 3);
    EXPECT_EQ(operators->itemText(0), "全部操作员");
    EXPECT_EQ(total("短信成功"), "14");
    choose("operatorBox", operators->findText("zhang@pc2"));
    EXPECT_EQ(total("短信成功"), "4");
    EXPECT_EQ(total("费用合计"), "0.2");
    EXPECT_EQ(operators->currentText(), "zhang@pc2");
    child<QPushButton>(screen(), "btcount")->click();
    test::waitForExchanges();
    EXPECT_EQ(operators->currentText(), "zhang@pc2") << "the choice stays when the figures are read again";
    EXPECT_EQ(total("短信成功"), "4");
}

} // namespace
} // namespace parlumo
