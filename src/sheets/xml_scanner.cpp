/*
 * Turns an XML document, read piece by piece from a ByteSource or from memory, into a stream of
 * start-tag, end-tag and text tokens, checking one root, matched tags, known references, bounded
 * names, nesting depth and markup length. Utf8Input first brings the bytes to UTF-8, and refill
 * keeps them in a sliding window. When a token runs past the window, a scan function throws
 * NeedMore, so next() rewinds to the token's start, refills and scans it again; only once the
 * input has ended does a short token become an Error. References are checked while scanning and
 * decoded later, when attribute() or readElementText() asks for a value. Names, attribute values
 * and text are views into the window, so callers must use them before the next call to next().
 */
#include "sheets/xml_scanner.h"

#include "text/error.h"

#include <QStringDecoder>

#include <algorithm>

#include <cstring>
#include <string_view>

namespace parlumo {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Names are not checked character by character: a name runs until one of these, so '<' in "<a<b"
// ends "a" and the tag then fails.
bool endsName(char c) {
    return isBlank(c) || c == '/' || c == '>' || c == '=' || c == '<';
}

// The characters XML 1.0 allows; because 0 is not among them, reference() can use 0 to mean "no
// character".
bool isXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

std::string_view view(QByteArrayView bytes) {
    return {bytes.data(), static_cast<size_t>(bytes.size())};
}

// The character that the reference at raw[i] (an "&") stands for, with i moved past its ";";
// 0 for a reference that names no character.
char32_t reference(std::string_view raw, qsizetype& i) {
    // More than 11 bytes between '&' and ';' is refused, which still admits the longest valid
    // name, "#x10FFFF".
    const size_t semicolon = raw.find(';', static_cast<size_t>(i));
    if (semicolon == std::string_view::npos || semicolon - i > 12)
        return 0;
    const std::string_view name = raw.substr(i + 1, semicolon - i - 1);
    i = static_cast<qsizetype>(semicolon) + 1;
    if (name == "amp")
        return '&';
    if (name == "lt")
        return '<';
    if (name == "gt")
        return '>';
    if (name == "quot")
        return '"';
    if (name == "apos")
        return '\'';
    if (name.size() < 2 || name[0] != '#')
        return 0;
    // Only a lowercase x marks hex, so "&#X41;" is refused when 'X' fails as a decimal digit.
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty())
        return 0;
    char32_t code = 0;
    for (const char d : digits) {
        int digit = -1;
        if (d >= '0' && d <= '9')
            digit = d - '0';
        else if (hex && d >= 'a' && d <= 'f')
            digit = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F')
            digit = d - 'A' + 10;
        if (digit < 0)
            return 0;
        code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        // Checked after every digit, so code never grows past 0x10FFFF * 16 + 15 and cannot wrap.
        if (code > 0x10FFFF)
            return 0;
    }
    // Surrogates and U+FFFE/U+FFFF are refused: "&#xD800;" gives 0.
    return isXmlChar(code) ? code : 0;
}

// Standard UTF-8 encoding; e.g. U+00E9: 0xE9 >> 6 = 3 gives 0xC3, and 0xE9 & 0x3F = 0x29 gives
// 0xA9.
void appendUtf8(QByteArray& out, char32_t c) {
    if (c < 0x80) {
        out.append(static_cast<char>(c));
    } else if (c < 0x800) {
        out.append(static_cast<char>(0xC0 | (c >> 6)));
        out.append(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(static_cast<char>(0xE0 | (c >> 12)));
        out.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.append(static_cast<char>(0xF0 | (c >> 18)));
        out.append(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

enum class Decode { Text, Cdata, Attribute };

// Appends raw markup text as the characters it stands for: references replaced (not in CDATA),
// line ends made line feeds, and in attribute values every blank character a space. The references
// were checked when the text was scanned.
void appendDecoded(std::string_view raw, Decode kind, QByteArray& out) {
    const auto size = static_cast<qsizetype>(raw.size());
    // run is the start of bytes not yet copied; flush copies raw[run, i) in one append instead of
    // byte by byte.
    qsizetype run = 0;
    qsizetype i = 0;
    const auto flush = [&] { out.append(raw.data() + run, i - run); };
    while (i < size) {
        const char c = raw[i];
        if (c == '&' && kind != Decode::Cdata) {
            flush();
            appendUtf8(out, reference(raw, i));
            run = i;
        } else if (c == '\r') {
            flush();
            out.append(kind == Decode::Attribute ? ' ' : '\n');
            // "\r\n" counts as one line end and a lone "\r" as another: "a\r\nb" becomes "a\nb",
            // or "a b" in an attribute.
            i += i + 1 < size && raw[i + 1] == '\n' ? 2 : 1;
            run = i;
        } else if (kind == Decode::Attribute && (c == '\t' || c == '\n')) {
            flush();
            out.append(' ');
            run = ++i;
        } else {
            ++i;
        }
    }
    flush();
}

} // namespace

// The document's bytes as UTF-8. The first bytes decide: a UTF-16 byte order mark, or a declaration
// that names an encoding other than UTF-8, has every later piece converted as it is read; anything
// else is handed on as it is, a UTF-8 byte order mark left out.
class XmlScanner::Utf8Input {
public:
    explicit Utf8Input(ByteSource& source) : source_(source) {}

    // Returns 0 only at the end of the document; with no decoder, the head's leftover bytes come
    // before the source's.
    qsizetype read(char* into, qsizetype room) {
        if (!started_)
            start();
        if (!decoder_) {
            if (headAt_ < head_.size())
                return take(head_, headAt_, into, room);
            return source_.read(into, room);
        }
        // A piece can decode to nothing, such as one byte of a UTF-16 pair the decoder holds back,
        // so reading goes on until there are bytes or the source ends.
        while (pendingAt_ == pending_.size() && !sourceEnded_) {
            QByteArray raw(XmlScanner::kPiece, Qt::Uninitialized);
            raw.truncate(source_.read(raw.data(), raw.size()));
            sourceEnded_ = raw.isEmpty();
            convert(raw);
        }
        return take(pending_, pendingAt_, into, room);
    }

private:
    static qsizetype take(const QByteArray& from, qsizetype& at, char* into, qsizetype room) {
        const qsizetype count = qMin(room, from.size() - at);
        std::memcpy(into, from.constData() + at, static_cast<size_t>(count));
        at += count;
        return count;
    }

    // Reads up to the end of the declaration (or the first kilobyte) and chooses the decoder.
    void start() {
        // Reads until "?>" appears, the kilobyte is full or the source ends; a document shorter
        // than that is wholly in head_.
        started_ = true;
        head_.resize(1024);
        qsizetype filled = 0;
        while (filled < head_.size() &&
               view(head_).substr(0, static_cast<size_t>(filled)).find("?>") == std::string_view::npos) {
            const qsizetype read = source_.read(head_.data() + filled, head_.size() - filled);
            if (read == 0)
                break;
            filled += read;
        }
        head_.truncate(filled);
        const std::string_view bytes = view(head_);
        // Either UTF-16 byte order mark picks UTF-16; the head, mark included, is then converted
        // below.
        if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
            decoder_.emplace(QStringDecoder::Utf16);
        } else if (bytes.starts_with("\xEF\xBB\xBF")) {
            // A UTF-8 mark is skipped by starting the head three bytes in.
            headAt_ = 3;
            return;
        } else if (bytes.starts_with("<?xml")) {
            // The name between the quotes after "encoding"; e.g. encoding="windows-1252" gets that
            // decoder, while a declaration without one leaves the bytes as they are.
            const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
            const size_t key = declaration.find("encoding");
            const size_t open = key == std::string_view::npos ? key : declaration.find_first_of("\"'", key);
            const size_t close =
                open == std::string_view::npos ? open : declaration.find(declaration[open], open + 1);
            if (close == std::string_view::npos)
                return;
            const QByteArray name(declaration.data() + open + 1, static_cast<qsizetype>(close - open - 1));
            if (name.compare("utf-8", Qt::CaseInsensitive) == 0 ||
                name.compare("utf8", Qt::CaseInsensitive) == 0)
                return;
            decoder_.emplace(name.constData());
            if (!decoder_->isValid())
                throw Error(QStringLiteral("XML: unknown encoding %1").arg(QString::fromLatin1(name)));
        } else {
            return;
        }
        // The head's bytes are already read, so they go through the decoder first and reach read()
        // through pending_.
        convert(head_);
        head_.clear();
    }

    void convert(const QByteArray& raw) {
        // The decoder keeps its state between pieces, so a character split across two pieces is
        // joined; bad bytes fail at the piece that holds them.
        pending_ = QString(decoder_->decode(raw)).toUtf8();
        pendingAt_ = 0;
        if (decoder_->hasError())
            throw Error(QStringLiteral("XML: bytes that are not in the document's encoding"));
    }

    ByteSource& source_;
    bool started_ = false;
    QByteArray head_;
    qsizetype headAt_ = 0;
    std::optional<QStringDecoder> decoder_;
    bool sourceEnded_ = false;
    QByteArray pending_;
    qsizetype pendingAt_ = 0;
};

XmlScanner::XmlScanner(ByteSource& source)
    : input_(std::make_unique<Utf8Input>(source)), buffer_(kPiece, Qt::Uninitialized) {}

// *memory_ is dereferenced while input_ is built, so memory_ must be declared before input_.
XmlScanner::XmlScanner(QByteArrayView xml)
    : memory_(xml), input_(std::make_unique<Utf8Input>(*memory_)), buffer_(kPiece, Qt::Uninitialized) {}

// Defined here because Utf8Input is complete only in this file, which unique_ptr needs to destroy
// it.
XmlScanner::~XmlScanner() = default;

void XmlScanner::fail(const char* what) const {
    // The offset counts UTF-8 bytes from the document's start, which differ from the file's bytes
    // when a decoder converts them.
    throw Error(QStringLiteral("XML: %1 (byte %2)").arg(QLatin1String(what)).arg(dropped_ + pos_));
}

void XmlScanner::needMore(const char* what) const {
    // While input remains, next() catches this, refills and rescans; at the end a short token is a
    // real error.
    if (!ended_)
        throw NeedMore{};
    fail(what);
}

// Keeps the token being read at the front of the window and reads more of the document behind
// it; the window grows only for a token that fills it, up to kLongestMarkup.
void XmlScanner::refill() {
    // Bytes before tokenStart_ are dropped; dropped_ keeps the count so offsets in errors still
    // count from the document's start.
    const qsizetype kept = xml_.size() - tokenStart_;
    if (tokenStart_ > 0) {
        std::memmove(buffer_.data(), buffer_.constData() + tokenStart_, static_cast<size_t>(kept));
        dropped_ += tokenStart_;
        pos_ -= tokenStart_;
        tokenStart_ = 0;
    }
    // The window doubles from kPiece only when under a quarter of a piece is free behind the
    // token, and never beyond kLongestMarkup + kPiece.
    if (buffer_.size() - kept < kPiece / 4) {
        if (buffer_.size() >= kLongestMarkup + kPiece)
            fail("markup longer than a document of a spreadsheet holds");
        buffer_.resize(qMin(buffer_.size() * 2, kLongestMarkup + kPiece));
    }
    const qsizetype read = input_->read(buffer_.data() + kept, buffer_.size() - kept);
    ended_ = read == 0;
    // The window is rebuilt because resize can move buffer_; views taken from the old window are
    // no longer valid.
    xml_ = QByteArrayView(buffer_.constData(), kept + read);
}

XmlScanner::Token XmlScanner::next() {
    // For "<a/>" startTag returns StartElement and sets pendingEnd_; this call then gives its
    // EndElement, with localName_ still naming "a".
    if (pendingEnd_) {
        pendingEnd_ = false;
        return Token::EndElement;
    }
    // "<![CDATA[" is the longest opening that tells one kind of token from another.
    constexpr qsizetype kLongestOpening = 9;
    for (;;) {
        tokenStart_ = pos_;
        // Keeping 9 bytes at hand lets scanToken tell "<![CDATA[" from other "<!" markup; with
        // fewer, "<![CD" would be taken for a declaration and refused.
        if (!ended_ && xml_.size() - pos_ < kLongestOpening) {
            refill();
            continue;
        }
        if (pos_ >= xml_.size())
            break;
        try {
            Token token;
            if (scanToken(token))
                return token;
        } catch (const NeedMore&) {
            // Every scan function changes the open-element stack only after its last NeedMore, so
            // rescanning from the token's start never pushes or pops twice.
            pos_ = tokenStart_;
            refill();
        }
    }
    // End is given only after the root element has opened and closed.
    if (!openStarts_.empty() || !rootSeen_)
        fail("the document ends early");
    return Token::End;
}

// The token at pos_; false for markup that is skipped (comments, processing instructions).
bool XmlScanner::scanToken(Token& token) {
    if (xml_[pos_] != '<') {
        token = text();
        return true;
    }
    if (pos_ + 1 < xml_.size() && xml_[pos_ + 1] == '/') {
        token = endTag();
        return true;
    }
    if (view(xml_).substr(pos_).starts_with("<![CDATA[")) {
        // CDATA is accepted only inside the root element.
        if (openStarts_.empty())
            fail("CDATA outside the root element");
        const size_t end = view(xml_).find("]]>", pos_ + 9);
        if (end == std::string_view::npos)
            needMore("unterminated CDATA section");
        // The markers are left out, and textIsCdata_ keeps '&' in the section from being read as a
        // reference.
        text_ = xml_.sliced(pos_ + 9, static_cast<qsizetype>(end) - pos_ - 9);
        textIsCdata_ = true;
        pos_ = static_cast<qsizetype>(end) + 3;
        token = Token::Text;
        return true;
    }
    if (pos_ + 1 < xml_.size() && (xml_[pos_ + 1] == '?' || xml_[pos_ + 1] == '!')) {
        skipMarkup();
        return false;
    }
    token = startTag();
    return true;
}

void XmlScanner::skipMarkup() {
    const std::string_view rest = view(xml_).substr(pos_);
    std::string_view terminator;
    // Document types are refused, so no entities can be declared and reference() needs only the
    // five predefined names.
    if (rest.starts_with("<?"))
        terminator = "?>";
    else if (rest.starts_with("<!--"))
        terminator = "-->";
    else
        fail("a document type or unknown declaration");
    const size_t end = rest.find(terminator, 2);
    if (end == std::string_view::npos)
        needMore("unterminated comment or processing instruction");
    pos_ += static_cast<qsizetype>(end + terminator.size());
}

QByteArrayView XmlScanner::readName() {
    const qsizetype begin = pos_;
    while (pos_ < xml_.size() && !endsName(xml_[pos_]))
        ++pos_;
    // At the end of the window a name may go on, so this asks for more even when the name is
    // already long enough.
    if (pos_ >= xml_.size())
        needMore("a name cut short");
    if (pos_ == begin)
        fail("a missing name");
    if (pos_ - begin > kLongestName)
        fail("a name longer than a spreadsheet's names");
    const char first = xml_[begin];
    // Only the first character is checked; e.g. "<1a>" is refused, but later characters are not.
    if ((first >= '0' && first <= '9') || first == '-' || first == '.' || first == ':')
        fail("a name that starts with a digit or punctuation");
    return xml_.sliced(begin, pos_ - begin);
}

// The local name is what follows the last colon, "x:row" giving "row"; the prefix is not resolved
// to a namespace.
void XmlScanner::setName(QByteArrayView qualified) {
    const size_t colon = view(qualified).rfind(':');
    localName_ =
        colon == std::string_view::npos ? qualified : qualified.sliced(static_cast<qsizetype>(colon) + 1);
}

XmlScanner::Token XmlScanner::startTag() {
    if (openStarts_.empty() && rootSeen_)
        fail("a second root element");
    ++pos_;
    const QByteArrayView qualified = readName();
    // Attributes of the previous tag are dropped, as each start tag replaces them.
    attributes_.clear();
    const auto skipBlanks = [this] {
        while (pos_ < xml_.size() && isBlank(xml_[pos_]))
            ++pos_;
    };
    for (;;) {
        const qsizetype before = pos_;
        skipBlanks();
        if (pos_ >= xml_.size())
            needMore("a tag cut short");
        if (xml_[pos_] == '>') {
            // Only elements that stay open count toward kDeepestNesting; "<a/>" is never pushed.
            if (openStarts_.size() >= size_t(kDeepestNesting))
                fail("elements nested deeper than a spreadsheet's");
            ++pos_;
            // openNames_ holds the open elements' names end to end, and openStarts_ their offsets:
            // after "<a><bb>", "abb" and {0, 1}. The names are copied because the window moves.
            openStarts_.push_back(openNames_.size());
            openNames_.append(qualified);
            break;
        }
        if (xml_[pos_] == '/') {
            if (pos_ + 1 >= xml_.size())
                needMore("a malformed empty-element tag");
            if (xml_[pos_ + 1] != '>')
                fail("a malformed empty-element tag");
            pos_ += 2;
            pendingEnd_ = true;
            break;
        }
        // No blank since the previous name or value means two are glued together, as in
        // a="1"b="2", or a name ends in '=' or '<'.
        if (pos_ == before)
            fail("attributes not separated by blanks");
        const QByteArrayView name = readName();
        skipBlanks();
        if (pos_ >= xml_.size())
            needMore("an attribute without a value");
        if (xml_[pos_] != '=')
            fail("an attribute without a value");
        ++pos_;
        skipBlanks();
        if (pos_ >= xml_.size())
            needMore("an unquoted attribute value");
        if (xml_[pos_] != '"' && xml_[pos_] != '\'')
            fail("an unquoted attribute value");
        // The value ends at its own kind of quote, so the other kind may appear inside.
        const size_t end = view(xml_).find(xml_[pos_], pos_ + 1);
        if (end == std::string_view::npos)
            needMore("an attribute value cut short");
        const QByteArrayView value = xml_.sliced(pos_ + 1, static_cast<qsizetype>(end) - pos_ - 1);
        if (value.contains('<'))
            fail("'<' in an attribute value");
        // References are checked now, so attribute() can decode them later without checking.
        checkReferences(value);
        attributes_.push_back({name, value});
        pos_ = static_cast<qsizetype>(end) + 1;
    }
    rootSeen_ = true;
    setName(qualified);
    return Token::StartElement;
}

XmlScanner::Token XmlScanner::endTag() {
    pos_ += 2;
    const QByteArrayView qualified = readName();
    while (pos_ < xml_.size() && isBlank(xml_[pos_]))
        ++pos_;
    if (pos_ >= xml_.size())
        needMore("a malformed end tag");
    if (xml_[pos_] != '>')
        fail("a malformed end tag");
    // The end tag must name the innermost open element exactly: "<a><b></a>" fails.
    if (openStarts_.empty() || QByteArrayView(openNames_).sliced(openStarts_.back()) != qualified)
        fail("an end tag that closes no open element");
    ++pos_;
    // Truncating restores openNames_ to the parent's names.
    openNames_.truncate(openStarts_.back());
    openStarts_.pop_back();
    setName(qualified);
    return Token::EndElement;
}

// The text up to the next tag, or, while the document goes on past the window, the piece of it
// that the window holds, cut before a reference or a line end that the window splits.
XmlScanner::Token XmlScanner::text() {
    // The text runs to the next '<' or to the end of the window.
    const void* found = std::memchr(xml_.data() + pos_, '<', static_cast<size_t>(xml_.size() - pos_));
    qsizetype end = found ? static_cast<const char*>(found) - xml_.data() : xml_.size();
    if (!found && !ended_) {
        // A last '&' whose ';' is not in the window is left for the next piece: a window ending in
        // "x &am" gives the text "x ".
        const size_t ampersand = view(xml_).rfind('&');
        if (ampersand != std::string_view::npos && static_cast<qsizetype>(ampersand) >= pos_ &&
            view(xml_).find(';', ampersand) == std::string_view::npos)
            end = static_cast<qsizetype>(ampersand);
        // A '\r' at the window's end is held back so that a "\r\n" split between windows still
        // decodes to one line feed.
        if (end > pos_ && xml_[end - 1] == '\r')
            --end;
        // Once nothing is left before the cut, the next() loop refills and rescans, so a long text
        // can come as several Text tokens.
        if (end == pos_)
            needMore("a text cut short");
    }
    text_ = xml_.sliced(pos_, end - pos_);
    textIsCdata_ = false;
    // Outside the root, only blanks are allowed.
    if (openStarts_.empty()) {
        for (const char c : text_)
            if (!isBlank(c))
                fail("text outside the root element");
    }
    checkReferences(text_);
    pos_ = end;
    return Token::Text;
}

void XmlScanner::checkReferences(QByteArrayView raw) const {
    const std::string_view text = view(raw);
    // reference() moves i past the ';', so the search resumes after each reference.
    for (size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at)) {
        qsizetype i = static_cast<qsizetype>(at);
        if (reference(text, i) == 0)
            fail("an unknown or invalid reference");
        at = static_cast<size_t>(i);
    }
}

// Looks up the first attribute with this exact qualified name, prefix included, and replaces value
// with its decoded text; on false, value is left as it was.
bool XmlScanner::attribute(QByteArrayView name, QByteArray& value) const {
    for (const Attribute& attribute : attributes_) {
        if (attribute.name == name) {
            value.resize(0);
            appendDecoded(view(attribute.value), Decode::Attribute, value);
            return true;
        }
    }
    return false;
}

// Appends each Text piece to text and ends at the element's end tag. Text is not cleared, and
// limit counts all its bytes. If the start tag was "<a/>", the pending end comes first and nothing
// is added.
void XmlScanner::readElementText(QByteArray& text, qsizetype limit) {
    for (;;) {
        switch (next()) {
        case Token::Text:
            appendDecoded(view(text_), textIsCdata_ ? Decode::Cdata : Decode::Text, text);
            if (text.size() > limit)
                fail("a text longer than a cell holds");
            break;
        case Token::EndElement:
            return;
        case Token::StartElement:
            fail("an element inside a text-only element");
        // Reached only when no element is open, since next() fails on a document that ends inside
        // one.
        case Token::End:
            return;
        }
    }
}

void XmlScanner::skipElement() {
    // Depth starts at 1 for the element whose start tag was just read; its own end tag brings it
    // to 0.
    for (int depth = 1; depth > 0;) {
        switch (next()) {
        case Token::StartElement:
            ++depth;
            break;
        case Token::EndElement:
            --depth;
            break;
        case Token::Text:
            break;
        case Token::End:
            return;
        }
    }
}

QString utf8Text(QByteArrayView bytes) {
    bool ascii = true;
    for (const char c : bytes)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // Bytes below 0x80 are the same in Latin-1 and UTF-8, so the decoder is needed only for other
    // text.
    if (ascii)
        return QString::fromLatin1(bytes);
    // Made once a thread: a sheet has hundreds of thousands of texts, and making a decoder costs
    // more than decoding a short text.
    thread_local QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The state is reset for every text, so a bad sequence in one text cannot carry over into the
    // next.
    decoder.resetState();
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw Error(QStringLiteral("XML: bytes that are not UTF-8"));
    return text;
}

} // namespace parlumo
