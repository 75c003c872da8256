#pragma once

#include "app/program.h"
#include "tests/support/controls.h"
#include "tests/support/manual_clock.h"
#include "tests/support/recorders.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace parlumo::test {

// A fresh temporary program folder for each test.
class ProgramFolderTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return folder_.filePath(name); }
    QString folder() const { return folder_.path(); }
    // The test's database: "db.db" of the folder, or on the test cluster a new database of its
    // own (the same one on every call of a test).
    DatabaseLocation databaseLocation();
    QByteArray readBytes(const QString& name) const;
    void writeBytes(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir folder_;
    std::optional<DatabaseLocation> database_;
};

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

} // namespace parlumo::test
