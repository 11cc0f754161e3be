// The colour page and its custom dialog with the image-effects module of the program folder loaded: the
// template list and its pictures, what each template click leaves in the settings, the module wrapper and the
// right-hand panel, the hue slider, the custom dialog's apply, defaults and cancel, and a frame through the
// frame passes in the template colour mode. Renders of the page and the dialog are kept for review.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "effectpanels/ColorTemplates.h"
#include "effectpanels/SetColorDlg.h"
#include "effects/EffectModuleWrappers.h"
#include "interfaces/SourceCommands.h"
#include "modules/ImageEffects/ColorLooks.h"
#include "platform/controls/ListView.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/ScriptedDialog.h"
#include "tests/effectpanels/EffectPanelTestSupport.h"
#include "tests/effectpanels/RecordingEffectPanel.h"
#include "video/EffectSettingsPublisher.h"
#include "video/FramePasses.h"
#include "video/VideoFrame.h"

namespace paneltest {
namespace {

// Serves as both path and name of the colour look in the panel, which ColourCalls() checks on each
// add.
const CString kColorEntry = L"色彩调节";

// Tells the dialog that the slider was let go, which the tests need after SetPos to make the new
// position count. The notification header lives on the stack, which is enough because SendMessage
// returns after the dialog has handled it.
void Release(CBitmapSlider& slider, CWnd& dialog, int id) {
    NMHDR released{slider.m_hWnd, static_cast<UINT_PTR>(id), NM_RELEASEDCAPTURE};
    dialog.SendMessage(WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&released));
}

void Press(CWnd& dialog, int id) {
    CWnd* button = dialog.GetDlgItem(id);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(button != nullptr ? button->m_hWnd : nullptr));
}

// Runs the test's steps from inside the dialog's own modal loop.
using TestCustomDlg = testing_support::ScriptedDialog<CCustomColorDlg>;

// Moves slider index of the custom dialog to position and lets it go.
void Move(TestCustomDlg& dialog, int index, int position) {
    // The six sliders have consecutive control ids, so index 4 belongs to IDC_CUSTOM_BRIGHT + 4.
    // The index must stay within 0 to 5.
    dialog.GetSlider(index).SetPos(position);
    Release(dialog.GetSlider(index), dialog, IDC_CUSTOM_BRIGHT + index);
}

// Swaps the custom dialog for one that runs customScript in its modal loop and counts how often it
// was asked for. The script must be set before the click that opens the dialog, because that click
// does not return until the dialog has closed.
class TestColorPage : public CSetColorDlg {
public:
    using CSetColorDlg::CSetColorDlg;
    std::function<void(TestCustomDlg&)> customScript;
    int customDialogs = 0;

protected:
    std::unique_ptr<CCustomColorDlg> MakeCustomDialog() override {
        ++customDialogs;
        return std::make_unique<TestCustomDlg>(customScript, this);
    }
};

class ColorPageTest : public PanelTest {
protected:
    // The publisher is started before a page can write, and the module must yield an object, since
    // without one the page ignores template clicks. A failed ASSERT here makes gtest skip the test
    // body.
    void SetUp() override {
        PanelTest::SetUp();
        // The page's writes reach the tick as in the program, where the frame loop has the publisher
        // follow the store from its start.
        StartPublishingEffectSettings();
        CMyImageEffectsDll* fx = CMyImageEffectsDll::Instance();
        ASSERT_EQ(fx->Load(), 1);
        m_object = fx->CreateObject();
        ASSERT_NE(m_object, nullptr);
    }
    void TearDown() override {
        // The page goes first, while the module wrapper and the settings it works with are still
        // there. Clearing the change hook afterwards keeps later settings writes from running it.
        m_page.reset();
        CMyImageEffectsDll::Release();
        UserSettings::Instance()->SetChangeHook(nullptr, {});
        PanelTest::TearDown();
    }
    void MakePage() {
        m_page = std::make_unique<TestColorPage>(&m_parentWnd);
        ASSERT_TRUE(m_page->Create(IDD_SET_COLOR, &m_parentWnd));
        m_page->MoveWindow(0, 0, 360, 330);
        m_page->ShowWindow(SW_SHOW);
        uitest::Pump();
    }
    // Builds the list's click notification by hand, with the item number as its payload. It does
    // not change the list's selection, so tests that use it check the page's reaction and not the
    // highlight.
    void Click(int item) {
        NMITEMACTIVATE click{};
        click.hdr.hwndFrom = m_page->GetTemplateList().m_hWnd;
        click.hdr.idFrom = IDC_COLOR_TEMPLATES;
        click.hdr.code = NM_CLICK;
        click.iItem = item;
        m_page->SendMessage(WM_NOTIFY, IDC_COLOR_TEMPLATES, reinterpret_cast<LPARAM>(&click));
    }
    // Positions turn into degrees by subtracting the middle: 250 gives 70.0, 300 gives 120.0 and
    // HUE_MIDDLE gives 0.0.
    void MoveHue(int position) {
        m_page->GetHueSlider().SetPos(position);
        Release(m_page->GetHueSlider(), *m_page, IDC_COLOR_HUE);
    }
    const ColorTemplateBlock& Block() const { return CMyImageEffectsDll::Instance()->GetColorTemplate(); }
    CRecordingEffectPanel& Panel() { return effectpanel_test::Recorder(); }
    // The panel's calls about the colour look, as "add", "remove" and "special <kind>".
    std::vector<std::string> ColourCalls() {
        std::vector<std::string> out;
        for (const auto& call : Panel().calls) {
            if (call.what == L"special") {
                out.push_back("special " + std::to_string(call.number));
            } else if (call.what == L"add") {
                EXPECT_EQ(call.number, COLOR_EFFECT_KIND);
                EXPECT_EQ(call.path, kColorEntry);
                EXPECT_EQ(call.name, kColorEntry);
                out.push_back("add");
            } else if (call.what == L"remove") {
                EXPECT_EQ(call.path, kColorEntry);
                out.push_back("remove");
            }
        }
        return out;
    }
    void Render(CWnd& window, const std::string& name) {
        window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        uitest::Pump();
        const fs::path dir(testing_support::SkinRenderDir());
        fs::create_directories(dir);
        EXPECT_TRUE(ui::headless::SaveWindowPng(window.m_hWnd, (dir / name).string())) << name;
    }
    UserSettings& Settings() { return *UserSettings::Instance(); }

    // A plain pointer to the object made through the module wrapper. The fixture does not delete
    // it; TearDown releases the wrapper instead.
    IImageEffects* m_object = nullptr;
    std::unique_ptr<TestColorPage> m_page;
};

TEST_F(ColorPageTest, FifteenNamedTemplatesWithTheirPicturesAndTheStoredOneSelected) {
    // Stored before the page is made, because the page takes its selected item and the hue
    // position from the settings when it is created.
    Settings().SetSetColorIndex(4);
    Settings().SetSetColorHue(200);
    MakePage();
    CSkinListCtrl& list = m_page->GetTemplateList();
    // The order matters: a name's position is the template index that is stored in the settings
    // and used in the picture's file name.
    const wchar_t* names[] = {L"原图像", L"自定义", L"自动变色", L"彩虹", L"LOMO", L"甜美", L"秋日", L"柔光",
                              L"水珠",   L"流年",   L"回忆",     L"夜景", L"暖秋", L"淡紫", L"灰白"};
    ASSERT_EQ(list.GetItemCount(), COLOR_TEMPLATE_COUNT);
    for (int i = 0; i < COLOR_TEMPLATE_COUNT; ++i) {
        EXPECT_EQ(list.GetItemText(i, 0), CString(names[i])) << i;
        CString expected;
        expected.Format(L"%s/SetColor/c%d.bmp", GetModuleDir().GetString(), i);
        // The item data is a pointer to the picture's path as a wide string, so it is cast back
        // before the comparison.
        EXPECT_EQ(CString(static_cast<const wchar_t*>(list.GetItemData(i))), expected) << i;
    }
    EXPECT_EQ(m_page->GetImages().GetImageCount(), COLOR_TEMPLATE_COUNT);
    // The selected and focused bits are asked for together. Item 0 is checked as well, to show
    // that the stored choice replaced the first item instead of being added to it.
    EXPECT_EQ(list.GetItemState(4, LVIS_SELECTED | LVIS_FOCUSED), UINT(LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ(list.GetItemState(0, LVIS_SELECTED), 0u);
    EXPECT_EQ(m_page->GetHueSlider().GetPos(), 200);
    Render(*m_page, "ColorPage.png");
}

TEST_F(ColorPageTest, AMissingOrBrokenPictureStillGivesItsItem) {
    fs::remove(m_app.bin() / "SetColor/c7.bmp");
    // The file has a bitmap's first two letters and nothing usable after them, so it exists but
    // cannot be loaded. Together with the removed file this leaves two pictures fewer than items:
    // 15 items and 13 images.
    WriteBytes(m_app.bin() / "SetColor/c8.bmp", {'B', 'M', 0, 0});
    MakePage();
    CSkinListCtrl& list = m_page->GetTemplateList();
    EXPECT_EQ(list.GetItemCount(), COLOR_TEMPLATE_COUNT);
    EXPECT_EQ(m_page->GetImages().GetImageCount(), COLOR_TEMPLATE_COUNT - 2);
    EXPECT_EQ(list.GetItemText(7, 0), CString(L"柔光"));
}

TEST_F(ColorPageTest, OriginalPictureTurnsTheLookOffAndRemovesItsEntry) {
    MakePage();
    Click(4);
    // Confirms that a look was on. Without it, the zeros checked below could simply be the
    // starting state.
    ASSERT_EQ(Block().templateIndex, 4);
    Panel().calls.clear();
    Click(COLOR_TEMPLATE_NONE);
    EXPECT_EQ(Settings().GetEnableSetColor(), 0);
    EXPECT_EQ(Settings().GetSetColorMode(), 0);
    EXPECT_EQ(Settings().GetSetColorIndex(), 0);
    EXPECT_EQ(Block().templateIndex, 0);
    EXPECT_EQ(ColourCalls(), std::vector<std::string>{"remove"});
}

TEST_F(ColorPageTest, TemplateFourReachesTheModuleInModeFifteenAndAFrameTakesItsLook) {
    MakePage();
    Click(4);
    EXPECT_EQ(Settings().GetEnableSetColor(), 1);
    EXPECT_EQ(Settings().GetSetColorMode(), COLOR_MODE_TEMPLATE);
    EXPECT_EQ(Settings().GetSetColorIndex(), 4);
    EXPECT_EQ(Block().templateIndex, 4);
    EXPECT_EQ(Block().hueDegrees, 0.0);
    // Template 4 takes its curves from row 1 of the table, so the template index and the row
    // number are not the same.
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Block().curves[c][i], kColorTemplateCurves[1][c][i]) << c << i;
    EXPECT_EQ(ColourCalls(), (std::vector<std::string>{"add", "special 10"}));

    // A 64 x 48 ramp through the frame passes with the camera shown.
    constexpr int w = 64, h = 48;
    std::vector<BYTE> pixels(std::size_t(w) * h * 3);
    // Seven shares no factor with 256, so any 256 bytes in a row hold each value once. The 64 * 48
    // * 3 = 9216 bytes make 36 such runs, which takes the look through the full input range. A row
    // is 192 bytes, a multiple of four, so the bitmap needs no padding.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = BYTE((i * 7) % 256);
    std::vector<BYTE> expected = pixels;
    CColorLook look;
    look.Set(ColorTemplateFor(4, 0.0));
    look.Apply(expected.data(), expected.data(), std::size_t(w) * h);
    // If the look left the ramp unchanged, the final comparison would pass even when the frame
    // passes did nothing.
    ASSERT_NE(expected, pixels);

    // The tick follows the settings as the page published them.
    CFramePasses passes;
    FrameTickFlags camera = ReadFrameTickFlags();
    // The flags come from the published settings and the source alone is overridden, so the passes
    // treat the picture as a camera frame.
    camera.videoSource = SOURCE_CMD_CAMERA;
    passes.BeginTick(camera);
    passes.SetImageEffects(m_object);
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = w;
    header.bmiHeader.biHeight = h;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 24;
    header.bmiHeader.biSizeImage = DWORD(pixels.size());
    auto* frame = new VideoFrame(false);
    frame->SetHeader(header).SetData(pixels.data()).SetDataSize(DWORD(pixels.size()));
    VideoFrameRef ref(frame);
    // Both passes run in this order for one tick, and the result must equal a single application
    // of the look. A look applied twice or not at all would show up in the comparison.
    passes.ImageEffects(ref);
    passes.ColorAdjust(header, pixels.data());
    EXPECT_EQ(pixels, expected);
}

TEST_F(ColorPageTest, EveryTemplatePutsAMovedHueBackFirst) {
    MakePage();
    for (int index = 0; index < COLOR_TEMPLATE_COUNT; ++index) {
        if (index == COLOR_TEMPLATE_CUSTOM) continue;  // its dialog, below
        SCOPED_TRACE(index);
        // The hue is moved again for each template, since the click before has put it back.
        // Otherwise the checks would pass with nothing to reset.
        MoveHue(250);
        ASSERT_EQ(Block().hueDegrees, 70.0);
        Click(index);
        EXPECT_EQ(m_page->GetHueSlider().GetPos(), HUE_MIDDLE);
        EXPECT_EQ(Settings().GetSetColorHue(), HUE_MIDDLE);
        EXPECT_EQ(Block().hueDegrees, 0.0);
        // Hue cycling is not one of the module's templates, so the module gets index 0 while the
        // settings still keep the item's own list index.
        EXPECT_EQ(Block().templateIndex, index == COLOR_TEMPLATE_HUE_CYCLE ? 0 : index);
        EXPECT_EQ(Settings().GetSetColorIndex(), index);
    }
    // "自定义" too, and cancelling its dialog turns the hue it found back on.
    MoveHue(250);
    // The script runs while the dialog is open, so it sees the state between the click and the
    // cancel: the hue is already back in the middle. The checks after the click then see 250 and
    // 70.0 restored.
    m_page->customScript = [this](TestCustomDlg& d) {
        EXPECT_EQ(m_page->GetHueSlider().GetPos(), HUE_MIDDLE);
        EXPECT_EQ(Block().hueDegrees, 0.0);
        Press(d, IDC_CUSTOM_CANCEL);
    };
    Click(COLOR_TEMPLATE_CUSTOM);
    EXPECT_EQ(m_page->customDialogs, 1);
    EXPECT_EQ(m_page->GetHueSlider().GetPos(), 250);
    EXPECT_EQ(Settings().GetSetColorHue(), 250);
    EXPECT_EQ(Block().hueDegrees, 70.0);
}

TEST_F(ColorPageTest, HueCyclingResetsTheCustomValues) {
    // Fills the six values before the page exists, so that the click has something to replace with
    // the defaults.
    StoreCustomColorValues({150, 60, 110, 20, 30, 40});
    MakePage();
    Click(COLOR_TEMPLATE_HUE_CYCLE);
    EXPECT_EQ(Settings().GetSetColorMode(), 2);
    EXPECT_EQ(ReadCustomColorValues(), kCustomColorDefaults);
}

TEST_F(ColorPageTest, TheCustomDialogsApplyDecidesByItsValuesUnlessDefaultsWerePressed) {
    const struct {
        const char* name;
        std::function<void(TestCustomDlg&)> steps;
        int active;
    } cases[] = {
        {"a slider moved", [](TestCustomDlg& d) { Move(d, 4, 30); }, 1},
        {"nothing moved", [](TestCustomDlg&) {}, 0},
        {"moved back to its default", [](TestCustomDlg& d) { Move(d, 0, 140), Move(d, 0, 100); }, 0},
        {"defaults, then a slider moved",
         [](TestCustomDlg& d) {
             Move(d, 0, 150);
             Press(d, IDC_CUSTOM_DEFAULTS);
             EXPECT_EQ(d.GetSlider(0).GetPos(), 100);
             // Once the defaults button has been pressed, apply leaves the look off even though
             // this move differs from the default.
             Move(d, 1, 120);
         },
         0},
    };
    MakePage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the six values back before each case, since apply keeps what the case before it
        // stored.
        StoreCustomColorValues(kCustomColorDefaults);
        Panel().calls.clear();
        // The script captures the case by reference. This holds because the click below runs it to
        // the end within the same pass of the loop.
        m_page->customScript = [&](TestCustomDlg& d) {
            c.steps(d);
            Press(d, IDC_CUSTOM_APPLY);
        };
        Click(COLOR_TEMPLATE_CUSTOM);
        EXPECT_EQ(m_page->GetCustomActive(), c.active);
        EXPECT_EQ(Settings().GetEnableSetColor(), c.active);
        EXPECT_EQ(Settings().GetSetColorMode(), c.active ? 1 : 0);
        // The custom item stays the stored choice even when apply leaves the look off, so the
        // index alone does not tell whether a look is active.
        EXPECT_EQ(Settings().GetSetColorIndex(), COLOR_TEMPLATE_CUSTOM);
        EXPECT_EQ(Block().templateIndex, 0);
        const std::vector<std::string> calls =
            c.active ? std::vector<std::string>{"add", "special 10"} : std::vector<std::string>{"remove"};
        EXPECT_EQ(ColourCalls(), calls);
    }
    // The slider moved after the defaults stays stored, though the look is off.
    EXPECT_EQ(Settings().GetSetColorContrast(), 120);
}

TEST_F(ColorPageTest, CancelAndTheCloseBoxPutBackAllSixValuesAndTheMode) {
    const CustomColorValues found{120, 90, 100, 10, 0, 5};
    const struct {
        const char* name;
        std::function<void(TestCustomDlg&)> end;
    } ways[] = {
        {"cancel", [](TestCustomDlg& d) { Press(d, IDC_CUSTOM_CANCEL); }},
        {"close box", [](TestCustomDlg& d) { d.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    MakePage();
    // Gives cancel a state to return to: template mode, switched on, with index 6. Opening the
    // custom dialog must not lose it.
    Click(6);
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // Stored anew for each way of closing, so the second pass does not depend on the first
        // having restored the values.
        StoreCustomColorValues(found);
        m_page->customScript = [&](TestCustomDlg& d) {
            for (int i = 0; i < 6; ++i) EXPECT_EQ(d.GetSlider(i).GetPos(), found[std::size_t(i)]) << i;
            const int moved[6] = {10, 190, 0, 255, 128, 1};
            for (int i = 0; i < 6; ++i) Move(d, i, moved[i]);
            // Shows that moving a slider writes to the settings at once. Leaving the dialog
            // therefore has to write the old values back, and it cannot simply discard the new
            // ones.
            EXPECT_EQ(ReadCustomColorValues(), (CustomColorValues{10, 190, 0, 255, 128, 1}));
            // Pressing the defaults before leaving adds a second kind of change, and cancel must
            // still return to the values found at the start.
            Press(d, IDC_CUSTOM_DEFAULTS);
            way.end(d);
        };
        Click(COLOR_TEMPLATE_CUSTOM);
        EXPECT_EQ(ReadCustomColorValues(), found);
        EXPECT_EQ(Settings().GetSetColorMode(), COLOR_MODE_TEMPLATE);
        EXPECT_EQ(Settings().GetEnableSetColor(), 1);
        EXPECT_EQ(Settings().GetSetColorIndex(), 6);
    }
    // With the look off and the hue in the middle, cancel leaves it off.
    Click(COLOR_TEMPLATE_NONE);
    m_page->customScript = [](TestCustomDlg& d) { Press(d, IDC_CUSTOM_CANCEL); };
    Click(COLOR_TEMPLATE_CUSTOM);
    EXPECT_EQ(Settings().GetEnableSetColor(), 0);
    EXPECT_EQ(Settings().GetSetColorMode(), 0);
}

TEST_F(ColorPageTest, MovingTheHueWhileOffTurnsTheLookOnAndLeavesTheMode) {
    MakePage();
    ASSERT_EQ(Settings().GetEnableSetColor(), 0);
    MoveHue(300);
    EXPECT_EQ(Settings().GetEnableSetColor(), 1);
    EXPECT_EQ(Settings().GetSetColorMode(), 0);
    EXPECT_EQ(Settings().GetSetColorHue(), 300);
    EXPECT_EQ(Block().hueDegrees, 120.0);
    EXPECT_EQ(ColourCalls(), (std::vector<std::string>{"add", "special 10"}));
    // Already on: only the hue changes; the middle means no turn.
    MoveHue(HUE_MIDDLE);
    EXPECT_EQ(Block().hueDegrees, 0.0);
    EXPECT_EQ(ColourCalls().size(), 2u);
    // The button puts a moved hue back and, with the mode 0, turns the look off again.
    MoveHue(10);
    Press(*m_page, ID_COLOR_DEFAULT_HUE);
    EXPECT_EQ(m_page->GetHueSlider().GetPos(), HUE_MIDDLE);
    EXPECT_EQ(Block().hueDegrees, 0.0);
    EXPECT_EQ(Settings().GetEnableSetColor(), 0);
    EXPECT_EQ(ColourCalls().back(), "remove");
}

TEST_F(ColorPageTest, WithoutTheModuleObjectClicksDoNothingAndTheHueOnlyMoves) {
    // Released before the page is made, so the page finds no module object. TearDown releases the
    // wrapper a second time, which Release() has to accept.
    CMyImageEffectsDll::Release();
    MakePage();
    Click(4);
    MoveHue(300);
    EXPECT_EQ(Settings().GetEnableSetColor(), 0);
    EXPECT_EQ(Settings().GetSetColorMode(), 0);
    // The slider itself shows 300, but nothing is stored while the module object is absent, so the
    // settings keep the middle position.
    EXPECT_EQ(Settings().GetSetColorHue(), HUE_MIDDLE);
    EXPECT_EQ(m_page->GetHueSlider().GetPos(), 300);
    EXPECT_TRUE(Panel().calls.empty());
    EXPECT_EQ(m_page->customDialogs, 0);
}

TEST_F(ColorPageTest, TurningTheLookOffFromOutsideEmptiesTheTemplateStage) {
    MakePage();
    MoveHue(200);
    Click(9);
    // Clicking template 9 put the hue back to the middle, so it is moved again to have both a
    // template and a turn active. Clearing the stage must drop the template and keep the turn: 220
    // - 180 = 40 degrees.
    MoveHue(220);
    ClearColorTemplateStage();
    EXPECT_EQ(Block().templateIndex, 0);
    EXPECT_EQ(Block().hueDegrees, 40.0);
}

TEST_F(ColorPageTest, RenderOfTheCustomDialog) {
    StoreCustomColorValues({130, 100, 80, 40, 0, 200});
    MakePage();
    m_page->customScript = [this](TestCustomDlg& d) {
        // The picture has to be taken inside the script, because the dialog exists only while its
        // modal loop runs.
        Render(d, "CustomColorDialog.png");
        Press(d, IDC_CUSTOM_CANCEL);
    };
    Click(COLOR_TEMPLATE_CUSTOM);
    EXPECT_EQ(m_page->customDialogs, 1);
}

}  // namespace
}  // namespace paneltest
