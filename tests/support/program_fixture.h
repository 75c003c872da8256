#pragma once

#include "app/program.h"
#include "tests/support/controls.h"
#include "tests/support/folder_fixture.h"
#include "tests/support/manual_clock.h"
#include "tests/support/recorders.h"
#include "tests/support/sim_fixture.h"

#include <memory>
#include <optional>

namespace parlumo::test {

// A whole program on a temporary folder, with recorders in place of the seams.
class ProgramTest : public ProgramFolderTest {
protected:
    // Builds the program on first use, so a test can lay out files first.
    Program& program();
    Screens& screens() { return program().screens(); }
    Services& services() { return program().services(); }

    // How the program builds its screens; set before the program is first used.
    ScreenBuild build = ScreenBuild::AllAtOnce;
    // Where the program reaches its database when not where the test keeps it (a server through
    // the tests' proxy); set before the program is first used.
    std::optional<DatabaseLocation> reachedAt;
    RecordingMessageBoxes* messages = nullptr;
    RecordingFileDialogs* fileDialogs = nullptr;
    RecordingShell* shell = nullptr;
    // The program's clock: its pauses, polls and count-downs pass when the test moves it.
    ManualClock* clock = nullptr;

private:
    std::unique_ptr<Program> program_;
};

// A whole program whose settings point the service, update and SOAP addresses at a running
// simulator. The settings are written before the program is built.
class ProgramWithSimulatorTest : public ProgramTest {
protected:
    ProgramWithSimulatorTest();
    QString base() const { return QString::fromStdString(sim.baseUrl()); }
    std::vector<sim::RecordedRequest> requestsTo(const std::string& path) const;

    sim::Simulator sim;
};

} // namespace parlumo::test
