#include "sim/xml_reader.h"

#include "sim/utf8.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <optional>

namespace parlumo::sim {
namespace {

constexpr std::size_t kMaxDepth = 100;
constexpr const char* kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";
// Between namespace, local name and prefix in the names expat reports. No XML 1.0 document can hold
// this character, not even as a reference, so it never stands inside a namespace or a name.
constexpr char kSeparator = '\x01';

struct Name {
    std::string namespaceUri;
    std::string localName;
    std::string prefix;
};

// Expat's "namespace<sep>local<sep>prefix" (XML_SetReturnNSTriplet), "namespace<sep>local" for the
// default namespace, or "local" for none.
Name splitName(std::string_view name) {
    const std::size_t first = name.find(kSeparator);
    if (first == std::string_view::npos)
        return {{}, std::string(name), {}};
    const std::size_t second = name.find(kSeparator, first + 1);
    Name result{
        std::string(name.substr(0, first)), std::string(name.substr(first + 1, second - first - 1)), {}};
    if (second != std::string_view::npos)
        result.prefix = std::string(name.substr(second + 1));
    return result;
}

// Builds the tree from expat's events.
class TreeBuilder {
public:
    explicit TreeBuilder(XML_Parser parser) : parser_(parser) {
        XML_SetUserData(parser, this);
        XML_SetReturnNSTriplet(parser, XML_TRUE);
        XML_SetElementHandler(parser, &TreeBuilder::start, &TreeBuilder::end);
        XML_SetCharacterDataHandler(parser, &TreeBuilder::characters);
        XML_SetStartNamespaceDeclHandler(parser, &TreeBuilder::namespaceDeclaration);
        XML_SetStartDoctypeDeclHandler(parser, &TreeBuilder::documentType);
    }

    // What a handler refused, with the offset where it did; empty when nothing was refused.
    const std::string& refusal() const { return refusal_; }
    XML_Index refusalOffset() const { return refusalOffset_; }
    std::optional<XmlElement>& root() { return root_; }

private:
    static TreeBuilder& of(void* userData) { return *static_cast<TreeBuilder*>(userData); }

    // Stops the parser; expat may still call a handler or two, which then do nothing.
    void refuse(const char* what) {
        refusal_ = what;
        refusalOffset_ = XML_GetCurrentByteIndex(parser_);
        XML_StopParser(parser_, XML_FALSE);
    }

    static void XMLCALL start(void* userData, const XML_Char* name, const XML_Char** attributes) {
        TreeBuilder& self = of(userData);
        if (!self.refusal_.empty())
            return;
        if (self.open_.size() > kMaxDepth)
            return self.refuse("elements nested too deep");
        Name n = splitName(name);
        XmlElement element;
        element.qualifiedName = n.prefix.empty() ? n.localName : n.prefix + ':' + n.localName;
        element.namespaceUri = std::move(n.namespaceUri);
        element.localName = std::move(n.localName);
        element.attributes = std::move(self.declarations_);
        self.declarations_.clear();
        for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
            Name attribute = splitName(a[0]);
            element.attributes.push_back(
                {std::move(attribute.namespaceUri), std::move(attribute.localName), a[1]});
        }
        self.open_.push_back(std::move(element));
    }

    static void XMLCALL end(void* userData, const XML_Char*) {
        TreeBuilder& self = of(userData);
        if (!self.refusal_.empty() || self.open_.empty())
            return;
        XmlElement element = std::move(self.open_.back());
        self.open_.pop_back();
        if (self.open_.empty())
            self.root_ = std::move(element);
        else
            self.open_.back().children.push_back(std::move(element));
    }

    static void XMLCALL characters(void* userData, const XML_Char* text, int length) {
        TreeBuilder& self = of(userData);
        if (self.refusal_.empty() && !self.open_.empty())
            self.open_.back().text.append(text, static_cast<std::size_t>(length));
    }

    // xmlns and xmlns:p stay attributes of their element, as the document wrote them.
    static void XMLCALL namespaceDeclaration(void* userData, const XML_Char* prefix, const XML_Char* uri) {
        of(userData).declarations_.push_back(
            {kXmlnsNamespace, prefix == nullptr ? "xmlns" : prefix, uri == nullptr ? "" : uri});
    }

    // A document type could declare entities; envelopes have none.
    static void XMLCALL documentType(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        of(userData).refuse("document type declarations are not accepted");
    }

    XML_Parser parser_;
    std::vector<XmlElement> open_; // the elements whose end tag is still to come, outermost first
    std::optional<XmlElement> root_;
    std::vector<XmlAttribute> declarations_; // of the start tag being reported
    std::string refusal_;
    XML_Index refusalOffset_ = 0;
};

} // namespace

const XmlAttribute* XmlElement::attribute(std::string_view uri, std::string_view local) const {
    for (const XmlAttribute& a : attributes)
        if (a.namespaceUri == uri && a.localName == local)
            return &a;
    return nullptr;
}

XmlElement parseXml(std::string_view document) {
    // Expat would follow a UTF-16 byte order mark whatever encoding it is told; the reader takes UTF-8 only.
    if (!isValidUtf8(document))
        throw XmlError("XML: the document is not UTF-8");
    // UTF-8 whatever the XML declaration says, as the Content-Type has promised.
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
        XML_ParserCreateNS("UTF-8", kSeparator), &XML_ParserFree);
    if (!parser)
        throw std::bad_alloc();
    TreeBuilder builder(parser.get());
    std::string_view rest = document;
    bool parsed = true;
    do {
        const std::size_t size = std::min<std::size_t>(rest.size(), INT_MAX);
        const bool last = size == rest.size();
        if (XML_Parse(parser.get(), rest.data(), static_cast<int>(size), last ? XML_TRUE : XML_FALSE) !=
            XML_STATUS_OK) {
            parsed = false;
            break;
        }
        rest.remove_prefix(size);
    } while (!rest.empty());

    if (!builder.refusal().empty())
        throw XmlError("XML: " + builder.refusal() + " at offset " + std::to_string(builder.refusalOffset()));
    if (!parsed || !builder.root()) {
        throw XmlError(std::string("XML: ") + XML_ErrorString(XML_GetErrorCode(parser.get())) +
                       " at offset " + std::to_string(XML_GetCurrentByteIndex(parser.get())));
    }
    return std::move(*builder.root());
}

std::string escapeXml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace parlumo::sim
