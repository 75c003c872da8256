#pragma once

#include "tests/support/recording_shell.h"
#include "text/error.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/message_box.h"

#include <QList>
#include <QStringList>

namespace parlumo::test {

// Records every message box and answers from a script, then with the first button. A message
// whose text starts with `raiseOn` raises instead of showing, once, as an unexpected fault would.
class RecordingMessageBoxes final : public MessageBoxes {
public:
    MessageButton show(QWidget*, const MessageRequest& request) override {
        if (!raiseOn.isEmpty() && request.text.startsWith(raiseOn)) {
            raiseOn.clear();
            throw Error(QStringLiteral("message box failed"));
        }
        shown.append(request);
        if (!answers.isEmpty())
            return answers.takeFirst();
        return request.buttons.isEmpty() ? MessageButton::Ok : request.buttons.first();
    }
    QList<MessageRequest> shown;
    QList<MessageButton> answers;
    QString raiseOn;
};

// Records every dialog and answers with scripted paths; an empty answer is a cancel.
class RecordingFileDialogs final : public FileDialogs {
public:
    QString openFile(QWidget*, const FileDialogRequest& request) override { return answer(request); }
    QString saveFile(QWidget*, const FileDialogRequest& request) override { return answer(request); }
    QList<FileDialogRequest> requests;
    QStringList answers;

private:
    QString answer(const FileDialogRequest& request) {
        requests.append(request);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};

} // namespace parlumo::test
