/*
 * Reads GBK files into a memo's lines or text, and writes lines back as GBK, each ended by CR LF.
 */
#include "numbers/text_files.h"

#include "numbers/file_bytes.h"
#include "numbers/number_list.h"
#include "text/error.h"
#include "text/gbk.h"

#include <QSaveFile>

namespace parlumo {

QStringList readTextLines(const QString& path) {
    return memoLines(fromGbk(readFileBytes(path)));
}

QString readTextLinesText(const QString& path) {
    return memoLinesText(fromGbk(readFileBytes(path)));
}

void writeTextLines(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += toGbk(line) + "\r\n";
    QSaveFile file(path);
    // The target changes only when open, a full write and commit all succeed; otherwise Error
    // carries QSaveFile's reason.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(file.errorString());
}

} // namespace parlumo
