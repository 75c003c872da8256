#pragma once

#include "database/list_statement.h"
#include "sms/reply_box.h"

#include <QStringList>
#include <QWidget>
#include <memory>

class QLayout;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace parlumo {

class ClockTimer;

struct Services;
class OptOutActions;
class RecordGrid;
class SpreadsheetExport;
class ServiceCall;

// "接收回复短信": fetches the replies from the service's reply box, stores them and lists the
// account's replies with the names of its address book. Once shown it polls every 8 seconds
// until a fetch brings replies or fails. On a team's database the replies that other programs
// store show at once. The exchange and the store of the replies it brings run on a worker.
class TForm6 : public QWidget {
    Q_OBJECT
public:
    explicit TForm6(Services& services, QWidget* parent = nullptr);
    ~TForm6() override;

    // Stops the poll and abandons a running fetch (the program is closing).
    void stopWorkers();
    // A fetch is on its way.
    bool fetching() const;

public Q_SLOTS:
    void FormShow();
    void LbSpeedButton1Click();
    void Timer1Timer();
    void btschClick();
    void btsendClick();
    void btdeClick();
    void btexouClick();
    // Reads the list again, without a message when it cannot (replies kept while the database
    // was away were written, or a fetch ended).
    void reloadReplies();

Q_SIGNALS:
    // "发短信": the numbers of the ticked replies go to the send-SMS screen, which comes to the
    // front.
    void smsRequested(const QStringList& numbers);
    // A fetch stored `count` new replies; `senders` names each sender once, by the address
    // book's name where it has one, else by number, in the order they arrived.
    void repliesArrived(int count, const QStringList& senders);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildSearch();
    QWidget* buildDetail();
    QWidget* buildActions();
    void connectHandlers();
    void startFetch();
    void store(const QString& answer);
    void endFetch();
    ListStatement searchStatement() const;
    void showDetail();

    QPushButton* LbSpeedButton1;
    QComboBox* ComboBox1;
    QLineEdit* keystr;
    QPushButton* btsch;
    QTableView* wwDBGrid1;
    QLineEdit* allmobno;
    QLineEdit* selmobno;
    QCheckBox* CheckBox1;
    QPushButton* btpv;
    QPushButton* btnt;
    QPushButton* btsend;
    QPushButton* btde;
    QPushButton* btexou;
    QLayout* optOutRow_ = nullptr;
    OptOutActions* optOut_ = nullptr;
    QLineEdit* replyNumber;
    QLineEdit* replyTime;
    QPlainTextEdit* replyText;
    QLineEdit* replyPort;
    QLineEdit* replyName;
    ClockTimer* Timer1;

    Services& services_;
    RecordGrid* grid_ = nullptr;
    SpreadsheetExport* export_ = nullptr;
    // The exchange with the reply box, one at a time, and what its worker stored.
    ServiceCall* fetch_ = nullptr;
    std::shared_ptr<StoredReplies> stored_;
};

} // namespace parlumo
