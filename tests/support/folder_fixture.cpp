/*
 * Gives ProgramFolderTest its file reads and writes by name inside the temporary folder, and its
 * database. The database is chosen on first call and kept in database_, so every later call of a
 * test returns the same location.
 */
#include "tests/support/folder_fixture.h"

#include "tests/support/test_database.h"

#include <QFile>

namespace parlumo::test {

QByteArray ProgramFolderTest::readBytes(const QString& name) const {
    QFile f(file(name));
    // A file that is missing or cannot be opened reads as an empty array, not as a failure.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ProgramFolderTest::writeBytes(const QString& name, const QByteArray& bytes) const {
    QFile f(file(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

DatabaseLocation ProgramFolderTest::databaseLocation() {
    if (!database_)
        database_ =
            onPostgresql() ? newClusterDatabase() : DatabaseLocation::file(file(QStringLiteral("db.db")));
    return *database_;
}

} // namespace parlumo::test
