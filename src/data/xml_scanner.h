#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace parlumo {

// A pull scanner of the XML parts of an .xlsx package (worksheets, shared strings): elements,
// their attributes and text, with the predefined entities, character references, CDATA sections,
// comments and processing instructions. It works on the UTF-8 bytes in place and decodes only
// what it is asked for. Document type declarations are refused. Raises Error on anything that is
// not well-formed: unbalanced or crossed tags, a second root, text outside the root, a bad
// reference, a document cut short.
class XmlScanner {
public:
    enum class Token { StartElement, EndElement, Text, End };

    // `xml` must outlive the scanner; see utf8Xml for documents in other encodings.
    explicit XmlScanner(QByteArrayView xml) : xml_(xml) {}

    Token next();

    // The current element's name without its namespace prefix.
    QByteArrayView name() const { return localName_; }
    // The current start element's attribute of that exact (qualified) name, decoded into `value`;
    // false when the element has no such attribute.
    bool attribute(QByteArrayView name, QByteArray& value) const;
    // After a start element: appends the element's text to `text` and consumes it up to its end.
    // Raises Error when the element holds another element.
    void readElementText(QByteArray& text);
    // After a start element: consumes it up to its end.
    void skipElement();

private:
    struct Attribute {
        QByteArrayView name;
        QByteArrayView value;
    };

    Token startTag();
    Token endTag();
    Token text();
    void skipMarkup();
    void checkReferences(QByteArrayView raw) const;
    QByteArrayView readName();
    void setName(QByteArrayView qualified);
    [[noreturn]] void fail(const char* what) const;

    QByteArrayView xml_;
    qsizetype pos_ = 0;
    std::vector<QByteArrayView> open_; // the qualified names of the open elements
    std::vector<Attribute> attributes_;
    QByteArrayView localName_;
    QByteArrayView text_;
    bool textIsCdata_ = false;
    bool pendingEnd_ = false; // an empty-element tag still owes its end
    bool rootSeen_ = false;
};

// The document as UTF-8: a UTF-8 byte order mark is dropped; a UTF-16 one, or another encoding
// named by the XML declaration, is converted. Raises Error for an encoding it does not know.
QByteArray utf8Xml(const QByteArray& xml);

// Valid UTF-8 as text. Raises Error for bytes that are not UTF-8.
QString utf8Text(QByteArrayView bytes);

} // namespace parlumo
