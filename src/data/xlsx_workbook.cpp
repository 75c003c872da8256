#include "data/xlsx_workbook.h"

#include "data/spreadsheet_reader.h"
#include "data/xml_scanner.h"
#include "data/zip_archive.h"
#include "text/error.h"

#include <QStringList>
#include <QXmlStreamReader>

namespace parlumo {

namespace {

using Token = XmlScanner::Token;

// The largest sheet that spreadsheet programs write: rows 1 to 1048576, columns A to XFD.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

bool inSheet(int row, int column) {
    return row > 0 && row <= kMaxRows && column > 0 && column <= kMaxColumns;
}

// A whole number as QString::toInt reads it; plain digits are read without making a string.
int toInt(QByteArrayView text, bool* ok = nullptr) {
    if (!text.isEmpty() && text.size() <= 9) {
        int value = 0;
        bool digits = true;
        for (const char c : text) {
            digits = c >= '0' && c <= '9';
            if (!digits)
                break;
            value = value * 10 + (c - '0');
        }
        if (digits) {
            if (ok)
                *ok = true;
            return value;
        }
    }
    return QString::fromUtf8(text).toInt(ok);
}

char16_t upperCase(QChar c) {
    return c.toUpper().unicode();
}
char16_t upperCase(char c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}
int toInt(QStringView text, bool* ok) {
    return text.toInt(ok);
}

// "B12" -> row 12, column 2; false for anything that names no cell of a sheet. Over UTF-16 text
// or ASCII bytes.
template <typename View> bool parseReferenceIn(View reference, int& row, int& column) {
    column = 0;
    qsizetype i = 0;
    // Four letters are one more than the last column needs, and cannot overflow.
    for (; i < reference.size() && i < 4; ++i) {
        const char16_t letter = upperCase(reference[i]);
        if (letter < u'A' || letter > u'Z')
            break;
        column = column * 26 + (letter - u'A' + 1);
    }
    bool ok = false;
    row = toInt(reference.sliced(i), &ok);
    return ok && inSheet(row, column);
}

// A reference in UTF-8 bytes: read in place when it is ASCII.
bool parseReference(QByteArrayView reference, int& row, int& column) {
    for (const char c : reference)
        if (static_cast<unsigned char>(c) >= 0x80)
            return parseReferenceIn(QStringView(QString::fromUtf8(reference)), row, column);
    return parseReferenceIn(reference, row, column);
}

// After the start of a string item (<si> or <is>): its text runs (<t>, also inside rich-text runs)
// joined, its phonetic hints (<rPh>) left out, up to the item's end.
void appendItemText(XmlScanner& xml, QByteArray& text) {
    for (int depth = 1; depth > 0;) {
        const Token token = xml.next();
        if (token == Token::EndElement || token == Token::End)
            --depth;
        else if (token != Token::StartElement)
            continue;
        else if (xml.name() == "t")
            xml.readElementText(text);
        else if (xml.name() == "rPh")
            xml.skipElement();
        else
            ++depth;
    }
}

QStringList readSharedStrings(const QByteArray& part) {
    QStringList strings;
    if (part.isEmpty())
        return strings;
    const QByteArray xml = utf8Xml(part);
    XmlScanner scanner(xml);
    QByteArray text;
    for (Token token; (token = scanner.next()) != Token::End;) {
        if (token == Token::StartElement && scanner.name() == "si") {
            text.resize(0);
            appendItemText(scanner, text);
            strings << utf8Text(text);
        }
    }
    return strings;
}

// The path of the workbook's first sheet inside the package. A workbook that lists no sheet is
// a damaged file: raises Error.
QString firstSheetPath(const ZipArchive& zip) {
    const QByteArray workbookPart = zip.entry(QStringLiteral("xl/workbook.xml"));
    QXmlStreamReader workbook(workbookPart);
    QString relation;
    bool listsSheet = false;
    while (!workbook.atEnd() && relation.isEmpty()) {
        workbook.readNext();
        if (workbook.isStartElement() && workbook.name() == QLatin1String("sheet")) {
            listsSheet = true;
            for (const QXmlStreamAttribute& attribute : workbook.attributes())
                if (attribute.name() == QLatin1String("id"))
                    relation = attribute.value().toString();
        }
    }
    // A workbook part read to its end without naming a sheet; one that cannot be read falls back
    // to the first sheet's usual place.
    if (!workbookPart.isEmpty() && !listsSheet && !workbook.hasError())
        throw Error(QStringLiteral("工作簿里没有列出工作表"));
    QXmlStreamReader relations(zip.entry(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!relations.atEnd()) {
        relations.readNext();
        if (relations.isStartElement() && relations.name() == QLatin1String("Relationship") &&
            relations.attributes().value(QLatin1String("Id")) == relation) {
            QString target = relations.attributes().value(QLatin1String("Target")).toString();
            return target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
        }
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

// The cells of a worksheet part. A cell without a usable reference follows the one before it in
// its row, a row without a usable number follows the row before it.
void readWorksheet(const QByteArray& part, const QStringList& shared, SpreadsheetReader& sheet) {
    const QByteArray xml = utf8Xml(part);
    // Room for the cells up front: as spreadsheet programs write a sheet, a cell takes 30 bytes or
    // more (its reference, style and value).
    sheet.reserve(xml.size() / 32);
    XmlScanner scanner(xml);
    QByteArray attribute;
    QByteArray text;
    int row = 0, column = 0, nextRow = 0, nextColumn = 0;
    bool sharedString = false;
    for (Token token; (token = scanner.next()) != Token::End;) {
        if (token != Token::StartElement)
            continue;
        const QByteArrayView name = scanner.name();
        if (name == "row") {
            const int number = scanner.attribute("r", attribute) ? toInt(attribute) : 0;
            nextRow = number > 0 && number <= kMaxRows ? number : qMin(nextRow, kMaxRows) + 1;
            nextColumn = 0;
        } else if (name == "c") {
            sharedString = scanner.attribute("t", attribute) && attribute == "s";
            if (!scanner.attribute("r", attribute) || attribute.isEmpty() ||
                !parseReference(attribute, row, column)) {
                row = nextRow;
                column = qMin(nextColumn, kMaxColumns) + 1;
            }
            nextColumn = column;
        } else if (!inSheet(row, column)) {
            continue; // a cell outside any sheet is no part of it
        } else if (name == "v") {
            text.resize(0);
            scanner.readElementText(text);
            if (sharedString) {
                const int index = toInt(text);
                sheet.setCell(row, column, index >= 0 && index < shared.size() ? shared[index] : QString());
            } else {
                sheet.setCell(row, column, utf8Text(text));
            }
        } else if (name == "is") {
            text.resize(0);
            appendItemText(scanner, text);
            sheet.setCell(row, column, utf8Text(text));
        }
    }
}

} // namespace

void readXlsxWorkbook(const QString& path, SpreadsheetReader& sheet) {
    const ZipArchive zip(path);
    if (!zip.isOpen())
        throw Error(QStringLiteral("无法打开表格文件：%1").arg(path));
    try {
        const QStringList shared = readSharedStrings(zip.entry(QStringLiteral("xl/sharedStrings.xml")));
        const QByteArray part = zip.entry(firstSheetPath(zip));
        if (part.isEmpty())
            throw SpreadsheetContentError(QStringLiteral("表格文件中没有工作表：%1").arg(path));
        readWorksheet(part, shared, sheet);
    } catch (const SpreadsheetContentError&) {
        throw;
    } catch (const Error& error) {
        throw SpreadsheetContentError(QStringLiteral("%1: %2").arg(path, error.reason()));
    }
}

} // namespace parlumo
