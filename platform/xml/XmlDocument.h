// The one reader for every XML document the program reads (lyric files, service replies, link lists): a
// parsed tree with lookups by XPath. Outside input is read defensively: no network, no file other than the
// one asked for, no entity expansion and no DTD; a document that carries a DOCTYPE at all is refused, as is
// one past the size cap. Where the caller forces UTF-8, the bytes are read as UTF-8 whatever the declaration
// names (files that declare GB2312 but were saved as UTF-8 exist).
//
// A document and its nodes belong to the thread that uses them; different documents may be used on different
// threads at once. Nodes are views into their document and must not outlive it.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace xml {

struct ReadOptions {
    // Documents larger than this are refused before parsing.
    std::size_t maxBytes = 8u << 20;
    // Read the bytes as UTF-8 and ignore the encoding the declaration names.
    bool forceUtf8 = false;
};

// An element, attribute or text node of a document. All text is UTF-8.
class XmlNode {
public:
    XmlNode() = default;
    bool IsNull() const { return m_node == nullptr; }
    // The local name ("item", "href"); empty for a null node.
    std::string Name() const;
    // The node's text: for an element every text inside it joined, for an attribute its value.
    std::string Text() const;
    // An attribute of an element, absent when the element has none of that name.
    std::optional<std::string> Attribute(std::string_view name) const;
    // The element children, in document order.
    std::vector<XmlNode> Children() const;

private:
    friend class XmlDocument;
    explicit XmlNode(_xmlNode* node) : m_node(node) {}
    _xmlNode* m_node = nullptr;
};

class XmlDocument {
public:
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Parses bytes; null with the reason in *failure (when given) for a refused or malformed document.
    [[nodiscard]] static std::unique_ptr<XmlDocument> Parse(std::string_view bytes,
                                                            const ReadOptions& options,
                                                            std::string* failure = nullptr);
    // Reads a file (UTF-8 path) under the same rules; a file past the cap is refused without reading it.
    [[nodiscard]] static std::unique_ptr<XmlDocument> Load(const std::string& path,
                                                           const ReadOptions& options,
                                                           std::string* failure = nullptr);

    XmlNode Root() const;

    // Binds a prefix for the expressions below, for replies whose elements live in a namespace.
    void RegisterNamespace(std::string prefix, std::string uri);

    // Every node the expression selects, in document order; empty when it selects none or is not valid
    // (an invalid expression also writes an Error line). A context node evaluates a relative expression from
    // there.
    std::vector<XmlNode> SelectNodes(std::string_view xpath, XmlNode context = {}) const;
    // The first node the expression selects, or a null node.
    XmlNode SelectNode(std::string_view xpath, XmlNode context = {}) const;
    // The expression's value as text: the text of the first node of a node set ("//title", "//a/@href"), or a
    // string, number or boolean result ("string(//a/@href)", "count(//item)"). Absent when nothing is
    // selected or the expression is not valid.
    std::optional<std::string> SelectText(std::string_view xpath, XmlNode context = {}) const;

private:
    explicit XmlDocument(_xmlDoc* doc) : m_doc(doc) {}
    _xmlDoc* m_doc;
    std::vector<std::pair<std::string, std::string>> m_namespaces;
};

}  // namespace xml
