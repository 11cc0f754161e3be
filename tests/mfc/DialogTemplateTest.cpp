// Dialog templates: the resource-script subset is read into templates (styles, shorthand defaults, NOT,
// fonts, classes, escapes, comments), malformed text is refused with its line and reason, and the program's
// own templates load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/DialogDefs.h"
#include "platform/mfc/DialogTemplate.h"
#include "platform/ui/WindowStyles.h"

namespace {

TEST(DialogTemplateTest, ReadsTheTemplateAndItsControls) {
    // The text packs many constructs into a single template: both comment forms, hexadecimal and
    // decimal numbers, a doubled quote and an escape, and shorthand as well as CONTROL statements.
    const char* text = R"(// a comment
/* a block
   comment */
77 DIALOGEX 10, 20, 186, 95
STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
EXSTYLE WS_EX_TOOLWINDOW
CAPTION "Say ""hi""\n"
CLASS "ZAQOVI"
FONT 9, "宋体", 700, 1, 0x86
{
    PUSHBUTTON      "确定", IDOK, 7, 74, 50, 14, WS_DISABLED | NOT WS_TABSTOP
    LTEXT           "Label", IDC_STATIC, 1, 2, 3, 4
    EDITTEXT        100, 5, 6, 7, 8, ES_PASSWORD, WS_EX_CLIENTEDGE
    CONTROL         "", 101, "msctls_trackbar32", TBS_VERT | NOT WS_VISIBLE, 0, 0, 10, 80
    CONTROL         5, 102, "Static", SS_BITMAP, 0, 0, 0x10, 0x10
}
)";
    std::vector<DialogTemplate> out;
    std::string error;
    ASSERT_TRUE(ParseDialogTemplates(text, "sample", &out, &error)) << error;
    ASSERT_EQ(out.size(), 1u);
    const DialogTemplate& t = out[0];
    EXPECT_EQ(t.id, 77u);
    EXPECT_EQ(t.x, 10);
    EXPECT_EQ(t.y, 20);
    EXPECT_EQ(t.cx, 186);
    EXPECT_EQ(t.cy, 95);
    // The sum of the named styles: WS_POPUP 0x80000000, WS_CAPTION 0x00C00000, WS_SYSMENU
    // 0x00080000, DS_MODALFRAME 0x80 and DS_SETFONT 0x40.
    EXPECT_EQ(t.style, 0x80C800C0u);
    EXPECT_EQ(t.exStyle, WS_EX_TOOLWINDOW);
    EXPECT_EQ(t.caption, L"Say \"hi\"\n");
    EXPECT_EQ(t.className, L"ZAQOVI");
    EXPECT_EQ(t.pointSize, 9);
    EXPECT_EQ(t.faceName, L"宋体");
    EXPECT_EQ(t.weight, 700);
    // The numbers after the face name are weight, italic flag and character set, so the 1 turns
    // italic on.
    EXPECT_TRUE(t.italic);
    EXPECT_EQ(t.charSet, 0x86);
    ASSERT_EQ(t.controls.size(), 5u);

    struct Expected {
        const wchar_t* className;
        const wchar_t* text;
        int id;
        DWORD style;
        DWORD exStyle;
        int x, y, cx, cy;
    };
    // The styles show what each statement adds by itself. PUSHBUTTON brings a tab stop, which NOT
    // takes away again; LTEXT adds WS_GROUP; EDITTEXT adds a border and a tab stop; CONTROL adds
    // just child and visible, and NOT WS_VISIBLE removes the latter. A number in place of the
    // text, 5, becomes "#5", and sizes of 0x10 read as 16.
    const Expected expected[] = {
        {L"Button", L"确定", IDOK, WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, 0, 7, 74, 50, 14},
        {L"Static", L"Label", -1, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 1, 2, 3, 4},
        {L"Edit", L"", 100, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_PASSWORD, WS_EX_CLIENTEDGE, 5,
         6, 7, 8},
        {L"msctls_trackbar32", L"", 101, WS_CHILD | 0x0002, 0, 0, 0, 10, 80},
        {L"Static", L"#5", 102, WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0, 0, 16, 16},
    };
    // The count of five is asserted above, so the index stays within expected.
    for (std::size_t i = 0; i < t.controls.size(); ++i) {
        const DialogControlTemplate& c = t.controls[i];
        const Expected& e = expected[i];
        EXPECT_EQ(c.className, e.className) << i;
        EXPECT_EQ(c.text, e.text) << i;
        EXPECT_EQ(c.id, e.id) << i;
        EXPECT_EQ(c.style, e.style) << i;
        EXPECT_EQ(c.exStyle, e.exStyle) << i;
        EXPECT_EQ(c.x, e.x) << i;
        EXPECT_EQ(c.y, e.y) << i;
        EXPECT_EQ(c.cx, e.cx) << i;
        EXPECT_EQ(c.cy, e.cy) << i;
    }
}

TEST(DialogTemplateTest, MalformedTextIsRefusedWithLineAndReason) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"1 DIALOGEX 0, 0, 10, 10\nSTYLE WS_POPUP | WS_NOSUCH\nBEGIN\nEND\n", "t:2: unknown name WS_NOSUCH"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  PUSHBUTTON \"a\", 1, 0, 0, 5, 5\n", "t:4: missing END"},
        {"1 DIALOGEX 0, 0, 10, 10\nCAPTION \"open\nBEGIN\nEND\n", "t:2: unterminated string"},
        {"0 DIALOGEX 0, 0, 10, 10\nBEGIN\nEND\n", "t:1: expected a dialog id (1 to 65535)"},
        {"70000 DIALOGEX 0, 0, 10, 10\nBEGIN\nEND\n", "t:1: expected a dialog id (1 to 65535)"},
        {"1 DIALOGEX 0, 0, 10, 0x1FFFFFFFF\nBEGIN\nEND\n", "t:1: number out of range"},
        {"1 DIALOGEX 0, 0, 10, 40000\nBEGIN\nEND\n", "t:1: coordinate out of range"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  SPINNER 1, 0, 0, 5, 5\nEND\n",
         "t:3: unknown control statement SPINNER"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  PUSHBUTTON \"a\", 1, 0, 0, -5, 5\nEND\n", "t:3: negative size"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  PUSHBUTTON \"a\" 1, 0, 0, 5, 5\nEND\n", "t:3: expected ','"},
        {"1 DIALOGEX 0, 0, 10, 10\nFONT 0, \"x\"\nBEGIN\nEND\n", "t:2: font size out of range"},
        {"1 DIALOGEX 0, 0, 10, 10\nCAPTION \"bad \\q\"\nBEGIN\nEND\n", "t:2: unknown escape \\q"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\nEND\n2 MENU\n", "t:4: expected DIALOGEX"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  CONTROL \"a\", 1, Button, 0, 0, 0, 5, 5\nEND\n",
         "t:3: expected a string"},
        {"1 DIALOGEX 0, 0, 10, 10 @\n", "t:1: unexpected character '@'"},
    };
    for (const Case& c : cases) {
        std::vector<DialogTemplate> out;
        std::string error;
        EXPECT_FALSE(ParseDialogTemplates(c.text, "t", &out, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // A text is taken whole or not at all: the case with "2 MENU" holds a complete first
        // template, yet nothing may be handed out.
        EXPECT_TRUE(out.empty()) << c.text;
    }
}

TEST(DialogTemplateTest, RegistryHoldsTheProgramsAndRegisteredTemplates) {
    std::string error;
    ASSERT_TRUE(LoadProgramDialogTemplates(&error)) << error;
    DialogTemplate box;
    ASSERT_TRUE(FindDialogTemplate(153, &box));
    EXPECT_EQ(box.cx, 186);
    EXPECT_EQ(box.cy, 95);
    EXPECT_EQ(box.faceName, L"宋体");
    EXPECT_EQ(box.pointSize, 9);
    EXPECT_EQ(box.controls.size(), 5u);

    // A null result pointer only asks whether the template exists.
    EXPECT_FALSE(FindDialogTemplate(4000, nullptr));
    ASSERT_TRUE(RegisterDialogTemplates("4000 DIALOGEX 0, 0, 1, 2\nBEGIN\nEND\n", "t", &error)) << error;
    DialogTemplate added;
    ASSERT_TRUE(FindDialogTemplate(4000, &added));
    EXPECT_EQ(added.cy, 2);
    // A failed registration changes nothing.
    EXPECT_FALSE(RegisterDialogTemplates("4000 DIALOGEX 0, 0, 5, 5\nBEGIN\n", "t", &error));
    // The refused text gave a height of 5, so still reading 2 shows that the entry was not
    // replaced before the error was found.
    ASSERT_TRUE(FindDialogTemplate(4000, &added));
    EXPECT_EQ(added.cy, 2);
    // The registry outlives the test, so the entry is removed to leave id 4000 free for others in
    // the same process.
    UnregisterDialogTemplate(4000);
    EXPECT_FALSE(FindDialogTemplate(4000, nullptr));
}

}  // namespace
