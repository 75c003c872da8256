/*
 * Builds the statistics screen and drives it from the chosen period to what it shows. countClick
 * reads the period's tallies on the workers through exchange_ and keeps them together with the
 * period it read. showFigures then folds them with the chosen grouping and operator and refreshes
 * the operator list, the summary, the charts and the table. A change of grouping or operator only
 * folds again, without a new read. The table's columns and the spreadsheet export both come from
 * one list of captions and value functions. choosing_ marks the dates the screen sets itself, so
 * that they don't turn the period into a custom range.
 */
#include "statistics/statistics_screen.h"

#include "core/account_state.h"
#include "core/services.h"
#include "database/database.h"
#include "statistics/statistics_charts.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/flow_row.h"
#include "toolkit/message_box.h"
#include "toolkit/screen_setup.h"
#include "exchange/spreadsheet_export.h"
#include "exchange/window_exchange.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QSaveFile>
#include <QSplitter>
#include <QSvgGenerator>
#include <QTableWidget>
#include <QVBoxLayout>

#include <variant>

namespace parlumo {

namespace {

// Indices 0 to 4 follow PeriodPreset's order, since the index is cast to it. The sixth entry is
// the custom range.
const char* const kPeriods[] = {"今天", "本周", "本月", "上月", "今年", "自定义"};
constexpr int kCustomPeriod = 5;
constexpr int kDefaultPeriod = 2; // 本月

// The index order follows Grouping, which showFigures casts the index to.
const char* const kGroupings[] = {"按日", "按周", "按月"};

// The caption of the operator choice that counts everyone, and of rows without an operator.
const QString kEveryOperator = QStringLiteral("全部操作员");
// Only the caption changes for rows without an operator; their item data stays the empty name.
const QString kNoOperator = QStringLiteral("（未记录）");

QString count(qint64 value) {
    return QString::number(value);
}

// One column of the table and of the export: its caption, and how a group's cell is worked out.
struct Column {
    const char* caption;
    QString (*value)(const GroupFigures&);
};

// The header and the rows both walk this list, so an entry added here appears in the screen's
// table and in the spreadsheet alike.
const Column kColumns[] = {
    {"分组", [](const GroupFigures& g) { return g.label; }},
    {"短信成功", [](const GroupFigures& g) { return count(g.of(Channel::Sms).numbers); }},
    {"短信失败", [](const GroupFigures& g) { return count(g.of(Channel::Sms).failed); }},
    {"计费条数", [](const GroupFigures& g) { return count(g.of(Channel::Sms).billed); }},
    {"短信费用", [](const GroupFigures& g) { return g.of(Channel::Sms).cost.text(); }},
    {"彩信任务", [](const GroupFigures& g) { return count(g.of(Channel::Mms).tasks); }},
    {"彩信号码", [](const GroupFigures& g) { return count(g.of(Channel::Mms).numbers); }},
    {"彩信费用", [](const GroupFigures& g) { return g.of(Channel::Mms).cost.text(); }},
    {"语音任务", [](const GroupFigures& g) { return count(g.of(Channel::Voice).tasks); }},
    {"语音号码", [](const GroupFigures& g) { return count(g.of(Channel::Voice).numbers); }},
    {"语音结果", [](const GroupFigures& g) { return g.of(Channel::Voice).outcomesText(); }},
    {"语音费用", [](const GroupFigures& g) { return g.of(Channel::Voice).cost.text(); }},
    {"呼叫", [](const GroupFigures& g) { return count(g.of(Channel::Call).tasks); }},
    {"呼叫结果", [](const GroupFigures& g) { return g.of(Channel::Call).outcomesText(); }},
    {"呼叫费用", [](const GroupFigures& g) { return g.of(Channel::Call).cost.text(); }},
    {"传真任务", [](const GroupFigures& g) { return count(g.of(Channel::Fax).tasks); }},
    {"传真号码", [](const GroupFigures& g) { return count(g.of(Channel::Fax).numbers); }},
    {"传真结果", [](const GroupFigures& g) { return g.of(Channel::Fax).outcomesText(); }},
    {"传真费用", [](const GroupFigures& g) { return g.of(Channel::Fax).cost.text(); }},
    {"费用合计", [](const GroupFigures& g) { return g.totalCost().text(); }},
    {"回复", [](const GroupFigures& g) { return count(g.replies); }},
    {"每百号码回复", [](const GroupFigures& g) { return g.repliesPerHundred(); }},
    {"退订", [](const GroupFigures& g) { return count(g.optOuts); }},
};

QDateEdit* dateBox(const QString& name, QWidget* parent) {
    auto* box = named(new QDateEdit(parent), name);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setCalendarPopup(true);
    return box;
}

// Writes the charts as they are drawn: a PNG at the screen's pixel density, or an SVG of their
// shapes. The file appears whole or not at all. Returns the reason of a failure, or nothing.
QString writeCharts(QWidget* charts, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The format follows the suffix: "svg" in any case gives SVG, and anything else is written as
    // PNG.
    if (QFileInfo(path).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(charts->size());
        svg.setViewBox(charts->rect());
        svg.setTitle(QStringLiteral("统计报表"));
        // The painter lives only within this block, so the SVG is finished before the file is
        // committed.
        QPainter painter(&svg);
        charts->render(&painter);
    } else if (!charts->grab().save(&file, "PNG")) {
        // cancelWriting discards what was written, so commit is never reached for a failed image.
        file.cancelWriting();
        return QStringLiteral("无法写入图片");
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace

StatisticsScreen::StatisticsScreen(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), exchange_(new WindowExchange(this, *services.workers)),
      export_(new SpreadsheetExport(this, services)) {
    nameScreen(this, QStringLiteral("StatisticsScreen"), QStringLiteral("统计报表"));
    period = named(new QComboBox(this), QStringLiteral("period"));
    for (const char* caption : kPeriods)
        period->addItem(QString::fromUtf8(caption));
    firstDay = dateBox(QStringLiteral("firstDay"), this);
    lastDay = dateBox(QStringLiteral("lastDay"), this);
    grouping = named(new QComboBox(this), QStringLiteral("grouping"));
    for (const char* caption : kGroupings)
        grouping->addItem(QString::fromUtf8(caption));
    operatorCaption = new QLabel(QStringLiteral("操作员"), this);
    operatorBox = named(new QComboBox(this), QStringLiteral("operatorBox"));
    operatorBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    btcount = primaryButton(QStringLiteral("btcount"), QStringLiteral("统计"), this);
    btcount->setMinimumWidth(80);
    btchart = namedButton(QStringLiteral("btchart"), QStringLiteral("导出图表"), this);
    btsheet = namedButton(QStringLiteral("btsheet"), QStringLiteral("导出表格"), this);
    busy = named(new QLabel(QStringLiteral("正在统计……"), this), QStringLiteral("busy"));
    busy->setStyleSheet(QStringLiteral("color:#1f6fd1;font-weight:bold;"));
    busy->hide();
    summary = named(new QLabel(this), QStringLiteral("summary"));
    summary->setWordWrap(true);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    charts = named(new StatisticsCharts(this), QStringLiteral("charts"));
    figuresTable = named(new QTableWidget(this), QStringLiteral("figuresTable"));
    figuresTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    figuresTable->verticalHeader()->hide();
    figuresTable->setAlternatingRowColors(true);

    // The operator choice is offered only when the database lies on a server, the team case.
    const bool team = services_.database && services_.database->location().onServer();
    operatorCaption->setVisible(team);
    operatorBox->setVisible(team);

    // The controls wrap onto further lines where the screen is narrow, each group kept together.
    auto* controls = new FlowRow;
    auto* days = new QHBoxLayout;
    days->addWidget(new QLabel(QStringLiteral("统计期间"), this));
    days->addWidget(period);
    days->addWidget(firstDay);
    days->addWidget(new QLabel(QStringLiteral("至"), this));
    days->addWidget(lastDay);
    controls->addLayout(days);
    controls->addSpacing(12);
    auto* groups = new QHBoxLayout;
    groups->addWidget(new QLabel(QStringLiteral("分组"), this));
    groups->addWidget(grouping);
    controls->addLayout(groups);
    controls->addSpacing(12);
    auto* operators = new QHBoxLayout;
    operators->addWidget(operatorCaption);
    operators->addWidget(operatorBox);
    controls->addLayout(operators);
    controls->addSpacing(12);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(btcount);
    countRow->addWidget(busy);
    controls->addLayout(countRow);
    controls->addStretch();
    auto* exports = new QHBoxLayout;
    exports->addWidget(btchart);
    exports->addWidget(btsheet);
    controls->addLayout(exports);

    // The charts take three parts of the height to the table's two, and neither can be collapsed
    // away.
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(charts);
    split->addWidget(figuresTable);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addLayout(controls);
    layout->addWidget(summary);
    layout->addWidget(split, 1);

    // activated fires only on the user's choices, so setting the default index below counts
    // nothing. dateChanged fires on every change, and datesEdited tells these apart by choosing_.
    connect(period, &QComboBox::activated, this, &StatisticsScreen::periodChosen);
    connect(firstDay, &QDateEdit::dateChanged, this, &StatisticsScreen::datesEdited);
    connect(lastDay, &QDateEdit::dateChanged, this, &StatisticsScreen::datesEdited);
    connect(grouping, &QComboBox::activated, this, &StatisticsScreen::showFigures);
    connect(operatorBox, &QComboBox::activated, this, &StatisticsScreen::showFigures);
    connect(btcount, &QPushButton::clicked, this, &StatisticsScreen::countClick);
    connect(btchart, &QPushButton::clicked, this, &StatisticsScreen::exportChartsClick);
    connect(btsheet, &QPushButton::clicked, this, &StatisticsScreen::exportTableClick);

    // Shows the default period's dates and an empty table with its headers. Figures appear only
    // once countClick has run.
    period->setCurrentIndex(kDefaultPeriod);
    showPresetDates();
    fillTable();
}

bool StatisticsScreen::counting() const {
    return exchange_->running();
}

void StatisticsScreen::periodChosen(int index) {
    // A named period counts at once. The custom range waits for "统计", so that both dates can be
    // set first.
    if (index != kCustomPeriod)
        countClick();
}

// A named period's days as of today, which may not be the day the screen last counted.
void StatisticsScreen::showPresetDates() {
    if (period->currentIndex() == kCustomPeriod)
        return;
    const Period chosen =
        presetPeriod(static_cast<PeriodPreset>(period->currentIndex()), QDate::currentDate());
    // choosing_ keeps the dateChanged signals that these calls emit from switching the period to
    // custom.
    choosing_ = true;
    firstDay->setDate(chosen.first);
    lastDay->setDate(chosen.last);
    choosing_ = false;
}

// Dates typed or picked make the period a range of dates, counted on "统计".
void StatisticsScreen::datesEdited() {
    if (!choosing_)
        period->setCurrentIndex(kCustomPeriod);
}

void StatisticsScreen::countClick() {
    // A click while a read is running is ignored, not queued.
    if (counting())
        return;
    // A named period is worked out again for today before the read.
    showPresetDates();
    Period wanted{firstDay->date(), lastDay->date()};
    // Reversed dates are refused before any read is made.
    if (wanted.last < wanted.first) {
        services_.messages->inform(
            this, QStringLiteral("提示"), QStringLiteral("结束日期不能早于开始日期。"));
        return;
    }
    busy->show();
    // The read runs on a worker and captures only copies: the period, the database and the
    // account's uid. Its result comes back either as the tallies or as the Error that
    // resultOrError caught.
    exchange_->run(
        [wanted, database = services_.database, uid = services_.account->get().uid] {
            return resultOrError<Error>(
                [&] { return SendStatistics(*database).read(uid, wanted.first, wanted.last); });
        },
        [this, wanted](std::variant<PeriodTallies, Error> read) {
            busy->hide();
            // On failure the earlier tallies and period are kept, so the figures shown remain
            // those of the last read that succeeded.
            if (const auto* error = std::get_if<Error>(&read)) {
                services_.messages->inform(this,
                                           QStringLiteral("提示"),
                                           QStringLiteral("统计失败：") + error->reason(),
                                           MessageIcon::Warning);
                return;
            }
            tallies_ = std::get<PeriodTallies>(std::move(read));
            // read_ is set only here, together with the tallies. A refold on a grouping or
            // operator change therefore uses the period these tallies were read for, not the dates
            // now in the boxes.
            read_ = wanted;
            showFigures();
        });
}

void StatisticsScreen::showFigures() {
    OperatorFilter who;
    // Index 0 is everyone. Any other entry filters by the name in its data, which may be empty.
    if (operatorBox->currentIndex() > 0)
        who = operatorBox->currentData().toString();
    // Before any read, read_ holds invalid dates, so the fold yields no groups and the table stays
    // empty.
    figures_ = foldTallies(tallies_,
                           read_,
                           static_cast<Grouping>(grouping->currentIndex()),
                           who,
                           services_.account->get().MaxSmsChars);
    fillOperators();
    summary->setText(summaryText());
    charts->show(figures_);
    fillTable();
}

// The operators who sent in the period; the one chosen stays chosen.
void StatisticsScreen::fillOperators() {
    // The choice is remembered by its data, not by its index, because the list is rebuilt.
    const QVariant chosen = operatorBox->currentIndex() > 0 ? operatorBox->currentData() : QVariant();
    operatorBox->clear();
    operatorBox->addItem(kEveryOperator);
    for (const QString& name : figures_.operators)
        operatorBox->addItem(name.isEmpty() ? kNoOperator : name, name);
    // An operator who sent nothing in the new period is kept in the list, so the choice and its
    // filter survive the new read.
    if (chosen.isValid() && !figures_.operators.contains(chosen.toString()))
        operatorBox->addItem(chosen.toString().isEmpty() ? kNoOperator : chosen.toString(), chosen);
    // findData finds the chosen name again, the empty one included.
    operatorBox->setCurrentIndex(chosen.isValid() ? operatorBox->findData(chosen) : 0);
}

QString StatisticsScreen::summaryText() const {
    const GroupFigures& t = figures_.total;
    const ChannelFigures& sms = t.of(Channel::Sms);
    // The summary describes the total over the period last read, not the dates now in the boxes.
    QString text = QStringLiteral("%1 至 %2　短信：成功 %3 个号码，失败 %4 个，计费 %5 条")
                       .arg(read_.first.toString(QStringLiteral("yyyy-MM-dd")),
                            read_.last.toString(QStringLiteral("yyyy-MM-dd")))
                       .arg(sms.numbers)
                       .arg(sms.failed)
                       .arg(sms.billed);
    text += QStringLiteral("　彩信 %1 个任务　语音 %2 个任务　呼叫 %3 次　传真 %4 个任务")
                .arg(t.of(Channel::Mms).tasks)
                .arg(t.of(Channel::Voice).tasks)
                .arg(t.of(Channel::Call).tasks)
                .arg(t.of(Channel::Fax).tasks);
    text += QStringLiteral("\n费用合计：%1　回复 %2 条")
                .arg(t.totalCost().text(QStringLiteral("元")))
                .arg(t.replies);
    // The ratio is left out when no SMS numbers were accepted.
    if (const QString ratio = t.repliesPerHundred(); !ratio.isEmpty())
        text += QStringLiteral("（每百号码 %1 条）").arg(ratio);
    text += QStringLiteral("　退订 %1 个号码").arg(t.optOuts);
    // Records whose cost couldn't be read are counted here, because their cost is missing from the
    // sum.
    if (t.totalCost().unknownRecords > 0)
        text +=
            QStringLiteral("　（%1 条记录写入时未记录费用，不计入费用）").arg(t.totalCost().unknownRecords);
    return text;
}

QStringList StatisticsScreen::tableHeader() const {
    QStringList header;
    for (const Column& column : kColumns)
        header << QString::fromUtf8(column.caption);
    return header;
}

QList<QStringList> StatisticsScreen::tableRows() const {
    QList<QStringList> rows;
    // With no groups there are no rows at all, so no total row appears before a count.
    if (figures_.groups.isEmpty())
        return rows;
    QList<const GroupFigures*> groups;
    for (const GroupFigures& group : figures_.groups)
        groups << &group;
    // The total follows the groups as the last row, and fillTable relies on that order.
    groups << &figures_.total;
    for (const GroupFigures* group : groups) {
        QStringList row;
        for (const Column& column : kColumns)
            row << column.value(*group);
        rows << row;
    }
    return rows;
}

void StatisticsScreen::fillTable() {
    const QStringList header = tableHeader();
    const QList<QStringList> rows = tableRows();
    // clear() drops the items and the header labels, which are set again on every refill.
    figuresTable->clear();
    figuresTable->setColumnCount(static_cast<int>(header.size()));
    figuresTable->setHorizontalHeaderLabels(header);
    figuresTable->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(rows[r][c]);
            // The group label sits on the left and the figures on the right.
            item->setTextAlignment(Qt::AlignVCenter | (c == 0 ? Qt::AlignLeft : Qt::AlignRight));
            // Whenever there are rows, the last one is the total, and it is set in bold.
            if (r == rows.size() - 1) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            figuresTable->setItem(r, c, item);
        }
    figuresTable->resizeColumnsToContents();
    // The latest groups and the total are what a user looks for first.
    figuresTable->scrollToBottom();
}

void StatisticsScreen::exportChartsClick() {
    // Before a count there are no groups and nothing to export.
    if (figures_.groups.isEmpty())
        return;
    QString path =
        services_.fileDialogs->saveFile(this,
                                        FileDialogRequest{QStringLiteral("导出图表"),
                                                          QStringLiteral("PNG 图片|*.png|SVG 矢量图|*.svg"),
                                                          QString(),
                                                          QStringLiteral("统计报表.png")});
    if (path.isEmpty())
        return;
    // A name without a suffix gets ".png", which matches the default file name.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    // The charts are written at their current size and layout on the screen.
    const QString failure = writeCharts(charts, path);
    if (failure.isEmpty())
        services_.messages->inform(this, QStringLiteral("导出"), QStringLiteral("图表导出成功!"));
    else
        services_.messages->inform(
            this, QStringLiteral("导出"), QStringLiteral("图表导出失败：") + failure, MessageIcon::Warning);
}

void StatisticsScreen::exportTableClick() {
    // The spreadsheet gets the same header and rows as the table, the total row included.
    if (!figures_.groups.isEmpty())
        export_->exportTable(tableHeader(), tableRows());
}

} // namespace parlumo
