/*
 * Builds one program. The seams, workers, settings, database and journal are made in the
 * constructor's initialiser list, then the shared Services record is filled, then the login screen
 * is created. The remaining screens come either at once or through buildRemainingScreens. That
 * call has the login screen prepare the database and then calls buildPreparedScreens to create and
 * wire the others. Each screen is kept in created_ and deleted by the destructor after the workers
 * stop.
 */
#include "app/program.h"

#include "account/maintenance_screen.h"
#include "account/registration_dialog.h"
#include "app/wiring.h"
#include "contacts/address_book_screen.h"
#include "contacts/import_dialog.h"
#include "core/database_settings.h"
#include "core/operator_name.h"
#include "core/program_file.h"
#include "core/service_config.h"
#include "fax/fax_progress_dialog.h"
#include "fax/fax_screen.h"
#include "login/login_screen.h"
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

Seams productionSeams() {
    Seams seams;
    // An empty or unset variable selects the real dialogs; otherwise messages go to that log file,
    // with answers taken from PARLUMO_MESSAGE_ANSWERS.
    const QString log = qEnvironmentVariable("PARLUMO_MESSAGE_LOG");
    if (log.isEmpty())
        seams.messages = std::make_unique<DialogMessageBoxes>();
    else
        seams.messages =
            std::make_unique<LoggingMessageBoxes>(log, qEnvironmentVariable("PARLUMO_MESSAGE_ANSWERS"));
    seams.fileDialogs = std::make_unique<QtFileDialogs>();
    seams.shell = std::make_unique<DesktopShell>();
    return seams;
}

// Member initialisers run in the header's declaration order, and these depend on it: clock_ reads
// seams_.clock after seams_ is moved in, database_ uses secrets_ constructed just before it, and
// changes_ hands its tasks to workers_.
Program::Program(const QString& programFolder,
                 Seams seams,
                 ScreenBuild build,
                 const std::optional<DatabaseLocation>& database)
    : seams_(std::move(seams)), build_(build), clock_(seams_.clock ? *seams_.clock : Clock::system()),
      workers_(Workers::kThreads, clock_), settings_(programFile(programFolder, QStringLiteral("ovarn.ini"))),
      database_(
          withKeyringPassword(database ? *database : configuredDatabase(settings_, programFolder), secrets_)),
      changes_(database_, [this](std::function<void()> task) { workers_.run(std::move(task)); }),
      unsaved_(programFile(programFolder, UnsavedJournal::fileName()), workers_, database_) {
    // services is filled only after every member it points to exists; account_ is made from the
    // service addresses just before.
    const ServiceAddresses addresses = readServiceAddresses(settings_);
    account_ = std::make_unique<AccountState>(addresses.soap);
    Services& services = services_;
    services.programFolder = programFolder;
    services.settings = &settings_;
    services.secrets = &secrets_;
    services.database = &database_;
    services.changes = &changes_;
    services.account = account_.get();
    services.addresses = addresses;
    services.operatorName = localOperator();
    services.messages = seams_.messages.get();
    services.fileDialogs = seams_.fileDialogs.get();
    services.shell = seams_.shell.get();
    services.workers = &workers_;
    services.clock = &clock_;
    services.unsaved = &unsaved_;
    // The login screen is created before any database preparation, so it can show at once.
    screens_.login = create<TForm1>();
    if (build == ScreenBuild::AllAtOnce) {
        buildRemainingScreens();
        return;
    }
    // Until the other screens are wired, the login screen's banner is kept here, each new one
    // replacing the last, for buildPreparedScreens to emit again.
    bannerHolder_ =
        QObject::connect(screens_.login, &TForm1::bannerRead, screens_.login, [this](const QString& banner) {
            heldBanner_ = banner;
        });
}

void Program::buildRemainingScreens() {
    // The flag is set before preparation ends, so a second call while a worker prepares the
    // database also returns at once.
    if (preparing_)
        return;
    preparing_ = true;
    // The database is ready before any other screen uses it.
    screens_.login->prepareDatabase(build_ == ScreenBuild::AllAtOnce ? TForm1::Preparation::Here
                                                                     : TForm1::Preparation::OnAWorker,
                                    [this] { buildPreparedScreens(); });
}

void Program::buildPreparedScreens() {
    // Disconnected before the banner is emitted again below, so the held banner is not stored once
    // more.
    QObject::disconnect(bannerHolder_);
    // Rows kept while the database was away, the last time, go in first.
    unsaved_.flush();
    // Change tracking starts only after the journal's rows have been written.
    changes_.start();
    // mainWindow is the first of these to be created; its pointer becoming non-null is what
    // remainingScreensBuilt reports.
    screens_.mainWindow = create<TForm2>();
    screens_.compose = create<TForm3>();
    screens_.phrases = create<TForm5>();
    screens_.replies = create<TForm6>();
    screens_.maintenance = create<TForm7>();
    screens_.addressBook = create<TForm4>();
    screens_.sentLog = create<TForm8>();
    screens_.spreadsheetImport = create<TForm9>();
    screens_.phraseEdit = create<TForm10>();
    screens_.registration = create<TForm11>();
    screens_.fax = create<Tf_fax>();
    screens_.faxProgress = create<TFAX_log>();
    screens_.voice = create<TForm12>();
    screens_.voiceProgress = create<TForm13>();
    screens_.mms = create<TForm14>();
    screens_.statistics = create<StatisticsScreen>();
    // Wiring comes before the banner is emitted again, so the connections it makes receive that
    // banner.
    wireScreens(screens_, services_);
    if (heldBanner_)
        Q_EMIT screens_.login->bannerRead(*heldBanner_);
}

template <typename T> T* Program::create() {
    // Screens get no Qt parent; created_ keeps them in creation order for the destructor.
    auto* screen = new T(services_);
    created_.append(screen);
    return screen;
}

// Every worker ends first, in one place (exchanges abandoned, a send after the batch on its way
// has been answered and logged); then the screens go in the reverse order of their creation, so
// the feature screens that the main window hosts are gone before it.
Program::~Program() {
    workers_.stop();
    while (!created_.isEmpty())
        delete created_.takeLast();
}

} // namespace parlumo
