#include "text/gbk.h"

#include "text/ascii.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace parlumo {

// Opening a converter loads its tables, which costs far more than converting a message: each
// thread keeps one of each. Stateless converters carry nothing from one text to the next.
QByteArray toGbk(QStringView text) {
    // GBK keeps ASCII as it is: a text of ASCII alone (a list of numbers, an encoded form body)
    // needs no encoder.
    if (isAscii(text))
        return text.toLatin1();
    thread_local QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

QString fromGbk(QByteArrayView bytes) {
    // Likewise ASCII bytes are the same characters in GBK: a file of numbers needs no decoder.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    thread_local QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace parlumo
