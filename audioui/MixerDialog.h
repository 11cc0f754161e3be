// CMixerDialog: the audio page of the settings dialog (template 300). The user picks the capture and playback
// devices, watches the microphone meter, plays the test sound with its meter, chooses hardware or software
// mixing and, for software mixing, shapes the microphone's sound (noise suppression, reverb, echo, exciter,
// compressor, equaliser). Every change goes to the sound module at once through the parts of
// interfaces/SoundParts.h (each call skipped while its part is null) and, once the module took it, into the
// settings; the conversions between stored value, slider position and value sent are those of
// audio/SoundEffectSettings. The lower part of the page, the advanced settings with four tabs, is reached by
// scrolling the page up.
//
// One page at a time (Instance / Release / Exists). The listener operations run on the sound module's
// threads and only post to the page's window; everything else runs on the UI thread.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "core/Singleton.h"
#include "interfaces/IMicValueListener.h"
#include "interfaces/IMusicTestPlayEndListener.h"
#include "interfaces/IMusicValueListener.h"
#include "skin/BitmapStatic.h"
#include "skin/BmpBkDlg.h"
#include "skin/StaticColorText.h"

// The page's template and control ids.
namespace mixerid {
constexpr UINT kTemplate = 300;
constexpr int kMicHelp = 65377, kAdvancedSet = 65378, kDelayTab = 65379, kExciterTab = 65380,
              kCompressorTab = 65381, kEqTab = 65382;
constexpr int kTestSound = 1294;
constexpr int kDryVolume = 1314, kReverbVolume = 1315, kDelayTime = 1316, kDelayInterval = 1317;
constexpr int kDryDb = 1322, kWetDb = 1323, kCompressorOutput = 1324, kCompressorRatio = 1325;
constexpr int kBbeLow = 1326, kBbeHigh = 1327;
constexpr int kBands[10] = {1318, 1319, 1320, 1321, 1328, 1329, 1330, 1331, 1332, 1333};
constexpr int kMicTestIcon = 1377, kSpeakerIcon = 1378, kMicPlayback = 1379, kNoiseSuppression = 1380;
constexpr int kOutputCombo = 1383, kMicMeter = 1384, kInputCombo = 1385, kMusicMeter = 1386;
constexpr int kMixModeCombo = 1389, kReverbEnvCombo = 1390, kEqPresetCombo = 1392;
constexpr int kMicWarning = 1393, kSpeakerWarning = 1394;
constexpr int kReverbDefault = 1413, kEqReset = 1420, kAdvancedCheck = 1516;
constexpr int kQualityRadio = 1521, kFastRadio = 1522, kQualityLabel = 1533, kFastLabel = 1534;
constexpr int kAudioHeading = 1456, kMixHeading = 1458, kExplanation = 1532;
}  // namespace mixerid

class CMixerDialog : public CBmpBkDlg,
                     public IMicValueListener,
                     public IMusicValueListener,
                     public IMusicTestPlayEndListener,
                     public Singleton<CMixerDialog> {
    friend class Singleton<CMixerDialog>;

public:
    static constexpr UINT kMicLevelMessage = WM_USER + 33;
    static constexpr UINT kMusicLevelMessage = WM_USER + 34;
    static constexpr UINT kTestEndMessage = WM_USER + 35;
    // While a meter listens, this timer lets a meter whose reports stopped fall back to zero: a meter that
    // heard nothing for a whole period shows silence.
    static constexpr UINT_PTR kMeterTimer = 1;
    static constexpr UINT kMeterTimerMs = 500;
    // The page's device name members hold at most this many UTF-16 units, the terminator included.
    static constexpr int kDeviceNameSize = 260;

    // Creates the page's window as a child of parent.
    BOOL Create(CWnd* parent);
    using CBmpBkDlg::Create;

    BOOL DestroyWindow() override;
    BOOL OnInitDialog() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override {}

    // The module's listeners: each posts to the page's window and does nothing else (any thread).
    void OnMicValue(int level) override;
    void OnMusicValue(int level) override;
    void OnTestPlayEnd() override;

    // The settings dialog's wheel: direction 0 up, 1 down; only while the advanced area is open.
    void ScrollPage(int direction, int = 0, int = 0);

    // State for the settings dialog and for tests.
    bool IsAdvancedOpen() const { return m_advancedOpen; }
    bool IsTestPlaying() const { return m_testPlaying != 0; }
    bool IsMonitorRunning() const { return m_monitorRunning != 0; }
    int GetScrollPosition() const { return m_scrollPos; }
    int GetVisibleHeight() const { return m_visibleHeight; }
    int GetPageHeight() const { return m_pageRect.Height(); }
    int GetCurrentTab() const { return m_currentTab; }
    int GetMixMode() const { return m_mixMode; }
    const CString& GetReverbEnvironment() const { return m_reverbEnv; }
    const CString& GetInputDeviceName() const { return m_inputDevice; }
    const CString& GetOutputDeviceName() const { return m_outputDevice; }
    const std::vector<CString>& GetBandTexts() const { return m_bandTexts; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnOK() override;
    void OnCancel() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnVScroll(UINT code, UINT pos, CWnd* bar) override;
    void OnTimer(UINT_PTR id) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

private:
    CMixerDialog();
    ~CMixerDialog() override;

    // Devices, meters and the test sound.
    int FillInputDevices();
    void FillOutputDevices();
    void ReopenAudioDevices();
    void StartMicMonitor();
    void StopMicMonitor();
    void StartTestPlay();
    void StopTestPlay();
    LRESULT OnMicLevel(WPARAM level, LPARAM);
    LRESULT OnMusicLevel(WPARAM level, LPARAM);
    LRESULT OnTestPlayEnded(WPARAM, LPARAM);
    void SetMeter(int id, int level);
    void UpdateMeterTimer();
    void OnInputDeviceChanged();
    void OnOutputDeviceChanged();
    void OnTestSound();
    void OnMicInputHelp();
    void OnMicPlayback();

    // Mixing mode and the voice effects.
    void InitEffects();
    void OnMixModeChanged();
    void ShowEffectControls(bool show);
    void ShowReverbSliders(bool quality);
    void OnNoiseSuppression();
    void FillReverbEnvironments(int reverbType);
    void OnReverbEnvironmentChanged();
    void ApplyReverbEnvironment();
    void OnReverbQuality();
    void OnReverbFast();
    void OnQualityLabel();
    void OnFastLabel();
    void ReloadReverbValues();
    void LoadReverbValues(int env, int reverbType);
    void SaveReverbValue(int sliderId);
    void ApplyReverbValues();
    void ResetReverbDefaults();
    void OnReverbDefault();
    void OnAdvancedCheck();
    void ApplyAdvancedState();
    void EnableAdvancedControls(bool enable);
    void ApplyDelayInterval(bool defaults);
    void ApplyExciter(bool defaults);
    void ApplyEqualizer(bool defaults);
    void ApplyCompressor(bool defaults);
    void ShowEqualizerBands();
    void OnEqPresetChanged();
    void OnEqReset();
    void SaveCustomEq();
    void OnSliderReleased(NMHDR* header, LRESULT* result);
    void OnEffectSliderReleased(int id);
    void OnEqBandReleased(int band);

    // Layout, tabs and scrolling.
    void InitLayout();
    void OnDelayTab();
    void OnExciterTab();
    void OnCompressorTab();
    void OnEqTab();
    void SelectTab(int id, UINT explanation);
    void SetTabButtonStates(int selected);
    void ShowTabControls(bool delay, bool exciter, bool compressor, bool equaliser);
    void OnAdvancedSet();
    void ScrollBy(int step);

    // Helpers.
    void ShowItem(int id, bool show);
    int SliderPos(int id) const;
    void SetSlider(int id, int minPos, int maxPos, int pos);
    void SetSliderRange(int id, int minPos, int maxPos);
    void SetSliderPos(int id, int pos);
    bool SliderDragging(int id) const;
    int ComboSelection(int id) const;
    CString ComboText(int id) const;
    void FocusTestButton();
    void PostToSelf(UINT message, WPARAM wParam);
    static CString CutDeviceName(const CString& name);

    // Devices and meters.
    CString m_inputDevice;
    CString m_outputDevice;
    int m_testPlaying = 0;
    int m_monitorRunning = 0;
    int m_musicSignalSeen = 0;
    int m_musicMessageCount = 0;
    // Whether a level reached each meter since the meter timer last looked.
    bool m_micHeard = false;
    bool m_musicHeard = false;
    bool m_meterTimer = false;
    // Voice effects: the mixing mode (2 software, 1 hardware) and the current environment's slider values.
    int m_mixMode = 1;
    CString m_reverbEnv = L"HIFI";
    int m_dryVolume = 100;
    int m_reverbVolume = 80;
    int m_dryLevel = 50;
    int m_wetLevel = 20;
    int m_delayTime = 50;
    // Layout and scrolling.
    CRect m_pageRect;
    int m_scrollPos = 0;
    int m_visibleHeight = 0;
    bool m_advancedOpen = false;
    bool m_firstTime = true;
    int m_currentTab = 0;
    std::vector<CString> m_bandTexts;
    CStaticColorText m_audioHeading;
    CStaticColorText m_mixHeading;
    CStaticColorText m_explanation;
    std::vector<std::unique_ptr<CBitmapStatic>> m_pictures;
    // The listeners post only while the window exists; they may run on the module's threads.
    std::atomic<HWND> m_postTarget{nullptr};
};
