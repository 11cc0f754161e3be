// The XML reader: documents with a DOCTYPE or external entities are refused before anything outside the bytes
// is touched, the size cap holds for bytes and files, forced UTF-8 wins over a declared encoding, and XPath
// selects node sets, single nodes, attributes and text.
#include <libxml/parser.h>

#include <string>
#include <vector>

#include "platform/xml/XmlDocument.h"
#include "tests/common/TestSupport.h"

using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

// Every request libxml2 makes to load an outside resource, in this process.
std::vector<std::string>& LoaderCalls() {
    // The list is built on first use and lives as long as the process, so requests from one test
    // would still be there in the next unless SetUp clears it.
    static std::vector<std::string> calls;
    return calls;
}

// Returning null gives libxml2 no input to read, so a request is recorded but nothing is opened or
// fetched. A null URL is kept as an empty string so that the request still counts.
xmlParserInputPtr RecordingLoader(const char* url, const char*, xmlParserCtxtPtr) {
    LoaderCalls().push_back(url != nullptr ? url : "");
    return nullptr;
}

// The external entity loader is one setting for the whole process, so each test saves the current
// loader, puts the recorder in its place and restores the saved one afterwards.
class XmlDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoaderCalls().clear();
        // This must be read before the next line replaces it, or TearDown would put the recorder
        // back instead of the earlier loader.
        m_previous = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(RecordingLoader);
    }
    void TearDown() override { xmlSetExternalEntityLoader(m_previous); }

private:
    xmlExternalEntityLoader m_previous = nullptr;
};

TEST_F(XmlDocumentTest, DocumentsWithADoctypeAreRefusedWithoutReadingAnythingElse) {
    TempDir temp;
    const std::string secretFile = (temp / "outside.txt").string();
    WriteFileBytes(secretFile, "OUTSIDE-MARKER");
    struct Case {
        // An owning string, because some cases splice in the temporary file's path at run time.
        const char* name;
        std::string xml;
    };
    // The entity bomb is small as bytes but grows tenfold per level: a is 10 characters, b 100, c
    // 1,000 and d 10,000, so the eight uses of d would expand to 80,000.
    const std::vector<Case> cases = {
        {"plain doctype", "<?xml version=\"1.0\"?><!DOCTYPE song><song>x</song>"},
        {"doctype with an external DTD",
         "<!DOCTYPE song SYSTEM \"file://" + secretFile + "\"><song>x</song>"},
        {"doctype with a network DTD",
         "<!DOCTYPE song SYSTEM \"http://127.0.0.1:9/song.dtd\"><song>x</song>"},
        {"internal entity", "<!DOCTYPE song [<!ENTITY who \"me\">]><song>&who;</song>"},
        {"entity bomb",
         "<!DOCTYPE b [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
         "<b>&d;&d;&d;&d;&d;&d;&d;&d;</b>"},
        {"external file entity",
         "<!DOCTYPE song [<!ENTITY leak SYSTEM \"file://" + secretFile + "\">]><song>&leak;</song>"},
        {"external network entity",
         "<!DOCTYPE song [<!ENTITY leak SYSTEM \"http://127.0.0.1:9/x\">]><song>&leak;</song>"},
        {"parameter entity",
         "<!DOCTYPE song [<!ENTITY % p SYSTEM \"file://" + secretFile + "\"> %p;]><song/>"},
    };
    for (const Case& c : cases) {
        // Refusal must not depend on how the encoding is chosen, so each document is tried with
        // and without the override.
        for (const bool forceUtf8 : {false, true}) {
            xml::ReadOptions options;
            options.forceUtf8 = forceUtf8;
            // Declared inside the loop so that a message left by an earlier case cannot satisfy
            // the check below.
            std::string failure;
            EXPECT_EQ(xml::XmlDocument::Parse(c.xml, options, &failure), nullptr) << c.name;
            // The reason has to name the DOCTYPE; a null result alone could also come from some
            // other parse error.
            EXPECT_NE(failure.find("DOCTYPE"), std::string::npos) << c.name << ": " << failure;
            const std::string path = (temp / "doc.xml").string();
            WriteFileBytes(path, c.xml);
            EXPECT_EQ(xml::XmlDocument::Load(path, options), nullptr) << c.name << " (file)";
        }
    }
    // One check covers all the cases, in memory and from file. The front() call runs only when the
    // expectation fails, which means the list has an entry.
    EXPECT_TRUE(LoaderCalls().empty()) << LoaderCalls().front();
}

TEST_F(XmlDocumentTest, TheSizeCapHoldsForBytesAndFiles) {
    TempDir temp;
    // The body is 6 + 100 + 7 = 113 bytes, so a cap of 113 must accept it and a cap of 112 must
    // refuse it.
    const std::string body = "<list>" + std::string(100, ' ') + "</list>";
    xml::ReadOptions options;
    options.maxBytes = body.size();
    EXPECT_NE(xml::XmlDocument::Parse(body, options), nullptr) << "exactly at the cap";
    const std::string path = (temp / "list.xml").string();
    WriteFileBytes(path, body);
    EXPECT_NE(xml::XmlDocument::Load(path, options), nullptr) << "file exactly at the cap";

    // One byte less is the smallest change that must flip the result; the file on disk stays the
    // same for the second Load.
    options.maxBytes = body.size() - 1;
    std::string failure;
    EXPECT_EQ(xml::XmlDocument::Parse(body, options, &failure), nullptr);
    EXPECT_NE(failure.find("larger"), std::string::npos) << failure;
    EXPECT_EQ(xml::XmlDocument::Load(path, options), nullptr) << "file past the cap";
}

TEST_F(XmlDocumentTest, MalformedAndMissingDocumentsSayWhy) {
    std::string failure;
    EXPECT_EQ(xml::XmlDocument::Parse("<a><b></a>", {}, &failure), nullptr);
    EXPECT_FALSE(failure.empty());
    EXPECT_EQ(xml::XmlDocument::Parse("", {}, &failure), nullptr);
    EXPECT_EQ(xml::XmlDocument::Load("/nonexistent/folder/file.xml", {}, &failure), nullptr);
    // The string is shared with the calls above, so the check looks for words that belong to a
    // file that could not be opened.
    EXPECT_NE(failure.find("cannot open"), std::string::npos) << failure;
}

TEST_F(XmlDocumentTest, ForcedUtf8WinsOverTheDeclaredEncoding) {
    // UTF-8 bytes of "你好" under a GB2312 declaration, as some lyric files are saved.
    const std::string text = "\xE4\xBD\xA0\xE5\xA5\xBD";
    const std::string doc = "<?xml version=\"1.0\" encoding=\"GB2312\"?><lrc><line>" + text + "</line></lrc>";
    xml::ReadOptions forced;
    forced.forceUtf8 = true;
    const auto document = xml::XmlDocument::Parse(doc, forced);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->SelectText("/lrc/line"), text);

    // Without forcing, the declaration is believed: the same bytes read as GB2312 are other characters (or
    // refused), never the UTF-8 text.
    const auto believed = xml::XmlDocument::Parse(doc, {});
    // A null result is accepted too. Taken in pairs the bytes are E4 BD, A0 E5 and A5 BD, and A0
    // is not a GB2312 lead byte, so a strict converter may give up.
    if (believed) {
        EXPECT_NE(believed->SelectText("/lrc/line"), text);
    }

    // A GB2312 file that says so is read as GB2312 and comes out as UTF-8.
    const std::string gbText = "\xC4\xE3\xBA\xC3";  // "你好" in GB2312
    const auto gb = xml::XmlDocument::Parse(
        "<?xml version=\"1.0\" encoding=\"GB2312\"?><lrc><line>" + gbText + "</line></lrc>", {});
    ASSERT_NE(gb, nullptr);
    // The four GB2312 bytes must come out as the six UTF-8 bytes held in text.
    EXPECT_EQ(gb->SelectText("/lrc/line"), text);
}

TEST_F(XmlDocumentTest, XPathSelectsNodesNodeAttributesAndText) {
    // The second song has no name and two singers, and the note mixes text with an element, which
    // gives the checks below a missing attribute, a repeated element and split text.
    const auto doc = xml::XmlDocument::Parse(
        "<reply code=\"0\"><songs>"
        "<song id=\"7\" name=\"First\"><singer>A</singer></song>"
        "<song id=\"9\"><singer>B</singer><singer>C</singer></song>"
        "</songs><note>hello <b>bold</b> world</note></reply>",
        {});
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Root().Name(), "reply");
    EXPECT_EQ(doc->Root().Attribute("code"), "0");
    EXPECT_EQ(doc->Root().Attribute("missing"), std::nullopt);

    const std::vector<xml::XmlNode> songs = doc->SelectNodes("//song");
    // An assertion rather than an expectation, because the lines below index into the result.
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_EQ(songs[0].Attribute("id"), "7");
    EXPECT_EQ(songs[1].Attribute("id"), "9");
    EXPECT_EQ(songs[1].Attribute("name"), std::nullopt);
    // Relative expressions start at the context node.
    EXPECT_EQ(doc->SelectNodes("singer", songs[1]).size(), 2u);
    // XPath positions count from 1, so singer[2] is the node that Children()[1] gives below.
    EXPECT_EQ(doc->SelectText("singer[2]", songs[1]), "C");
    ASSERT_EQ(songs[1].Children().size(), 2u);
    EXPECT_EQ(songs[1].Children()[1].Text(), "C");

    // Both singers of song 9 match, and the single-node form must give the first of them in
    // document order.
    const xml::XmlNode single = doc->SelectNode("//song[@id='9']/singer");
    ASSERT_FALSE(single.IsNull());
    EXPECT_EQ(single.Text(), "B");
    EXPECT_TRUE(doc->SelectNode("//album").IsNull());

    // Attributes come back as nodes as well, with the attribute's name as Name() and its value as
    // Text().
    const std::vector<xml::XmlNode> ids = doc->SelectNodes("//song/@id");
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0].Name(), "id");
    EXPECT_EQ(ids[1].Text(), "9");

    EXPECT_EQ(doc->SelectText("//song[1]/@name"), "First");
    // An element's text joins that of all its descendants, bold part included. With text() the
    // note yields two separate nodes, and the first one, "hello ", is the answer.
    EXPECT_EQ(doc->SelectText("/reply/note"), "hello bold world");
    EXPECT_EQ(doc->SelectText("/reply/note/text()"), "hello ");
    // This expression yields a number rather than nodes, and it must still come back as text
    // without a decimal part.
    EXPECT_EQ(doc->SelectText("count(//singer)"), "3");
    EXPECT_EQ(doc->SelectText("//album"), std::nullopt);
    // A broken expression gives the same answers as one that matches nothing, so callers cannot
    // tell the two apart by the result.
    EXPECT_EQ(doc->SelectText("//song["), std::nullopt) << "an invalid expression";
    EXPECT_TRUE(doc->SelectNodes("//song[").empty());
}

TEST_F(XmlDocumentTest, NamespacedRepliesNeedABoundPrefix) {
    auto doc = xml::XmlDocument::Parse(
        "<r:reply xmlns:r=\"urn:vexa:reply\" xmlns=\"urn:vexa:reply\"><item>one</item></r:reply>", {});
    ASSERT_NE(doc, nullptr);
    // In XPath 1.0 a name without a prefix means no namespace, even where the document declares a
    // default one, so item is not found.
    EXPECT_TRUE(doc->SelectNodes("//item").empty());
    // Matching compares the namespace URI and not the prefix, so v finds both the element written
    // with r: and the one under the default namespace.
    doc->RegisterNamespace("v", "urn:vexa:reply");
    EXPECT_EQ(doc->SelectText("/v:reply/v:item"), "one");
}

}  // namespace
