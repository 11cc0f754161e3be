// Edit boxes driven with keys, typed characters (CJK text and characters beyond the 16-bit range included),
// the mouse and the clipboard: what the text becomes, where the selection lands, which notifications the
// parent gets, and what read-only, password, digit-only and limited boxes refuse.
#include <algorithm>
#include <string>

#include "platform/controls/ClipboardText.h"
#include "platform/controls/Edit.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/controls/ControlTestSupport.h"

using namespace controltest;
namespace headless = ui::headless;

namespace {

// Adds to the control fixture a focused edit box and readers for its text, selection, character
// positions and the clipboard, so that the tests compare plain values.
class EditTest : public ControlTest {
protected:
    void TearDown() override {
        // Drops any source a test plugged in: its context pointer may name a local of the test
        // body, which is gone by now, and a later test must not reach it.
        ui::SetClipboardTextSource({});
        ControlTest::TearDown();
    }

    // Gives the box the focus, so that Type and Press reach it, and then forgets the notifications
    // this caused. The codes a test counts are therefore those of its own input. A test that makes
    // a second box types into that one from then on.
    HWND MakeEdit(const wchar_t* text, DWORD style = ES_AUTOHSCROLL, int id = 50, int height = 24) {
        HWND edit = Make(WC_EDIT, text, style | WS_BORDER, 10, 10, 300, height, id);
        SetFocus(edit);
        uitest::Pump();
        ClearNotes();
        return edit;
    }

    // GetWindowText counts the closing null in the size it is given, so the buffer is one longer
    // than the text and is cut back afterwards.
    static std::wstring Text(HWND edit) {
        const int length = GetWindowTextLength(edit);
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        GetWindowText(edit, text.data(), length + 1);
        text.resize(static_cast<size_t>(length));
        return text;
    }
    // Reads the ends through the two pointers, because the packed return value has only 16 bits
    // for each.
    static std::pair<DWORD, DWORD> Sel(HWND edit) {
        DWORD from = 0;
        DWORD to = 0;
        SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        return {from, to};
    }
    static void Chord(int modifier, int key) {
        headless::KeyDown(modifier);
        headless::PressKey(key);
        headless::KeyUp(modifier);
        uitest::Pump();
    }
    // The answer packs x and y into 16 bits each. The casts to short keep the sign of a position
    // scrolled out of view: 0xFFFB is -5, not 65531.
    static POINT PosOf(HWND edit, int index) {
        const LRESULT pos = SendMessage(edit, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
        return {static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
    }
    static std::wstring Clipboard() {
        std::wstring text;
        return ui::ReadClipboardText(&text) ? text : L"<empty>";
    }
};

TEST_F(EditTest, TypedTextArrivesWithCjkAndWideCharactersAndEachChangeIsReported) {
    HWND edit = MakeEdit(L"");
    Type(L"Hello 世界");
    EXPECT_EQ(Text(edit), L"Hello 世界");
    const std::vector<WORD> codes = CommandCodes(50);
    // One notification per character: five letters, a blank and two CJK characters make 8.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 8);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_UPDATE), 8);
    EXPECT_EQ(codes.front(), EN_UPDATE) << "EN_UPDATE comes before EN_CHANGE";

    // An input method may hand over a character beyond the 16-bit range as its two UTF-16 halves.
    PostMessage(edit, WM_CHAR, 0xD83D, 1);
    PostMessage(edit, WM_CHAR, 0xDE00, 1);
    uitest::Pump();
    // The halves join to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, held in one wchar_t. That is
    // why the caret moves from 8 to 9 and not to 10.
    EXPECT_EQ(Text(edit), std::wstring(L"Hello 世界") + static_cast<wchar_t>(0x1F600));
    EXPECT_EQ(Sel(edit), (std::pair<DWORD, DWORD>{9, 9}));
    EXPECT_TRUE(SendMessage(edit, EM_GETMODIFY, 0, 0));
}

TEST_F(EditTest, EditingKeysMoveTheCaretAndChangeTheText) {
    struct Case {
        const char* name;
        // Takes no window: the keys go to whichever box has the focus, which is the one MakeEdit
        // just made.
        std::function<void()> keys;
        std::wstring text;
        std::pair<DWORD, DWORD> selection;
    };
    const std::vector<Case> cases = {
        {"left five then delete",
         [] {
             // The caret goes from 11 to 6, just before the "w", which Delete then removes without
             // moving the caret.
             for (int i = 0; i < 5; ++i) Press(VK_LEFT);
             Press(VK_DELETE);
         },
         L"hello orld",
         {6, 6}},
        {"home, shift+right five, type",
         [] {
             // Selects 0 to 5, so the first typed letter replaces "hello" and the other four
             // follow it.
             Press(VK_HOME);
             for (int i = 0; i < 5; ++i) Chord(VK_SHIFT, VK_RIGHT);
             Type(L"HELLO");
         },
         L"HELLO world",
         {5, 5}},
        {"select all and type", [] { Type(L"\x01x"); }, L"x", {1, 1}},
        {"control+left twice",
         [] {
             // The first jump lands at 6, the start of "world", and the second at 0.
             Chord(VK_CONTROL, VK_LEFT);
             Chord(VK_CONTROL, VK_LEFT);
             Type(L"A");
         },
         L"Ahello world",
         {1, 1}},
        {"shift+home then backspace",
         [] {
             // Selects everything from 11 back to 0, so a single backspace empties the box.
             Chord(VK_SHIFT, VK_HOME);
             Type(L"\b");
         },
         L"",
         {0, 0}},
        {"backspace characters", [] { Type(L"\b\b"); }, L"hello wor", {9, 9}},
        {"undo of a deletion", [] { Type(L"\b\x1A"); }, L"hello world", {11, 11}},
    };
    for (const Case& c : cases) {
        HWND edit = MakeEdit(L"hello world");
        // Each case starts with "hello world" and the caret behind its last character, at 11.
        SendMessage(edit, EM_SETSEL, 11, 11);
        c.keys();
        EXPECT_EQ(Text(edit), c.text) << c.name;
        EXPECT_EQ(Sel(edit), c.selection) << c.name;
        DestroyWindow(edit);
    }
}

TEST_F(EditTest, LimitsReadOnlyAndDigitOnlyBoxesRefuseWhatTheyMust) {
    HWND limited = MakeEdit(L"", ES_AUTOHSCROLL, 51);
    SendMessage(limited, EM_LIMITTEXT, 5, 0);
    Type(L"abcdefg");
    EXPECT_EQ(Text(limited), L"abcde");
    const std::vector<WORD> codes = CommandCodes(51);
    // Seven characters are typed against a limit of five: "f" and "g" are refused with one
    // EN_MAXTEXT each, and the five accepted ones bring one EN_CHANGE each.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT), 2);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 5);
    // The limit holds for what the user enters, not for text the program sets.
    SetWindowText(limited, L"set text is not limited");
    EXPECT_EQ(Text(limited), L"set text is not limited");

    HWND readOnly = MakeEdit(L"fixed", ES_READONLY, 52);
    // With everything selected, an edit that got through would replace or remove the whole text
    // and could not go unnoticed.
    SendMessage(readOnly, EM_SETSEL, 0, -1);
    Type(L"x\b");
    Press(VK_DELETE);
    Type(L"\x18");  // cut
    EXPECT_EQ(Text(readOnly), L"fixed");
    EXPECT_TRUE(CommandCodes(52).empty());
    // The selection from above still stands, so the copy takes the whole text.
    Type(L"\x03");  // copying out of a read-only box is fine
    EXPECT_EQ(Clipboard(), L"fixed");

    HWND digits = MakeEdit(L"", ES_NUMBER, 53);
    // The letter and the hyphen are dropped one by one while the digits around them stay.
    Type(L"1a2-3");
    EXPECT_EQ(Text(digits), L"123");
    // Starts with digits on purpose: a box that merely filtered the paste would end up with
    // "12345".
    ASSERT_TRUE(ui::WriteClipboardText(L"45x"));
    Type(L"\x16");
    EXPECT_EQ(Text(digits), L"123") << "a paste with other characters is refused whole";
}

TEST_F(EditTest, PasswordBoxesShowMasksAndNeverCopyTheirText) {
    HWND secret = MakeEdit(L"", ES_PASSWORD, 54);
    Type(L"hunter2");
    EXPECT_EQ(Text(secret), L"hunter2");
    EXPECT_EQ(SendMessage(secret, EM_GETPASSWORDCHAR, 0, 0), L'*');
    // A marker that must survive the copy key, WM_COPY and the cut key; any of them getting
    // through would replace it.
    ASSERT_TRUE(ui::WriteClipboardText(L"before"));
    SendMessage(secret, EM_SETSEL, 0, -1);
    Type(L"\x03");
    SendMessage(secret, WM_COPY, 0, 0);
    Type(L"\x18");
    EXPECT_EQ(Clipboard(), L"before");
    EXPECT_EQ(Text(secret), L"hunter2");

    // Seven masks and seven letters of a narrower font cover different widths; compare with a plain box.
    HWND plain = Make(WC_EDIT, L"*******", ES_AUTOHSCROLL | WS_BORDER, 10, 50, 300, 24, 55);
    // Puts both carets at the start, so that the two boxes are measured from the same scroll
    // position.
    SendMessage(secret, EM_SETSEL, 0, 0);
    SendMessage(plain, EM_SETSEL, 0, 0);
    // Index 7 is the place behind the last character, so equal positions mean that the password is
    // laid out as seven masks.
    EXPECT_EQ(PosOf(secret, 7).x, PosOf(plain, 7).x);
}

TEST_F(EditTest, PasteCutAndUndoGoThroughTheClipboardSource) {
    HWND single = MakeEdit(L"one ");
    SendMessage(single, EM_SETSEL, 4, 4);
    ASSERT_TRUE(ui::WriteClipboardText(L"pasted\r\nsecond"));
    Type(L"\x16");
    EXPECT_EQ(Text(single), L"one pasted") << "a single-line box takes the first line";
    // One undo takes back the whole paste, not just its last character.
    Type(L"\x1A");
    EXPECT_EQ(Text(single), L"one ");

    HWND multi = MakeEdit(L"", ES_MULTILINE | ES_WANTRETURN, 56, 100);
    Type(L"\x16");
    EXPECT_EQ(Text(multi), L"pasted\r\nsecond");
    EXPECT_EQ(SendMessage(multi, EM_GETLINECOUNT, 0, 0), 2);

    // The window system's clipboard plugs in through the source; the controls follow it.
    struct Fake {
        // Plays the window system's clipboard and counts the writes, to show that one cut writes
        // once.
        std::wstring text = L"from the system";
        int writes = 0;
    } fake;
    // Reader, writer and a context pointer. The lambdas capture nothing and reach the Fake through
    // that pointer, so it has to outlive their use.
    ui::SetClipboardTextSource({[](std::wstring* text, void* c) {
                                    *text = static_cast<Fake*>(c)->text;
                                    return true;
                                },
                                [](const std::wstring& text, void* c) {
                                    static_cast<Fake*>(c)->text = text;
                                    ++static_cast<Fake*>(c)->writes;
                                    return true;
                                },
                                &fake});
    // Selects "pasted", without the line break behind it, which therefore stays in the box after
    // the cut.
    SendMessage(multi, EM_SETSEL, 0, 6);
    Type(L"\x18");
    EXPECT_EQ(fake.text, L"pasted");
    EXPECT_EQ(fake.writes, 1);
    EXPECT_EQ(Text(multi), L"\r\nsecond");
    // The cut left the caret at 0 and the first paste moves it behind its text, so the second
    // lands after the first.
    Type(L"\x16\x16");
    EXPECT_EQ(Text(multi), L"pastedpasted\r\nsecond");
}

TEST_F(EditTest, TheMouseSetsTheCaretAndSelects) {
    HWND edit = MakeEdit(L"alpha beta gamma");
    // Asks the box itself for the character's position, so the test depends on no particular font.
    const POINT third = PosOf(edit, 3);
    // One pixel inside the left edge of character 3 is nearer to that edge than to the next, so
    // the caret goes before it.
    ClickAt(edit, third.x + 1, third.y + 5);
    EXPECT_EQ(Sel(edit), (std::pair<DWORD, DWORD>{3, 3}));

    const POINT first = PosOf(edit, 1);
    const POINT ninth = PosOf(edit, 9);
    MoveTo(edit, first.x, first.y + 5);
    headless::MouseDown(headless::Button::Left);
    uitest::Pump();
    MoveTo(edit, ninth.x, ninth.y + 5);
    uitest::Pump();
    headless::MouseUp(headless::Button::Left);
    uitest::Pump();
    EXPECT_EQ(Sel(edit), (std::pair<DWORD, DWORD>{1, 9}));

    // Puts time between the drag and what follows, so that the earlier press does not count
    // towards the double click.
    sys::Clock::Advance(1000);
    // Index 13 lies inside "gamma", which runs from 11 to 16; the double click has to widen the
    // selection to the whole word.
    const POINT inGamma = PosOf(edit, 13);
    DoubleClickAt(edit, inGamma.x, inGamma.y + 5);
    EXPECT_EQ(Sel(edit), (std::pair<DWORD, DWORD>{11, 16}));
}

TEST_F(EditTest, MultiLineBoxesBreakLinesMoveVerticallyAndScroll) {
    HWND edit = MakeEdit(L"", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 57, 60);
    // Each carriage return typed becomes the two characters \r\n in the text.
    Type(L"first line\rsecond\rthird line here");
    EXPECT_EQ(Text(edit), L"first line\r\nsecond\r\nthird line here");
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 2, 0), 20);
    EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, 13, 0), 6);
    wchar_t buffer[16] = {};
    // EM_GETLINE reads the buffer's capacity from its first word, here 5, so only "third" is
    // copied. The string below is built with that length and relies on no closing null.
    buffer[0] = 5;
    EXPECT_EQ(SendMessage(edit, EM_GETLINE, 2, reinterpret_cast<LPARAM>(buffer)), 5);
    EXPECT_EQ(std::wstring(buffer, 5), L"third");

    SendMessage(edit, EM_SETSEL, 23, 23);  // "thi|rd"
    Press(VK_UP);
    // An index of -1 asks for the line that holds the caret.
    EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 1);
    Press(VK_END);
    Press(VK_DELETE);  // joins the second and third lines
    EXPECT_EQ(Text(edit), L"first line\r\nsecondthird line here");

    std::wstring many;
    // Fifty lines and the empty one after the last break, far more than a box 60 pixels high can
    // show.
    for (int i = 0; i < 50; ++i) many += L"line " + std::to_wstring(i) + L"\r\n";
    SetWindowText(edit, many.c_str());
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    Chord(VK_CONTROL, VK_END);
    EXPECT_GT(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 45) << "the caret is kept in view";
    // Asks for more lines upwards than there are; the scroll stops at the first one.
    SendMessage(edit, EM_LINESCROLL, 0, -100);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(EditTest, TextAndSelectionArePainted) {
    HWND edit = MakeEdit(L"MMMMMMMM");
    // The place behind the last letter, and so the right edge of the painted text.
    const POINT end = PosOf(edit, 8);
    auto darkPixels = [&](int from, int to) {
        int dark = 0;
        for (int x = from; x < to; ++x) {
            for (int y = 3; y < 20; ++y) {
                const COLORREF c = PixelAt(edit, x, y);
                // Counts a pixel as dark when its three channels add up to less than 200 of the
                // possible 765, which takes in softened glyph edges as well.
                dark += (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) ? 1 : 0;
            }
        }
        return dark;
    };
    EXPECT_GT(darkPixels(3, end.x), 20);
    EXPECT_EQ(darkPixels(end.x + 3, 290), 0);
    SendMessage(edit, EM_SETSEL, 0, -1);
    // Row 2 lies above the glyphs, so the pixel shows the selection's background and not a letter.
    EXPECT_EQ(PixelAt(edit, end.x - 1, 2), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(EditTest, AnEditDestroyedByItsParentOnChangeStopsCleanly) {
    HWND edit = MakeEdit(L"");
    uitest::Recorder::Get().On(Parent(), WM_COMMAND, [edit](HWND, WPARAM w, LPARAM) -> LRESULT {
        // Destroys the box from inside its own notification. The window check keeps a further
        // command from doing it twice.
        if (HIWORD(w) == EN_CHANGE && IsWindow(edit)) DestroyWindow(edit);
        return 0;
    });
    SendMessage(edit, EM_LIMITTEXT, 1, 0);
    ASSERT_TRUE(ui::WriteClipboardText(L"longer than the limit"));
    SendMessage(edit, WM_PASTE, 0, 0);  // EN_CHANGE, then EN_MAXTEXT after the parent destroyed the box
    EXPECT_FALSE(IsWindow(edit));
}

TEST_F(EditTest, MultiLineBoxesWrapAtBlanksUnlessTheyScrollSideways) {
    const std::wstring text = L"alpha beta gamma delta epsilon zeta eta theta iota kappa";
    // Same text and width for both boxes; only ES_AUTOHSCROLL differs, and it turns wrapping off.
    HWND wrapping = MakeEdit(text.c_str(), ES_MULTILINE, 58, 100);
    HWND scrolling = MakeEdit(text.c_str(), ES_MULTILINE | ES_AUTOHSCROLL, 59, 100);
    EXPECT_EQ(SendMessage(scrolling, EM_GETLINECOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessage(wrapping, EM_GETLINECOUNT, 0, 0), 2);
    MoveWindow(wrapping, 10, 10, 120, 100, TRUE);  // a narrower box wraps anew
    const int lines = static_cast<int>(SendMessage(wrapping, EM_GETLINECOUNT, 0, 0));
    // Ensures that the loop below has at least two wrapped lines to look at.
    ASSERT_GT(lines, 2);
    RECT format{};
    SendMessage(wrapping, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    for (int line = 1; line < lines; ++line) {
        const int start = static_cast<int>(SendMessage(wrapping, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
        // The blank at a break stays at the end of the upper line, so it is the character just
        // before each line start, and start - 2 below is the last letter in front of it.
        EXPECT_EQ(text[static_cast<size_t>(start - 1)], L' ') << "line " << line << " starts after a blank";
        EXPECT_EQ(PosOf(wrapping, start).x, format.left) << "line " << line << " starts at the left edge";
        // The last character before the break still fits.
        const POINT last = PosOf(wrapping, start - 2);
        EXPECT_LT(last.x, format.right) << "line " << line;
    }
    // A word longer than the box is cut where it no longer fits.
    HWND narrow = MakeEdit(L"abcdefghijklmnopqrstuvwxyz", ES_MULTILINE, 60, 100);
    // Too narrow for 26 letters without a blank among them, so the break has to fall inside the
    // word.
    MoveWindow(narrow, 10, 10, 40, 100, TRUE);
    EXPECT_GT(SendMessage(narrow, EM_GETLINECOUNT, 0, 0), 1);
}

}  // namespace
