#pragma once

#include <QImage>
#include <QString>

namespace parlumo {

// Reads the login screen's background picture; a null image when it cannot, with the reason in
// `error`. An uncompressed 24- or 32-bit BMP, the form of the picture the program ships, is
// copied straight into the image (Qt's reader converts it a pixel at a time, several times
// slower). Any other picture goes through Qt's readers: by its suffix first, which asks no image
// plugin but the one named for it, then by its content, which loads every plugin to ask.
QImage readLoginPicture(const QString& path, QString& error);

} // namespace parlumo
