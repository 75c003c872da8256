#include "text/runtime_library.h"

#include "text/error.h"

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

} // namespace
} // namespace parlumo
