/*
 * Builds the memo, the entry row and the action buttons, and hands all memo editing except saving
 * to a NumberMemo. `stored_` keeps the text the stored list last produced, and edited() compares
 * against it to tell the user's changes apart. readStored and btsaveClick both run their database
 * part through `calls_` and handle the answer when it comes back. hold() freezes editing from the
 * start of the first read or a save until its answer arrives. A LiveRefresh watching opt-out
 * changes is handed edited() and a reread callback, and the reread's answer is dropped whenever
 * the memo is edited.
 */
#include "dialogs/opt_out_dialog.h"

#include "core/account_state.h"
#include "core/services.h"
#include "database/database.h"
#include "dialogs/logging.h"
#include "grids/live_refresh.h"
#include "memo/number_memo_edit.h"
#include "records/opt_out_list.h"
#include "sending/number_memo.h"
#include "text/ignored_error.h"
#include "toolkit/message_box.h"
#include "toolkit/screen_setup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace parlumo {

OptOutDialog::OptOutDialog(Services& services, QWidget* parent)
    : QDialog(parent), services_(services), calls_(*services.workers, this) {
    setObjectName(QStringLiteral("OptOutDialog"));
    setWindowTitle(QStringLiteral("退订名单"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(
        new QLabel(QStringLiteral("发送前检查会列出退订名单里的号码，“清理后发送”不再发给它们："), this));
    mob = named(new NumberMemoEdit(this), QStringLiteral("mob"));
    column->addWidget(mob, 1);

    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("号码："), this));
    inmob = named(new QLineEdit(this), QStringLiteral("inmob"));
    entry->addWidget(inmob, 1);
    btadd = namedButton(QStringLiteral("btadd"), QStringLiteral("添加"), this);
    entry->addWidget(btadd);
    entry->addWidget(new QLabel(QStringLiteral("共"), this));
    hm = named(new QLineEdit(this), QStringLiteral("hm"));
    hm->setReadOnly(true);
    hm->setFixedWidth(72);
    entry->addWidget(hm);
    entry->addWidget(new QLabel(QStringLiteral("个"), this));
    column->addLayout(entry);

    auto* actions = new QHBoxLayout;
    btload = namedButton(QStringLiteral("btload"), QStringLiteral("导入文本"), this);
    btexport = namedButton(QStringLiteral("btexport"), QStringLiteral("导出 Excel"), this);
    btdelline = namedButton(QStringLiteral("btdelline"), QStringLiteral("删除所在行"), this);
    btdedupe = namedButton(QStringLiteral("btdedupe"), QStringLiteral("去除重复"), this);
    btclear = namedButton(QStringLiteral("btclear"), QStringLiteral("清空"), this);
    for (QPushButton* button : {btload, btexport, btdelline, btdedupe, btclear})
        actions->addWidget(button);
    actions->addStretch();
    btsave = namedButton(QStringLiteral("btsave"), QStringLiteral("保存"), this);
    btclose = namedButton(QStringLiteral("btclose"), QStringLiteral("关闭"), this);
    actions->addWidget(btsave);
    actions->addWidget(btclose);
    column->addLayout(actions);
    resize(560, 420);

    // Each memo line counts as one number, and an entry must be a mobile number or an area code.
    NumberMemoConfig memo;
    memo.count = CountRule::Lines;
    memo.entry = EntryRule::MobileOrAreaCode;
    // The filter is caption and pattern pairs separated by bars: text files as .txt, then as
    // .text, then all files.
    memo.fileFilter = QStringLiteral("文本文件.txt|*.txt|文本文件.text|*.text|所有文件.*|*.*");
    // NumberMemo takes over the memo, the count field `hm` and the entry field `inmob`; the dialog
    // is its Qt parent.
    numbers_ = new NumberMemo(this, mob, hm, inmob, memo, services_);
    numbers_->connectButtons({.addEntry = btadd,
                              .deleteLine = btdelline,
                              .clear = btclear,
                              .removeDuplicates = btdedupe,
                              .loadTextFile = btload,
                              .exportNumbers = btexport});
    // Save and close are not handed to NumberMemo: save goes to btsaveClick, and close rejects the
    // dialog.
    connect(btsave, &QPushButton::clicked, this, &OptOutDialog::btsaveClick);
    connect(btclose, &QPushButton::clicked, this, &QDialog::reject);
    // The first read starts before the LiveRefresh exists, and it holds the memo until its answer
    // comes.
    readStored(Read::First);
    // No field keeps the LiveRefresh; the dialog is its parent, and it watches only opt-out
    // changes.
    new LiveRefresh(
        this,
        services_.changes,
        {ChangeFamily::OptOuts},
        [this] { return edited(); },
        [this] { readStored(Read::Again); });
}

void OptOutDialog::readStored(Read read) {
    // Only the first read holds the memo; a reread leaves it editable, which is why the reread's
    // answer checks edited() before replacing anything.
    if (read == Read::First)
        hold(true);
    calls_.call(
        [&database = *services_.database, uid = services_.account->get().uid] {
            return resultOrError<DatabaseError>([&] { return OptOutList(database, uid).orderedNumbers(); });
        },
        [this, read](const std::variant<QStringList, DatabaseError>& result) {
            if (read == Read::First)
                hold(false);
            if (const auto* error = std::get_if<DatabaseError>(&result)) {
                // A failed first read is shown to the user; a failed reread only goes to the
                // dialogs log, and the memo stays as it was.
                if (read == Read::First)
                    services_.messages->showMessage(this, error->reason());
                else
                    ignoreError(dialogsLog(), "reading the opt-out list again", *error);
                return;
            }
            // The user's changes made while the list was read again decide, as "保存" will.
            if (read == Read::Again && edited())
                return;
            // The scroll position is taken before the text is replaced, so a reread can put the
            // user back where they were.
            const int scrolled = mob->verticalScrollBar()->value();
            showStored(std::get<QStringList>(result));
            if (read == Read::Again)
                mob->verticalScrollBar()->setValue(scrolled);
        });
}

// The memo and the actions that change it wait while the list is read or saved.
void OptOutDialog::hold(bool held) {
    mob->setReadOnly(held);
    inmob->setReadOnly(held);
    // btexport and btclose are not in this list, so exporting and closing still work while the
    // memo is held.
    for (QPushButton* button : {btadd, btload, btdelline, btdedupe, btclear, btsave})
        button->setEnabled(!held);
}

void OptOutDialog::showStored(const QStringList& numbers) {
    numbers_->setNumbers(numbers);
    // `stored_` is taken from the memo after setNumbers, not built from `numbers`, so edited()
    // compares the memo's text with text in the same form.
    stored_ = mob->toPlainText();
}

bool OptOutDialog::edited() const {
    // A number typed into `inmob` but not yet added also counts as an edit, so a pending entry
    // also keeps a reread from replacing the memo.
    return mob->toPlainText() != stored_ || !inmob->text().isEmpty();
}

void OptOutDialog::btsaveClick() {
    // The memo is held for the whole save, so nothing can be typed that the save would then
    // overwrite.
    hold(true);
    calls_.call(
        [&database = *services_.database,
         uid = services_.account->get().uid,
         numbers = memoLines(mob->toPlainText())] {
            return resultOrError<DatabaseError>([&] {
                OptOutList list(database, uid);
                // The list is read back after the replace, so the memo and the reported count show
                // what was stored, not what was typed.
                list.replace(numbers);
                return list.orderedNumbers();
            });
        },
        [this](const std::variant<QStringList, DatabaseError>& result) {
            // On failure the memo keeps the user's text and `stored_` is unchanged, so the memo
            // still counts as edited and a reread will not replace it.
            hold(false);
            if (const auto* error = std::get_if<DatabaseError>(&result)) {
                services_.messages->showMessage(this, error->reason());
                return;
            }
            const QStringList& saved = std::get<QStringList>(result);
            // Showing the saved list resets `stored_`, so after a save the memo no longer counts
            // as edited.
            showStored(saved);
            services_.messages->inform(this,
                                       QStringLiteral("提示"),
                                       QStringLiteral("退订名单已保存，共 %1 个号码。").arg(saved.size()));
        });
}

} // namespace parlumo
