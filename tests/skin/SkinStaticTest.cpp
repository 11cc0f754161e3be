// The skinned statics: the coloured label's own text (the same text repaints nothing, an empty one shows the
// creation text again), the link's fallbacks from its link to the string of its control id to its caption
// (through a stand-in opener on PATH that records what it was given), the notify flag, the statics a link
// never recolours, the labels' own fonts, colours and backgrounds as pixels, the picture label, the hand
// cursor and the focus rectangle, and the marquee's steps against the driven clock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "core/StringTable.h"
#include "platform/base/TextConv.h"
#include "platform/controls/Static.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Mouse.h"
#include "skin/BitmapStatic.h"
#include "skin/ColorStatic.h"
#include "skin/LrcColorStatic.h"
#include "skin/StaticColorText.h"
#include "skin/StaticLink.h"
#include "skin/StaticScroll.h"
#include "skin/StaticText.h"
#include "tests/skin/SkinControlTestSupport.h"

using namespace skintest;
using uitest::Pump;

namespace {

// Counts the paints and leaves the drawing to the base class, so a test can tell a repaint from
// none even when the pixels would come out the same.
class CCountingStatic : public CColorStatic {
public:
    int paints = 0;

protected:
    void OnPaint() override {
        ++paints;
        CColorStatic::OnPaint();
    }
};

using SkinStaticTest = SkinControlTest;

TEST_F(SkinStaticTest, ColorStaticDrawsItsOwnTextAndTheSameTextRepaintsNothing) {
    CCountingStatic label;
    ASSERT_TRUE(
        label.Create(L"Label", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 10, 110, 30), &m_parentWnd, 70));
    // The colour setters return the label, which allows the chain. The Pump that follows lets the
    // first paint happen before paints are counted.
    label.SetTextColor(RGB(200, 0, 0)).SetBkColor(RGB(0, 0, 90));
    Pump();
    EXPECT_EQ(label.GetText(), CString(L"Label"));
    // The label is 100 by 20 pixels, so (99, 18) is at its right edge, clear of the short text,
    // and shows the background.
    EXPECT_EQ(Pixel(label.m_hWnd, 99, 18), RGB(0, 0, 90));

    // Taken after the first paint is done; otherwise that paint would be counted against the
    // SetWindowText call below.
    const int before = label.paints;
    label.SetWindowText(L"Label");
    Pump();
    EXPECT_EQ(label.paints, before);

    label.SetWindowText(L"Volume");
    Pump();
    EXPECT_GT(label.paints, before);
    EXPECT_EQ(label.GetText(), CString(L"Volume"));
    CString text;
    label.GetWindowText(text);
    // SetWindowText on this label changes only the text it draws. The window's own text stays as
    // created, which is what the label can return to when it is given an empty one.
    EXPECT_EQ(text, CString(L"Label")) << "the window text keeps its creation value";

    label.SetWindowText(L"");
    label.Invalidate();
    Pump();
    EXPECT_EQ(label.GetText(), CString(L"Label")) << "an empty text shows the creation text again";
    label.DestroyWindow();
}

// A stand-in opener on PATH that writes its arguments into a FIFO the test reads (blocking until it ran).
class SkinLinkTest : public SkinControlTest {
protected:
    // The order matters: the FIFO has to exist before the opener can write to it, and the old PATH
    // and current folder are saved before they are replaced, so that TearDown can put them back.
    // Both belong to the whole process and would otherwise leak into later tests.
    void SetUp() override {
        SkinControlTest::SetUp();
        const std::filesystem::path bin = m_folder / "bin";
        std::filesystem::create_directory(bin);
        m_fifo = (m_folder / "opened").string();
        // A FIFO and not a plain file, because opening it for reading waits for a writer. The
        // opener runs as its own process, and the test needs no polling or sleeping to meet it.
        ASSERT_EQ(::mkfifo(m_fifo.c_str(), 0600), 0);
        const std::string script = (bin / "xdg-open").string();
        {
            std::ofstream out(script);
            // The script writes one argument per line. It names its shell by a full path and uses
            // printf, which the usual shells have built in, so it runs although PATH holds nothing
            // but the test's folder.
            out << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << m_fifo << "'\n";
        }
        ::chmod(script.c_str(), 0700);
        const char* path = std::getenv("PATH");
        // Copied into a string at once, since setenv may invalidate the pointer getenv returned. A
        // PATH that was not set is kept as an empty string.
        m_oldPath = path ? path : "";
        ::setenv("PATH", bin.c_str(), 1);
        char cwd[4096];
        ASSERT_NE(::getcwd(cwd, sizeof(cwd)), nullptr);
        m_oldCwd = cwd;
        // Links that are bare file names are looked up in the current folder, so the tests run
        // inside the temporary one and can place such a file there.
        ASSERT_EQ(::chdir(m_folder.path().c_str()), 0);
    }
    // The process leaves the folder here, before m_folder is destroyed along with the fixture
    // object.
    void TearDown() override {
        (void)::chdir(m_oldCwd.c_str());
        ::setenv("PATH", m_oldPath.c_str(), 1);
        SkinControlTest::TearDown();
    }
    // Returns the opener's first argument. The open waits until a writer appears, so call this
    // once for each opening that is expected; after a link that opens nothing it would wait
    // forever. That is why the failing links below check only the return value.
    std::string NextOpened() const {
        std::ifstream in(m_fifo);
        std::string line;
        std::getline(in, line);
        return line;
    }
    // Returns void because gtest's ASSERT macros need that. A failed ASSERT leaves this helper
    // only, not the test that called it.
    void MakeLink(CStaticLink& link, const wchar_t* caption, int id, DWORD type = SS_LEFT) {
        ASSERT_TRUE(
            link.Create(caption, WS_CHILD | WS_VISIBLE | type, CRect(10, 10, 160, 30), &m_parentWnd, id));
        Pump();
    }

    testing_support::TempDir m_folder;
    std::string m_fifo;
    std::string m_oldPath;
    std::string m_oldCwd;
};

TEST_F(SkinLinkTest, ALinkFallsBackToItsControlIdsStringThenToItsCaption) {
    // The string of id 512 names a file in the current folder: the opener is handed that file.
    const CString text = LoadResString(512);
    ASSERT_FALSE(text.IsEmpty());
    const std::string name = text::WideToUtf8(text.GetString());
    // An empty name would not do here, hence the check above. The file must exist under the very
    // name the string gives, in UTF-8, for the string to count as something that can be opened.
    std::ofstream(m_folder / name) << "x";

    CStaticLink byString(L"javascript:alert(1)");
    MakeLink(byString, L"https://example.org/caption", 512);
    EXPECT_TRUE(byString.OpenLink());
    EXPECT_NE(NextOpened().find("file://"), std::string::npos);
    // The text that did open replaces the link that did not.
    EXPECT_EQ(byString.GetLink(), text);
    byString.DestroyWindow();

    // No string for this id: the caption is opened, and becomes the link.
    CStaticLink byCaption(L"not a link");
    MakeLink(byCaption, L"https://example.org/songs", 9);
    // This time the opening goes through a real click on the window and not through OpenLink, so
    // the mouse handling is covered as well.
    MoveTo(byCaption.m_hWnd, 5, 5);
    ui::headless::Click();
    Pump();
    EXPECT_EQ(NextOpened(), "https://example.org/songs");
    EXPECT_EQ(byCaption.GetLink(), CString(L"https://example.org/songs"));

    // Nothing opens: FALSE (and a beep).
    CStaticLink none;
    // Neither the link, the id nor the caption gives anything to open.
    MakeLink(none, L"plain words", 9);
    EXPECT_FALSE(none.OpenLink());
    none.m_openOnClick = FALSE;
    EXPECT_FALSE(none.OpenLink());
    for (CStaticLink* link : {&byCaption, &none}) link->DestroyWindow();
}

TEST_F(SkinLinkTest, TheNotifyFlagPostsToTheParentInsteadOfOpening) {
    CStaticLink link(L"https://example.org/login");
    link.m_notifyParent = TRUE;
    MakeLink(link, L"Log in", 9);
    MoveTo(link.m_hWnd, 5, 5);
    ui::headless::Click();
    Pump();
    // The bare number is used on purpose next to the named constant: together the two checks tie
    // the message's value down, so changing the constant alone fails the test.
    EXPECT_EQ(uitest::Recorder::Get().Count(m_parent, 3011), 1);
    EXPECT_EQ(WM_USER_LINK_CLICKED, 3011u);
    // The click went to the parent, and the link is left as it was, with no fallback tried.
    EXPECT_EQ(link.GetLink(), CString(L"https://example.org/login"));
    link.DestroyWindow();
}

TEST_F(SkinLinkTest, OnlyTextStaticsTakeTheLinkColours) {
    struct Case {
        DWORD type;
        bool recoloured;
    };
    const Case cases[] = {{SS_LEFT, true}, {SS_CENTER, true}, {SS_RIGHT, true}, {SS_ICON, false}};
    for (const Case& c : cases) {
        CStaticLink link(L"https://example.org/");
        MakeLink(link, L"Link", 9, c.type);
        Canvas canvas(10, 10, 0);
        // A marker colour is put into the DC first. For a type the link leaves alone, the marker
        // must still be there afterwards.
        canvas.dc.SetTextColor(RGB(1, 2, 3));
        // The result tells the two outcomes apart: a brush means the link has set its colours,
        // null means it leaves them to others. The expected 0xFF0000 is blue, as a COLORREF keeps
        // red in its lowest byte.
        const HBRUSH brush = link.CtlColor(&canvas.dc);
        EXPECT_EQ(brush != nullptr, c.recoloured) << c.type;
        EXPECT_EQ(canvas.dc.GetTextColor(), c.recoloured ? COLORREF{0xFF0000} : RGB(1, 2, 3)) << c.type;
        link.DestroyWindow();
    }
}

// The labels on a host window of the class library (so the colour requests reach the label) painted in one
// colour, at the screen's origin; the host's font is large, so a label drawn in its own font shows it.
class SkinLabelTest : public SkinControlTest {
protected:
    static constexpr COLORREF kHostColour = RGB(30, 90, 60);
    static constexpr int kControlFontHeight = 24, kHostFontHeight = 30;

    // Builds the host and answers its messages through the recorder, then repaints it, as the
    // window was already visible before its handlers were in place.
    void SetUp() override {
        SkinControlTest::SetUp();
        // Moves the base fixture's parent window away, so that it cannot overlap the host, which
        // covers (0, 0) to (300, 200).
        SetWindowPos(m_parent, nullptr, 600, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ASSERT_TRUE(m_host.CreateEx(0, uitest::kClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200,
                                    nullptr, nullptr));
        m_controlFont = MakeFont(kControlFontHeight);
        m_hostFont = MakeFont(kHostFontHeight);
        auto& recorder = uitest::Recorder::Get();
        recorder.On(m_host.m_hWnd, WM_PAINT, [](HWND hwnd, WPARAM, LPARAM) -> LRESULT {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            gdi::FillSolidRect(dc, RECT{0, 0, 300, 200}, kHostColour);
            EndPaint(hwnd, &ps);
            return 0;
        });
        // Reports the background as erased, so the paint handler's flat colour is the only thing
        // the host draws.
        recorder.On(m_host.m_hWnd, WM_ERASEBKGND, [](HWND, WPARAM, LPARAM) -> LRESULT { return 1; });
        // A label that asks its parent for a font gets the 30 pixel one, while Place gives the
        // label itself the 24 pixel one. The height of the ink then tells which of the two was
        // used.
        recorder.On(m_host.m_hWnd, WM_GETFONT, [this](HWND, WPARAM, LPARAM) -> LRESULT {
            return reinterpret_cast<LRESULT>(m_hostFont);
        });
        m_host.Invalidate();
        Pump();
    }
    // The host goes first: its children and the font handler still refer to the fonts, which may
    // be deleted only when nothing uses them.
    void TearDown() override {
        m_host.DestroyWindow();
        DeleteObject(m_controlFont);
        DeleteObject(m_hostFont);
        SkinControlTest::TearDown();
    }
    static HFONT MakeFont(int height) {
        // A negative height asks for the height of the characters themselves; a positive one would
        // include the font's internal leading and make the letters smaller.
        return CreateFontW(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"");
    }
    // Creates a label on the host at (10, 10) .. (160, 50) in the control font.
    void Place(CStatic& label, DWORD type, int id, const wchar_t* text = L"Hg") {
        ASSERT_TRUE(label.Create(text, WS_CHILD | WS_VISIBLE | type, CRect(10, 10, 160, 50), &m_host, id));
        // The font is set without a redraw; the Invalidate after it brings the one paint that the
        // checks look at.
        label.SetFont(m_controlFont, FALSE);
        label.Invalidate();
        Pump();
    }

    // What a label drew: the box of the pixels that differ from its background, how many pixels are exactly
    // the text colour, and the longest unbroken run of them in one row.
    struct Ink {
        // Starts inside out, so the first pixel found sets all four sides through min and max.
        CRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        int textPixels = 0;
        int longestRun = 0;
        int Height() const { return box.bottom - box.top; }
    };
    // Pumps first so that pending paints are done, then scans the client area row by row. The
    // given background must be the colour really shown behind the text: with a wrong one, every
    // pixel would count as ink.
    static Ink InkOf(HWND hwnd, COLORREF background, COLORREF text) {
        Pump();
        CRect client;
        GetClientRect(hwnd, &client);
        Ink ink;
        for (int y = 0; y < client.bottom; ++y) {
            int run = 0;
            for (int x = 0; x < client.right; ++x) {
                const COLORREF c = ui::headless::WindowPixel(hwnd, x, y);
                // A background pixel ends the run. The run restarts at 0 on each row, so it never
                // joins two rows.
                if (c == background) {
                    run = 0;
                    continue;
                }
                // Softened glyph edges count for the run and the box, but not for textPixels,
                // which needs the exact colour.
                ink.longestRun = std::max(ink.longestRun, ++run);
                ink.textPixels += c == text ? 1 : 0;
                ink.box.left = std::min<LONG>(ink.box.left, x);
                ink.box.top = std::min<LONG>(ink.box.top, y);
                // The right and bottom sides are exclusive: ink in columns 3 to 7 gives left 3,
                // right 8 and a width of 5.
                ink.box.right = std::max<LONG>(ink.box.right, x + 1);
                ink.box.bottom = std::max<LONG>(ink.box.bottom, y + 1);
            }
        }
        return ink;
    }

    CWnd m_host;
    HFONT m_controlFont = nullptr;
    HFONT m_hostFont = nullptr;
};

TEST_F(SkinLabelTest, TextLabelsDrawInTheirOwnFontColourAndBackground) {
    // The link keeps the control's font, underlined; the plain and the coloured label draw at 12 pixels
    // whatever the control's font; only the coloured label fills its background.
    CStaticLink link(L"https://example.org/");
    CStaticText text;
    CStaticColorText colourText;
    colourText.SetTextColor(RGB(200, 40, 40));
    struct Case {
        const char* name;
        CStatic* label;
        COLORREF background;
        COLORREF text;
        int minHeight, maxHeight;
        bool underlined;
    };
    // The height limits keep the fonts apart: ink in the 24 pixel font has to be 15 to 26 pixels
    // high, ink at 12 pixels at most 13. A background of kHostColour means the host has to show
    // through the label.
    const Case cases[] = {
        {"link", &link, kHostColour, 0xFF0000, kControlFontHeight / 2 + 3, kControlFontHeight + 2, true},
        {"text", &text, kHostColour, 0xFF0000, 4, 13, false},
        {"colour text", &colourText, 0xF5F5F5, RGB(200, 40, 40), 4, 13, false},
    };
    int id = 90;
    for (const Case& c : cases) {
        // The gap between the letters breaks every row but an underline.
        Place(*c.label, SS_LEFT, id++, L"H  g");
        const Ink ink = InkOf(c.label->m_hWnd, c.background, c.text);
        // The label is 150 by 40 pixels, so this is its last pixel, far from any text. It shows
        // whether the whole area was filled or left alone.
        EXPECT_EQ(ui::headless::WindowPixel(c.label->m_hWnd, 149, 39), c.background) << c.name;
        EXPECT_GT(ink.textPixels, 0) << c.name << ": drawn in its own colour";
        EXPECT_GE(ink.Height(), c.minHeight) << c.name;
        EXPECT_LE(ink.Height(), c.maxHeight) << c.name;
        // An underline has to cover nine tenths of the ink's width: for ink 40 pixels wide, a run
        // of at least 36. The check works both ways, so an underline on the other two labels fails
        // as well.
        EXPECT_EQ(ink.longestRun >= ink.box.Width() * 9 / 10, c.underlined)
            << c.name << ": run " << ink.longestRun << " of " << ink.box.Width();
        c.label->DestroyWindow();
    }
    // A picture static is none of theirs: the label paints nothing of its own colours.
    CStaticColorText icon;
    icon.SetTextColor(RGB(200, 40, 40));
    Place(icon, SS_ICON, 99);
    // With SS_ICON neither the text colour nor the light fill may appear, although the label was
    // given text and a colour.
    EXPECT_EQ(InkOf(icon.m_hWnd, kHostColour, RGB(200, 40, 40)).textPixels, 0);
    EXPECT_NE(ui::headless::WindowPixel(icon.m_hWnd, 5, 5), COLORREF{0xF5F5F5});
    icon.DestroyWindow();
}

TEST_F(SkinLabelTest, TheLyricLabelBorrowsItsParentsFontAndFillsOnlyWhenAskedTo) {
    struct Case {
        const char* name;
        bool lyric;
        bool setBackground;
        COLORREF background;  // what the label shows behind its text
        int minHeight, maxHeight;
    };
    // The control font's ink stays under the host font's.
    const Case cases[] = {
        {"coloured, default", false, false, 0xF5F5F5, 8, kControlFontHeight},
        {"coloured, set", false, true, RGB(0, 0, 90), 8, kControlFontHeight},
        {"lyric, default", true, false, kHostColour, kControlFontHeight + 1, kHostFontHeight + 2},
        {"lyric, set", true, true, RGB(0, 0, 90), kControlFontHeight + 1, kHostFontHeight + 2},
    };
    int id = 110;
    for (const Case& c : cases) {
        CColorStatic plain;
        CLrcColorStatic lyric;
        // Both labels are driven through the base class, so that everything but the type is the
        // same for the two.
        CColorStatic& label = c.lyric ? lyric : plain;
        label.SetTextColor(RGB(250, 250, 0));
        // Left out for the default cases, where the coloured label falls back to its light fill
        // and the lyric label to no fill at all.
        if (c.setBackground) label.SetBkColor(RGB(0, 0, 90));
        // The bar adds a tall stroke to the text, which brings the height of the ink close to that
        // of the whole font.
        Place(label, SS_LEFT, id++, L"Hg|");
        const Ink ink = InkOf(label.m_hWnd, c.background, RGB(250, 250, 0));
        EXPECT_EQ(ui::headless::WindowPixel(label.m_hWnd, 149, 39), c.background) << c.name;
        EXPECT_GT(ink.textPixels, 0) << c.name;
        EXPECT_GE(ink.Height(), c.minHeight) << c.name;
        EXPECT_LE(ink.Height(), c.maxHeight) << c.name;
        label.DestroyWindow();
    }
}

TEST_F(SkinLabelTest, ThePictureLabelReadsItsFileAtEveryPaintAndPrintsItsTextOnIt) {
    const std::filesystem::path file = m_dir / "label.bmp";
    // A picture of one colour, whatever the coordinates. The value has alpha on top, then red,
    // green and blue: 0xFF2060A0 is the solid colour RGB(0x20, 0x60, 0xA0) compared below.
    const auto flat = [](std::uint32_t colour) { return [colour](int, int) { return colour; }; };
    WritePicture(file, 60, 30, flat(0xFF2060A0));
    CBitmapStatic picture;
    picture.SetBitmapPath(file.wstring().c_str());
    picture.SetText(L"Hg");
    picture.SetTextColor(RGB(255, 255, 255));
    picture.SetTextX(20);
    picture.SetTextY(6);
    Place(picture, SS_LEFT, 120, L"");
    const COLORREF blue = RGB(0x20, 0x60, 0xA0);
    EXPECT_EQ(ui::headless::WindowPixel(picture.m_hWnd, 0, 0), blue);
    // The label is 150 by 40 and the picture 60 by 30. Its last pixel, (59, 29), is blue and the
    // next one on either side is not, so the picture is neither stretched nor repeated.
    EXPECT_EQ(ui::headless::WindowPixel(picture.m_hWnd, 59, 29), blue);
    EXPECT_NE(ui::headless::WindowPixel(picture.m_hWnd, 60, 29), blue) << "the picture's own size only";
    EXPECT_NE(ui::headless::WindowPixel(picture.m_hWnd, 59, 30), blue);
    // The text sits at its point, inside the picture.
    CRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    int white = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            const COLORREF c = ui::headless::WindowPixel(picture.m_hWnd, x, y);
            if (c == blue) continue;
            // Pure white proves the text colour; the box takes in the blended edge pixels too.
            white += c == RGB(255, 255, 255) ? 1 : 0;
            box.left = std::min<LONG>(box.left, x);
            box.top = std::min<LONG>(box.top, y);
        }
    EXPECT_GT(white, 0);
    EXPECT_GE(box.left, 20);
    // Text set at x = 20 may start a little further right because of the empty space before the
    // first letter; 4 pixels are allowed for that.
    EXPECT_LE(box.left, 24);
    EXPECT_GE(box.top, 6);

    // A changed file shows at the next paint.
    WritePicture(file, 60, 30, flat(0xFFC08020));
    picture.Invalidate();
    // The label was told nothing but to repaint, so the new colour can only come from reading the
    // file again.
    EXPECT_EQ(Pixel(picture.m_hWnd, 2, 2), RGB(0xC0, 0x80, 0x20));
    picture.DestroyWindow();
}

TEST_F(SkinLabelTest, LinksShowTheHandAndTheLookAlikeDoesNothingOnAClick) {
    CStaticLink link(L"https://example.org/");
    CStaticText text;
    link.m_notifyParent = TRUE;
    Place(link, SS_LEFT, 130);
    const HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
    ASSERT_NE(hand, nullptr);
    MoveTo(link.m_hWnd, 5, 5);
    EXPECT_EQ(GetCursor(), hand) << "link";
    link.DestroyWindow();

    Place(text, SS_LEFT, 131);
    // The link has just left the hand showing. Going back to the arrow means the second label has
    // to set the hand itself.
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // Another point than the one used for the link, so that the pointer really moves.
    MoveTo(text.m_hWnd, 6, 6);
    EXPECT_EQ(GetCursor(), hand) << "look-alike";
    // Forgets the messages recorded so far, so the counts below cover only the click and the key.
    uitest::Recorder::Get().Clear();
    ui::headless::Click();
    // The space stands for activation from the keyboard, which must be as silent as the click.
    text.SendMessage(WM_CHAR, L' ', 0);
    Pump();
    EXPECT_EQ(uitest::Recorder::Get().Count(m_host.m_hWnd, WM_USER_LINK_CLICKED), 0);
    EXPECT_EQ(uitest::Recorder::Get().Count(m_host.m_hWnd, WM_COMMAND), 0);
    text.DestroyWindow();
}

TEST_F(SkinLabelTest, FocusDrawsAnInvertedRectangleAroundTheTextOrTheWindowAndTakesItAway) {
    // The control covers (10, 10) .. (160, 50) of the host; the rectangle is grown by one pixel on every
    // side.
    struct Case {
        const char* name;
        DWORD type;
        bool aroundWindow;
    };
    // Both links have the same text and size; only the alignment differs, and it decides what the
    // focus rectangle encloses.
    const Case cases[] = {{"left: around its text", SS_LEFT, false},
                          {"centred: around the window", SS_CENTER, true}};
    int id = 140;
    for (const Case& c : cases) {
        CStaticLink link(L"https://example.org/");
        Place(link, c.type, id++, L"Hg");
        // A snapshot of the host without focus, stored row by row, so pixel (x, y) is at y * 300 +
        // x. It is taken anew for each case, after the label has been placed.
        std::vector<COLORREF> before;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x) before.push_back(ui::headless::WindowPixel(m_host.m_hWnd, x, y));
        // The box of the host's pixels that differ from before.
        const auto changed = [&] {
            Pump();
            CRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 300; ++x) {
                    if (ui::headless::WindowPixel(m_host.m_hWnd, x, y) == before[y * 300 + x]) continue;
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
            return box;
        };
        // A check of the method itself: without a change of focus, nothing on the host may differ,
        // or the later boxes would mean nothing.
        ASSERT_TRUE(changed().IsRectEmpty()) << c.name;
        link.SetFocus();
        ASSERT_EQ(GetFocus(), link.m_hWnd) << c.name;
        const CRect frame = changed();
        // One pixel up and left of the control's corner at (10, 10). This pixel belongs to the
        // host, so the rectangle is drawn outside the control's own window.
        EXPECT_EQ(frame.TopLeft(), CPoint(9, 9)) << c.name;
        if (c.aroundWindow) {
            // The far corner, 160 by 50, grown by one pixel; the box's right and bottom are
            // exclusive, like the control's.
            EXPECT_EQ(frame.BottomRight(), CPoint(161, 51)) << c.name;
        } else {
            // Around "Hg" in the control's font: much narrower than the window, one line high.
            EXPECT_GT(frame.right, 20) << c.name;
            EXPECT_LT(frame.right, 100) << c.name;
            EXPECT_GT(frame.bottom, 10 + kControlFontHeight / 2) << c.name;
            EXPECT_LE(frame.bottom, 10 + 2 * kControlFontHeight) << c.name;
        }
        // The rectangle is drawn by inverting pixels, so drawing it once more at the same place
        // removes it. Were its size or place different the second time, traces of both would stay
        // and the next check would fail.
        m_host.SetFocus();
        EXPECT_TRUE(changed().IsRectEmpty()) << c.name << ": the second inversion restores the host";
        link.DestroyWindow();
    }
}

class SkinMarqueeTest : public SkinControlTest {
protected:
    // Mode 1 scrolls back and forth, mode 0 goes round continuously. The window is as wide as
    // given, which decides whether a text fits.
    void MakeMarquee(int width, int mode) {
        ASSERT_TRUE(m_marquee.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, 20), &m_parentWnd, 80));
        m_marquee.SetScrollMode(mode);
        m_marquee.SetInterval(kInterval);
    }
    void TearDown() override {
        m_marquee.DestroyWindow();
        SkinControlTest::TearDown();
    }
    // Lets the timer run once per interval.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            // The clock moves by one interval at a time, with a Pump after each. In one large jump
            // the timer messages due could merge into one, and the steps would no longer match the
            // count.
            sys::Clock::Advance(kInterval);
            Pump();
        }
    }

    static constexpr int kInterval = 60;
    CStaticScroll m_marquee;
};

TEST_F(SkinMarqueeTest, ATextThatFitsNeverMoves) {
    for (int mode : {0, 1}) {
        MakeMarquee(300, mode);
        m_marquee.SetText(L"短");
        m_marquee.StartScroll();
        // 80 steps of 60 ms are 4800 ms, well past the 1800 ms pause, so a text that merely waits
        // to start would be found out.
        Steps(80);
        EXPECT_FALSE(m_marquee.IsWide());
        EXPECT_EQ(m_marquee.GetOffset(), 0) << "mode " << mode;
        m_marquee.DestroyWindow();
    }
}

TEST_F(SkinMarqueeTest, BackAndForthWaitsAFullPauseFirstAndTheSameTextKeepsItsPlace) {
    MakeMarquee(40, 1);
    m_marquee.SetText(L"A title much wider than forty pixels");
    ASSERT_TRUE(m_marquee.IsWide());
    m_marquee.StartScroll();
    // 1800 / 60 = 30 steps. The 31st step is the first to move the text, and each step moves it by
    // one pixel.
    Steps(1800 / kInterval);
    EXPECT_EQ(m_marquee.GetOffset(), 0) << "still waiting at 1800 ms";
    Steps(1);
    EXPECT_EQ(m_marquee.GetOffset(), -1);
    Steps(5);
    EXPECT_EQ(m_marquee.GetOffset(), -6);

    // Setting the text already shown neither resets the offset nor starts the pause again: the
    // very next step goes from -6 to -7.
    m_marquee.SetText(L"A title much wider than forty pixels");
    Steps(1);
    EXPECT_EQ(m_marquee.GetOffset(), -7) << "the same text keeps scrolling from where it was";
    m_marquee.SetText(L"Another title wider than forty pixels");
    // A different text goes back to the start at once, without waiting for a step.
    EXPECT_EQ(m_marquee.GetOffset(), 0);
}

TEST_F(SkinMarqueeTest, ContinuousScrollingReentersFromTheRight) {
    MakeMarquee(40, 0);
    m_marquee.SetText(L"A title much wider than forty pixels");
    m_marquee.StartScroll();
    // Read after SetText, as it depends on the text and its font. The test counts its steps from
    // it and so holds for whatever font is in use.
    const int width = m_marquee.GetTextWidth();
    // This mode has no pause at the start: the offset falls by one at each step from the first, so
    // after as many steps as the text is wide, its last column has just left on the left.
    Steps(width);
    EXPECT_EQ(m_marquee.GetOffset(), -width);
    Steps(1);
    EXPECT_EQ(m_marquee.GetOffset(), 40) << "gone out on the left: back in from the right";
    // From 40, the width of the window, 39 steps lead to 1 and one more to 0, the offset at which
    // the round began.
    Steps(39);
    EXPECT_EQ(m_marquee.GetOffset(), 1);
    Steps(1);
    EXPECT_EQ(m_marquee.GetOffset(), 0);
}

}  // namespace
