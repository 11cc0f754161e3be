// The interface font: made from an installed family or from a private font file, and the GDI font made from
// it.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/Paths.h"
#include "coreui/InterfaceFont.h"
#include "platform/base/TextConv.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/FontResolver.h"
#include "platform/gdi/Objects.h"
#include "tests/common/TestSupport.h"
#include "tests/gdi/PrivateFontFixture.h"

namespace {

// Sets the one current interface font, by family name with CreateFontIfInstalled or by file with
// AddPrivateFontFile, then checks what GetInterfaceFont, InterfaceLogFont and the GDI font
// functions make of it. That font outlives the call that sets it, so a test that needs a
// particular font sets it again first. The test below needs the opposite, a process in which no
// font has been made yet. The dialog tests at the end go one step further: ApplyFontToChildren
// hands one GDI font, built from the current interface font, to every window inside a dialog.
TEST(InterfaceFontTest, WithoutTheFamilyOrTheFileThereIsNoFont) {
    testing_support::TempDir dir;
    EXPECT_EQ(CreateFontIfInstalled(L"No Such Family Anywhere", 0, 12.0f), 0);
    EXPECT_EQ(AddPrivateFontFile(CString((dir / "xFont/simsun.ttc").wstring()), 0, 12.0f), 0);
    EXPECT_EQ(GetInterfaceFont(), nullptr);
    LOGFONTW logFont;
    EXPECT_FALSE(InterfaceLogFont(GetInterfaceFont(), &logFont));
    // The window handle is a dummy but not null, so the null result has to come from the missing
    // font.
    EXPECT_EQ(CreateHFontFromGdiplusFont(reinterpret_cast<HWND>(1), GetInterfaceFont()), nullptr);
}

TEST(InterfaceFontTest, InstalledFamilyMakesTheFont) {
    ASSERT_EQ(CreateFontIfInstalled(L"宋体", 0, 12.0f), 1);
    const InterfaceFontDesc* font = GetInterfaceFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->family, CString(L"宋体"));
    EXPECT_EQ(font->size, 12.0f);
    // A later request for a missing family leaves the font as it was; names compare without case.
    EXPECT_EQ(CreateFontIfInstalled(L"No Such Family Anywhere", 0, 14.0f), 0);
    // The pointer itself is compared: a refused request neither clears nor replaces the current
    // description.
    EXPECT_EQ(GetInterfaceFont(), font);
    EXPECT_EQ(CreateFontIfInstalled(L"liberation SANS", 1, 14.0f), 1);
    EXPECT_EQ(GetInterfaceFont()->size, 14.0f);

    // The controls' GDI font draws with the CJK face.
    LOGFONTW logFont;
    // Sets the font back, since the request above left another family at size 14 current and the
    // checks below count on 12.
    ASSERT_EQ(CreateFontIfInstalled(L"宋体", 0, 12.0f), 1);
    ASSERT_TRUE(InterfaceLogFont(GetInterfaceFont(), &logFont));
    // Size 12 becomes a height of -12, and a negative height in a LOGFONTW means the em size,
    // hence the 12 em pixels expected. The family that comes back is the resolver's CJK face, not
    // the name that was asked for.
    auto engineFont = gdi::GetFont(logFont);
    ASSERT_NE(engineFont, nullptr);
    EXPECT_EQ(engineFont->FamilyName(), gdi::CjkFamilyName());
    EXPECT_EQ(engineFont->EmPixels(), 12);
}

TEST(InterfaceFontTest, PrivateFileReplacesTheFontAndLoadingDoesNot) {
    testing_support::TempDir dir;
    const auto file = testing_support::MakePrivateFontFile(dir.path());
    ASSERT_EQ(CreateFontIfInstalled(L"宋体", 0, 12.0f), 1);

    auto loaded = LoadPrivateFont(CString(file.wstring()), 2, 20.0f);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->family, CString(testing_support::kPrivateFontFamily));
    // LoadPrivateFont hands its result to the caller and leaves the current font alone;
    // AddPrivateFontFile further down is the call that replaces it.
    EXPECT_EQ(GetInterfaceFont()->family, CString(L"宋体"));

    // The program writes the path with backslashes.
    std::wstring windowsPath = file.wstring();
    // The file on disk keeps its name; the call below succeeds only if AddPrivateFontFile accepts
    // backslashes as separators.
    std::replace(windowsPath.begin(), windowsPath.end(), L'/', L'\\');
    ASSERT_EQ(AddPrivateFontFile(CString(windowsPath), 0, 12.0f), 1);
    EXPECT_EQ(GetInterfaceFont()->family, CString(testing_support::kPrivateFontFamily));
    EXPECT_EQ(CreateFontIfInstalled(testing_support::kPrivateFontFamily, 0, 13.0f), 1)
        << "now installed for us";
}

TEST(InterfaceFontTest, OnlyTheSpecialFamilyCountsAsInstalled) {
    EXPECT_FALSE(IsFontFamilyInstalled(L"Liberation Sans")) << "installed, but not the family asked about";
    // This question is narrower than the one CreateFontIfInstalled answers: that function makes a
    // font for this same family, while here the answer is false.
    EXPECT_FALSE(IsFontFamilyInstalled(L"宋体"));
    EXPECT_FALSE(IsFontFamilyInstalled(L"华文楷体")) << "not installed here";
}

TEST(InterfaceFontTest, StyleBitsBecomeTheGdiFont) {
    struct Case {
        int style;
        float size;
        LONG height;
        LONG weight;
        BYTE italic, underline, strikeOut;
    };
    // The style is a set of bits: 1 bold, 2 italic, 4 underline, 8 strike-out, so 3 is bold
    // italic. The height is the size rounded and negated: 12.4 gives -12 and 12.5 gives -13. Size
    // 0.2 would round to 0, which GDI reads as "default height", so -1 is the smallest result.
    const Case cases[] = {
        {0, 12.0f, -12, FW_NORMAL, 0, 0, 0}, {1, 12.4f, -12, FW_BOLD, 0, 0, 0},
        {2, 12.5f, -13, FW_NORMAL, 1, 0, 0}, {3, 9.0f, -9, FW_BOLD, 1, 0, 0},
        {4, 24.0f, -24, FW_NORMAL, 0, 1, 0}, {8, 0.2f, -1, FW_NORMAL, 0, 0, 1},
    };
    for (const Case& c : cases) {
        const InterfaceFontDesc desc{L"宋体", c.style, c.size};
        LOGFONTW lf;
        ASSERT_TRUE(InterfaceLogFont(&desc, &lf));
        EXPECT_EQ(lf.lfHeight, c.height) << c.style;
        EXPECT_EQ(lf.lfWeight, c.weight) << c.style;
        EXPECT_EQ(lf.lfItalic, c.italic) << c.style;
        EXPECT_EQ(lf.lfUnderline, c.underline) << c.style;
        EXPECT_EQ(lf.lfStrikeOut, c.strikeOut) << c.style;
        EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(lf.lfQuality, CLEARTYPE_QUALITY);
        EXPECT_EQ(lf.lfOutPrecision, 7);
        EXPECT_EQ(lf.lfClipPrecision, 1);
        EXPECT_EQ(std::wstring(lf.lfFaceName), L"宋体");
    }

    const InterfaceFontDesc desc{L"宋体", 1, 12.0f};
    // The counterpart of the dummy window: a good description without a window gives no font
    // either.
    EXPECT_EQ(CreateHFontFromGdiplusFont(nullptr, &desc), nullptr);
    HFONT font = CreateHFontFromGdiplusFont(reinterpret_cast<HWND>(1), &desc);
    ASSERT_NE(font, nullptr);
    LOGFONTW stored;
    // GetObjectW returns the number of bytes it stored, so equality with the structure's size
    // shows that all of it was filled.
    ASSERT_EQ(GetObjectW(font, sizeof(stored), &stored), static_cast<int>(sizeof(stored)));
    EXPECT_EQ(stored.lfWeight, FW_BOLD);
    EXPECT_EQ(std::wstring(stored.lfFaceName), L"宋体");
    // The font was made for this caller, who has to delete it.
    DeleteObject(font);
}

}  // namespace

namespace {

// The start-up path: the program's own font file, as the build places it in the program folder.
TEST(InterfaceFontTest, ProgramFontFileGivesTheCjkFamily) {
    testing_support::AppFolder app;
    // The path starts at GetModuleDir, so app is made before this call and lives until the family
    // has been checked.
    ASSERT_EQ(AddPrivateFontFile(GetModuleDir() + L"\\xFont\\simsun.ttc", 0, 12.0f), 1);
    EXPECT_EQ(GetInterfaceFont()->family, CString(std::wstring(gdi::CjkFamilyName())));
}

}  // namespace

#include "platform/mfc/CDialog.h"
#include "tests/ui/UiTestSupport.h"

namespace {

// Giving a dialog's controls the interface font: every descendant gets the one shared GDI font (with
// redraw), and without an interface font the controls keep theirs.
class ApplyFontToChildrenTest : public uitest::UiTest {};

// EnumChildWindows also visits children of children. Its callback is a plain function pointer, so
// the lambda captures nothing and gets the list through the LPARAM; the call returns after the
// last window, which keeps the address of the local valid. Returning TRUE continues the walk.
std::vector<HWND> Descendants(HWND parent) {
    std::vector<HWND> out;
    EnumChildWindows(
        parent,
        [](HWND hwnd, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
}

TEST_F(ApplyFontToChildrenTest, WithoutTheInterfaceFontControlsKeepTheirFont) {
    CDialog dialog(153);
    ASSERT_TRUE(dialog.Create(153));
    const HFONT before = reinterpret_cast<HFONT>(SendMessage(GetDlgItem(dialog, 1063), WM_GETFONT, 0, 0));
    // ApplyFontToChildren is itself the enumeration callback, so this call is the whole operation.
    EXPECT_TRUE(EnumChildWindows(dialog, ApplyFontToChildren, reinterpret_cast<LPARAM>(&dialog)));
    EXPECT_EQ(GetInterfaceGdiFont(), nullptr);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(GetDlgItem(dialog, 1063), WM_GETFONT, 0, 0)), before);
}

TEST_F(ApplyFontToChildrenTest, EveryDescendantGetsTheSharedFont) {
    ASSERT_EQ(CreateFontIfInstalled(L"宋体", 0, 12.0f), 1);
    CDialog first(153);
    ASSERT_TRUE(first.Create(153));
    // A control with a child of its own: the enumeration reaches it as well.
    const HWND inner = uitest::MakeChild(GetDlgItem(first, 1213), 77);
    // Runs after inner has been created, because the enumeration can reach only windows that exist
    // by then.
    EnumChildWindows(first, ApplyFontToChildren, reinterpret_cast<LPARAM>(&first));
    const HFONT shared = GetInterfaceGdiFont();
    ASSERT_NE(shared, nullptr);
    LOGFONTW expected;
    ASSERT_TRUE(InterfaceLogFont(GetInterfaceFont(), &expected));
    LOGFONTW made;
    ASSERT_EQ(GetObjectW(shared, sizeof(made), &made), static_cast<int>(sizeof(made)));
    EXPECT_EQ(made.lfHeight, expected.lfHeight);
    EXPECT_EQ(std::wstring(made.lfFaceName), std::wstring(expected.lfFaceName));
    for (HWND control : Descendants(first)) {
        if (control == inner) continue;  // the recording class keeps no font; its messages are checked below
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0)), shared)
            << GetDlgCtrlID(control);
    }
    bool sawRedraw = false;
    // The last WM_SETFONT sent to inner decides, since each match overwrites the flag: it must
    // carry the shared font and TRUE in lParam, which asks the control to redraw at once.
    for (const uitest::Call& call : uitest::Recorder::Get().Calls())
        if (call.hwnd == inner && call.message == WM_SETFONT)
            sawRedraw = reinterpret_cast<HFONT>(call.wParam) == shared && call.lParam == TRUE;
    EXPECT_TRUE(sawRedraw);

    // A dialog opened later reuses the same GDI font.
    CDialog second(153);
    ASSERT_TRUE(second.Create(153));
    EnumChildWindows(second, ApplyFontToChildren, reinterpret_cast<LPARAM>(&second));
    // Equal handles show that the second dialog caused no new GDI font to be made.
    EXPECT_EQ(GetInterfaceGdiFont(), shared);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(GetDlgItem(second, 1066), WM_GETFONT, 0, 0)), shared);
}

}  // namespace
