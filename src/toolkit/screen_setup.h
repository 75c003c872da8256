#pragma once

#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace parlumo {

// Names a screen or control after the program's name (its objectName, so tests and scripts
// find it) and gives a screen its caption.
inline void nameScreen(QWidget* screen, const QString& name, const QString& caption) {
    screen->setObjectName(name);
    screen->setWindowTitle(caption);
}

template <typename T> T* named(T* object, const QString& name) {
    object->setObjectName(name);
    return object;
}

// A push button named after the program's name; Enter in the screen's edits never presses it.
inline QPushButton* namedButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

// The screen's main action (send, call): a larger coloured button that greys out while it is
// disabled.
inline QPushButton* primaryButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = namedButton(name, caption, parent);
    b->setMinimumHeight(34);
    b->setStyleSheet(QStringLiteral("QPushButton{background:#1f6fd1;color:white;font-weight:bold;border-radius:4px;}"
                                    "QPushButton:disabled{background:#9bb7dc;}"));
    return b;
}

// A label that is never shown: the screen keeps a value in it under the program's name.
inline QLabel* hiddenLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = named(new QLabel(text, parent), name);
    label->hide();
    return label;
}

// A password box: it shows "*" for each character, whatever the platform's own masking character.
inline void maskWithAsterisks(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}

// A day picker named after the program's name, showing today in the ISO form with a calendar.
inline QDateEdit* dayPicker(const QString& name, QWidget* parent) {
    auto* picker = named(new QDateEdit(QDate::currentDate(), parent), name);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    return picker;
}

// The row "查询:  从" sdate "日  至  " edate "日" of a list searched by a range of days.
inline QHBoxLayout* dayRangeRow(QWidget* parent, QDateEdit*& sdate, QDateEdit*& edate) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查询:  从"), parent));
    sdate = dayPicker(QStringLiteral("sdate"), parent);
    sdate->setAccessibleName(QStringLiteral("查询起始日期"));
    row->addWidget(sdate);
    row->addWidget(new QLabel(QStringLiteral("日  至  "), parent));
    edate = dayPicker(QStringLiteral("edate"), parent);
    edate->setAccessibleName(QStringLiteral("查询截止日期"));
    row->addWidget(edate);
    row->addWidget(new QLabel(QStringLiteral("日"), parent));
    return row;
}

} // namespace parlumo
