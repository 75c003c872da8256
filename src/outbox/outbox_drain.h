#pragma once

#include "core/account_state.h"
#include "outbox/quiet_hours.h"
#include "text/error.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <optional>

namespace parlumo {

class Clock;
class Database;
struct OutboxClaim;
struct OutboxRecipient;

// What the drain works with, read once at its start.
struct DrainSettings {
    QString owner;        // who claims the rows: the daemon's name and process
    QString operatorName; // who sent, as the sent log names it
    QString uid;
    QString pwd;
    QString host; // the service host: its login page and SMS gateway
    QString caFile;
    QString keywordFile; // the forbidden words, read for every claim
    std::optional<QuietHours> quietHours;
    std::chrono::milliseconds poll{std::chrono::seconds(30)}; // the wait when nothing is due
    // How long a claim holds its rows: when the daemon dies, its claimed rows go back to the queue
    // and its posting rows are held as an unknown outcome once it runs out. Well past the
    // gateway's time-out, so that no lease runs out during a post.
    std::chrono::seconds lease{600};
};

// The service refused the account: the drain cannot go on.
class LoginRefused : public Error {
public:
    using Error::Error;
};

// Drains the outbox: claims the due rows of one text, rejects or holds those that must not go and
// posts the others to the gateway as one batch. A batch is committed as posting before its post,
// and the answer, its row of the sent log and the rows' new status are committed together; a post
// that may have reached the service without an answer leaves its rows held as an unknown outcome,
// never posted again by the drain. A post that sent nothing, a balance that cannot pay and a
// session the service forgot put the rows back in the queue. Raises LoginRefused, and
// DatabaseError (claimed or posting rows then come back when their lease runs out).
class OutboxDrain {
public:
    OutboxDrain(DrainSettings settings, Database& database, Clock& clock);

    // The first pause after a failure to reach the service, doubled at each further one up to
    // the longest.
    static constexpr std::chrono::milliseconds kFirstRetry{std::chrono::seconds(5)};
    static constexpr std::chrono::milliseconds kLongestRetry{std::chrono::minutes(5)};

    // One round: logs in when it must, then one claim and its batch. Returns how long to wait
    // before the next round: zero when more may be due at once.
    std::chrono::milliseconds round();
    // Rounds until `stopping` turns true, the round on its way finished first; with `untilIdle`,
    // until a round has to wait as well.
    void run(const std::atomic<bool>& stopping, bool untilIdle = false);

private:
    void logIn();
    // The claim's rows that may go, their numbers trimmed, after rejecting and holding the others.
    QList<OutboxRecipient> checkRows(const OutboxClaim& claim);
    // Posts the rows as one batch of the text, or puts them back in the queue.
    std::chrono::milliseconds post(const QString& text, const QList<OutboxRecipient>& recipients);
    // The rows go back to the queue, waiting for a balance that pays for them (`why` is logged
    // once).
    std::chrono::milliseconds waitForBalance(const QList<qint64>& ids, const QString& why);
    std::chrono::milliseconds retryLater(const QList<qint64>& ids);
    void requeue(const QList<qint64>& ids);

    DrainSettings settings_;
    Database& database_;
    Clock& clock_;
    AccountState account_;
    bool loggedIn_ = false;
    bool balanceShort_ = false; // said once in the log until a batch goes again
    bool quiet_ = false;        // likewise
    std::chrono::milliseconds retry_ = kFirstRetry;
};

} // namespace parlumo
