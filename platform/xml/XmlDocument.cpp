#include "platform/xml/XmlDocument.h"

#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "platform/base/PlatformLog.h"

namespace xml {

namespace {

// libxml2 sets up its global tables once; doing it before any thread parses keeps that race-free.
void InitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

void IgnoreError(void*, xmlErrorPtr) {}

// libxml2 reports some errors (encoding, I/O, XPath) to a handler of the calling thread rather than to the
// parse; they would reach the standard error stream. Callers get the reason from the result instead.
class QuietErrors {
public:
    QuietErrors() : m_handler(xmlStructuredError), m_context(xmlStructuredErrorContext) {
        xmlSetStructuredErrorFunc(nullptr, IgnoreError);
    }
    ~QuietErrors() { xmlSetStructuredErrorFunc(m_context, m_handler); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    xmlStructuredErrorFunc m_handler;
    void* m_context;
};

struct ParseState {
    bool sawDoctype = false;
};

// Called as soon as "<!DOCTYPE name ..." has been read, before any declaration inside it: the parse stops
// here, so neither an internal subset (entity bombs) nor an external one is ever looked at.
void RefuseDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
    static_cast<ParseState*>(ctxt->_private)->sawDoctype = true;
    xmlStopParser(ctxt);
}

// No entity is ever fetched, whatever happens to reach the resolver.
xmlParserInputPtr RefuseEntity(void*, const xmlChar*, const xmlChar*) {
    return nullptr;
}

void SetFailure(std::string* failure, std::string text) {
    if (failure != nullptr) *failure = std::move(text);
}

std::string FromXml(const xmlChar* s) {
    return s != nullptr ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

struct XPathContextDeleter {
    void operator()(xmlXPathContext* c) const { xmlXPathFreeContext(c); }
};
struct XPathObjectDeleter {
    void operator()(xmlXPathObject* o) const { xmlXPathFreeObject(o); }
};
using XPathObjectPtr = std::unique_ptr<xmlXPathObject, XPathObjectDeleter>;

}  // namespace

std::string XmlNode::Name() const {
    return m_node != nullptr ? FromXml(m_node->name) : std::string();
}

std::string XmlNode::Text() const {
    if (m_node == nullptr) return {};
    xmlChar* content = xmlNodeGetContent(m_node);
    std::string text = FromXml(content);
    xmlFree(content);
    return text;
}

std::optional<std::string> XmlNode::Attribute(std::string_view name) const {
    if (m_node == nullptr || m_node->type != XML_ELEMENT_NODE) return std::nullopt;
    const std::string key(name);
    // xmlHasProp would also look at DTD defaults; there is never a DTD, but the plain list is what we mean.
    for (xmlAttr* attr = m_node->properties; attr != nullptr; attr = attr->next) {
        if (FromXml(attr->name) != key) continue;
        xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNode*>(attr));
        std::string text = FromXml(value);
        xmlFree(value);
        return text;
    }
    return std::nullopt;
}

std::vector<XmlNode> XmlNode::Children() const {
    std::vector<XmlNode> children;
    if (m_node == nullptr) return children;
    for (xmlNode* child = m_node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) children.push_back(XmlNode(child));
    }
    return children;
}

XmlDocument::~XmlDocument() {
    xmlFreeDoc(m_doc);
}

std::unique_ptr<XmlDocument> XmlDocument::Parse(std::string_view bytes, const ReadOptions& options,
                                                std::string* failure) {
    InitOnce();
    if (bytes.size() > options.maxBytes) {
        SetFailure(failure, "the document is larger than " + std::to_string(options.maxBytes) + " bytes");
        return nullptr;
    }
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        SetFailure(failure, "the document is too large");
        return nullptr;
    }
    const QuietErrors quiet;
    xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
    if (ctxt == nullptr) {
        SetFailure(failure, "the parser could not be created");
        return nullptr;
    }
    ParseState state;
    ctxt->_private = &state;
    // The context owns its own copy of the SAX table, so changing it here touches no other parse.
    ctxt->sax->internalSubset = RefuseDoctype;
    ctxt->sax->externalSubset = nullptr;
    ctxt->sax->resolveEntity = RefuseEntity;
    int flags = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    if (options.forceUtf8) flags |= XML_PARSE_IGNORE_ENC;
    xmlCtxtUseOptions(ctxt, flags);
    if (options.forceUtf8) xmlSwitchEncoding(ctxt, XML_CHAR_ENCODING_UTF8);
    xmlParseDocument(ctxt);
    xmlDocPtr doc = ctxt->myDoc;
    ctxt->myDoc = nullptr;
    const bool wellFormed = ctxt->wellFormed != 0;
    std::string reason;
    if (const xmlError* error = xmlCtxtGetLastError(ctxt); error != nullptr && error->message != nullptr) {
        reason = error->message;
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
        reason += " (line " + std::to_string(error->line) + ")";
    }
    xmlFreeParserCtxt(ctxt);
    if (state.sawDoctype) {
        xmlFreeDoc(doc);
        SetFailure(failure, "the document carries a DOCTYPE, which is not accepted");
        return nullptr;
    }
    if (!wellFormed || doc == nullptr || xmlDocGetRootElement(doc) == nullptr) {
        xmlFreeDoc(doc);
        SetFailure(failure, reason.empty() ? "the document is not well-formed" : reason);
        return nullptr;
    }
    return std::unique_ptr<XmlDocument>(new XmlDocument(doc));
}

std::unique_ptr<XmlDocument> XmlDocument::Load(const std::string& path, const ReadOptions& options,
                                               std::string* failure) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetFailure(failure, "cannot open " + path + ": " + std::strerror(errno));
        return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        SetFailure(failure, path + " is not a regular file");
        return nullptr;
    }
    if (static_cast<std::uint64_t>(st.st_size) > options.maxBytes) {
        close(fd);
        SetFailure(failure, "the document is larger than " + std::to_string(options.maxBytes) + " bytes");
        return nullptr;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            close(fd);
            SetFailure(failure, "cannot read " + path + ": " + std::strerror(error));
            return nullptr;
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
        // A file that grew since fstat is cut off here; Parse refuses it for its size.
        if (bytes.size() > options.maxBytes) break;
    }
    close(fd);
    return Parse(bytes, options, failure);
}

XmlNode XmlDocument::Root() const {
    return XmlNode(xmlDocGetRootElement(m_doc));
}

void XmlDocument::RegisterNamespace(std::string prefix, std::string uri) {
    m_namespaces.emplace_back(std::move(prefix), std::move(uri));
}

namespace {

XPathObjectPtr Evaluate(xmlDocPtr doc, const std::vector<std::pair<std::string, std::string>>& namespaces,
                        std::string_view xpath, xmlNodePtr context) {
    std::unique_ptr<xmlXPathContext, XPathContextDeleter> xctxt(xmlXPathNewContext(doc));
    if (!xctxt) return nullptr;
    xctxt->error = IgnoreError;
    for (const auto& [prefix, uri] : namespaces) {
        xmlXPathRegisterNs(xctxt.get(), reinterpret_cast<const xmlChar*>(prefix.c_str()),
                           reinterpret_cast<const xmlChar*>(uri.c_str()));
    }
    if (context != nullptr) xctxt->node = context;
    const std::string expression(xpath);
    XPathObjectPtr result(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expression.c_str()), xctxt.get()));
    if (!result)
        platform_log::Write(platform_log::Level::Error, "XML: invalid XPath \"%s\"", expression.c_str());
    return result;
}

}  // namespace

std::vector<XmlNode> XmlDocument::SelectNodes(std::string_view xpath, XmlNode context) const {
    std::vector<XmlNode> nodes;
    XPathObjectPtr result = Evaluate(m_doc, m_namespaces, xpath, context.m_node);
    if (!result || result->type != XPATH_NODESET || result->nodesetval == nullptr) return nodes;
    const xmlNodeSet* set = result->nodesetval;
    nodes.reserve(static_cast<std::size_t>(set->nodeNr));
    for (int i = 0; i < set->nodeNr; ++i) nodes.push_back(XmlNode(set->nodeTab[i]));
    return nodes;
}

XmlNode XmlDocument::SelectNode(std::string_view xpath, XmlNode context) const {
    XPathObjectPtr result = Evaluate(m_doc, m_namespaces, xpath, context.m_node);
    if (!result || result->type != XPATH_NODESET || result->nodesetval == nullptr ||
        result->nodesetval->nodeNr == 0)
        return {};
    return XmlNode(result->nodesetval->nodeTab[0]);
}

std::optional<std::string> XmlDocument::SelectText(std::string_view xpath, XmlNode context) const {
    XPathObjectPtr result = Evaluate(m_doc, m_namespaces, xpath, context.m_node);
    if (!result) return std::nullopt;
    if (result->type == XPATH_NODESET) {
        if (result->nodesetval == nullptr || result->nodesetval->nodeNr == 0) return std::nullopt;
        return XmlNode(result->nodesetval->nodeTab[0]).Text();
    }
    xmlChar* text = xmlXPathCastToString(result.get());
    std::string value = FromXml(text);
    xmlFree(text);
    return value;
}

}  // namespace xml
