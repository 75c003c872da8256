#pragma once

#include <QString>

namespace parlumo {

// The program's own version, compared with the version file of the update host.
inline const QString kProgramVersion = QStringLiteral("4.4.0.0");

// The identity the desktop knows the program by: the window class, the desktop entry, the icon
// and the per-user program folder are all named after it.
inline const QString kApplicationName = QStringLiteral("Parlumo");

} // namespace parlumo
