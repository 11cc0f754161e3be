// The self-check dialog headless, with the local double of the service behind its repairs: what the checks
// show for each flag (and what they say cannot be repaired here), the decoder repair that starts by itself
// and runs to the finished bar, one font repair however often its button is pressed, the buttons the menu
// hides, a close that ends the dialog while a download runs, and every repair that cannot finish ending with
// its reason in its row. Rendered in its states for review.
#include <filesystem>
#include <functional>
#include <string>

#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowState.h"
#include "selfcheck/AutoCheckDlg.h"
#include "skin/SkinButton.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/FakeService.h"
#include "tests/common/ScriptedDialog.h"
#include "tests/selfcheck/SelfCheckTestSupport.h"
#include "tests/skin/SkinUiFixture.h"

using testing_support::FakeService;

namespace selfchecktest {
namespace {

// The dialog with a script run once it is up.
class ScriptedCheck : public testing_support::ScriptedDialog<CAutoCheckDlg> {
public:
    // The base class passes the script a ScriptedDialog reference. The downcast is valid because
    // that object is this ScriptedCheck, whose constructor supplied the lambda.
    explicit ScriptedCheck(std::function<void(ScriptedCheck&)> script)
        : ScriptedDialog([script](ScriptedDialog& dlg) { script(static_cast<ScriptedCheck&>(dlg)); }) {}
};

// Dispatches until the condition holds; fails the test when nothing arrives for a long while.
void PumpUntil(const std::function<bool()>& done) {
    // The condition is tested before the first wait, so one that already holds returns at once.
    // The 30000 ms limit applies to each wait, not to the whole loop: each arriving message starts
    // it afresh.
    while (!done()) {
        const DWORD woke = MsgWaitForMultipleObjects(0, nullptr, FALSE, 30000, QS_ALLINPUT);
        // With no handles to wait for, WAIT_OBJECT_0 means that a message has arrived, and a
        // timeout gives another value. A failed ASSERT leaves only this function, so the calling
        // script still runs on and can close its dialog.
        ASSERT_EQ(woke, WAIT_OBJECT_0) << "the dialog waited in vain";
        uitest::Pump();
    }
}

// Reads the control's own style bit, so the answer does not depend on whether the parent window is
// showing.
bool Visible(HWND dialog, int id) {
    return (::GetWindowLong(::GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

// An id without a button gives empty text, so a comparison with the expected caption fails instead
// of dereferencing null.
CString ButtonText(ScriptedCheck& dlg, int id) {
    CString text;
    if (CSkinButton* button = dlg.GetButton(id)) button->GetWindowText(text);
    return text;
}

void Render(ScriptedCheck& dlg, const std::string& name) {
    uitest::Pump();
    ::InvalidateRect(dlg.m_hWnd, nullptr, TRUE);
    // The first pump clears messages that could still change the dialog. This one lets the repaint
    // just asked for happen before the window is saved.
    uitest::Pump();
    const fs::path dir(testing_support::SkinRenderDir());
    fs::create_directories(dir);
    EXPECT_TRUE(ui::headless::SaveWindowPng(dlg.m_hWnd, (dir / name).string()));
}

// Bytes that do not compress, so that a pack holding them is as large as they are.
std::string Noise(std::size_t size, std::uint32_t seed = 2463534242u) {
    std::string s(size, '\0');
    // The xorshift state must not be zero, since zero would stay zero and yield a string of null
    // bytes. A fixed seed gives the same bytes on each run.
    std::uint32_t x = seed;
    for (char& c : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Only the low byte of each 32-bit state is kept.
        c = static_cast<char>(x);
    }
    return s;
}

// Test setup shared by the dialog tests. The settings object is a singleton that outlives a test,
// so SetUp and TearDown both put its flags back, while the folders, the service and the list of
// registered files are new for each test.
class AutoCheckDlgTest : public skintest::SkinUiTest {
protected:
    void SetUp() override {
        skintest::SkinUiTest::SetUp();
        ui::headless::SetScreenSize(1024, 768);
        // Downloaded packs and their resume records go below this folder, which is why the tests
        // look for them under data/ZAQOVI.
        setenv("XDG_DATA_HOME", (m_temp.path() / "data").c_str(), 1);
        m_bin = m_temp.path() / "bin";
        fs::create_directories(m_bin / "Log");
        SetFlags(1, 1, 1, 1);
        UserSettings::Instance()->SetAUTOCHECK(0);
    }
    void TearDown() override {
        SetFlags(1, 1, 1, 1);
        UserSettings::Instance()->SetAUTOCHECK(0);
        skintest::SkinUiTest::TearDown();
    }
    // A flag of 1 makes the check report the component as installed, and 0 reports it missing. A
    // missing decoder also starts its own repair, so tests of other rows pass 1 for it.
    static void SetFlags(int decoder, int flash, int mediaPlayer, int font) {
        UserSettings* s = UserSettings::Instance();
        s->SetDowmCodecDlgShow(decoder);
        s->SetFlashFlugShow(flash);
        s->SetMediaPlayerShow(mediaPlayer);
        s->SetXFontShow(font);
    }
    // Points the dialog's run at the temporary folders and the double.
    void Prepare(ScriptedCheck& dlg) {
        // Call this before DoModal, since a decoder repair can start without any button press. A
        // test that wants other values must set them after this call, or they are overwritten.
        dlg.Run().programFolder = CString(m_bin.string());
        dlg.Run().packFolder = GetPackFolder();
        dlg.Run().configBase = CString(m_service.Url("/config/"));
        // Stands in for registering a codec: it notes the path and reports success, so the tests
        // can check which files were passed and in what order.
        dlg.Run().registrar = [this](const CString& file) {
            m_registered.push_back(file.ToUtf8());
            return true;
        };
    }
    // A decoder pack listing two codecs, served with its configuration; returns the pack's bytes.
    std::string ServeDecoderPack(FakeService::Reply (*reply)(std::string),
                                 std::shared_ptr<FakeService::Gate> configGate = nullptr) {
        const fs::path pack = m_temp.path() / "made.7z";
        // The two codecs use different seeds, so the archive cannot store the second as a repeat
        // of the first. The pack thus stays a little above 24000 bytes, a size the halfway point
        // of the download test depends on.
        EXPECT_TRUE(Write7z(pack, {{"Codec/CodecReg.ini",
                                    "[Codec]\r\nNum=2\r\nSourcePath=Codec\r\nSource1=a.ax\r\n"
                                    "Source2=b.ax\r\n"},
                                   {"Codec/a.ax", Noise(12000)},
                                   {"Codec/b.ax", Noise(12000, 88172645u)}}));
        // Size and checksum are taken from the finished archive, so the configuration describes
        // exactly the bytes that are served.
        const std::string bytes = testing_support::ReadFileBytes(pack);
        FakeService::Reply config = FakeService::Reply::Ok(
            "[Main]\r\nVer=6.2\r\nUpdateURL=" + m_service.Url("/pack.7z") +
            "\r\nFileSize=" + std::to_string(bytes.size()) + "\r\nMD5=" + Md5Of(pack) + "\r\n");
        // A held configuration lets a test look at the dialog after the repair has started but
        // before any of the pack can arrive.
        if (configGate) config.HoldUntil(configGate);
        m_service.On("/config/DowmCodecActive6.2.ini", config);
        // The caller's function chooses the answer, so the same valid configuration can lead to a
        // good pack or to a refusal. It is a plain function pointer, so only lambdas without
        // captures fit.
        m_service.On("/pack.7z", reply(bytes));
        return bytes;
    }

    testing_support::TempDir m_temp;
    fs::path m_bin;
    FakeService m_service;
    std::vector<std::string> m_registered;
};

TEST_F(AutoCheckDlgTest, WithEverythingPresentOnlyTheChecksRun) {
    ScriptedCheck dlg([](ScriptedCheck& d) {
        PumpUntil([&] { return d.Status(IDC_CHECK_OVERALL).GetText() == L"QOVI体检已完成"; });
        const std::pair<int, const wchar_t*> texts[] = {{IDC_CHECK_DECODER, L"检测到解码器已安装"},
                                                        {IDC_CHECK_FLASH, L"检测到Flash插件已安装"},
                                                        {IDC_CHECK_MEDIA_PLAYER, L"检测到MediaPlayer已安装"},
                                                        {IDC_CHECK_FONT, L"检测到华文楷体字体已安装"}};
        for (const auto& [id, text] : texts) {
            EXPECT_EQ(d.Status(id).GetText(), text) << id;
            EXPECT_EQ(d.Status(id).GetTextColor(), RGB(80, 80, 80)) << id;
        }
        EXPECT_EQ(d.Status(IDC_CHECK_OVERALL).GetTextColor(), RGB(44, 106, 157));
        for (int id : {ID_CHECK_DECODER_REPAIR, ID_CHECK_FONT_REPAIR, ID_CHECK_MEDIA_PLAYER_HELP})
            EXPECT_EQ(ButtonText(d, id), L"已安装") << id;
        EXPECT_FALSE(Visible(d.m_hWnd, IDC_CHECK_FLASH_LINK));
        // The decoder's button carries the installed caption checked above even though it is
        // hidden.
        EXPECT_FALSE(d.IsButtonVisible(ID_CHECK_DECODER_REPAIR));
        EXPECT_TRUE(d.IsButtonVisible(ID_CHECK_RUN_NOW)) << "at start the program can be run at once";
        EXPECT_EQ(ButtonText(d, ID_CHECK_RUN_NOW), L"立即运行");
        EXPECT_EQ(d.RepairThreadsStarted(), 0);
        CRect window;
        d.GetWindowRect(&window);
        // A window of 520 by 300 centred on the 1024 by 768 screen set in SetUp: left 252, top
        // 234, right 772, bottom 534.
        EXPECT_EQ(window, CRect((1024 - 520) / 2, (768 - 300) / 2, (1024 + 520) / 2, (768 + 300) / 2));
        EXPECT_NE(::GetWindowLong(d.m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
        Render(d, "SelfCheckAllInstalled430.png");
        d.SendMessage(WM_CLOSE);
    });
    Prepare(dlg);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The checks go by the local flags alone, so with nothing missing the service is never asked.
    EXPECT_EQ(m_service.RequestCount(), 0u);
}

// The font is missing and can be repaired; no Flash plug-in can be had on this system and the media player
// is the program's own decoders, so those rows say plainly that nothing here repairs them, and offer no
// link to a download page or another system's installation steps.
TEST_F(AutoCheckDlgTest, MissingComponentsShowWhatCanAndCannotBeRepairedHere) {
    // The decoder stays present, so no repair starts by itself and the thread count below can be
    // 0.
    SetFlags(1, 0, 0, 0);
    ScriptedCheck dlg([](ScriptedCheck& d) {
        PumpUntil([&] { return d.Status(IDC_CHECK_OVERALL).GetText() == L"QOVI体检已完成"; });
        // Red marks the font and the media player as problems. The Flash row keeps the grey of an
        // installed component, although its flag is 0 too.
        const struct {
            int id;
            CString text;
            COLORREF ink;
        } rows[] = {
            {IDC_CHECK_FONT, LoadResString(1031), RGB(255, 0, 0)},
            {IDC_CHECK_FLASH, L"本系统没有Flash插件，也无法在此安装", RGB(80, 80, 80)},
            {IDC_CHECK_MEDIA_PLAYER, L"程序自带的解码组件不完整，请重新安装本程序", RGB(255, 0, 0)},
        };
        for (const auto& row : rows) {
            EXPECT_EQ(d.Status(row.id).GetText(), row.text) << row.id;
            EXPECT_EQ(d.Status(row.id).GetTextColor(), row.ink) << row.id;
        }
        EXPECT_FALSE(Visible(d.m_hWnd, IDC_CHECK_FLASH_LINK)) << "no page to fetch a plug-in from";
        EXPECT_FALSE(d.IsButtonVisible(ID_CHECK_MEDIA_PLAYER_HELP));
        EXPECT_EQ(ButtonText(d, ID_CHECK_FONT_REPAIR), L"修复");
        EXPECT_TRUE(d.IsButtonVisible(ID_CHECK_FONT_REPAIR));
        EXPECT_EQ(d.RepairThreadsStarted(), 0) << "only the decoder repairs itself";
        Render(d, "SelfCheckMissing430.png");
        // Running the program ends the dialog with IDOK, while closing it gives IDCANCEL, so the
        // result tells the caller which was chosen.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CHECK_RUN_NOW, BN_CLICKED), 0);
    });
    Prepare(dlg);
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(AutoCheckDlgTest, AMissingDecoderRepairsItselfToTheFinishedBar) {
    SetFlags(0, 1, 1, 1);
    // Two gates stop the repair at two points: configGate before the download has begun, and this
    // one partway through the pack.
    auto gate = m_service.MakeGate();
    auto configGate = m_service.MakeGate();
    const std::string pack =
        ServeDecoderPack([](std::string bytes) { return FakeService::Reply::Ok(bytes); }, configGate);
    // Serves the same pack again, now held at the last multiple of 10240 below its half. For a
    // pack of 24300 bytes, half is 12150, which rounds down to 10240, or 42 percent. That is why
    // the bar is expected between 40 and 50.
    m_service.On("/pack.7z", FakeService::Reply::Ok(pack).HoldAfter(pack.size() / 2 / 10240 * 10240, gate));
    ScriptedCheck dlg([&](ScriptedCheck& d) {
        // No button is pressed before this wait: the flag of 0 alone must start the repair.
        PumpUntil([&] { return d.DecoderRepairStarted(); });
        EXPECT_FALSE(d.IsButtonVisible(ID_CHECK_DECODER_REPAIR))
            << "the decoder is never repaired from a button";
        EXPECT_FALSE(Visible(d.m_hWnd, IDC_CHECK_DECODER)) << "the bar takes the status text's place";
        EXPECT_EQ(d.BarWidth(PACK_DECODER), 0);
        Render(d, "SelfCheckDownload0.png");
        configGate->Open();

        PumpUntil([&] { return d.BarPercent(PACK_DECODER) > 0; });
        EXPECT_GE(d.BarPercent(PACK_DECODER), 40);
        EXPECT_LE(d.BarPercent(PACK_DECODER), 50);
        EXPECT_NE(d.BarCaption(PACK_DECODER).Find(L"解码器下载进度 ："), -1);
        Render(d, "SelfCheckDownload50.png");
        gate->Open();

        PumpUntil([&] { return d.DecoderInstalled(); });
        EXPECT_TRUE(d.BarFinished(PACK_DECODER));
        EXPECT_EQ(d.Status(IDC_CHECK_DECODER).GetText(), L"解码器已安装");
        // The flag was 0 at the start, so the repair itself has recorded the decoder as installed,
        // and the next check will find it.
        EXPECT_EQ(UserSettings::Instance()->GetDowmCodecDlgShow(), 1);
        Render(d, "SelfCheckFinished430.png");
        d.SendMessage(WM_CLOSE);
    });
    Prepare(dlg);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The files are registered from the program folder, in the order of Source1 and Source2 in
    // CodecReg.ini.
    EXPECT_EQ(m_registered,
              (std::vector<std::string>{(m_bin / "Codec/a.ax").string(), (m_bin / "Codec/b.ax").string()}));
    // The resume record only serves an unfinished download, so none may remain after a complete
    // one.
    EXPECT_FALSE(fs::exists(m_temp.path() / "data/ZAQOVI/VideoDecoder62.7z.cfg"));
}

TEST_F(AutoCheckDlgTest, TheFontButtonStartsOneRepairAndClosingStopsItsDownload) {
    SetFlags(1, 1, 1, 0);
    auto gate = m_service.MakeGate();
    const std::string font = Noise(40000);
    // The font's entry is read from the MainXFont section. Its checksum matches no pack, which
    // does not matter here because the dialog closes before the download is complete.
    m_service.On("/config/DowmCodecActive6.2.ini",
                 FakeService::Reply::Ok("[Main]\r\nFileSize=1\r\n[MainXFont]\r\nVer=1\r\nUpdateURL=" +
                                        m_service.Url("/font.7z") + "\r\nFileSize=40000\r\nMD5=x\r\n"));
    // Holding at 20480 of 40000 bytes is 51.2 percent, which the bar shows as the 51 awaited
    // below.
    m_service.On("/font.7z", FakeService::Reply::Ok(font).HoldAfter(20480, gate));
    ScriptedCheck dlg([&](ScriptedCheck& d) {
        PumpUntil([&] { return d.Status(IDC_CHECK_OVERALL).GetText() == L"QOVI体检已完成"; });
        d.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CHECK_FONT_REPAIR, BN_CLICKED), 0);
        // SendMessage returns only after the handler has run, so this second press surely meets a
        // repair already under way.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CHECK_FONT_REPAIR, BN_CLICKED), 0);
        EXPECT_EQ(d.RepairThreadsStarted(), 1) << "a second press starts nothing";
        EXPECT_EQ(ButtonText(d, ID_CHECK_FONT_REPAIR), L"修复中");
        PumpUntil([&] { return d.BarPercent(PACK_FONT) == 51; });
        EXPECT_NE(d.BarCaption(PACK_FONT).Find(L"字体下载进度 ："), -1);
        // Closed while the download waits for the rest of the pack.
        d.SendMessage(WM_CLOSE);
    });
    Prepare(dlg);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The record is ten bytes: five digits for the 20480 bytes received, then five zero bytes. The
    // explicit length is needed because a string built from the literal alone would end at the
    // first zero.
    EXPECT_EQ(testing_support::ReadFileBytes(m_temp.path() / "data/ZAQOVI/XFont.7z.cfg"),
              std::string("20480\0\0\0\0\0", 10))
        << "the next repair resumes";
    // Opened only after DoModal has returned, which shows that closing did not wait for the rest
    // of the pack.
    gate->Open();
}

TEST_F(AutoCheckDlgTest, FromTheMenuTheRunButtonAndAPromptAlreadyOffAreHidden) {
    // The run button depends only on where the dialog was opened from. The box is hidden only when
    // it was opened from the menu and the setting is already 1; either condition alone leaves it
    // showing.
    struct Case {
        bool fromMenu;
        int autoCheck;
        bool boxShown;
        bool runShown;
    };
    for (const Case c :
         {Case{true, 1, false, false}, Case{true, 0, true, false}, Case{false, 1, true, true}}) {
        UserSettings::Instance()->SetAUTOCHECK(c.autoCheck);
        ScriptedCheck dlg([&](ScriptedCheck& d) {
            EXPECT_EQ(Visible(d.m_hWnd, IDC_CHECK_NO_PROMPT), c.boxShown) << c.fromMenu << c.autoCheck;
            // Comparing with FALSE turns the BOOL into a bool, so any nonzero value counts as
            // shown.
            EXPECT_EQ(d.IsButtonVisible(ID_CHECK_RUN_NOW) != FALSE, c.runShown) << c.fromMenu << c.autoCheck;
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_CHECK_NO_PROMPT),
                      c.autoCheck != 0 ? BST_CHECKED : BST_UNCHECKED);
            // The box writes the setting both ways.
            d.CheckDlgButton(IDC_CHECK_NO_PROMPT, c.autoCheck != 0 ? BST_UNCHECKED : BST_CHECKED);
            // CheckDlgButton changes the mark without telling the dialog, so the click has to be
            // sent for the handler to store the setting.
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHECK_NO_PROMPT, BN_CLICKED), 0);
            EXPECT_EQ(UserSettings::Instance()->GetAUTOCHECK(), c.autoCheck != 0 ? 0 : 1);
            d.SendMessage(WM_CLOSE);
        });
        // Set before DoModal, because the script checks the hidden controls as soon as the dialog
        // is up.
        dlg.SetOpenedFromMenu(c.fromMenu);
        Prepare(dlg);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}

// A repair that cannot finish ends in its row with the reason in red, and the dialog stays open: without a
// service it fails at once, and a step that fails, or ends without passing the repair on, ends it too. The
// font's button offers the repair again.
TEST_F(AutoCheckDlgTest, EveryRepairEndsWithItsResultInItsRow) {
    // What the service offers in a case. The order follows the repair: no service at all, a
    // configuration without the needed section, a pack answered with 404, and a good pack whose
    // codecs fail to register.
    enum Serve { kNoService, kConfigWithoutMain, kPackRefused, kCodecsRefused };
    const struct {
        const char* name;
        int kind;
        Serve serve;
        const wchar_t* text;
    } cases[] = {
        {"decoder, no service", PACK_DECODER, kNoService, L"修复失败：尚未配置在线服务，无法下载修复包"},
        {"font, no service", PACK_FONT, kNoService, L"修复失败：尚未配置在线服务，无法下载修复包"},
        {"no pack entry", PACK_DECODER, kConfigWithoutMain, L"修复失败：修复包未能下载或安装"},
        {"pack refused", PACK_DECODER, kPackRefused, L"修复失败：服务器拒绝了修复包的下载"},
        {"codecs not registered", PACK_DECODER, kCodecsRefused, L"修复失败：解码器注册未成功"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears packs and resume records left by the case before, so each repair starts from
        // nothing.
        fs::remove_all(m_temp.path() / "data");
        // The service is shared by all cases and its count keeps growing, so the cases without a
        // service compare with this starting value instead of 0.
        const std::size_t asked = m_service.RequestCount();
        if (c.serve == kConfigWithoutMain) {
            m_service.On("/config/DowmCodecActive6.2.ini",
                         FakeService::Reply::Ok("[Other]\r\nFileSize=5\r\n"));
        } else if (c.serve == kPackRefused) {
            ServeDecoderPack([](std::string) { return FakeService::Reply::Status(404); });
        } else if (c.serve == kCodecsRefused) {
            ServeDecoderPack([](std::string bytes) { return FakeService::Reply::Ok(bytes); });
        }
        const bool font = c.kind == PACK_FONT;
        // Only the component under repair is missing: a font case sets 1, 1, 1, 0 and a decoder
        // case 0, 1, 1, 1.
        SetFlags(font ? 1 : 0, 1, 1, font ? 0 : 1);
        const int status = font ? IDC_CHECK_FONT : IDC_CHECK_DECODER;
        ScriptedCheck dlg([&](ScriptedCheck& d) {
            PumpUntil([&] { return d.Status(IDC_CHECK_OVERALL).GetText() == L"QOVI体检已完成"; });
            if (font) d.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CHECK_FONT_REPAIR, BN_CLICKED), 0);
            // Also stops when the decoder gets installed, so a repair that wrongly succeeds fails
            // on the next line instead of waiting for the timeout.
            PumpUntil([&] { return d.RepairFailed(c.kind) || d.DecoderInstalled(); });
            EXPECT_TRUE(d.RepairFailed(c.kind));
            EXPECT_TRUE(Visible(d.m_hWnd, status)) << "the row shows its text again in place of the bar";
            EXPECT_EQ(d.Status(status).GetText(), c.text);
            EXPECT_EQ(d.Status(status).GetTextColor(), RGB(255, 0, 0));
            if (font) {
                EXPECT_EQ(ButtonText(d, ID_CHECK_FONT_REPAIR), L"修复");
                // The started mark must be cleared after a failure, since a press during a started
                // repair does nothing and the button could not try again.
                EXPECT_FALSE(d.FontRepairStarted());
            }
            if (c.serve == kNoService) {
                EXPECT_EQ(d.RepairThreadsStarted(), 0) << "nothing is asked of a service that is not there";
                Render(d, font ? "SelfCheckFontRepairFailed.png" : "SelfCheckRepairFailed.png");
            }
            d.SendMessage(WM_CLOSE);
        });
        Prepare(dlg);
        // These changes come after Prepare, which would otherwise set the address and the
        // registrar back. An empty address is how the dialog knows that there is no service.
        if (c.serve == kNoService) dlg.Run().configBase.Empty();
        if (c.serve == kCodecsRefused) dlg.Run().registrar = [](const CString&) { return false; };
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << "the dialog stays until the user closes it";
        // A failed repair leaves the flag at 0, so the next check still reports the component as
        // missing.
        EXPECT_EQ(UserSettings::Instance()->GetDowmCodecDlgShow(), font ? 1 : 0);
        EXPECT_EQ(UserSettings::Instance()->GetXFontShow(), font ? 0 : 1);
        if (c.serve == kNoService) {
            EXPECT_EQ(m_service.RequestCount(), asked);
        }
        if (c.serve == kPackRefused) {
            // The body of a refused answer must not be left behind as if it were the pack.
            EXPECT_FALSE(fs::exists(m_temp.path() / "data/ZAQOVI/VideoDecoder62.7z"));
        }
    }
}

}  // namespace
}  // namespace selfchecktest
