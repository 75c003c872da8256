#pragma once

#include <QString>

namespace parlumo {

// Files that are written whole before they take their name.

// A new name for a work file in the folder of `target`, hidden and unique:
// ".<target's name>.<random>.tmp". Renaming it to `target` stays within one file system.
QString temporaryBeside(const QString& target);

// Renames `from` to `to` in one step; false, with nothing changed, when `to` exists or the
// rename fails.
bool renameWithoutReplacing(const QString& from, const QString& to);

} // namespace parlumo
