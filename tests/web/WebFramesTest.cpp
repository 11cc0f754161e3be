// The frames between the browser control and its helper: what is written is read back whole, in any
// delivery pieces, and every rule of the reader refuses the frame and everything after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web/CWebCtrlInterFace.h"
#include "platform/web/WebFrames.h"

using web::Frame;
using web::FrameReader;
using web::FrameType;

namespace {

// Checks the byte format between the browser control and its helper from both ends, then the fixed
// answers of the control's site object. Valid frames go through EncodeFrame into a FrameReader and
// are compared field by field, while malformed ones are put together by U32 and Raw, because the
// writer refuses to make them. ReadAll drains a reader after it has been fed. The last test needs
// no frames: it compares menu modes, host flags and key decisions with tables of expected results.
std::string U32(std::uint32_t v) {
    std::string out;
    // The lowest byte goes first whatever the machine's own byte order: 0x01020304 becomes 04 03
    // 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

// A frame built by hand, so that the reader meets bytes the writer would never make.
std::string Raw(std::uint16_t type, const std::vector<std::string>& fields) {
    std::string body;
    body.push_back(static_cast<char>(type & 0xFF));
    body.push_back(static_cast<char>(type >> 8));
    for (const std::string& f : fields) body += U32(static_cast<std::uint32_t>(f.size())) + f;
    // The leading length counts the type and the fields but not its own four bytes. Raw(55, {})
    // has a two-byte body, so it gives 02 00 00 00 37 00.
    return U32(static_cast<std::uint32_t>(body.size())) + body;
}

// Next also returns false when a frame is merely incomplete, so an empty result alone doesn't
// prove a refusal; the tests ask Broken() for that.
std::vector<Frame> ReadAll(FrameReader& reader) {
    std::vector<Frame> frames;
    Frame frame;
    while (reader.Next(&frame)) frames.push_back(frame);
    return frames;
}

}  // namespace

TEST(WebFramesTest, FramesComeBackWholeWhateverPiecesTheBytesArriveIn) {
    // The samples include a frame with no fields, an empty field, multi-byte UTF-8 and a text of
    // exactly kMaxTextBytes, which must still pass.
    const std::vector<Frame> sent = {
        {FrameType::Ready, {"4194311"}},
        {FrameType::BeforeNavigate, {"1", "http://example.test/a?b=%20&c=#VexaMTV;x", "1"}},
        {FrameType::NavigateComplete, {"http://example.test/", "中文标题"}},
        {FrameType::NavigateComplete, {"about:blank", ""}},
        {FrameType::ElementTextAnswer, {"7", "1", std::string(web::kMaxTextBytes, 'x')}},
        {FrameType::EnterDown, {}},
        {FrameType::RunFunction, {"2", "searchKey"}},
    };
    std::string stream;
    for (const Frame& f : sent) {
        const std::string bytes = web::EncodeFrame(f);
        // EncodeFrame reports a refusal as an empty string, which would otherwise just drop the
        // frame from the stream.
        ASSERT_FALSE(bytes.empty());
        stream += bytes;
    }
    // Pieces of one byte cut every length word and every multi-byte character; pieces of five end
    // the first one between the two bytes of the type.
    for (std::size_t piece : {stream.size(), std::size_t{1}, std::size_t{5}, std::size_t{4093}}) {
        FrameReader reader;
        std::vector<Frame> got;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            // Feed must return true for a partial frame too: running out of bytes is not an error.
            ASSERT_TRUE(reader.Feed(stream.data() + at, std::min(piece, stream.size() - at)));
            for (Frame& f : ReadAll(reader)) got.push_back(f);
        }
        // Stops the test on a mismatch, since the loop below indexes got by sent's size.
        ASSERT_EQ(got.size(), sent.size()) << "pieces of " << piece;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(got[i].type, sent[i].type);
            EXPECT_EQ(got[i].fields, sent[i].fields);
        }
    }
}

TEST(WebFramesTest, TheReaderRefusesEveryBrokenRuleAndStopsThere) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Nine bytes of prefix plus kMaxUrlBytes letters put the address nine bytes over the cap.
    const std::string longUrl = "http://x/" + std::string(web::kMaxUrlBytes, 'a');
    // Each entry is meant to break one rule. The NUL address passes its length, 10, because a
    // plain literal would end at the NUL. The last entry's outer length is right, 2 + 4 + 2 = 8,
    // and only the field's length is false: it claims 100 bytes where 2 remain.
    const Case cases[] = {
        {"unknown type", Raw(55, {})},
        {"a field too many", Raw(static_cast<std::uint16_t>(FrameType::EnterDown), {"x"})},
        {"a field too few", Raw(static_cast<std::uint16_t>(FrameType::NavigateComplete), {"http://a/"})},
        {"a number with a sign", Raw(static_cast<std::uint16_t>(FrameType::Ready), {"-1"})},
        {"a number beyond 32 bits", Raw(static_cast<std::uint16_t>(FrameType::Ready), {"4294967296"})},
        {"an empty number", Raw(static_cast<std::uint16_t>(FrameType::Ready), {""})},
        {"a flag of 2", Raw(static_cast<std::uint16_t>(FrameType::ElementTextAnswer), {"1", "2", "t"})},
        {"a NUL inside an address",
         Raw(static_cast<std::uint16_t>(FrameType::NewWindow), {std::string("http://a\0b", 10)})},
        {"an overlong UTF-8 slash",
         Raw(static_cast<std::uint16_t>(FrameType::NewWindow), {"http://a/\xC0\xAF"})},
        {"a lone surrogate",
         Raw(static_cast<std::uint16_t>(FrameType::NewWindow), {"http://a/\xED\xA0\x80"})},
        {"a cut sequence", Raw(static_cast<std::uint16_t>(FrameType::NewWindow), {"http://a/\xE4\xB8"})},
        {"an address over the cap", Raw(static_cast<std::uint16_t>(FrameType::NewWindow), {longUrl})},
        {"a page function not on the list",
         Raw(static_cast<std::uint16_t>(FrameType::RunFunction), {"1", "alert"})},
        {"a length word beyond the frame cap", U32(web::kMaxFrameBytes + 1) + "xx"},
        {"a length word shorter than the type", U32(1) + "x"},
        {"a field length past the frame's end", U32(8) + std::string("\x64\x00", 2) + U32(100) + "ab"},
    };
    const std::string good = web::EncodeFrame({FrameType::EnterDown, {}});
    for (const Case& c : cases) {
        FrameReader reader;
        // Either call may report the break; if the first already returns false, the second isn't
        // made.
        EXPECT_FALSE(reader.Feed(c.bytes.data(), c.bytes.size()) && reader.Feed(good.data(), good.size()))
            << c.what;
        // Tells a refusal from a reader that is still waiting for more bytes, which would also
        // yield no frames.
        EXPECT_TRUE(reader.Broken()) << c.what;
        EXPECT_TRUE(ReadAll(reader).empty()) << c.what;
        // Nothing is read after the broken frame, not even a good one.
        EXPECT_FALSE(reader.Feed(good.data(), good.size())) << c.what;
        EXPECT_TRUE(ReadAll(reader).empty()) << c.what;
    }
}

// Even a frame without fields takes six bytes, so an empty result can only mean that the writer
// refused.
TEST(WebFramesTest, TheWriterMakesNoFrameTheReaderWouldRefuse) {
    EXPECT_TRUE(web::EncodeFrame({FrameType::RunFunction, {"1", "eval"}}).empty());
    EXPECT_TRUE(web::EncodeFrame({FrameType::Navigate, {}}).empty());
    EXPECT_TRUE(web::EncodeFrame({FrameType::Options, {"1", "x"}}).empty());
    EXPECT_TRUE(web::EncodeFrame({FrameType::ElementText, {"1", ""}}).empty());
    // Differs from the line above only in the element name, which shows that the empty name caused
    // that refusal.
    EXPECT_FALSE(web::EncodeFrame({FrameType::ElementText, {"1", "songname"}}).empty());
}

// The site's answers, which the helper applies inside the page.
TEST(WebCtrlInterFaceTest, MenuModesHostFlagsAndKeys) {
    CWebCtrlInterFace site;
    EXPECT_EQ(site.ContextMenuMode(), 0);
    EXPECT_EQ(site.HostInfoFlags(), 0x200004u);
    site.SetNoScroll();
    // SetNoScroll adds one bit and keeps the rest: 0x200004 | 0x8 = 0x20000C.
    EXPECT_EQ(site.HostInfoFlags(), 0x20000Cu);
    // Mode 2 is set first so that an ignored value can be told from a reset to the default 0 or a
    // clamp to 4.
    site.SetContextMenuMode(2);
    site.SetContextMenuMode(5);
    site.SetContextMenuMode(-1);
    EXPECT_EQ(site.ContextMenuMode(), 2) << "out-of-range modes are ignored";

    struct MenuCase {
        int mode;
        int menuId;
        bool shows;
    };
    // Modes 1 and 2 differ by menu: 1 hides both menu 0 and menu 4, while 2 hides 0 but shows 4.
    const MenuCase menus[] = {{0, 0, true}, {1, 0, false}, {1, 4, false}, {2, 0, false},
                              {2, 4, true}, {3, 0, true},  {4, 4, true}};
    for (const MenuCase& c : menus) {
        // A new object for each row keeps one row's mode from carrying over into the next.
        CWebCtrlInterFace s;
        s.SetContextMenuMode(c.mode);
        EXPECT_EQ(s.ShowsContextMenu(c.menuId), c.shows) << "mode " << c.mode << " menu " << c.menuId;
    }

    struct KeyCase {
        UINT key;
        bool ctrl;
        bool backspaceIsCommand;
        bool swallowed;
    };
    // The pairs isolate each condition: 'N' is swallowed only with Ctrl, Ctrl alone doesn't
    // swallow 'A', and 0x08 depends on backspaceIsCommand.
    const KeyCase keys[] = {
        {0x74, false, false, true}, {'N', true, false, true},    {'O', true, false, true},
        {'P', true, false, true},   {'N', false, false, false},  {'A', true, false, false},
        {0x08, false, true, true},  {0x08, false, false, false}, {0x0D, false, false, false},
    };
    for (const KeyCase& c : keys) {
        EXPECT_EQ(CWebCtrlInterFace::SwallowsKey(c.key, c.ctrl, c.backspaceIsCommand), c.swallowed)
            << "key " << c.key << " ctrl " << c.ctrl;
    }
}
