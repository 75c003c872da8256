/*
 * Checks an XML scanner that pulls tokens from a byte source, turns entities, references and line
 * ends into the characters they stand for, and throws Error on anything that is not well-formed.
 * Most documents are fed through PieceSource at each size in kPieceSizes, so a token cut at any
 * byte must read the same as one read whole. elementTexts drives the scanner with next() and, on
 * each matching start tag, readElementText, then turns the bytes into a QString with utf8Text.
 * Other tests cover attribute lookup by qualified name, the scanner's window and its bounds on
 * markup, names and nesting, character-reference ranges, other encodings and invalid UTF-8.
 */
#include "sheets/xml_scanner.h"

#include "text/error.h"
#include <cstring>

#include <QStringList>
#include <gtest/gtest.h>

namespace parlumo {
namespace {

// Bytes in memory handed out `piece` at a time, as an inflating entry hands them out.
class PieceSource final : public ByteSource {
public:
    // piece caps every read, whatever room the scanner offers; a piece of 1 hands out the document
    // one byte per call.
    PieceSource(QByteArrayView bytes, qsizetype piece) : bytes_(bytes), piece_(piece) {}
    // Taking qMin means a read asking for 4096 bytes with piece 3 gets at most 3, so the scanner
    // has to call again to finish a token.
    qsizetype read(char* into, qsizetype room) override { return bytes_.read(into, qMin(room, piece_)); }

private:
    MemorySource bytes_;
    qsizetype piece_;
};

// Every document is read whole, and in pieces of one and of three bytes: a token split anywhere
// reads the same.
constexpr qsizetype kPieceSizes[] = {1, 3, 1 << 30};

// The texts of every element of that local name, in document order.
QStringList elementTexts(const QByteArray& xml, QByteArrayView name, qsizetype piece = 1 << 30) {
    PieceSource source(xml, piece);
    XmlScanner scanner(source);
    QStringList texts;
    QByteArray text;
    // The loop ends only on End; a malformed document throws from next() or readElementText and
    // the Error reaches the caller.
    for (XmlScanner::Token token; (token = scanner.next()) != XmlScanner::Token::End;) {
        if (token == XmlScanner::Token::StartElement && scanner.name() == name) {
            // text is reused for each element, so it is emptied before the next one is read into
            // it.
            text.clear();
            // Texts longer than 1 << 20 bytes (1048576) are refused here, as the window test shows
            // with a limit one byte short.
            scanner.readElementText(text, 1 << 20);
            // utf8Text throws when the element's bytes are not valid UTF-8, so a bad text fails
            // the whole call.
            texts << utf8Text(text);
        }
    }
    return texts;
}

TEST(XmlScannerTest, ReadsTextsAsTheCharactersTheyStandFor) {
    const struct {
        const char* name;
        QByteArray xml;
        QStringList texts;
    } cases[] = {
        {"predefined entities", "<a><t>x&amp;&lt;&gt;&quot;&apos;</t></a>", {"x&<>\"'"}},
        {"character references", "<a><t>&#65;&#x4E2D;&#x1f600;&#9;</t></a>", {QString::fromUtf8("A中😀\t")}},
        {"UTF-8 as it is", "<a><t>\xe4\xb8\xad\xe6\x96\x87</t></a>", {QString::fromUtf8("中文")}},
        {"CDATA keeps markup", "<a><t><![CDATA[<b>&amp;]]>!</t></a>", {"<b>&amp;!"}},
        {"comments and instructions", "<a><t>1<!-- <t>x</t> -->2<?pi ?>3</t></a>", {"123"}},
        {"line ends become line feeds", "<a><t>1\r\n2\r3\n4&#13;</t></a>", {"1\n2\n3\n4\r"}},
        {"prefixed names", "<x:a xmlns:x=\"u\"><x:t>v</x:t><y:t xmlns:y=\"w\">w</y:t></x:a>", {"v", "w"}},
        {"empty elements", "<a><t/><t></t><t>e</t></a>", {"", "", "e"}},
        {"prolog and epilog",
         "\xef\xbb\xbf<?xml version=\"1.0\"?>\n<!-- c --><a><t>p</t></a>\n<!-- d -->\n",
         {"p"}},
        {"blank attribute syntax", "<a  b = '1'\n c=\"&gt;\" ><t >s</t ></a >", {"s"}},
    };
    // Each case runs at every piece size, and a failure names both the case and the piece size.
    for (const auto& c : cases)
        for (const qsizetype piece : kPieceSizes)
            EXPECT_EQ(elementTexts(c.xml, "t", piece), c.texts) << c.name << ", pieces of " << piece;
}

TEST(XmlScannerTest, ReadsAttributesByTheirQualifiedName) {
    // The blanks around '=' must be allowed, and in t the tab and the CR LF pair each become one
    // space: "x\ty\r\nz" reads as "x y z".
    const QByteArray xml = "<c r = 'A&amp;1' t=\"x\ty\r\nz\" x:s=\"p\"/>";
    // Built straight from the bytes, with no PieceSource, so the whole document is available at
    // once.
    XmlScanner scanner(xml);
    // A self-closing tag yields a StartElement here and a matching EndElement further down.
    ASSERT_EQ(scanner.next(), XmlScanner::Token::StartElement);
    QByteArray value;
    ASSERT_TRUE(scanner.attribute("r", value));
    EXPECT_EQ(value, "A&1");
    ASSERT_TRUE(scanner.attribute("t", value));
    EXPECT_EQ(value, "x y z");
    // Lookup goes by the qualified name as written, so the local name "s" alone does not find
    // "x:s".
    EXPECT_FALSE(scanner.attribute("s", value));
    ASSERT_TRUE(scanner.attribute("x:s", value));
    EXPECT_EQ(value, "p");
    EXPECT_EQ(scanner.next(), XmlScanner::Token::EndElement);
    EXPECT_EQ(scanner.name(), "c");
    EXPECT_EQ(scanner.next(), XmlScanner::Token::End);
}

TEST(XmlScannerTest, RefusesWhatIsNotWellFormed) {
    const struct {
        const char* name;
        QByteArray xml;
    } cases[] = {
        {"empty", ""},
        {"blanks only", " \n "},
        {"cut short in text", "<a><t>1"},
        {"cut short in a tag", "<a><t"},
        {"cut short in an attribute", "<a b=\"1"},
        {"crossed tags", "<a><b></a></b>"},
        {"end tag of nothing", "</a>"},
        {"second root", "<a/><b/>"},
        {"text after the root", "<a/>x"},
        {"text before the root", "x<a/>"},
        {"unknown entity", "<a>&nbsp;</a>"},
        {"bare ampersand", "<a>a & b</a>"},
        {"reference to NUL", "<a>&#0;</a>"},
        {"reference to a surrogate", "<a>&#xD800;</a>"},
        {"reference past the last character", "<a>&#x110000;</a>"},
        {"reference to a control character", "<a>&#x1F;</a>"},
        {"reference to a non-character", "<a>&#xFFFE;</a>"},
        {"reference without digits", "<a>&#x;</a>"},
        {"unknown entity in an attribute", "<a b=\"&nbsp;\"/>"},
        {"unterminated comment", "<a><!-- x</a>"},
        {"unterminated CDATA", "<a><![CDATA[x</a>"},
        {"CDATA outside the root", "<![CDATA[x]]><a/>"},
        {"document type declaration", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>"},
        {"unquoted attribute", "<a b=1/>"},
        {"attribute without value", "<a b/>"},
        {"'<' in an attribute", "<a b=\"<\"/>"},
        {"attributes run together", "<a b=\"1\"c=\"2\"/>"},
        {"name starting with a digit", "<1a/>"},
        {"malformed empty-element tag", "<a/ >"},
    };
    for (const auto& c : cases) {
        for (const qsizetype piece : kPieceSizes) {
            PieceSource source(c.xml, piece);
            XmlScanner scanner(source);
            // next() must throw at some point at every piece size; the loop ending normally at End
            // would mean the document was accepted.
            EXPECT_THROW(while (scanner.next() != XmlScanner::Token::End){}, Error)
                << c.name << ", " << piece;
        }
    }
}

// The scanner holds a window of the document: a text of any length goes through it in pieces, and
// markup, names and nesting past a spreadsheet's are refused rather than held.
TEST(XmlScannerTest, HoldsAWindowOfTheDocumentAndRefusesMarkupPastItsBounds) {
    // 3 << 20 is 3145728 bytes, three times the text limit that elementTexts passes.
    const QByteArray longText(3 << 20, 'x');
    const QByteArray document = "<a><t>" + longText + "</t></a>";
    XmlScanner scanner(document);
    ASSERT_EQ(scanner.next(), XmlScanner::Token::StartElement);
    ASSERT_EQ(scanner.next(), XmlScanner::Token::StartElement);
    QByteArray text;
    // A limit equal to the text's length is enough; the limit is inclusive.
    scanner.readElementText(text, longText.size());
    EXPECT_EQ(text.size(), longText.size());
    // Even for a 3 MiB text the window never grew past two pieces, so the text was streamed rather
    // than held.
    EXPECT_LE(scanner.largestWindow(), 2 * XmlScanner::kPiece);
    XmlScanner limited(document);
    limited.next();
    limited.next();
    text.clear();
    // A limit one byte short of the text must throw instead of cutting the text.
    EXPECT_THROW(limited.readElementText(text, longText.size() - 1), Error);

    const auto readsWhole = [](const QByteArray& xml) {
        XmlScanner scanner(xml);
        while (scanner.next() != XmlScanner::Token::End) {
        }
        return scanner.largestWindow();
    };
    const auto attribute = [](qsizetype length) {
        // The tag's total length comes out as exactly length: the fixed markup is the 9 bytes of
        // "<a b=\"\"/>", and 'v' fills the rest, so a length of 20 gives 11 'v's.
        return "<a b=\"" + QByteArray(length - qsizetype(strlen("<a b=\"\"/>")), 'v') + "\"/>";
    };
    // A tag exactly kLongestMarkup long is read, and the window stays within that plus one piece.
    EXPECT_LE(readsWhole(attribute(XmlScanner::kLongestMarkup)),
              XmlScanner::kLongestMarkup + XmlScanner::kPiece);
    EXPECT_THROW(readsWhole(attribute(XmlScanner::kLongestMarkup + XmlScanner::kPiece + 1)), Error);
    const QByteArray comment = "<a><!--" + QByteArray(2 * XmlScanner::kLongestMarkup, '-') + "--></a>";
    EXPECT_THROW(readsWhole(comment), Error);

    // The name takes length bytes between "<" and "/>", so the limit is tested on the name alone.
    const auto named = [](qsizetype length) { return "<" + QByteArray(length, 'n') + "/>"; };
    EXPECT_NO_THROW(readsWhole(named(XmlScanner::kLongestName)));
    EXPECT_THROW(readsWhole(named(XmlScanner::kLongestName + 1)), Error);

    const auto nested = [](int depth) {
        // For depth 3 this gives "<a><a><a></a></a></a>".
        return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
    };
    EXPECT_NO_THROW(readsWhole(nested(XmlScanner::kDeepestNesting)));
    EXPECT_THROW(readsWhole(nested(XmlScanner::kDeepestNesting + 1)), Error);
}

// The valid references are the edges of the ranges XML 1.0 allows for a character: #x9 and up from
// #x20 to #xD7FF, #xE000 to #xFFFD, and #x10000 to #x10FFFF. Decimal 1114111 is #x10FFFF, and the
// 14-digit number must be refused rather than wrap around to a valid value.
TEST(XmlScannerTest, ReferencesAtTheEdgesOfTheCharacterRanges) {
    const struct {
        const char* reference;
        bool valid;
    } cases[] = {
        {"&#x8;", false},
        {"&#x9;", true},
        {"&#x1F;", false},
        {"&#x20;", true},
        {"&#xD7FF;", true},
        {"&#xD800;", false},
        {"&#xDFFF;", false},
        {"&#xE000;", true},
        {"&#xFFFD;", true},
        {"&#xFFFE;", false},
        {"&#x10000;", true},
        {"&#x10FFFF;", true},
        {"&#x110000;", false},
        {"&#1114111;", true},
        {"&#1114112;", false},
        {"&#99999999999999;", false},
    };
    for (const auto& c : cases) {
        const QByteArray xml = QByteArray("<a><t>") + c.reference + "</t></a>";
        // A valid reference must give exactly one text; an invalid one must make elementTexts
        // throw.
        if (c.valid)
            EXPECT_EQ(elementTexts(xml, "t").size(), 1) << c.reference;
        else
            EXPECT_THROW(elementTexts(xml, "t"), Error) << c.reference;
    }
}

TEST(XmlScannerTest, TextOnlyElementsRefuseChildElements) {
    // readElementText reads text only, so a child element inside t throws instead of being
    // skipped.
    EXPECT_THROW(elementTexts("<a><t>1<b/>2</t></a>", "t"), Error);
}

TEST(XmlScannerTest, DocumentsInOtherEncodingsAreReadAsUtf8) {
    const QString text = QString::fromUtf8("<a><t>中文 äö</t></a>");
    // The two bytes are the UTF-16 little-endian byte order mark, which tells the scanner how to
    // read what follows.
    QByteArray utf16 = "\xff\xfe";
    // Each UTF-16 code unit of the QString is appended as two raw bytes.
    utf16 += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    EXPECT_EQ(elementTexts(utf16, "t"), QStringList{QString::fromUtf8("中文 äö")});
    // The encoding declaration alone decides here: each of the two bytes after <t> is one Latin-1
    // character, which comes back as UTF-8.
    const QByteArray latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a><t>\xe4\xf6</t></a>";
    EXPECT_EQ(elementTexts(latin1, "t"), QStringList{QString::fromUtf8("äö")});
    EXPECT_EQ(elementTexts("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><t>\xc3\xa4</t>", "t"),
              QStringList{QString::fromUtf8("ä")});
    // An encoding name the scanner cannot use is refused instead of being read as UTF-8.
    EXPECT_THROW(elementTexts("<?xml version=\"1.0\" encoding=\"no-such-code\"?><a/>", "a"), Error);
}

TEST(XmlScannerTest, TextThatIsNotUtf8IsRefused) {
    EXPECT_EQ(utf8Text("plain"), "plain");
    EXPECT_EQ(utf8Text("\xe4\xb8\xad"), QString::fromUtf8("中"));
    // A refused text leaves nothing behind: neither its error nor a part of a character.
    for (const QByteArray& bytes : {QByteArray("\xff"), QByteArray("a\xe4\xb8"), QByteArray("\xc0\xaf")}) {
        EXPECT_THROW(utf8Text(bytes), Error) << bytes.toHex().toStdString();
        // If "a\xe4\xb8" left its two bytes behind, "\xad" would complete them into a valid
        // character, so it must still throw on its own.
        EXPECT_THROW(utf8Text("\xad"), Error) << bytes.toHex().toStdString();
        EXPECT_EQ(utf8Text("\xe4\xb8\xad"), QString::fromUtf8("中")) << bytes.toHex().toStdString();
    }
}

} // namespace
} // namespace parlumo
