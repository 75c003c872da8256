#pragma once

#include "core/workers.h"

#include <QPoint>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QTreeWidget;

namespace parlumo {

class PhraseBook;
struct Phrase;
// A list of the phrase library, read from the book (on a worker).
using PhraseList = std::function<QList<Phrase>(PhraseBook& book)>;

class ClockTimer;

struct Services;
struct TNodeData;
class TTreeUtils;

// "短语管理": the phrase library in its tree of categories. Lists, searches, adds and deletes
// phrases, manages the categories, and hands a chosen phrase to the SMS, MMS or voice screen.
// On a team's database, what other programs change in the library shows as it happens. Lists and
// deletes run on the workers; the screen counts as `reading` while one is on its way.
class TForm5 : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool reading READ isReading)
public:
    explicit TForm5(Services& services, QWidget* parent = nullptr);

public Q_SLOTS:
    // The screen became visible: the tree is rebuilt and the 100 newest phrases are listed.
    void FormShow();
    // A category was selected: it is noted and its phrases are listed.
    void TreeView1Change(const parlumo::TNodeData& node, const parlumo::TNodeData& parent);
    // "查找": the phrases holding the words of `keystr`, in every category.
    void btschsfw34234Click();
    // Double click, "&T选择", "至：短信": the selected phrase goes to the SMS text.
    void btsendClick();
    // "至：彩信" and "至：语音".
    void phraseToMmsClick();
    void phraseToVoiceClick();
    // "&A新增", "添加": the phrase dialog opens for the selected category.
    void btaddClick();
    // "&D删除", "删除": the selected phrase is deleted at once.
    void btdeClick();
    // Runs the list's last query again (a phrase was added).
    void refreshList();

public:
    bool isReading() const { return calls_.pending(); }

Q_SIGNALS:
    // The phrase is to replace the text of the SMS, the MMS or the voice screen, which is shown.
    void phraseForSms(const QString& text);
    void phraseForMms(const QString& text);
    void phraseForVoice(const QString& text);
    // New phrases are to be typed for category `groupId` (0: no category).
    void phraseEditRequested(int groupId);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTree();
    QWidget* buildList();
    void connectHandlers();
    // Whether a list is read for a user's action (a failure shown) or again for a change elsewhere
    // (a failure logged, the current phrase kept); a failed read leaves the list empty.
    enum class ListRead { Shown, Again };
    // Reads a list on a worker and shows its phrases when they come, unless a newer list was
    // asked for meanwhile.
    void showList(const PhraseList& list, ListRead read);
    void showPhrases(const QList<Phrase>& phrases, const QVariant& keptId);
    void reloadList();
    QString selectedPhrase() const;
    QString uid() const;
    int groupId() const;

    QTreeWidget* TreeView1;
    QTableWidget* DBGrid1;
    QLineEdit* keystr;
    QPushButton* btschsfw34234;
    QPushButton* btsend;
    QPushButton* btadd;
    QPushButton* btde;
    QMenu* PopupMenu1;
    QMenu* PopupMenu2;
    QLabel* lblNodeCaption;
    QLabel* lblNodeIndex;
    QLabel* lblParentCaption;
    QLabel* lblParentIndex;

    Services& services_;
    TTreeUtils* tree_ = nullptr;
    WorkerCalls calls_;
    PhraseList lastList_; // what refreshList() reads again
    quint64 listSerial_ = 0;
    ClockTimer* menuDelay_ = nullptr;
    QPoint menuPosition_;
};

} // namespace parlumo
