#include "app/wiring.h"

#include "account/maintenance_screen.h"
#include "account/registration_dialog.h"
#include "app/screens.h"
#include "contacts/address_book_screen.h"
#include "contacts/import_dialog.h"
#include "core/account_state.h"
#include "core/services.h"
#include "core/unsaved_journal.h"
#include "database/database_changes.h"
#include "fax/fax_progress_dialog.h"
#include "fax/fax_screen.h"
#include "login/login_screen.h"
#include "main_window/application_tray.h"
#include "main_window/main_window.h"
#include "mms/mms_screen.h"
#include "sms/compose_screen.h"
#include "sms/phrase_edit_dialog.h"
#include "sms/phrase_screen.h"
#include "sms/replies_screen.h"
#include "sms/sent_log_screen.h"
#include "statistics/statistics_screen.h"
#include "voice/voice_progress_dialog.h"
#include "voice/voice_screen.h"

namespace parlumo {

namespace {

void wireMainWindow(const Screens& s) {
    TForm2* main = s.mainWindow;
    main->setButtonScreen(QStringLiteral("Image30"), s.compose);
    main->setButtonScreen(QStringLiteral("Image5"), s.mms);
    main->setButtonScreen(QStringLiteral("Image29"), s.fax);
    main->setButtonScreen(QStringLiteral("Image59"), s.voice);
    main->setButtonScreen(QStringLiteral("Image28"), s.addressBook);
    main->setButtonScreen(QStringLiteral("Image27"), s.sentLog);
    main->setButtonScreen(QStringLiteral("Image26"), s.phrases);
    main->setButtonScreen(QStringLiteral("Image25"), s.replies);
    main->setButtonScreen(QStringLiteral("Image60"), s.statistics);
    main->setButtonScreen(QStringLiteral("Image24"), s.maintenance);
    // Leaving the program saves the message text of the send-SMS screen.
    TForm3* compose = s.compose;
    main->setMessageTextSource([compose] { return compose->messageText(); });
    main->setSendingSource([compose] { return compose->sending(); });
    QObject::connect(main, &TForm2::closed, s.login, &QWidget::close);
    // The statistics count again each time they are brought up.
    StatisticsScreen* statistics = s.statistics;
    QObject::connect(main, &TForm2::navigationClicked, statistics, [statistics](QWidget* screen) {
        if (screen == statistics)
            statistics->countClick();
    });
    // The fax button always opens the fax screen on its new task.
    Tf_fax* fax = s.fax;
    QObject::connect(main, &TForm2::navigationClicked, fax, [fax](QWidget* screen) {
        if (screen == fax)
            fax->showFirstPage();
    });
}

// The voice and fax records open their task's progress dialog.
void wireProgress(const Screens& s) {
    QObject::connect(s.voice, &TForm12::progressRequested, s.voiceProgress, &TForm13::openFor);
    QObject::connect(s.fax, &Tf_fax::progressRequested, s.faxProgress, &TFAX_log::openFor);
}

// The replies are in sight when their screen lies on top of the others in the main window, and
// that window is restored and active. Screens shown before stay visible under the top one.
bool repliesInSight(const TForm2* main, const TForm6* replies, const ApplicationTray* tray) {
    return !tray->hiddenToTray() && main->topScreen() == replies && main->isVisible() &&
           !main->isMinimized() && main->isActiveWindow();
}

// New replies that come in out of the user's sight are announced on the desktop; the notice's
// click brings the replies screen to the front.
void wireReplyNotice(const Screens& s, ApplicationTray* tray) {
    TForm6* replies = s.replies;
    TForm2* main = s.mainWindow;
    QObject::connect(
        replies, &TForm6::repliesArrived, tray, [main, replies, tray](int count, const QStringList& senders) {
            if (!repliesInSight(main, replies, tray))
                tray->noticeReplies(count, senders);
        });
    QObject::connect(
        tray, &ApplicationTray::replyNoticeClicked, main, [main, replies] { main->showScreen(replies); });
}

void wireTray(const Screens& s, Services& services) {
    auto* tray = new ApplicationTray(services, s.login, s.mainWindow);
    QObject::connect(s.login, &TForm1::bannerRead, tray, &ApplicationTray::setBanner);
    QObject::connect(s.login, &TForm1::loggedIn, tray, &ApplicationTray::setLoggedIn);
    QObject::connect(s.login, &TForm1::closed, tray, &ApplicationTray::hideIcon);
    QObject::connect(s.mainWindow, &TForm2::minimiseRequested, tray, &ApplicationTray::toggleApplication);
    QObject::connect(s.mainWindow, &TForm2::minimised, tray, &ApplicationTray::minimiseApplication);
    wireReplyNotice(s, tray);
}

void wireLogin(const Screens& s) {
    TForm1* login = s.login;
    QObject::connect(login, &TForm1::bannerRead, s.mainWindow, &TForm2::setBanner);
    QObject::connect(login, &TForm1::scheduleRightRead, s.compose, &TForm3::setScheduleVisible);
    QObject::connect(login, &TForm1::lastTextRestored, s.compose, &TForm3::setMessageText);
    QObject::connect(login, &TForm1::accountChanged, s.compose, &TForm3::showAccount);
    // After a login the main window shows, then the message text is counted at the account's rate.
    QObject::connect(login, &TForm1::loggedIn, s.mainWindow, &TForm2::showAfterLogin);
    QObject::connect(login, &TForm1::loggedIn, s.compose, &TForm3::txtChange);
    QObject::connect(login, &TForm1::registrationRequested, s.registration, &TForm11::openFor);
    QObject::connect(s.registration, &TForm11::registered, login, &TForm1::fillCredentials);
}

// A screen's request brings another screen to the front of the main window.
template <typename Sender, typename Request>
void bringToFront(Sender* sender, Request request, TForm2* main, QWidget* screen) {
    QObject::connect(sender, request, main, [main, screen] { main->showScreen(screen); });
}

void wireCompose(const Screens& s) {
    TForm3* compose = s.compose;
    TForm2* main = s.mainWindow;
    bringToFront(compose, &TForm3::addressBookRequested, main, s.addressBook);
    bringToFront(compose, &TForm3::phrasesRequested, main, s.phrases);
    QObject::connect(compose, &TForm3::spreadsheetImportRequested, s.spreadsheetImport, &TForm9::openFor);
    QObject::connect(compose, &TForm3::balanceRefreshRequested, s.login, &TForm1::Reshmoney);
}

// The voice screen brings the address book or the phrase library to the front, and shows the
// balance its accepted tasks lowered in the account panel.
void wireVoice(const Screens& s) {
    TForm12* voice = s.voice;
    TForm2* main = s.mainWindow;
    bringToFront(voice, &TForm12::addressBookRequested, main, s.addressBook);
    bringToFront(voice, &TForm12::phrasesRequested, main, s.phrases);
    QObject::connect(voice, &TForm12::accountChanged, s.compose, &TForm3::showAccount);
}

// "插入短语" of the MMS screen shows the phrase library; its sends lower the balance shown on the
// send-SMS screen.
void wireMms(const Screens& s) {
    bringToFront(s.mms, &TForm14::phrasesRequested, s.mainWindow, s.phrases);
    QObject::connect(s.mms, &TForm14::accountChanged, s.compose, &TForm3::showAccount);
}

// The sent log, the replies and the address book hand numbers to the send-SMS and MMS screens and bring them
// to the front.
void wireRecords(const Screens& s) {
    TForm2* main = s.mainWindow;
    TForm3* compose = s.compose;
    TForm14* mms = s.mms;
    const auto showCompose = [main, compose] { main->showScreen(compose); };
    QObject::connect(s.sentLog, &TForm8::smsRequested, compose, &TForm3::appendNumbers);
    QObject::connect(s.sentLog, &TForm8::smsRequested, main, showCompose);
    // Numbers handed to the MMS screen land on its compose page.
    const auto showMmsCompose = [main, mms] {
        mms->showFirstPage();
        main->showScreen(mms);
    };
    QObject::connect(s.sentLog, &TForm8::mmsRequested, mms, &TForm14::appendNumbers);
    QObject::connect(s.sentLog, &TForm8::mmsRequested, main, showMmsCompose);
    QObject::connect(s.replies, &TForm6::smsRequested, compose, &TForm3::appendNumbers);
    QObject::connect(s.replies, &TForm6::smsRequested, main, showCompose);
    QObject::connect(s.addressBook, &TForm4::smsRequested, compose, &TForm3::appendNumbers);
    QObject::connect(s.addressBook, &TForm4::smsRequested, main, showCompose);
    QObject::connect(s.addressBook, &TForm4::mmsRequested, mms, &TForm14::appendNumbers);
    QObject::connect(s.addressBook, &TForm4::mmsRequested, main, showMmsCompose);
}

// The spreadsheet import opens for each screen's mode word and hands its rows back to that screen.
void wireSpreadsheetImport(const Screens& s) {
    TForm9* import = s.spreadsheetImport;
    QObject::connect(s.addressBook, &TForm4::spreadsheetImportRequested, import, &TForm9::openFor);
    QObject::connect(s.voice, &TForm12::spreadsheetImportRequested, import, &TForm9::openFor);
    QObject::connect(import, &TForm9::smsNumbersImported, s.compose, &TForm3::appendNumbers);
    QObject::connect(import, &TForm9::voiceNumbersImported, s.voice, &TForm12::appendNumbers);
    import->setContactStore(s.addressBook);
}

// The phrase library puts a phrase into the text of the SMS, MMS or voice screen and shows that
// screen; its "新增" opens the phrase dialog, whose stored phrases refresh the list.
void wirePhrases(const Screens& s) {
    TForm5* phrases = s.phrases;
    TForm2* main = s.mainWindow;
    TForm3* compose = s.compose;
    TForm14* mms = s.mms;
    TForm12* voice = s.voice;
    QObject::connect(phrases, &TForm5::phraseForSms, main, [main, compose](const QString& text) {
        compose->setMessageText(text);
        main->showScreen(compose);
    });
    QObject::connect(phrases, &TForm5::phraseForMms, main, [main, mms](const QString& text) {
        mms->setMessageText(text);
        main->showScreen(mms);
    });
    QObject::connect(phrases, &TForm5::phraseForVoice, main, [main, voice](const QString& text) {
        voice->setSpokenText(text);
        main->showScreen(voice);
    });
    QObject::connect(phrases, &TForm5::phraseEditRequested, s.phraseEdit, &TForm10::openFor);
    QObject::connect(s.phraseEdit, &TForm10::phraseAdded, phrases, &TForm5::refreshList);
}

// The fax screen's lowered balance shows in the account panel of the send-SMS screen.
void wireFax(const Screens& s) {
    QObject::connect(s.fax, &Tf_fax::accountChanged, s.compose, &TForm3::showAccount);
}

// While the team's database is lost the main window says so, the replies are not fetched (the
// service hands each out once), and rows kept meanwhile are written once it is back.
void wireDatabaseState(const Screens& s, Services& services) {
    TForm2* main = s.mainWindow;
    DatabaseChanges* changes = services.changes;
    if (!changes)
        return;
    QObject::connect(changes, &DatabaseChanges::lost, main, &TForm2::showDatabaseLost);
    QObject::connect(changes, &DatabaseChanges::restored, main, &TForm2::hideDatabaseLost);
    if (!changes->reachable())
        main->showDatabaseLost();
    services.databaseReachable = [changes] { return changes->reachable(); };
    if (services.unsaved)
        QObject::connect(changes, &DatabaseChanges::restored, services.unsaved, &UnsavedJournal::flush);
}

// Replies kept while the database was away show once they are written.
void wireUnsaved(const Screens& s, Services& services) {
    if (!services.unsaved)
        return;
    TForm6* replies = s.replies;
    QObject::connect(services.unsaved, &UnsavedJournal::written, replies, [replies](int, int written) {
        if (written > 0)
            replies->reloadReplies();
    });
}

} // namespace

void wireScreens(const Screens& screens, Services& services) {
    wireMainWindow(screens);
    wireTray(screens, services);
    wireLogin(screens);
    wireCompose(screens);
    wireVoice(screens);
    wireMms(screens);
    wireRecords(screens);
    wireSpreadsheetImport(screens);
    wirePhrases(screens);
    wireFax(screens);
    wireProgress(screens);
    wireDatabaseState(screens, services);
    wireUnsaved(screens, services);
}

} // namespace parlumo
