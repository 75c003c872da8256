/*
 * Adds three opt-out buttons to a record screen's button row and turns their clicks into work on
 * the account's opt-out list. Adding and removing share one template: it reads the grid's ticked
 * numbers, applies an OptOutList change through the grid's call, then reports the count. Opening
 * the list shows a dialog, and when that dialog finishes the grid reopens. After a successful
 * change the grid is reopened too, so the rows show their current marks.
 */
#include "dialogs/opt_out_actions.h"

#include "core/account_state.h"
#include "core/services.h"
#include "database/database.h"
#include "records/opt_out_list.h"
#include "toolkit/message_box.h"
#include "toolkit/screen_setup.h"
#include "dialogs/opt_out_dialog.h"
#include "grids/record_grid.h"
#include "grids/record_list_model.h"

#include <QLayout>
#include <QPushButton>
#include <variant>

namespace parlumo {

// The screen is this object's Qt parent, so the actions are deleted with the screen; the buttons
// go into `row` in the order add, remove, list.
OptOutActions::OptOutActions(QWidget* screen, Services& services, RecordGrid& grid, QLayout* row)
    : QObject(screen), screen_(screen), services_(services), grid_(grid) {
    btoptout = namedButton(QStringLiteral("btoptout"), QStringLiteral("加入退订"), screen);
    btoptin = namedButton(QStringLiteral("btoptin"), QStringLiteral("取消退订"), screen);
    btoptlist = namedButton(QStringLiteral("btoptlist"), QStringLiteral("退订名单"), screen);
    for (QPushButton* button : {btoptout, btoptin, btoptlist})
        row->addWidget(button);
    connect(btoptout, &QPushButton::clicked, this, &OptOutActions::addTicked);
    connect(btoptin, &QPushButton::clicked, this, &OptOutActions::removeTicked);
    connect(btoptlist, &QPushButton::clicked, this, &OptOutActions::openList);
}

template <typename Change> void OptOutActions::changeTicked(Change change, const QString& done) {
    // Nothing runs unless some row is ticked; otherwise tickedOrWarn warns on the screen with
    // kChooseRecords.
    if (!grid_.tickedOrWarn(screen_, *services_.messages, kChooseRecords))
        return;
    // The database part captures the reader, the database, the uid and `change`, but not `this`.
    // The uid is taken at the click, so the change goes to the account signed in then.
    grid_.call(
        [read = grid_.model().tickedNumbersReader(),
         &database = *services_.database,
         uid = services_.account->get().uid,
         change] {
            // The reply receives either the count returned by `change` or the DatabaseError raised
            // while opening the list or applying the change.
            return resultOrError<DatabaseError>([&] {
                OptOutList list(database, uid);
                return change(list, read());
            });
        },
        [this, done](const std::variant<int, DatabaseError>& changed) {
            if (const auto* error = std::get_if<DatabaseError>(&changed)) {
                // On error only the reason is shown; the grid is not reopened.
                services_.messages->showMessage(screen_, error->reason());
                return;
            }
            grid_.reopen();
            // `done` holds one %1 for the count: 3 numbers added reads "已将 3 个号码加入退订名单。".
            services_.messages->inform(screen_, QStringLiteral("提示"), done.arg(std::get<int>(changed)));
        });
}

void OptOutActions::addTicked() {
    changeTicked([](OptOutList& list, const QStringList& numbers) { return list.add(numbers); },
                 QStringLiteral("已将 %1 个号码加入退订名单。"));
}

void OptOutActions::removeTicked() {
    changeTicked([](OptOutList& list, const QStringList& numbers) { return list.remove(numbers); },
                 QStringLiteral("已将 %1 个号码移出退订名单。"));
}

void OptOutActions::openList() {
    auto* dialog = new OptOutDialog(services_, screen_);
    // open() shows the dialog without blocking, so this method returns at once; the dialog deletes
    // itself when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The marks of the list may have changed while the dialog was open.
    connect(dialog, &QDialog::finished, &grid_, &RecordGrid::reopen);
    dialog->open();
}

} // namespace parlumo
