// CSoftWaveMixTestDlg: the sound test (template 373). A spoken prompt, a ring, an accompaniment the user
// sings to while the mix is recorded, the recording played back and a closing prompt; the right-hand panel
// drives the steps, this dialog starts the test, shows the microphone level while the recording step runs and
// the test song's lyric in its CDrawTestSongStatic, and stops everything when it closes. One instance
// (Instance, Release, Exists), run modally. UI thread; OnMicValue alone runs on the sound module's delivery
// thread.
#pragma once

#include <atomic>

#include "audioui/DrawTestSongStatic.h"
#include "core/Singleton.h"
#include "interfaces/IMicValueListener.h"
#include "skin/BitmapStatic.h"
#include "skin/BmpBkDlg.h"
#include "skin/PictureEx.h"

constexpr UINT IDD_SOFT_WAVE_MIX_TEST = 373;
constexpr int IDC_TEST_SONG_LYRIC = 1518;
constexpr int IDC_TEST_MIC_PICTURE = 1377;
constexpr int IDC_TEST_MIC_LEVEL = 1384;
constexpr int IDC_TEST_GUIDE = 1519;
constexpr int IDC_TEST_MIC_WARNING = 1393;
constexpr int IDC_TEST_PLAY = 65377;
constexpr int IDC_TEST_PLAY_COMMAND = 1366;
constexpr int IDR_TEST_GUIDE_GIF = 380;

// To the dialog from its listener: wParam the level.
constexpr UINT WM_USER_TEST_MIC_LEVEL = WM_USER + 33;
constexpr UINT_PTR kTestLyricTimer = 1;
constexpr UINT kTestLyricTimerMs = 25;

class CSoftWaveMixTestDlg : public CBmpBkDlg,
                            public IMicValueListener,
                            public Singleton<CSoftWaveMixTestDlg> {
    friend class Singleton<CSoftWaveMixTestDlg>;

public:
    ~CSoftWaveMixTestDlg() override;

    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;

    void StartTest();
    void SetDrawing(bool on);
    void SetPlayButton(int state);
    CDrawTestSongStatic* GetGraph() { return &m_graph; }
    // Sound module thread: posts levels 0 to 100 to the dialog, drops the rest.
    void OnMicValue(int level) override;

    void StartMicMonitor();
    void StopMicMonitor();

    int GetSilenceCount() const { return m_silenceCount; }
    bool HasSeenLevel() const { return m_levelSeen != 0; }
    CPictureEx& GetGuide() { return m_guide; }

    // The rule of the lyric timer: a first line later than 4 s shows 4 s ahead of its start, an earlier one
    // at its start; t is the song position plus the timer's lead.
    static bool IsLyricDue(double firstLineStart, double t);

protected:
    CSoftWaveMixTestDlg();
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnTimer(UINT_PTR id) override;
    // The window can also go without DestroyWindow (with its owner): the module must not keep calling it.
    void OnDestroy() override;

private:
    void OnPlay();
    // Centres the dialog over the main window while that is on the screen, otherwise on the screen.
    void PlaceOverMainWindow();
    LRESULT OnMicLevel(WPARAM wParam, LPARAM lParam);
    void SetLevelBar(int level);

    int m_silenceCount = 0;
    int m_levelSeen = 0;
    int m_spare = 0;
    bool m_listening = false;
    CDrawTestSongStatic m_graph;
    CPictureEx m_guide;
    CBitmapStatic m_micPicture;
    std::atomic<HWND> m_target{nullptr};
};
