// The login label: its size and text place after the 24-pixel rule, the cut of long texts, clicks ignored
// while the automatic login runs, and the account pop-up opened by resting on the label and closed when the
// pointer leaves upwards. The clock is driven; the pop-up is a recording stand-in.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "interfaces/MainWindowMessages.h"
#include "login/LoginState.h"
#include "login/StaticLogin.h"
#include "platform/controls/CommonControls.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/sys/Clock.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/WindowStyles.h"
#include "tests/common/BuildPaths.h"
#include "tests/ui/UiTestSupport.h"

namespace {

// The fixture owns this record and the pop-up only refers to it, because the label takes the
// pop-up itself by unique_ptr. Tests can so read what the label did without reaching into it.
struct PopupRecord {
    bool exists = false;
    bool visible = false;
    int created = 0;
    CRect rect{0, 0, 0, 0};
};

class RecordingPopup : public IAccountPopup {
public:
    explicit RecordingPopup(PopupRecord& record) : m(record) {}
    bool Exists() override { return m.exists; }
    void Create(CWnd*, const CRect& screenRect) override {
        m.exists = m.visible = true;
        m.rect = screenRect;
        ++m.created;
    }
    bool IsVisible() override { return m.visible; }
    // Only the position changes, so the size given to Create carries over to later showings.
    void MoveAndShow(CPoint topLeft) override {
        m.rect.MoveToXY(topLeft.x, topLeft.y);
        m.visible = true;
    }
    void Hide() override { m.visible = false; }
    CRect ScreenRect() override { return m.rect; }
    void Destroy() override { m.exists = m.visible = false; }

private:
    PopupRecord& m;
};

// A 24-bit picture whose every row is the given colours.
void WriteBmp(const std::filesystem::path& file, const std::vector<COLORREF>& row, int height) {
    const int width = int(row.size());
    // Each row is padded to a multiple of four bytes: 9 pixels take 27 bytes, and (27 + 3) & ~3
    // gives 28.
    const int stride = (width * 3 + 3) & ~3;
    // 54 is the 14-byte file header plus the 40-byte info header. The zero fill also serves as the
    // row padding and as the compression field, where 0 means uncompressed.
    std::string bytes(54 + stride * height, '\0');
    // Writes the low byte first, as the format wants, whatever the byte order of the machine.
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, std::uint32_t(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(width));
    // A positive height means the rows are stored bottom up; as all rows are equal, the order does
    // not show.
    put32(22, std::uint32_t(height));
    bytes[26] = 1;
    bytes[28] = 24;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = 54 + std::size_t(y) * stride + std::size_t(x) * 3;
            // Pixels are stored blue, green, red, the reverse of the order of RGB().
            bytes[at] = char(GetBValue(row[x]));
            bytes[at + 1] = char(GetGValue(row[x]));
            bytes[at + 2] = char(GetRValue(row[x]));
        }
    }
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anyone loads it.
    std::ofstream(file, std::ios::binary) << bytes;
}

// Used both for the label and by Measure; the widths found by TextOfWidth hold for the label only
// while the two agree.
LOGFONTW LabelFont() {
    LOGFONTW font{};
    font.lfHeight = -12;
    font.lfWeight = 400;
    std::wcscpy(font.lfFaceName, L"宋体");
    return font;
}

class StaticLoginTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        sys::Clock::SetDriven(1'700'000'000'000);
        // The login state is shared by the whole process, so it is reset here and in TearDown;
        // otherwise loggedIn = 1 from the pop-up test would reach the next one.
        GetLoginState() = LoginState{};
        (void)ui::RegisterStandardControls();
        ASSERT_TRUE(m_parent.CreateEx(0, uitest::kClassName, L"", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                      nullptr, nullptr));
        ASSERT_TRUE(
            m_label.Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(40, 20, 80, 38), &m_parent, 1200));
        m_label.SetLogFont(LabelFont());
        m_label.SetAccountPopup(std::make_unique<RecordingPopup>(m_popup));
    }
    void TearDown() override {
        m_label.DestroyWindow();
        m_parent.DestroyWindow();
        GetLoginState() = LoginState{};
        ui::headless::ResetInput();
        uitest::UiTest::TearDown();
        sys::Clock::SetReal();
    }
    int Measure(const CString& text) {
        CClientDC dc(&m_label);
        CFont font;
        const LOGFONTW description = LabelFont();
        font.CreateFontIndirect(&description);
        CFont* old = dc.SelectObject(&font);
        const int width = dc.GetTextExtent(text).cx;
        // The font is destroyed before the device context, so it must be deselected first.
        dc.SelectObject(old);
        return width;
    }
    // A text of at most 5 characters (so it is not cut) that measures exactly the width; empty when none.
    CString TextOfWidth(int width) {
        // Narrow and wide characters are mixed so that short combinations reach many different
        // widths.
        const std::wstring pieces = L"il1.aWm中";
        std::wstring text;
        for (int length = 1; length <= 5; ++length) {
            // Works as a counter in base 8, lowest digit first, with one digit per character. For
            // length 2, {7, 0} is followed by {0, 1}.
            std::vector<int> index(length, 0);
            for (;;) {
                text.clear();
                for (int i : index) text += pieces[i];
                if (Measure(text) == width) return text;
                int k = 0;
                while (k < length && ++index[k] == int(pieces.size())) index[k++] = 0;
                // k reaches length only when every digit has wrapped to 0, which means all texts
                // of this length were tried.
                if (k == length) break;
            }
        }
        return CString();
    }
    // In screen coordinates, the same ones the simulated mouse and the pop-up rectangle use.
    CRect LabelRect() const {
        CRect r;
        m_label.GetWindowRect(&r);
        return r;
    }
    // Advancing moves the clock; the pump after it lets the label handle what has fallen due.
    void Wait(DWORD ms) {
        sys::Clock::Advance(ms);
        uitest::Pump();
    }

    CWnd m_parent;
    CStaticLogin m_label;
    PopupRecord m_popup;
};

TEST_F(StaticLoginTest, TheTwentyFourPixelRulePlacesTheText) {
    const CRect before = LabelRect();
    struct Case {
        int width;
        int labelWidth;
        int textX;
    };
    // The two sides of the limit: 24 gives 24 + 20 = 44 with the text at 10, while 25 gives 25 +
    // 10 = 35 with the text at 6. The wider text thus gets the narrower label.
    for (const Case c : {Case{24, 44, 10}, Case{25, 35, 6}}) {
        const CString text = TextOfWidth(c.width);
        ASSERT_FALSE(text.IsEmpty()) << "no text measures " << c.width;
        m_label.SetText(text);
        const CRect r = LabelRect();
        EXPECT_EQ(r.Width(), c.labelWidth) << c.width;
        EXPECT_EQ(m_label.GetTextX(), c.textX) << c.width;
        EXPECT_EQ(r.TopLeft(), before.TopLeft()) << "the label keeps its place";
    }
}

// The cut texts end at ten columns, a Chinese character counting as two: ab中文中文中 needs 2 + 10 = 12
// and loses its last character to reach 10.
TEST_F(StaticLoginTest, LongTextsAreCutByDisplayWidth) {
    const struct {
        const wchar_t* text;
        const wchar_t* shown;
    } cases[] = {
        {L"abcde", L"abcde"},
        {L"中文中文中", L"中文中文中"},  // five characters stay whole whatever their width
        {L"abcdefghijkl", L"abcdefghij"},
        {L"我的昵称很长的", L"我的昵称很"},
        {L"ab中文中文中", L"ab中文中文"},
    };
    for (const auto& c : cases) {
        m_label.SetText(c.text);
        EXPECT_EQ(m_label.GetText(), CString(c.shown)) << CString(c.text).ToUtf8();
    }
}

TEST_F(StaticLoginTest, ClicksAskForTheLoginExceptWhileLoggingIn) {
    const HWND parent = m_parent.m_hWnd;
    const CRect r = LabelRect();
    // The second text is the beginning of the first, so a match on the beginning alone would not
    // tell them apart. The login state stays at its defaults throughout; only the text varies.
    for (const wchar_t* text : {L"登录中..", L"登录", L"Nick"}) {
        // The count below is per text, so messages from the round before must go.
        uitest::Recorder::Get().Clear();
        m_label.SetText(text);
        ui::headless::MouseMove(r.left + 3, r.top + 3);
        ui::headless::Click();
        uitest::Pump();
        const int expected = CString(text) == L"登录中.." ? 0 : 1;
        EXPECT_EQ(uitest::Recorder::Get().Count(parent, mainwnd::WM_USER_SHOW_LOGIN), expected)
            << CString(text).ToUtf8();
    }
}

TEST_F(StaticLoginTest, ThePopupOpensOnRestAndClosesWhenThePointerLeavesUpwards) {
    m_label.SetText(L"Nick");
    const CRect label = LabelRect();
    // Not logged in: resting on the label changes nothing.
    ui::headless::MouseMove(label.left + 3, label.top + 3);
    Wait(CStaticLogin::kHoverMs);
    EXPECT_FALSE(m_label.IsHovered());
    EXPECT_EQ(m_popup.created, 0);

    GetLoginState().loggedIn = 1;
    ui::headless::MouseMove(label.left + 4, label.top + 4);
    uitest::Pump();
    EXPECT_TRUE(m_label.IsHovered());
    EXPECT_EQ(m_label.GetTextColor(), CStaticLogin::kHoverColor);
    // One millisecond short of the delay, then the last one, which pins the opening to exactly
    // kHoverMs.
    Wait(CStaticLogin::kHoverMs - 1);
    EXPECT_EQ(m_popup.created, 0);
    Wait(1);
    ASSERT_EQ(m_popup.created, 1);
    // The pop-up hangs from the label's lower left corner, 230 wide and 105 high.
    EXPECT_EQ(m_popup.rect, CRect(label.left, label.bottom, label.left + 230, label.bottom + 105));

    // Down into the pop-up: it stays over several checks.
    ui::headless::MouseMove(label.left + 20, label.bottom + 40);
    // The point 20 right and 40 down lies inside the 230 by 105 pop-up, and each wait covers one
    // check.
    for (int i = 0; i < 3; ++i) Wait(CStaticLogin::kPopupCheckMs);
    EXPECT_TRUE(m_popup.visible);
    // Back up through the label and out above it: the next check closes it.
    ui::headless::MouseMove(label.left + 3, label.top - 5);
    uitest::Pump();
    // Pumping alone does not advance the clock, so no check has fallen due yet.
    EXPECT_TRUE(m_popup.visible);
    Wait(CStaticLogin::kPopupCheckMs);
    EXPECT_FALSE(m_popup.visible);
    EXPECT_EQ(m_label.GetTextColor(), CStaticLogin::kNormalColor);

    // Resting again shows the same pop-up where the label is.
    ui::headless::MouseMove(label.left + 4, label.top + 4);
    uitest::Pump();
    EXPECT_TRUE(m_label.IsHovered());
    Wait(CStaticLogin::kHoverMs);
    // Still 1 although the pop-up is visible again: it came back through MoveAndShow, not a second
    // Create.
    EXPECT_EQ(m_popup.created, 1);
    EXPECT_TRUE(m_popup.visible);
    // Leaving below, beside the pop-up, closes it too.
    ui::headless::MouseMove(label.left + 300, label.bottom + 40);
    // 300 is past the pop-up's right edge at 230, while 40 down is still within its height, so the
    // pointer is outside only sideways.
    Wait(CStaticLogin::kPopupCheckMs);
    EXPECT_FALSE(m_popup.visible);
}

TEST_F(StaticLoginTest, TheBackgroundIsDrawnInThreeParts) {
    // A picture of three colours: left half red, the middle column green, right half blue.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "login-label-test.bmp";
    {
        std::vector<COLORREF> pixels;
        for (int x = 0; x < 9; ++x)
            pixels.push_back(x < 4 ? RGB(200, 0, 0) : x == 4 ? RGB(0, 200, 0) : RGB(0, 0, 200));
        WriteBmp(file, pixels, 18);
    }
    ASSERT_TRUE(m_label.LoadBitmapFile(CString(file.string())));
    m_label.SetText(L"");
    // Set after SetText, which sizes the label itself. The height equals the picture's 18 rows,
    // and in a width of 60 the samples at 1, 30 and 58 fall in the left, middle and right part.
    m_label.SetWindowPos(nullptr, 0, 0, 60, 18, SWP_NOMOVE | SWP_NOZORDER);
    m_label.Invalidate(FALSE);
    // Paints at once, so the pixels can be read without pumping messages.
    m_label.UpdateWindow();
    const HWND w = m_label.m_hWnd;
    // The mask drops the top byte, which is zero in an RGB() value.
    EXPECT_EQ(ui::headless::WindowPixel(w, 1, 5) & 0xFFFFFF, RGB(200, 0, 0));
    EXPECT_EQ(ui::headless::WindowPixel(w, 30, 5) & 0xFFFFFF, RGB(0, 200, 0));
    EXPECT_EQ(ui::headless::WindowPixel(w, 58, 5) & 0xFFFFFF, RGB(0, 0, 200));
    std::filesystem::remove(file);

    m_label.SetText(L"Nick");
    m_label.UpdateWindow();
    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    // The image is for looking at; the test checks only that it could be saved.
    EXPECT_TRUE(ui::headless::SaveWindowPng(w, (dir / "LoginLabel.png").string()));
}

}  // namespace
