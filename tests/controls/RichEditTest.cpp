// Rich edit boxes as the program uses them: coloured, indented lines appended at the end, the content
// streamed out as RTF in chunks (escapes, colours, indents, characters beyond ASCII) or as text, a stream
// stopped by its callback, and plain text streamed in.
#include <algorithm>
#include <string>

#include "platform/controls/Edit.h"
#include "platform/controls/RichEdit.h"
#include "platform/gdi/Gdi.h"
#include "tests/controls/ControlTestSupport.h"

using namespace controltest;

namespace {

class RichEditTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        m_edit = Make(RICHEDIT_CLASS10A, L"", ES_MULTILINE | ES_READONLY, 10, 10, 300, 200, 110);
        ASSERT_NE(m_edit, nullptr);
    }
    LONG End() const {
        GETTEXTLENGTHEX query;
        return static_cast<LONG>(
            SendMessage(m_edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&query), 0));
    }
    // Appends as the skinned rich edit does: select the end, replace, select the new text, format it.
    void Append(LONG indent, const std::wstring& text, COLORREF colour) {
        const LONG start = End();
        CHARRANGE range{start, start};
        SendMessage(m_edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
        SendMessage(m_edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
        range = {start, End()};
        SendMessage(m_edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
        PARAFORMAT para;
        para.dwMask = PFM_STARTINDENT;
        para.dxStartIndent = indent;
        SendMessage(m_edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&para));
        CHARFORMAT chars;
        chars.dwMask = CFM_COLOR;
        chars.crTextColor = colour;
        SendMessage(m_edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&chars));
        range = {End(), End()};
        SendMessage(m_edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    }

    struct Sink {
        std::string bytes;
        LONG chunk = 7;  // small chunks, so the stream is handed over in many calls
        int calls = 0;
        int stopAfter = -1;
    };
    static DWORD Collect(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) {
        auto* sink = reinterpret_cast<Sink*>(cookie);
        if (sink->stopAfter >= 0 && sink->calls >= sink->stopAfter) return 5;
        ++sink->calls;
        const LONG taken = std::min(cb, sink->chunk);
        sink->bytes.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(taken));
        *pcb = taken;
        return 0;
    }
    std::string StreamOut(WPARAM format, Sink& sink, LRESULT* result = nullptr, DWORD* error = nullptr) {
        EDITSTREAM stream;
        stream.dwCookie = reinterpret_cast<DWORD_PTR>(&sink);
        stream.pfnCallback = &Collect;
        const LRESULT r = SendMessage(m_edit, EM_STREAMOUT, format, reinterpret_cast<LPARAM>(&stream));
        if (result != nullptr) *result = r;
        if (error != nullptr) *error = stream.dwError;
        return sink.bytes;
    }

    HWND m_edit = nullptr;
};

TEST_F(RichEditTest, AppendedLinesKeepTheirColourAndIndentInTheRtf) {
    Append(200, L"first {line}\r\n", RGB(255, 0, 0));
    Append(0, L"second 歌 \\ end", RGB(0, 0, 255));
    CHARRANGE caret{};
    SendMessage(m_edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    EXPECT_EQ(caret.cpMin, End());
    EXPECT_EQ(caret.cpMax, End()) << "the caret ends at the end";
    EXPECT_EQ(End(), 13 + 14);
    EXPECT_EQ(GetWindowTextLength(m_edit), 14 + 14) << "the text counts the line break as CR LF";

    Sink sink;
    const std::string rtf = StreamOut(SF_RTF, sink);
    EXPECT_GT(sink.calls, 10);
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    const char* expected[] = {
        "\\red255\\green0\\blue0;",
        "\\red0\\green0\\blue255;",
        "\\li200 ",
        "first \\{line\\}",
        "\\par",
        "\\li0 ",
        "second \\u27468? \\\\ end",
        "\\cf1",
        "\\cf2",
    };
    for (const char* piece : expected)
        EXPECT_NE(rtf.find(piece), std::string::npos) << piece << " in " << rtf;
    EXPECT_LT(rtf.find("\\cf1"), rtf.find("first")) << "red comes before the first line";
    EXPECT_EQ(rtf.back(), '\n');

    Sink text;
    EXPECT_EQ(StreamOut(SF_TEXT, text), "first {line}\r\nsecond \xe6\xad\x8c \\ end");

    // Reddish pixels on the first line, bluish on the second (the glyphs' edges are blended).
    auto countTinted = [&](int top, int bottom, bool red) {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < 300; ++x) {
                const COLORREF c = PixelAt(m_edit, x, y);
                const int strong = red ? GetRValue(c) : GetBValue(c);
                const int weak = std::max<int>(GetGValue(c), red ? GetBValue(c) : GetRValue(c));
                count += (strong > 150 && weak < 100) ? 1 : 0;
            }
        }
        return count;
    };
    uitest::Pump();
    EXPECT_GT(countTinted(0, 16, true), 5);
    EXPECT_EQ(countTinted(0, 16, false), 0);
    EXPECT_GT(countTinted(18, 34, false), 5);
}

TEST_F(RichEditTest, ACallbackCanStopTheStreamAndPlainTextStreamsIn) {
    Append(0, L"some text that needs several chunks", RGB(0, 0, 0));
    Sink sink;
    sink.stopAfter = 2;
    LRESULT written = 0;
    DWORD error = 0;
    StreamOut(SF_TEXT, sink, &written, &error);
    EXPECT_EQ(error, 5u);
    EXPECT_EQ(written, 14) << "two chunks of seven bytes";

    struct Source {
        std::string bytes;
        size_t at = 0;
    } source{"new\nplain text", 0};
    EDITSTREAM in;
    in.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    in.pfnCallback = [](DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) -> DWORD {
        auto* s = reinterpret_cast<Source*>(cookie);
        const size_t n =
            std::min<size_t>(static_cast<size_t>(cb), std::min<size_t>(4, s->bytes.size() - s->at));
        std::copy_n(s->bytes.data() + s->at, n, buffer);
        s->at += n;
        *pcb = static_cast<LONG>(n);
        return 0;
    };
    EXPECT_EQ(SendMessage(m_edit, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&in)), 14);
    wchar_t buffer[64] = {};
    GetWindowText(m_edit, buffer, 64);
    EXPECT_STREQ(buffer, L"new\r\nplain text");
    EXPECT_EQ(SendMessage(m_edit, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(m_edit, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&in)), 0)
        << "RTF is not read";
}

}  // namespace
