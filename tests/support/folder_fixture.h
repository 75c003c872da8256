#pragma once

#include "database/database_location.h"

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

} // namespace parlumo::test
