#pragma once

#include "tests/support/exchanges.h"
#include "grids/record_list_model.h"

#include <QAbstractItemModel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace parlumo::test {

// Runs the event loop until `list` reads nothing (its first page, its keys, a page the view asked
// for), for at most 30 s; whether it is done.
inline bool waitUntilRead(const RecordListModel& list) {
    return QTest::qWaitFor([&list] { return !list.isReading(); }, 30000);
}

// Reads every row of `list` (its first page, its keys, then every page); whether all came.
inline bool readEveryRow(const RecordListModel& list) {
    if (!waitUntilRead(list))
        return false;
    for (int row = 0; row < list.totalRows(); row += RecordListModel::kPageRows)
        list.value(row, list.config().keyField); // asks for the page
    return waitUntilRead(list);
}

// A field of a row as it is once its page is read.
inline QVariant readValue(const RecordListModel& list, int row, const QString& field) {
    list.value(row, field); // asks for the row's page
    EXPECT_TRUE(waitUntilRead(list)) << "a list still reads its rows";
    return list.value(row, field);
}

// What a cell shows once its row's page is read.
inline QVariant readData(const RecordListModel& list, int row, int column, int role = Qt::DisplayRole) {
    list.data(list.index(row, column), role); // asks for the row's page
    EXPECT_TRUE(waitUntilRead(list)) << "a list still reads its rows";
    return list.data(list.index(row, column), role);
}

// Runs the event loop until every record list of the open windows has read all it was asked
// (its rows, its keys, the pages its view showed).
inline void waitForLists() {
    EXPECT_TRUE(waitWhileAnyChildIs<RecordListModel>([](const RecordListModel& list) {
        return list.isReading();
    })) << "a list still reads its rows";
}

// The texts of one column of a record list, every row read.
inline QStringList listedColumn(const QTableView* view, int column) {
    const QAbstractItemModel* model = view->model();
    const auto texts = [model, column] {
        QStringList read;
        for (int row = 0; row < model->rowCount(); ++row)
            read << model->index(row, column).data().toString();
        return read;
    };
    if (const auto* list = qobject_cast<const RecordListModel*>(model)) {
        EXPECT_TRUE(waitUntilRead(*list)) << "a list still reads its rows";
        texts(); // asks for the pages not kept
        EXPECT_TRUE(waitUntilRead(*list)) << "a list still reads its rows";
    }
    return texts();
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
