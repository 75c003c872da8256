#pragma once

#include "sheets/byte_source.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace parlumo {

// A pull scanner of the XML parts of an .xlsx package (worksheets, shared strings): elements,
// their attributes and text, with the predefined entities, character references, CDATA sections,
// comments and processing instructions. It reads the document from a source as it comes and holds
// a window of it only, whatever the document's size: a text goes through in pieces of about kPiece
// bytes, a tag, comment, CDATA section or processing instruction must fit whole (kLongestMarkup
// bytes fit; the window grows to kLongestMarkup + kPiece at most, and longer markup is refused).
// A document in UTF-16 or in another encoding that its declaration names is read as UTF-8. It
// decodes only what it is asked for. Document type declarations are refused. Raises Error on
// anything that is not well-formed: unbalanced or crossed tags, a second root, text outside the
// root, a bad reference, a document cut short, and on markup past the window's bounds.
class XmlScanner {
public:
    enum class Token { StartElement, EndElement, Text, End };

    static constexpr qsizetype kPiece = 64 << 10;
    static constexpr qsizetype kLongestMarkup = 1 << 20;
    static constexpr qsizetype kLongestName = 1 << 10;
    static constexpr int kDeepestNesting = 256;

    // Reads from `source`, which must outlive the scanner.
    explicit XmlScanner(ByteSource& source);
    // Reads a document held in memory, which must outlive the scanner.
    explicit XmlScanner(QByteArrayView xml);
    ~XmlScanner();
    XmlScanner(const XmlScanner&) = delete;
    XmlScanner& operator=(const XmlScanner&) = delete;

    Token next();

    // The current element's name without its namespace prefix.
    QByteArrayView name() const { return localName_; }
    // The current start element's attribute of that exact (qualified) name, decoded into `value`;
    // false when the element has no such attribute.
    bool attribute(QByteArrayView name, QByteArray& value) const;
    // After a start element: appends the element's text to `text` and consumes it up to its end.
    // Raises Error when the element holds another element, or when `text` grows past `limit` bytes.
    void readElementText(QByteArray& text, qsizetype limit);
    // After a start element: consumes it up to its end.
    void skipElement();

    // The most bytes of the document the scanner held at once.
    qsizetype largestWindow() const { return buffer_.size(); }

private:
    class Utf8Input;
    struct Attribute {
        QByteArrayView name;
        QByteArrayView value;
    };
    // Raised where a token runs past the window while the source has more; the token is read
    // again once the window holds more of it.
    struct NeedMore {};

    bool scanToken(Token& token);
    Token startTag();
    Token endTag();
    Token text();
    void skipMarkup();
    void checkReferences(QByteArrayView raw) const;
    QByteArrayView readName();
    void setName(QByteArrayView qualified);
    void refill();
    [[noreturn]] void needMore(const char* what) const;
    [[noreturn]] void fail(const char* what) const;

    std::optional<MemorySource> memory_;
    std::unique_ptr<Utf8Input> input_;
    QByteArray buffer_;
    QByteArrayView xml_; // the window: the filled front of buffer_
    qsizetype pos_ = 0;
    qsizetype tokenStart_ = 0;
    qint64 dropped_ = 0;                // bytes of the document before the window
    bool ended_ = false;                // the window holds the rest of the document
    QByteArray openNames_;              // the qualified names of the open elements, one after another
    std::vector<qsizetype> openStarts_; // where each begins in openNames_
    std::vector<Attribute> attributes_;
    QByteArrayView localName_;
    QByteArrayView text_;
    bool textIsCdata_ = false;
    bool pendingEnd_ = false; // an empty-element tag still owes its end
    bool rootSeen_ = false;
};

// Valid UTF-8 as text. Raises Error for bytes that are not UTF-8.
QString utf8Text(QByteArrayView bytes);

} // namespace parlumo
