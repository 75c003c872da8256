/*
 * Exercises DeleteFolderTree and LaunchUpdater on real files in the folder that the
 * ProgramFolderTest fixture provides, where file() maps a relative name into that folder. The
 * cases cover nested and hidden entries, a trailing separator, symbolic links, a missing folder,
 * and the updater launch. The launch is recorded by RecordingShell, so the tests can check the
 * target, parameters and working folder without starting a process.
 */
#include "core/shell_services.h"

#include "tests/support/folder_fixture.h"
#include "tests/support/recording_shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace parlumo {
namespace {

class ShellServicesTest : public test::ProgramFolderTest {
protected:
    // Parent folders are made first so that nested names such as backup/sub/deeper/b.dat can be
    // written; each file holds the single byte x.
    void makeFile(const QString& name) {
        QDir().mkpath(QFileInfo(file(name)).path());
        writeBytes(name, "x");
    }
};

TEST_F(ShellServicesTest, DeletesNestedFoldersAndHiddenFiles) {
    makeFile("backup/a.txt");
    makeFile("backup/.hidden");
    makeFile("backup/sub/deeper/b.dat");
    makeFile("backup/.hidden-folder/c");
    // An empty folder makes sure that folders with no entries are removed as well.
    QDir().mkpath(file("backup/empty"));
    DeleteFolderTree(file("backup"));
    EXPECT_FALSE(QFileInfo::exists(file("backup")));
}

TEST_F(ShellServicesTest, TrailingSeparatorIsAccepted) {
    makeFile("updatedir/x");
    // The appended slash checks that a path ending in a separator still names the folder itself.
    DeleteFolderTree(file("updatedir") + "/");
    EXPECT_FALSE(QFileInfo::exists(file("updatedir")));
}

TEST_F(ShellServicesTest, LinksAreRemovedAsLinksAndNeverFollowed) {
    makeFile("outside/precious.txt");
    makeFile("outside/sub/also.txt");
    makeFile("backup/own.txt");
    // Two links inside backup point out of it, one to a folder and one to a file, and top-link is
    // itself a link; deleting must remove the links while everything under outside survives.
    ASSERT_TRUE(QFile::link(file("outside"), file("backup/link-to-folder")));
    ASSERT_TRUE(QFile::link(file("outside/precious.txt"), file("backup/link-to-file")));
    ASSERT_TRUE(QFile::link(file("outside"), file("top-link")));

    DeleteFolderTree(file("backup"));
    DeleteFolderTree(file("top-link"));

    EXPECT_FALSE(QFileInfo::exists(file("backup")));
    // isSymLink is checked rather than exists, because exists follows the link and would report
    // the still-present target.
    EXPECT_FALSE(QFileInfo(file("top-link")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(file("outside/precious.txt")));
    EXPECT_TRUE(QFileInfo::exists(file("outside/sub/also.txt")));
}

TEST_F(ShellServicesTest, MissingFolderIsNoError) {
    DeleteFolderTree(file("nothing-here"));
    EXPECT_FALSE(QFileInfo::exists(file("nothing-here")));
}

TEST_F(ShellServicesTest, LaunchUpdaterDeletesBothFoldersAndStartsTheUpdater) {
    // The second pass finds backup and updatedir already gone from the first, so LaunchUpdater
    // must still start Update.exe without them; keep.txt shows that only those two folders are
    // deleted.
    for (bool withFolders : {true, false}) {
        if (withFolders) {
            makeFile("backup/old.exe");
            makeFile("updatedir/new/part.bin");
        }
        makeFile("keep.txt");
        test::RecordingShell shell;
        LaunchUpdater(folder(), shell);
        EXPECT_FALSE(QFileInfo::exists(file("backup")));
        EXPECT_FALSE(QFileInfo::exists(file("updatedir")));
        EXPECT_TRUE(QFileInfo::exists(file("keep.txt")));
        ASSERT_EQ(shell.calls.size(), 1);
        EXPECT_EQ(shell.calls[0].target, file("Update.exe"));
        EXPECT_EQ(shell.calls[0].parameters, QString());
        EXPECT_EQ(shell.calls[0].workingFolder, folder());
    }
}

} // namespace
} // namespace parlumo
