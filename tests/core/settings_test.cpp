/*
 * Tests Settings, which reads and writes an INI-style profile file through ReadSetting and
 * WriteSetting. Tests write raw bytes with writeBytes, make a change, and compare the file with
 * readBytes. They cover lookup rules, the length limit, GBK encoding, line ends, broken values,
 * file modes and failed writes.
 */
#include "core/settings.h"

#include "tests/support/folder_fixture.h"
#include "text/error.h"

#include <QFile>
#include <sys/stat.h>

namespace parlumo {
namespace {

class SettingsTest : public test::ProgramFolderTest {
protected:
    // Each call builds a new Settings for the same path, so every read goes through the file on
    // disk.
    Settings settings() const { return Settings(file(QStringLiteral("ovarn.ini"))); }
};

TEST_F(SettingsTest, MissingFileSectionOrKeyGivesTheDefault) {
    // With no file at all, the default is returned.
    EXPECT_EQ(settings().ReadSetting("config", "agentcode", "OVARN"), QStringLiteral("OVARN"));
    writeBytes("ovarn.ini", "[login]\r\nuid=abc\r\n");
    // A missing section and a missing key each give the default.
    EXPECT_EQ(settings().ReadSetting("config", "uid", "d"), QStringLiteral("d"));
    EXPECT_EQ(settings().ReadSetting("login", "pwd", "d"), QStringLiteral("d"));
    EXPECT_EQ(settings().ReadSetting("login", "uid", "d"), QStringLiteral("abc"));
}

TEST_F(SettingsTest, ReadsByTheProfileFileRules) {
    writeBytes("ovarn.ini",
               "top=ignored\n"
               "[ Config ]\n"
               "  Reg  =  yes  \n"
               "cop=a=b=c\n"
               "empty=\n"
               "; comment=no\n"
               "agentcode=first\n"
               "agentcode=second\n"
               "[login]\r\n"
               "uid=\t 10086 \t\r\n"
               "[config]\n"
               "late=seen only in the first section\n");
    const struct {
        const char *section, *key, *expected;
    } cases[] = {
        {"config", "reg", "yes"}, // case of section and key, blanks around both
        {"CONFIG", "REG", "yes"},
        {"config", "cop", "a=b=c"}, // the value starts after the first "="
        {"config", "empty", ""},    // present and empty is not the default
        {"config", "; comment", "dflt"},
        {"config", "agentcode", "first"}, // the first of two equal keys
        {"login", "uid", "10086"},        // tabs are blanks too; CR LF line ends
        {"config", "late", "dflt"},
        {"", "top", "dflt"}, // lines before any section belong to none
    };
    for (const auto& c : cases)
        EXPECT_EQ(settings().ReadSetting(c.section, c.key, "dflt"), QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
}

TEST_F(SettingsTest, ReadsAtMost2047Characters) {
    writeBytes("ovarn.ini", "[config]\ncop=" + QByteArray(3000, 'x') + "\n");
    // A value of 3000 characters is cut to 2047.
    EXPECT_EQ(settings().ReadSetting("config", "cop").size(), 2047);
}

TEST_F(SettingsTest, WriteCreatesFileSectionAndKeyAndReadsBackTrimmed) {
    // Blanks around a value are written as given and trimmed only when read.
    settings().WriteSetting("login", "uid", "  demo  ");
    settings().WriteSetting("login", "pwd", "");
    settings().WriteSetting("config", "lasttxt", QString::fromUtf8("你好，世界"));
    EXPECT_EQ(settings().ReadSetting("login", "uid"), QStringLiteral("demo"));
    // A key written with an empty value exists, so the read gives an empty string, not "missing".
    EXPECT_EQ(settings().ReadSetting("login", "pwd", "missing"), QString());
    EXPECT_EQ(settings().ReadSetting("config", "lasttxt"), QString::fromUtf8("你好，世界"));
    // GBK on disk, CR LF line ends, sections in the order they were first written.
    EXPECT_EQ(readBytes("ovarn.ini"),
              QByteArray("[login]\r\nuid=  demo  \r\npwd=\r\n[config]\r\n"
                         "lasttxt=\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7\r\n"));
}

TEST_F(SettingsTest, WriteKeepsEveryOtherLineByteForByte) {
    const QByteArray before = "; installer notes \xB0\xA1\r\n"
                              "[Config]\r\n"
                              "COP = \xD6\xD0 banner \r\n"
                              "\r\n"
                              "[login]\n"
                              "UID=old\n"
                              "weird line without equals\n"
                              "pwd=secret\n"
                              "\n"
                              "[ui]\r\n"
                              "loginbg=bg.bmp";
    writeBytes("ovarn.ini", before);
    settings().WriteSetting("login", "uid", "new");
    settings().WriteSetting("config", "agentcode", "X");
    settings().WriteSetting("ui", "extra", "1");
    // Traced: "UID=old" matches the key "uid" whatever its case and becomes "uid=new", keeping its
    // LF ending. The new "agentcode" goes right after the last key of [Config], before the blank
    // line. The unterminated "loginbg" line gets CR LF before "extra=1" is added.
    EXPECT_EQ(readBytes("ovarn.ini"),
              QByteArray("; installer notes \xB0\xA1\r\n"
                         "[Config]\r\n"
                         "COP = \xD6\xD0 banner \r\n"
                         "agentcode=X\r\n"
                         "\r\n"
                         "[login]\n"
                         "uid=new\n"
                         "weird line without equals\n"
                         "pwd=secret\n"
                         "\n"
                         "[ui]\r\n"
                         "loginbg=bg.bmp\r\n"
                         "extra=1\r\n"));
}

// A file whose last line ends in a lone CR (a file cut short, or fuzzing's find): the new
// entry must start a line of its own instead of joining the last one.
TEST_F(SettingsTest, WriteAfterALastLineEndedByALoneCarriageReturn) {
    // A final lone CR gets an LF added. In the second case the file's other line ends are LF, and
    // the new section's lines use LF. The bracketed junk line does not count as the section
    // "service".
    const struct {
        const char* name;
        QByteArray before;
        const char *section, *key, *value;
        QByteArray after;
    } cases[] = {
        {"new key in the last section",
         "[config]\r\nuid=demo\r",
         "config",
         "pwd",
         "x",
         "[config]\r\nuid=demo\r\npwd=x\r\n"},
        {"new section",
         "; comment\n[\x02[Cid=deONFIG]C\r",
         "service",
         "lasttxt",
         "v a=l",
         "; comment\n[\x02[Cid=deONFIG]C\r\n[service]\nlasttxt=v a=l\n"},
        {"CR LF ending kept", "[a]\r\nk=1\r\n", "a", "j", "2", "[a]\r\nk=1\r\nj=2\r\n"},
    };
    for (const auto& c : cases) {
        writeBytes("ovarn.ini", c.before);
        settings().WriteSetting(c.section, c.key, c.value);
        EXPECT_EQ(readBytes("ovarn.ini"), c.after) << c.name;
        // Each value can be read back after the write.
        EXPECT_EQ(settings().ReadSetting(c.section, c.key, "missing"), QString::fromUtf8(c.value)) << c.name;
    }
}

TEST_F(SettingsTest, LineBreaksInAValueCannotAddLines) {
    // CR and LF each become a space, so "\r\n" gives two spaces and no [login] line is added.
    settings().WriteSetting("config", "lasttxt", "one\r\n[login]\npwd=x");
    EXPECT_EQ(settings().ReadSetting("login", "pwd", "none"), QStringLiteral("none"));
    EXPECT_EQ(settings().ReadSetting("config", "lasttxt"), QStringLiteral("one  [login] pwd=x"));
}

TEST_F(SettingsTest, CharactersOutsideGbkBecomeQuestionMarks) {
    // The emoji is one character made of two UTF-16 units, and it becomes a single "?".
    settings().WriteSetting("config", "lasttxt", QString::fromUtf8("a😀b"));
    EXPECT_EQ(settings().ReadSetting("config", "lasttxt"), QStringLiteral("a?b"));
}

// A new file is the user's alone, an existing one keeps its mode, unless it then holds a
// remembered password: such a file is made readable by the user alone, whichever key is written.
TEST_F(SettingsTest, TheFileKeepsItsModeUnlessItHoldsAPassword) {
    // The file is made 0600 only when, after the write, [login] holds a non-blank pwd, matched
    // whatever its case. The group and other bits are then cleared and the owner's are kept, so
    // 0754 becomes 0700. An empty or blank pwd, or a pwd in another section, leaves the mode as it
    // was.
    const struct {
        const char* name;
        mode_t before; // 0: no file
        QByteArray content;
        const char *section, *key, *value;
        mode_t after;
    } cases[] = {
        {"new file", 0, "", "login", "uid", "a", 0600},
        {"new file with a password", 0, "", "login", "pwd", "secret", 0600},
        {"no password", 0640, "[login]\r\nuid=a\r\n", "login", "uid", "b", 0640},
        {"empty password written", 0644, "[login]\r\npwd=old\r\n", "login", "pwd", "", 0644},
        {"blank password kept", 0644, "[login]\r\npwd=  \r\n", "config", "lasttxt", "x", 0644},
        {"password written", 0644, "[login]\r\nuid=a\r\n", "login", "pwd", "secret", 0600},
        {"password kept, other key written", 0664, "[LOGIN]\r\nPwd=old\r\n", "config", "lasttxt", "x", 0600},
        {"password of another section", 0644, "[other]\r\npwd=x\r\n", "config", "lasttxt", "x", 0644},
        {"owner's rights kept", 0754, "", "login", "pwd", "secret", 0700},
    };
    // The path in the local encoding, as chmod and stat need it.
    const QByteArray path = QFile::encodeName(file("ovarn.ini"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed before each case, so the cases that start with no file really have none.
        QFile::remove(file("ovarn.ini"));
        if (c.before != 0) {
            writeBytes("ovarn.ini", c.content);
            ASSERT_EQ(::chmod(path.constData(), c.before), 0);
        }
        settings().WriteSetting(c.section, c.key, c.value);
        struct stat st {};
        ASSERT_EQ(::stat(path.constData(), &st), 0);
        // Only the permission bits are compared.
        EXPECT_EQ(st.st_mode & 0777, c.after);
    }
}

TEST_F(SettingsTest, FailedWriteNamesTheFileAndLeavesItIntact) {
    writeBytes("ovarn.ini", "[login]\r\nuid=keep\r\n");
    // A file in a folder that does not exist. Its write must throw an Error whose reason names the
    // path.
    const Settings blocked(file("no-such-folder/ovarn.ini"));
    try {
        blocked.WriteSetting("login", "uid", "x");
        FAIL() << "the write should fail";
    } catch (const Error& error) {
        EXPECT_TRUE(error.reason().contains(QStringLiteral("no-such-folder/ovarn.ini"))) << error.what();
    }
    // root ignores folder permissions, so the read-only folder is tried only for other users.
    if (::geteuid() != 0) {
        ::chmod(QFile::encodeName(folder()).constData(), 0500);
        EXPECT_THROW(settings().WriteSetting("login", "uid", "x"), Error);
        ::chmod(QFile::encodeName(folder()).constData(), 0700);
    }
    // Neither failed write changed the file that was already there.
    EXPECT_EQ(readBytes("ovarn.ini"), QByteArray("[login]\r\nuid=keep\r\n"));
}

} // namespace
} // namespace parlumo
