/*
 * Builds the Program only on first use, handing it recording seams and a ManualClock. The fixture
 * keeps plain pointers to them, so a test can read what was shown and move the program's time
 * while the Program owns them. ProgramWithSimulatorTest starts a simulator and writes its address
 * into ovarn.ini before any program is built.
 */
#include "tests/support/program_fixture.h"

#include "core/settings.h"
#include "tests/support/test_database.h"

#include <QDir>

namespace parlumo::test {

Program& ProgramTest::program() {
    if (!program_) {
        Seams seams;
        auto m = std::make_unique<RecordingMessageBoxes>();
        auto f = std::make_unique<RecordingFileDialogs>();
        auto s = std::make_unique<RecordingShell>();
        // The pointers are taken before the unique_ptrs move into seams, after which only the
        // Program owns the objects.
        messages = m.get();
        fileDialogs = f.get();
        shell = s.get();
        seams.messages = std::move(m);
        seams.fileDialogs = std::move(f);
        seams.shell = std::move(s);
        auto c = std::make_unique<ManualClock>();
        clock = c.get();
        seams.clock = std::move(c);
        // The database given is reachedAt when set, else on the cluster the test's own database;
        // otherwise none is passed.
        program_ = std::make_unique<Program>(folder(),
                                             std::move(seams),
                                             build,
                                             reachedAt        ? reachedAt
                                             : onPostgresql() ? std::optional(databaseLocation())
                                                              : std::nullopt);
    }
    return *program_;
}

ProgramWithSimulatorTest::ProgramWithSimulatorTest() {
    sim.start(0);
    const Settings settings(QDir(folder()).filePath(QStringLiteral("ovarn.ini")));
    // The host, update and SOAP addresses all point at the simulator's single base URL.
    for (const char* key : {"host", "update", "soap"})
        settings.WriteSetting(QStringLiteral("service"), QString::fromLatin1(key), base());
}

std::vector<sim::RecordedRequest> ProgramWithSimulatorTest::requestsTo(const std::string& path) const {
    return test::requestsTo(sim, path);
}

} // namespace parlumo::test
