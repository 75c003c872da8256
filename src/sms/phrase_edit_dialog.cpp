/*
 * A frameless modal dialog for adding several phrases, one after another, to one category. openFor
 * records the category, clears the memo and centres the dialog. btaddClick checks the text, then
 * stores it through a worker call while the memo and the add button are locked. On success it
 * emits phraseAdded and clears the memo for the next phrase. The close button discards the typed
 * text and rejects the dialog.
 */
#include "sms/phrase_edit_dialog.h"

#include "core/account_state.h"
#include "core/services.h"
#include "database/database.h"
#include "records/phrase_book.h"
#include "toolkit/message_box.h"
#include "toolkit/screen_setup.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace parlumo {

TForm10::TForm10(Services& services, QWidget* parent)
    : QDialog(parent), services_(services), calls_(*services.workers, this) {
    nameScreen(this, QStringLiteral("TForm10"), QStringLiteral("添加短语"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    resize(420, 240);
    // Without a frame of its own the dialog draws an edge, so it stands out from the window below.
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    QPalette edge = frame->palette();
    // A plain box frame draws its lines in the WindowText colour, so this sets the edge colour.
    edge.setColor(QPalette::WindowText, QColor(0x1f, 0x6f, 0xd1));
    frame->setPalette(edge);
    auto* outer = new QVBoxLayout(this);
    // No outer margin, so the frame runs right to the dialog's edges.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(12, 10, 12, 12);
    auto* heading = new QLabel(QStringLiteral("添加新短语"), frame);
    heading->setStyleSheet(QStringLiteral("font-weight:bold;"));
    column->addWidget(heading);
    DBMemo1 = named(new QPlainTextEdit(frame), QStringLiteral("DBMemo1"));
    DBMemo1->setAccessibleName(QStringLiteral("新短语"));
    // Stretch 1 gives the memo all the spare height.
    column->addWidget(DBMemo1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btadd = named(new QPushButton(QStringLiteral("&A添加"), frame), QStringLiteral("btadd"));
    LbSpeedButton1 =
        named(new QPushButton(QStringLiteral("&C关闭"), frame), QStringLiteral("LbSpeedButton1"));
    for (QPushButton* b : {btadd, LbSpeedButton1}) {
        // With auto-default off, neither button becomes the dialog's default, so Enter does not
        // press one implicitly.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    connect(btadd, &QPushButton::clicked, this, &TForm10::btaddClick);
    connect(LbSpeedButton1, &QPushButton::clicked, this, &TForm10::LbSpeedButton1Click);
}

void TForm10::openFor(int groupId) {
    groupId_ = groupId;
    DBMemo1->clear();
    // screen() may be null; the dialog then keeps its current position.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // open() shows the window-modal dialog and returns at once, so focus can be set right after.
    open();
    DBMemo1->setFocus();
}

void TForm10::btaddClick() {
    const QString phrase = DBMemo1->toPlainText();
    // Only the exact empty string is refused here; text made only of white space passes.
    if (phrase.isEmpty()) {
        services_.messages->showMessage(this, QStringLiteral("内容不能为空！字数在 200个字符以内！"));
        return;
    }
    const QString tooLong = QStringLiteral("字数在 200个字符以内！");
    // The length counts the UTF-16 units of the text as typed, untrimmed.
    if (phrase.size() > kPhraseMaxLength) {
        services_.messages->showMessage(this, tooLong);
        return;
    }
    // The memo and the button wait for the store, so that the phrase is neither changed nor
    // stored twice meanwhile.
    setStoring(true);
    calls_.call(
        [&database = *services_.database, uid = services_.account->get().uid, phrase, groupId = groupId_] {
            return resultOrError<DatabaseError>([&] {
                // Returning true gives the result its value alternative; a DatabaseError becomes
                // the error alternative.
                PhraseBook(database, uid).add(phrase, groupId);
                return true;
            });
        },
        [this, tooLong](const std::variant<bool, DatabaseError>& result) {
            // Unlocked first, both on failure and on success, so the memo is editable again either
            // way.
            setStoring(false);
            if (std::holds_alternative<DatabaseError>(result)) {
                // A failed store leaves the memo's text in place for another try.
                services_.messages->showMessage(this, tooLong);
                return;
            }
            // Signalled before clearing; the memo is then emptied and focused for the next phrase.
            Q_EMIT phraseAdded();
            DBMemo1->clear();
            DBMemo1->setFocus();
        });
}

void TForm10::setStoring(bool storing) {
    DBMemo1->setReadOnly(storing);
    btadd->setEnabled(!storing);
}

void TForm10::LbSpeedButton1Click() {
    DBMemo1->clear();
    reject();
}

} // namespace parlumo
