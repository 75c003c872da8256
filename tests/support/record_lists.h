#pragma once

#include "tests/support/exchanges.h"
#include "widgets/record_list_model.h"

#include <QAbstractItemModel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTableView>
#include <QWidget>
#include <gtest/gtest.h>

namespace parlumo::test {

// Runs the event loop until every record list of the open windows has all its rows listed (a
// list longer than a page counts its keys off the window's thread).
inline void waitForLists() {
    EXPECT_TRUE(waitWhileAnyChildIs<RecordListModel>([](const RecordListModel& list) {
        return list.isListing();
    })) << "a list still counts its rows";
}

// The texts of one column of a record list, for the rows read so far.
inline QStringList listedColumn(const QTableView* view, int column) {
    const QAbstractItemModel* model = view->model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// The titles of a record list's columns, left to right.
inline QStringList columnCaptions(const QTableView* view) {
    QStringList captions;
    for (int column = 0; column < view->model()->columnCount(); ++column)
        captions << view->model()->headerData(column, Qt::Horizontal).toString();
    return captions;
}

// The texts of the column titled `caption`, for the rows read so far; none when no column has it.
inline QStringList listedColumn(const QTableView* view, const QString& caption) {
    const qsizetype column = columnCaptions(view).indexOf(caption);
    EXPECT_GE(column, 0) << "no column " << caption.toStdString();
    return column < 0 ? QStringList() : listedColumn(view, static_cast<int>(column));
}

// Every row of a query as its fields joined by "|", in the query's order.
inline QStringList rowLines(QSqlQuery rows) {
    QStringList lines;
    while (rows.next()) {
        QStringList fields;
        for (int i = 0; i < rows.record().count(); ++i)
            fields << rows.value(i).toString();
        lines << fields.join(QLatin1Char('|'));
    }
    return lines;
}

// Ticks or unticks a row's "选择" box as a click on it does.
inline void tickRow(QTableView* view, int row, bool ticked = true) {
    QAbstractItemModel* model = view->model();
    model->setData(model->index(row, 0), ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

} // namespace parlumo::test
