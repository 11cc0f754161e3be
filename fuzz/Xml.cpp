// The XML reader over any document, read both ways the program reads (as declared and forced to UTF-8): the
// tree walks and the program's kinds of XPath lookups answer without fault.
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/xml/XmlDocument.h"

namespace {

void Walk(const xml::XmlNode& node, int depth) {
    (void)node.Name();
    (void)node.Text();
    (void)node.Attribute("id");
    if (depth > 64) return;
    for (const xml::XmlNode& child : node.Children()) Walk(child, depth + 1);
}

void Read(std::string_view bytes, bool forceUtf8) {
    xml::ReadOptions options;
    options.forceUtf8 = forceUtf8;
    std::string failure;
    const auto document = xml::XmlDocument::Parse(bytes, options, &failure);
    if (!document) return;
    Walk(document->Root(), 0);
    (void)document->SelectNodes("//item");
    (void)document->SelectNode("/*/*[1]");
    (void)document->SelectText("//@href");
    (void)document->SelectText("string(/*)");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Scratch();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Read(bytes, false);
    Read(bytes, true);
    return 0;
}
