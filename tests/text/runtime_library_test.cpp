#include "text/runtime_library.h"

#include "text/error.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <gtest/gtest.h>

namespace parlumo {
namespace {

TEST(RuntimeLibrary, FindsTheFunctionsOfALibraryOpenedByName) {
    const RuntimeLibrary maths("libm.so.6");
    double (*cube)(double) = nullptr;
    maths.find("cbrt", cube);
    ASSERT_NE(cube, nullptr);
    EXPECT_DOUBLE_EQ(cube(27.0), 3.0);
}

// A library that is not there, or a function it lacks, raises an error that names it.
TEST(RuntimeLibrary, AMissingLibraryOrFunctionRaisesAndNamesIt) {
    try {
        RuntimeLibrary("libparlumo-absent.so.9");
        FAIL() << "opened a library that does not exist";
    } catch (const Error& error) {
        EXPECT_TRUE(error.reason().contains("libparlumo-absent.so.9")) << error.reason().toStdString();
    }
    const RuntimeLibrary maths("libm.so.6");
    void (*absent)() = nullptr;
    try {
        maths.find("parlumo_absent_function", absent);
        FAIL() << "found a function the library lacks";
    } catch (const Error& error) {
        EXPECT_EQ(error.reason(), QStringLiteral("libm.so.6 lacks parlumo_absent_function"));
    }
    EXPECT_EQ(absent, nullptr);
}

// The reason is the loader's own words, which the callers show after theirs ("HTTP client
// unavailable: …"), not Qt's sentence around them, in English or in the Chinese the program
// installs.
TEST(RuntimeLibrary, AMissingLibraryIsToldInTheLoadersWords) {
    QTranslator chinese;
    const bool translated =
        chinese.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    for (const bool inChinese : {false, true}) {
        if (inChinese && !translated)
            continue;
        SCOPED_TRACE(inChinese ? "in Chinese" : "in English");
        if (inChinese)
            QCoreApplication::installTranslator(&chinese);
        try {
            RuntimeLibrary("libparlumo-absent.so.9");
            ADD_FAILURE() << "opened a library that does not exist";
        } catch (const Error& error) {
            EXPECT_TRUE(error.reason().startsWith("libparlumo-absent.so.9: "))
                << error.reason().toStdString();
            EXPECT_FALSE(error.reason().contains('(')) << error.reason().toStdString();
        }
        QCoreApplication::removeTranslator(&chinese);
    }
}

} // namespace
} // namespace parlumo
