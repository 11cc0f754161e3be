// The microphone set-up dialogs: CSetMICInputDlg (template 305) chooses hardware or software mixing,
// CSetMicInputTip (309) explains the two modes from the mixer page, CSetMicInputTipWin7 (312) asks the user
// to pick the microphone as input source and leads to the help page, CSetOneMicDlg (311) picks one of two
// microphones while a level bar shows each. Skinned modal dialogs, each centred on the desktop. UI thread;
// CSetOneMicDlg::OnMicValue alone runs on the sound module's delivery thread.
#pragma once

#include <atomic>

#include "audioui/MicInputTipOpener.h"
#include "interfaces/IMicValueListener.h"
#include "interfaces/IPartAudio.h"
#include "skin/BmpBkDlg.h"

constexpr UINT IDD_SET_MIC_INPUT = 305;
constexpr UINT IDD_SET_MIC_INPUT_TIP = 309;
constexpr UINT IDD_SET_ONE_MIC = 311;
constexpr UINT IDD_SET_MIC_INPUT_TIP_WIN7 = 312;

// Dialog 305.
constexpr int IDC_RADIO_HARDWARE_MIX = 1397;
constexpr int IDC_RADIO_SOFTWARE_MIX = 1099;
// Dialog 309: the separators and their picture.
constexpr int IDC_MIC_TIP_SEPARATOR1 = 1459;
constexpr int IDC_MIC_TIP_SEPARATOR2 = 1460;
constexpr int IDB_MIC_TIP_SEPARATOR = 356;
// Dialog 311.
constexpr int IDC_RADIO_MIC1 = 1399;
constexpr int IDC_RADIO_MIC2 = 1400;
constexpr int IDC_PROGRESS_MIC1 = 1384;
constexpr int IDC_PROGRESS_MIC2 = 1386;

// To CSetOneMicDlg from its listener: wParam the level.
constexpr UINT WM_USER_ONE_MIC_LEVEL = WM_USER + 35;

// The stored mixing modes (UserSettings MixerFirstType); any other value means not chosen.
constexpr int kMixerHardware = 1;
constexpr int kMixerSoftware = 2;

// The common start of every microphone dialog: the window is as wide as its client area and 15 pixels taller,
// centred on the desktop with integer halves.
void CentreMicDialog(CWnd& dialog);

class CSetMICInputDlg : public CBmpBkDlg {
public:
    explicit CSetMICInputDlg(CWnd* pParent = nullptr);
    ~CSetMICInputDlg() override;

    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    BOOL OnInitDialog() override;
    void OnOK() override;

    int GetMixingMode() const { return m_mixingMode; }

private:
    int m_mixingMode = -1;
};

class CSetMicInputTip : public CBmpBkDlg {
public:
    explicit CSetMicInputTip(CWnd* pParent = nullptr);
    ~CSetMicInputTip() override;

    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    BOOL OnInitDialog() override;

protected:
    void OnDestroy() override;

private:
    // The separator pictures (bitmap 356) the two separator statics show; the statics do not own them.
    HBITMAP m_separators[2] = {nullptr, nullptr};
};

class CSetMicInputTipWin7 : public CBmpBkDlg {
public:
    explicit CSetMicInputTipWin7(CWnd* pParent = nullptr);
    ~CSetMicInputTipWin7() override;

    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CSetOneMicDlg : public CBmpBkDlg, public IMicValueListener {
public:
    // micList: the capture list that IPartMixer::StartSoftMixing filled (null when there is none);
    // micInUse: the index of the microphone the mix uses.
    CSetOneMicDlg(int micInUse, const DeviceList* micList, CWnd* pParent = nullptr);
    explicit CSetOneMicDlg(CWnd* pParent = nullptr);
    ~CSetOneMicDlg() override;

    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL DestroyWindow() override;

    // Sound module thread: posts levels 0 to 100 to the dialog, drops the rest.
    void OnMicValue(int level) override;

    void StartLevelMonitor();
    void StopLevelMonitor();

    int GetMicInUse() const { return m_micInUse; }
    bool IsMonitoring() const { return m_monitoring; }
    bool HasSeenLevel() const { return m_levelSeen; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    // The window can also go without DestroyWindow (with its owner): the module must not keep calling it.
    void OnDestroy() override;

private:
    void OnMic1();
    void OnMic2();
    void ChooseMic(int index);
    LRESULT OnMicLevel(WPARAM wParam, LPARAM lParam);
    // The name of entry index of the list, or null when the list does not hold it.
    const char* MicName(int index) const;

    const DeviceList* m_micList = nullptr;
    int m_micInUse = 0;
    bool m_monitoring = false;
    bool m_levelSeen = false;
    std::atomic<HWND> m_target{nullptr};
};

// How the render panel opens the microphone set-up: dialog 305 before the newer systems, 312 on them
// (IsVistaOrLater). The port answers as a newer system, so 312 is what users see.
INT_PTR OpenMicSetup();
