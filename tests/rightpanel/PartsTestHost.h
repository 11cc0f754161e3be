// The right panel's parts under test: a host that records what the parts ask of the panel and its neighbours
// and answers message boxes with a set answer, and a fixture that gives it a parent window with the panel's
// three skinned lists (1221, 1223, 1224) on a driven clock. Test thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/UserSettings.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/ListView.h"
#include "platform/mfc/DialogDefs.h"
#include "platform/sys/Clock.h"
#include "rightpanel/RightPanelHost.h"
#include "rightpanel/VideoSourceSelection.h"
#include "skin/SkinListCtrl.h"
#include "tests/ui/UiTestSupport.h"

namespace parts_test {

// One message box a part asked for. The strings are copies, so they can be compared after the
// caller's texts are gone.
struct Box {
    std::wstring text;
    std::wstring caption;
    UINT type;
};

// Does none of the panel's work: each call either hands back a field the test has set or records
// what was asked. A test sets the first group of fields, drives a part and then reads the second
// group.
class TestHost : public IRightPanelHost {
public:
    HWND GetPanelWnd() override { return panel; }
    // Uses find() so that asking for an unknown list gives null and does not add an empty entry to
    // the map.
    CSkinListCtrl* GetList(int id) override {
        auto it = lists.find(id);
        return it != lists.end() ? it->second : nullptr;
    }
    // Keeps the last state of each control. A control that no part has touched has no entry, which
    // differs from one that was disabled.
    void EnableControl(int id, bool enable) override { enabled[id] = enable; }
    int GetMode() override { return mode; }
    // Writes the same field GetMode() reads, so a part sees its own change at once.
    void SetMode(int value) override { mode = value; }
    void RefreshModeControls() override { ++refreshes; }
    // Opens no window and returns immediately, so the test thread does not block. Every box gets
    // the same answer until the test changes it.
    int ShowMessageBox(const CString& text, const CString& caption, UINT type) override {
        boxes.push_back({text.GetString(), caption.GetString(), type});
        return answer;
    }
    // A real source selection, once given, takes precedence; the plain number serves tests that
    // have none.
    int GetVideoSource() override { return sources != nullptr ? sources->GetVideoSource() : videoSource; }
    void InvalidatePanel() override { ++invalidations; }
    int GetShownPage() override { return shownPage; }
    // Only notes the request: shownPage keeps its value, so a test that needs the page gone must
    // change it itself.
    void HidePage(int page) override { hiddenPages.push_back(page); }
    void AddChildLayout(HWND child) override { layout.push_back(child); }
    // Removes every entry of this window; one that was not added changes nothing.
    void RemoveChildLayout(HWND child) override { std::erase(layout, child); }
    void ApplyLayouts() override {}
    void MarkSourceTab(int command) override { sourceTab = command; }
    void MovePictureSourceButton(int extra) override { pictureButtonExtra = extra; }
    // A fixed height, so positions worked out from it can be predicted.
    int GetMediaTypeListHeight() override { return 40; }
    void SetAdEffectDisabled(int disabled) override { adDisabled.push_back(disabled); }
    void RemoveAdEffect() override { ++adRemovals; }
    void MarkFeatureUsed(int index) override { marks.push_back(index); }
    bool IsAppClosing() override { return false; }
    void EnableRenderButtons() override { ++renderButtons; }
    bool IsScreenCaptureRunning() override { return screenCapture; }
    bool IsHostPipOn() override { return hostPip; }
    void NotifySourceKind(int sourceId) override { sourceKinds.push_back(sourceId); }
    void EnableRenderSourceButton() override { ++renderSourceButton; }
    void CloseRenderPopup() override { ++popupCloses; }
    void AddTextPreviewItem(int order) override { previewOrders.push_back(order); }
    void LoadLyricStyle() override { ++lyricStyleLoads; }
    void StopMedia() override { ++mediaStops; }
    void StopVideoFile() override { ++videoFileStops; }
    int GetLyricShowType() override { return lyricShowType; }
    int GetSongPlayerState() override { return playerState; }
    void EnableSpecialPageControls(int kind, bool enable) override { pageControls.push_back({kind, enable}); }
    void SetTextHiddenBox(bool checked) override { textHiddenBox.push_back(checked); }
    void ResetBeautyControls(int kind) override { beautyResets.push_back(kind); }
    void ApplyColorPreset(int preset) override { colorPresets.push_back(preset); }
    void OpenEffectPage(const EffectPageChoice& choice) override { openedPages.push_back(choice); }
    void EditMask(std::uint64_t id) override { editedMasks.push_back(id); }

    // Answers and state the parts read.
    HWND panel = nullptr;
    // Not owned: the fixture's m_lists keeps the controls alive.
    std::map<int, CSkinListCtrl*> lists;
    int mode = RIGHT_MODE_EFFECTS;
    int videoSource = 65385;
    // Not owned; whoever sets it must keep it alive for as long as the host may be asked for the
    // source.
    CVideoSourceSelection* sources = nullptr;
    int answer = IDOK;
    int shownPage = 0;
    bool screenCapture = false;
    bool hostPip = false;
    int lyricShowType = 0;
    int playerState = 0;

    // What the parts did.
    std::map<int, bool> enabled;
    int refreshes = 0;
    std::vector<Box> boxes;
    int invalidations = 0;
    std::vector<int> hiddenPages;
    // The windows in the layout now, not a history: a removed one disappears from here.
    std::vector<HWND> layout;
    int sourceTab = 0;
    // Starts at -1 to tell a button that was not moved from one moved by 0.
    int pictureButtonExtra = -1;
    std::vector<int> adDisabled;
    int adRemovals = 0;
    std::vector<int> marks;
    int renderButtons = 0;
    std::vector<int> sourceKinds;
    int renderSourceButton = 0;
    int popupCloses = 0;
    std::vector<int> previewOrders;
    int lyricStyleLoads = 0;
    int mediaStops = 0;
    int videoFileStops = 0;
    // Kind and new state in call order, so repeated switching of one kind can be followed.
    std::vector<std::pair<int, bool>> pageControls;
    std::vector<bool> textHiddenBox;
    std::vector<int> beautyResets;
    std::vector<int> colorPresets;
    std::vector<EffectPageChoice> openedPages;
    std::vector<std::uint64_t> editedMasks;
};

// A panel window with the three lists of the parts, on a driven clock.
class PartsTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        // The clock is switched before any window exists, and TearDown switches it back as its
        // last step, after all windows are gone.
        sys::Clock::SetDriven(1'700'000'000'000, 1000);
        // Must come before the lists are made: a window can be created only from a class that is
        // registered.
        ui::RegisterStandardControls();
        ASSERT_TRUE(m_panel.CreateEx(0, uitest::kClassName, L"panel", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200,
                                     600, nullptr, nullptr));
        for (int id : {IDC_SELECTED_EFFECTS, IDC_MEDIA_TYPES, IDC_PICTURE_TYPES}) {
            auto list = std::make_unique<CSkinListCtrl>();
            // The control id equals the key in the host's map, so a part reaches the same list
            // through either.
            ASSERT_TRUE(list->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL |
                                         LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER,
                                     RECT{0, 0, 170, 150}, &m_panel, UINT(id)));
            // Taken before the pointer is moved into m_lists; the move leaves the control at the
            // same address, so the entry stays valid.
            m_host.lists[id] = list.get();
            m_lists.push_back(std::move(list));
        }
        m_host.panel = m_panel.m_hWnd;
    }
    void TearDown() override {
        // The child windows go before their parent, as destroying the panel first would destroy
        // them along with it. The objects themselves live on until the fixture is destroyed.
        for (auto& list : m_lists) list->DestroyWindow();
        m_panel.DestroyWindow();
        // Drops the settings a case has changed, so the next one does not inherit them.
        UserSettings::Release();
        uitest::UiTest::TearDown();
        sys::Clock::SetReal();
    }
    // Only for the three ids created in SetUp; no other id has a list to refer to.
    CSkinListCtrl& List(int id) { return *m_host.lists[id]; }
    // The row texts of a list without their indent, top row first.
    std::vector<std::wstring> Rows(int id) {
        std::vector<std::wstring> rows;
        CSkinListCtrl& list = List(id);
        for (int i = 0; i < list.GetItemCount(); ++i) {
            std::wstring text = list.GetItemText(i, 0).GetString();
            // For a row of blanks only, find_first_not_of() gives npos and the whole text is
            // erased, so the row comes back as an empty string.
            text.erase(0, text.find_first_not_of(L' '));
            rows.push_back(text);
        }
        return rows;
    }
    // Leaves exactly the given row selected and focused. A negative row, such as -1, clears both
    // and selects nothing.
    void Select(int id, int row) {
        CSkinListCtrl& list = List(id);
        for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
        if (row >= 0) list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }

    // Declared before the lists so that it is destroyed after them, members being destroyed in
    // reverse order.
    CWnd m_panel;
    std::vector<std::unique_ptr<CSkinListCtrl>> m_lists;
    TestHost m_host;
};

}  // namespace parts_test
