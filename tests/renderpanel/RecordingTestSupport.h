// Support for the recording, prompt, photo and notice tests: the render panel headless in a plain parent on
// top of the skinned-dialog fixture (program folder copy with the default skin and writer module, driven
// clock, dialog templates, font), a spy for the panel's neighbours that answers message boxes and records
// what the panel asked, the sound module's base part and a soft-mix output double that delivers a stereo sine
// from its own thread. Test thread, except the double's delivery thread.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "interfaces/IPartSoftMixOutput.h"
#include "interfaces/ISoftMixOutputListener.h"
#include "interfaces/SoundParts.h"
#include "platform/image/ImageEncoder.h"
#include "renderpanel/PreviewNeighbours.h"
#include "renderpanel/RecordingNeighbours.h"
#include "renderpanel/RenderDlg.h"
#include "skin/SkinButton.h"
#include "tests/common/NullPreviewHost.h"
#include "tests/common/NullRenderPanelHosts.h"
#include "tests/common/NullRenderRoles.h"
#include "tests/common/NullSoundParts.h"
#include "tests/skin/SkinUiFixture.h"
#include "video/FrameOutput.h"
#include "video/MyVideoWriterDll.h"
#include "video/Recording.h"
#include "video/SourceAgentCenter.h"

namespace recordingtest {

namespace fs = std::filesystem;

// The frame loop's tick period, at which the tests run the frame output's ticks themselves.
constexpr unsigned kFrameTickMs = 42;

// The panel's neighbours as the tests see them: message boxes answered from a queue (IDOK when empty); the
// panel's own recording state, clock and photo dialog answered by the panel, as the program's neighbours do.
struct SpyNeighbours : testing_support::NullRenderRoles,
                       testing_support::NullPreviewHost,
                       testing_support::NullRightMenuHost,
                       IRecordingNeighbours {
    // The panel's roles and the preview's host (IPreviewHost)
    HWND GetMainWnd() override { return mainWnd; }
    bool IsRecording() override { return CRenderDlg::Exists() && CRenderDlg::Instance()->IsRecording(); }
    void StopRecording() override {
        if (CRenderDlg::Exists()) CRenderDlg::Instance()->StopRecording();
    }
    int GetRecordSeconds() override {
        return CRenderDlg::Exists() ? CRenderDlg::Instance()->GetElapsedSeconds() : 0;
    }
    void ShowPhotoDialog(const VideoFrameRef& frame) override {
        if (CRenderDlg::Exists()) CRenderDlg::Instance()->ShowPhotoDialog(frame);
    }
    bool RightPanelExists() override { return rightPanel; }
    CString GetSongName() override { return songName; }
    bool RightMenuExists() override { return rightMenu; }
    bool IsRightMenuShown() override { return rightMenuShown; }
    void ShowRightMenu(bool show) override { rightMenuShown = show; }
    void OpenBeautyPage() override { ++beautyPages; }
    void RemoveAdEffect() override { ++adRemoved; }
    void MarkFeatureUsed(int feature) override { features.push_back(feature); }
    bool IsScreenCaptureRecording() override { return capturing; }
    CString GetDownloadDecoderUrl() override { return L"https://decoder.example/"; }
    void OpenInBrowser(const CString& url) override { opened.push_back(url); }
    int ShowMessageBox(const CString& text, const CString& caption, UINT type) override {
        boxes.push_back(text);
        captions.push_back(caption);
        types.push_back(type);
        const int answer = answers.empty() ? IDOK : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return answer;
    }
    // IRecordingNeighbours
    // The right-hand panel answers the recordings tab with the prompt message, as the main window's does.
    void PressSourceTab(HWND panel) override {
        ++sourceTabPresses;
        if (panel != nullptr) (void)::PostMessage(panel, WM_USER_SHOW_RECORD_PROMPT, 0, 0);
    }
    void RequestPhoto() override {
        ++photoRequests;
        if (photoToFrameOutput) CFrameOutput::Instance()->RequestPhoto();
    }
    bool IsMixerPageShown() override { return mixerShown; }
    void CloseSettingsWindow() override {
        ++settingsClosed;
        mixerShown = false;
    }
    bool IsLoggedIn() override { return loggedIn; }
    void SetPendingUpload(const CString& path) override { pendingUpload = path; }
    void ClickLoginLabel() override { ++loginClicks; }
    void UploadRecording(const CString& path) override { uploads.push_back(path); }
    HWND GetMediaPlayerPanel() override { return mediaPanel; }
    HWND GetSlideShowPanel() override { return slideShowPanel; }
    HWND GetPictureList() override { return pictureList; }

    HWND mainWnd = nullptr;
    bool rightPanel = true;
    CString songName;
    int adRemoved = 0;
    std::vector<int> features;
    bool capturing = false;
    std::vector<CString> boxes, captions, opened;
    std::vector<UINT> types;
    std::vector<int> answers;
    int sourceTabPresses = 0;
    int photoRequests = 0;
    bool rightMenu = false;
    bool rightMenuShown = false;
    int beautyPages = 0;
    // The request goes on to the frame output, as the main window sends it.
    bool photoToFrameOutput = false;
    bool mixerShown = false;
    int settingsClosed = 0;
    bool loggedIn = false;
    CString pendingUpload;
    int loginClicks = 0;
    std::vector<CString> uploads;
    HWND mediaPanel = nullptr;
    HWND slideShowPanel = nullptr;
    HWND pictureList = nullptr;
};

class FakeBase final : public testing_support::NullPartBase {};

// The soft-mix output: on StartOutput a thread of its own delivers `blocks` blocks of a stereo 16-bit sine
// (without end for a negative count) and then sets `delivered`. StopOutput returns only once no call to the
// listener runs or will run.
class SineSoftMixOutput final : public IPartSoftMixOutput {
public:
    SineSoftMixOutput(int rate, double frequency, int blocks, int blockFrames)
        : m_rate(rate), m_frequency(frequency), m_blocks(blocks), m_blockFrames(blockFrames) {}
    ~SineSoftMixOutput() { Join(); }

    bool GetFormat(int* rate, int* channels, int* bits, int* blockBytes, int* infoBytes) override {
        if (rate) *rate = m_rate;
        if (channels) *channels = 2;
        if (bits) *bits = 16;
        if (blockBytes) *blockBytes = m_blockFrames * 4;
        if (infoBytes) *infoBytes = 16;
        return true;
    }
    void StartOutput(ISoftMixOutputListener* listener) override {
        ++starts;
        Join();
        {
            std::lock_guard lock(m_lock);
            m_listener = listener;
        }
        m_thread = std::thread([this] { Deliver(); });
    }
    void StopOutput() override {
        ++stops;
        {
            std::lock_guard lock(m_lock);
            m_listener = nullptr;
        }
        Join();
    }
    void SetWriteListener(IWriteSoftMixDataListener*) override {}
    void RemoveWriteListener() override {}

    // Waits (real time, bounded) until count blocks went out.
    bool WaitSent(int count) {
        for (int i = 0; i < 1000000 && blocksSent.load() < count; ++i) std::this_thread::yield();
        return blocksSent.load() >= count;
    }
    // Waits (real time, bounded) until every block went out.
    bool WaitDelivered() {
        for (int i = 0; i < 10000 && !delivered.load(); ++i) std::this_thread::yield();
        Join();
        return delivered.load();
    }

    std::atomic<int> starts{0};
    std::atomic<int> stops{0};
    std::atomic<bool> delivered{false};
    std::atomic<int> blocksSent{0};

private:
    void Join() {
        if (m_thread.joinable()) m_thread.join();
    }
    void Deliver() {
        std::vector<std::int16_t> block(std::size_t(m_blockFrames) * 2);
        std::int64_t frame = 0;
        for (int b = 0; m_blocks < 0 || b < m_blocks; ++b) {
            for (int i = 0; i < m_blockFrames; ++i, ++frame) {
                const double t = double(frame) / m_rate;
                const auto sample =
                    static_cast<std::int16_t>(12000.0 * std::sin(2.0 * M_PI * m_frequency * t));
                block[std::size_t(i) * 2] = sample;
                block[std::size_t(i) * 2 + 1] = sample;
            }
            std::lock_guard lock(m_lock);
            if (m_listener == nullptr) return;
            m_listener->OnSoftMixOutput(b, SOFTMIX_FLAG_SONG, reinterpret_cast<const BYTE*>(block.data()),
                                        m_blockFrames * 4);
            ++blocksSent;
        }
        delivered.store(true);
    }

    int m_rate;
    double m_frequency;
    int m_blocks;
    int m_blockFrames;
    std::mutex m_lock;
    ISoftMixOutputListener* m_listener = nullptr;
    std::thread m_thread;
};

// A skin for the buttons the recording uses: each a 24 x 20 strip of five looks for each of two states.
inline void WriteRecordButtonSkin(const fs::path& skinFolder) {
    const fs::path folder = skinFolder / "RenderDlgRes";
    fs::create_directories(folder);
    std::string ini;
    std::vector<std::uint32_t> pixels(24 * 5 * 20 * 3, 0xFF3060A0u);
    const image::ImageView view =
        image::ImageView::Bgra(reinterpret_cast<const std::uint8_t*>(pixels.data()), 24 * 5, 20 * 3);
    int x = 2;
    for (const char* key : {"BT_GRABFRAME", "BT_RECORD", "BT_VSCAP", "BT_VSCAPFAST", "BT_PLAY"}) {
        const std::string picture = std::string(key) + ".bmp";
        ASSERT_TRUE(image::SaveBmp((folder / picture).string(), view, 24).ok());
        ini += std::string("[") + key + "]\nResource=" + picture + "\nStatCnt=3\nx=" + std::to_string(x) +
               "\ny=376\nWidth=24\nHeight=20\nHasText=0\nHasLanguage=0\n\n";
        x += 26;
    }
    testing_support::WriteFileBytes(folder / "RenderDlgSkin.ini", ini);
}

// The panel in a plain parent, with the spy installed and no frame clock (the tests tick the frame output
// themselves). The recordings go to a folder of the test.
class RecordingFixture : public skintest::SkinUiTest {
protected:
    void SetUp() override {
        skintest::SkinUiTest::SetUp();
        WriteRecordButtonSkin(m_app.root() / "SkinFile");
        m_output = m_app.root() / "Recordings";
        fs::create_directories(m_output);
        UserSettings::Instance()->SetOutPutPath(CString(m_output.string().c_str()));
        m_main = CreateWindowEx(0, uitest::kClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                nullptr, nullptr, nullptr);
        m_spy.mainWnd = m_main;
        RecordingNeighbours::Install(&m_spy);
        PreviewNeighbours::Install(&m_spy);
        m_panelHosts.rightMenu = &m_spy;
        // The spy takes the panel's roles unless a test pointed them at its own before.
        if (m_panelHosts.roles == &m_panelHosts.nullRoles) m_panelHosts.roles = &m_spy;
        m_panelHosts.preview = &m_spy;
        m_panel = CreateRenderPanel(CWnd::FromHandle(m_main), RECT{0, 0, 480, 420}, m_recording,
                                    m_panelHosts.Hosts());
        ASSERT_NE(m_panel, nullptr);
        ASSERT_NE(m_panel->GetButton(ID_BT_RECORD), nullptr) << "the record button's skin was read";
    }
    void TearDown() override {
        if (CRenderDlg::Exists()) {
            CRenderDlg::Instance()->DestroyWindow();
            CRenderDlg::Release();
        }
        CMyVideoWriterDll::Release();
        partSoftMixOutput.store(nullptr);
        partBase.store(nullptr);
        DestroyWindow(m_main);
        RecordingNeighbours::Install(nullptr);
        PreviewNeighbours::Install(nullptr);
        CFrameOutput::Release();
        CSourceAgentCenter::Release();
        skintest::SkinUiTest::TearDown();
    }

    // The record button pressed as the user does: its state flips, then its command runs.
    void PressRecord() {
        CSkinButton* button = m_panel->GetButton(ID_BT_RECORD);
        m_panel->SetButtonState(ID_BT_RECORD, m_panel->GetButtonState(ID_BT_RECORD) == 0 ? 1 : 0);
        (void)button;
        m_panel->SendMessage(WM_COMMAND, MAKEWPARAM(ID_BT_RECORD, BN_CLICKED), 0);
    }
    int RecordState() { return m_panel->GetButtonState(ID_BT_RECORD); }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) CFrameOutput::Instance()->Tick();
    }
    // The names of the files in the output folder.
    std::vector<std::string> OutputFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_output)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The recording name the next start gets at the driven clock's present time.
    static std::string ExpectedRecordName() {
        SYSTEMTIME now;
        GetSystemTime(&now);
        const std::uint32_t n = now.wMinute * 16777216u + now.wSecond * 65536u + now.wMilliseconds;
        return "Vexa_" + std::to_string(static_cast<long>(n)) + ".wmv";
    }

    SpyNeighbours m_spy;
    fs::path m_output;
    HWND m_main = nullptr;
    // The frame loop's recording, which the panel's record button runs.
    CRecording m_recording;
    // The parts around the panel, absent.
    testing_support::NullRenderPanelHosts m_panelHosts;
    CRenderDlg* m_panel = nullptr;
};

}  // namespace recordingtest
