/*
 * Turns a message-box request into either Qt's modal dialog or one JSON log line answered from a
 * script. The helpers ask, inform and showMessage only build a MessageRequest and pass it to the
 * virtual show, so both back ends receive the same request. The name functions give the lowercase
 * words used in the log and in the answer script. The Qt mapping functions translate icons and
 * buttons for the dialog.
 */
#include "toolkit/message_box.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>

namespace parlumo {

MessageButton MessageBoxes::ask(QWidget* parent,
                                const QString& caption,
                                const QString& text,
                                MessageIcon icon,
                                QList<MessageButton> buttons) {
    // ask hands back whatever show answers; inform and showMessage discard it.
    return show(parent, MessageRequest{caption, text, icon, std::move(buttons)});
}

void MessageBoxes::inform(QWidget* parent, const QString& caption, const QString& text, MessageIcon icon) {
    show(parent, MessageRequest{caption, text, icon, {MessageButton::Ok}});
}

void MessageBoxes::showMessage(QWidget* parent, const QString& text) {
    show(parent, MessageRequest{kApplicationTitle, text, MessageIcon::None, {MessageButton::Ok}});
}

// The word written to the log's "icon" field; None, and any value not listed, gives "none".
QString messageIconName(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QStringLiteral("information");
    case MessageIcon::Warning:
        return QStringLiteral("warning");
    case MessageIcon::Critical:
        return QStringLiteral("critical");
    case MessageIcon::Question:
        return QStringLiteral("question");
    case MessageIcon::None:
        break;
    }
    return QStringLiteral("none");
}

// The same words are matched against the answer script, so "yes" there selects Yes; Ok, and any
// value not listed, gives "ok".
QString messageButtonName(MessageButton button) {
    switch (button) {
    case MessageButton::Cancel:
        return QStringLiteral("cancel");
    case MessageButton::Yes:
        return QStringLiteral("yes");
    case MessageButton::No:
        return QStringLiteral("no");
    case MessageButton::Ok:
        break;
    }
    return QStringLiteral("ok");
}

namespace {

QMessageBox::Icon qtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// show relies on this mapping being one to one to get the MessageButton back from the clicked
// standard button.
QMessageBox::StandardButton qtButton(MessageButton button) {
    switch (button) {
    case MessageButton::Cancel:
        return QMessageBox::Cancel;
    case MessageButton::Yes:
        return QMessageBox::Yes;
    case MessageButton::No:
        return QMessageBox::No;
    case MessageButton::Ok:
        break;
    }
    return QMessageBox::Ok;
}

} // namespace

MessageButton DialogMessageBoxes::show(QWidget* parent, const MessageRequest& request) {
    // It is built with NoButton so that only the request's buttons appear; exec below blocks until
    // the box is closed.
    QMessageBox box(qtIcon(request.icon), request.caption, request.text, QMessageBox::NoButton, parent);
    for (qsizetype i = 0; i < request.buttons.size(); ++i) {
        QPushButton* shown = box.addButton(qtButton(request.buttons[i]));
        // A caption is replaced only where buttonTexts has an entry at the same index; surplus
        // texts are ignored and missing ones leave the standard caption.
        if (i < request.buttonTexts.size())
            shown->setText(request.buttonTexts[i]);
    }
    box.exec();
    // If clicked is null or matches none of the request's buttons, the fallback below picks the
    // answer.
    QAbstractButton* clicked = box.clickedButton();
    for (MessageButton button : request.buttons)
        if (clicked && box.standardButton(clicked) == qtButton(button))
            return button;
    // Closing the box with Escape answers like its cancelling button, or its only one.
    if (request.buttons.contains(MessageButton::Cancel))
        return MessageButton::Cancel;
    // For example, buttons {Yes, No} give No, {Ok} gives Ok, and an empty list gives Ok.
    if (request.buttons.contains(MessageButton::No))
        return MessageButton::No;
    return request.buttons.isEmpty() ? MessageButton::Ok : request.buttons.first();
}

// The script is comma separated, trimmed and lowercased: " Yes,cancel,,maybe" yields Yes then
// Cancel, because the empty entry is skipped and "maybe" matches no button.
LoggingMessageBoxes::LoggingMessageBoxes(QString logPath, const QString& answers)
    : logPath_(std::move(logPath)) {
    for (const QString& word : answers.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString w = word.trimmed().toLower();
        for (MessageButton b :
             {MessageButton::Ok, MessageButton::Cancel, MessageButton::Yes, MessageButton::No})
            if (w == messageButtonName(b))
                answers_.append(b);
    }
}

MessageButton LoggingMessageBoxes::show(QWidget*, const MessageRequest& request) {
    QJsonArray buttons;
    for (MessageButton b : request.buttons)
        buttons.append(messageButtonName(b));
    QJsonObject line{{QStringLiteral("caption"), request.caption},
                     {QStringLiteral("text"), request.text},
                     {QStringLiteral("icon"), messageIconName(request.icon)},
                     {QStringLiteral("buttons"), buttons}};
    if (!request.buttonTexts.isEmpty())
        line[QStringLiteral("buttonTexts")] = QJsonArray::fromStringList(request.buttonTexts);
    // The file is opened in append mode for each box; if it cannot be opened, no line is written,
    // but an answer is still returned.
    QFile log(logPath_);
    if (log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        log.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
        log.close();
    }
    // Each scripted answer is used once, in order, and is not checked against the request's
    // buttons.
    if (!answers_.isEmpty())
        return answers_.takeFirst();
    // With the script used up, it answers with the first listed button, or Ok for an empty list,
    // as the dialog's fallback does.
    return request.buttons.isEmpty() ? MessageButton::Ok : request.buttons.first();
}

} // namespace parlumo
