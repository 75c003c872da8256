// The scanner of the .xlsx parts on raw bytes. The first byte chooses, element by element, whether
// the target reads an element's text, skips the element or steps into it, so every way the
// reader walks a sheet is taken. Every call either moves on or raises: a walk takes at most one
// step a byte.

#include "sheets/xml_scanner.h"
#include "fuzz/fuzz_input.h"
#include "text/error.h"

using namespace parlumo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const unsigned choices = data[0];
    QByteArray xml = fuzz::bytes(data + 1, size - 1);
    try {
        XmlScanner scanner(xml);
        QByteArray text;
        QByteArray value;
        qsizetype steps = 0;
        for (XmlScanner::Token token = scanner.next(); token != XmlScanner::Token::End;
             token = scanner.next()) {
            // A document in UTF-16 can take three UTF-8 bytes for two of its own.
            fuzz::require(++steps <= 2 * xml.size() + 1, "the scanner moves on at every step");
            if (token != XmlScanner::Token::StartElement)
                continue;
            scanner.attribute("r", value);
            switch ((choices >> (steps % 4 * 2)) & 3) {
            case 0:
                scanner.readElementText(text, XmlScanner::kLongestMarkup);
                utf8Text(text);
                break;
            case 1:
                scanner.skipElement();
                break;
            default:
                break;
            }
        }
    } catch (const Error&) {
    }
    return 0;
}
