/*
 * Runs the skinned microphone set-up dialogs, from loading a skin and centring the window to
 * passing the outcome on. The mixing mode goes to the user settings and then as a posted message
 * to the render panel, while the one-microphone dialog talks to the sound parts directly. That
 * dialog registers itself as level listener: levels arrive on a module thread, are posted to the
 * window and move a progress bar on the UI thread. Its monitor therefore has to stop before the
 * window goes. OpenMicSetup and the tip opener are the ways in for other code.
 */
#include "audioui/MicDialogs.h"

#include "audioui/SoundTestNeighbours.h"
#include "core/Paths.h"
#include "core/RegistryFunctions.h"
#include "core/UserSettings.h"
#include "interfaces/IPartBase.h"
#include "interfaces/IPartMixer.h"
#include "interfaces/RenderPanelMessages.h"
#include "interfaces/SoundParts.h"
#include "platform/controls/Button.h"
#include "platform/controls/Progress.h"
#include "platform/controls/Static.h"
#include "platform/gdi/Objects.h"
#include "platform/ui/Icons.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"

namespace {

// Without a render panel the message is dropped and the caller is not told. The message is posted,
// so the dialog goes on closing without waiting for the panel to handle it.
void PostToRenderPanel(UINT message, WPARAM wParam) {
    if (ISoundTestRenderPanel* panel = SoundTestNeighbours::RenderPanel()) panel->Post(message, wParam, 0);
}

CString GeneralRes(const wchar_t* name) {
    return GetSkinFolder() + L"/GeneralRes/" + name;
}

}  // namespace

// A client area of 400 by 285 gives a window of 400 by 300, which lands at (760, 390) on a desktop
// of 1920 by 1080. The size is taken from the client area as it is at the call, so a step that
// resizes the dialog has to come before it.
void CentreMicDialog(CWnd& dialog) {
    CRect client;
    dialog.GetClientRect(&client);
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    const int width = client.Width();
    const int height = client.Height() + 15;
    dialog.MoveWindow((desktop.Width() - width) / 2, (desktop.Height() - height) / 2, width, height, TRUE);
}

// ---- CSetMICInputDlg ----

CSetMICInputDlg::CSetMICInputDlg(CWnd* pParent) : CBmpBkDlg(IDD_SET_MIC_INPUT, pParent) {}

CSetMICInputDlg::~CSetMICInputDlg() {
    // Destroys a window that outlived its modal loop, while this object can still receive the
    // messages that destruction sends.
    if (m_hWnd != nullptr) DestroyWindow();
}

CString CSetMICInputDlg::GetSkinFile() {
    return GeneralRes(L"skin.ini");
}

BOOL CSetMICInputDlg::OnInitDialog() {
    CBmpBkDlg::OnInitDialog();
    const CString ini = GeneralRes(L"MictipDlg.txt");
    LoadBackground(ini);
    CentreMicDialog(*this);
    ApplyLayouts();
    CreateButtons(this, ini);

    // A stored value that is neither mode leaves both radios clear and stays in m_mixingMode.
    m_mixingMode = UserSettings::Instance()->GetMixerFirstType();
    ::CheckDlgButton(m_hWnd, IDC_RADIO_HARDWARE_MIX, m_mixingMode == kMixerHardware ? BST_CHECKED : 0);
    ::CheckDlgButton(m_hWnd, IDC_RADIO_SOFTWARE_MIX, m_mixingMode == kMixerSoftware ? BST_CHECKED : 0);
    return TRUE;
}

void CSetMICInputDlg::OnOK() {
    // With neither radio checked, m_mixingMode keeps what OnInitDialog read and that same value is
    // written back.
    if (::IsDlgButtonChecked(m_hWnd, IDC_RADIO_HARDWARE_MIX) == BST_CHECKED)
        m_mixingMode = kMixerHardware;
    else if (::IsDlgButtonChecked(m_hWnd, IDC_RADIO_SOFTWARE_MIX) == BST_CHECKED)
        m_mixingMode = kMixerSoftware;
    // The setting is written before the panel is told, so a handler that reads it finds the new
    // mode.
    UserSettings::Instance()->SetMixerFirstType(m_mixingMode);
    PostToRenderPanel(renderpanel::WM_USER_MIC_SETUP, 1);
    CBmpBkDlg::OnOK();
}

// ---- CSetMicInputTip ----

CSetMicInputTip::CSetMicInputTip(CWnd* pParent) : CBmpBkDlg(IDD_SET_MIC_INPUT_TIP, pParent) {}

CSetMicInputTip::~CSetMicInputTip() {
    if (m_hWnd != nullptr) DestroyWindow();
}

CString CSetMicInputTip::GetSkinFile() {
    return GeneralRes(L"skin.ini");
}

BOOL CSetMicInputTip::OnInitDialog() {
    CBmpBkDlg::OnInitDialog();
    const CString ini = GeneralRes(L"MiniPageSkin.ini");
    LoadBackground(ini);
    CentreMicDialog(*this);
    CreateButtons(this, ini);
    const int separators[2] = {IDC_MIC_TIP_SEPARATOR1, IDC_MIC_TIP_SEPARATOR2};
    for (int i = 0; i < 2; ++i) {
        // Each static gets a bitmap handle of its own, kept in m_separators so that OnDestroy can
        // delete it. A failed load leaves null and the static simply stays without a picture.
        m_separators[i] = reinterpret_cast<HBITMAP>(::LoadImage(
            nullptr, MAKEINTRESOURCE(IDB_MIC_TIP_SEPARATOR), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
        if (m_separators[i] != nullptr)
            ::SendMessage(::GetDlgItem(m_hWnd, separators[i]), STM_SETIMAGE, IMAGE_BITMAP,
                          reinterpret_cast<LPARAM>(m_separators[i]));
    }
    return TRUE;
}

// The bitmaps are deleted here because the statics only borrow them. Setting each handle to null
// keeps a second pass from deleting it again.
void CSetMicInputTip::OnDestroy() {
    CBmpBkDlg::OnDestroy();
    for (HBITMAP& separator : m_separators) {
        if (separator != nullptr) ::DeleteObject(separator);
        separator = nullptr;
    }
}

// ---- CSetMicInputTipWin7 ----

CSetMicInputTipWin7::CSetMicInputTipWin7(CWnd* pParent) : CBmpBkDlg(IDD_SET_MIC_INPUT_TIP_WIN7, pParent) {}

CSetMicInputTipWin7::~CSetMicInputTipWin7() {
    if (m_hWnd != nullptr) DestroyWindow();
}

CString CSetMicInputTipWin7::GetSkinFile() {
    return GeneralRes(L"skin.ini");
}

BOOL CSetMicInputTipWin7::OnInitDialog() {
    CBmpBkDlg::OnInitDialog();
    const CString ini = GeneralRes(L"MictipDlg.txt");
    LoadBackground(ini);
    CentreMicDialog(*this);
    ApplyLayouts();
    CreateButtons(this, ini);
    return TRUE;
}

void CSetMicInputTipWin7::OnOK() {
    PostToRenderPanel(renderpanel::WM_USER_SHOW_MIC_TIP, 0);
    CBmpBkDlg::OnOK();
}

// ---- CSetOneMicDlg ----

const CMessageTable& CSetOneMicDlg::MessageTable() {
    // Built once, on first use, and chained to the base dialog's table, so what is not listed here
    // is still looked up there.
    static const CMessageTable table = CMessageTable::Builder<CSetOneMicDlg>(&CBmpBkDlg::MessageTable())
                                           .Command(IDC_RADIO_MIC1, &CSetOneMicDlg::OnMic1)
                                           .Command(IDC_RADIO_MIC2, &CSetOneMicDlg::OnMic2)
                                           .Message(WM_USER_ONE_MIC_LEVEL, &CSetOneMicDlg::OnMicLevel)
                                           .Build();
    return table;
}

// Only the pointer to the list is kept, so the list has to stay alive as long as the dialog uses
// it.
CSetOneMicDlg::CSetOneMicDlg(int micInUse, const DeviceList* micList, CWnd* pParent)
    : CBmpBkDlg(IDD_SET_ONE_MIC, pParent), m_micList(micList), m_micInUse(micInUse) {}

CSetOneMicDlg::CSetOneMicDlg(CWnd* pParent) : CBmpBkDlg(IDD_SET_ONE_MIC, pParent) {}

CSetOneMicDlg::~CSetOneMicDlg() {
    // Inside a destructor the call resolves to this class's own DestroyWindow, so the level
    // monitor is stopped while the listener part of the object still exists.
    if (m_hWnd != nullptr) DestroyWindow();
}

CString CSetOneMicDlg::GetSkinFile() {
    // The general skin file as the skin names it (the dialog would otherwise get no frame skin).
    return GeneralRes(L"skin.ini");
}

// Null stands for no list, no name array or an index outside 0 to count - 1. With a count of 1,
// MicName(1) is null and the second radio keeps its text.
const char* CSetOneMicDlg::MicName(int index) const {
    if (m_micList == nullptr || m_micList->names == nullptr || index < 0 || index >= m_micList->count)
        return nullptr;
    return m_micList->names[index];
}

BOOL CSetOneMicDlg::OnInitDialog() {
    CBmpBkDlg::OnInitDialog();
    LoadBackground(GeneralRes(L"MictipDlg.txt"));
    CentreMicDialog(*this);
    // The target is set before monitoring starts, since OnMicValue drops levels for as long as it
    // is null.
    m_target.store(m_hWnd);

    ::CheckDlgButton(m_hWnd, IDC_RADIO_MIC1, 0);
    ::CheckDlgButton(m_hWnd, IDC_RADIO_MIC2, 0);
    if (m_micList != nullptr) {
        // Only the entries the list holds name a radio; a shorter list keeps the template's text.
        if (const char* name = MicName(0)) SetDlgItemText(IDC_RADIO_MIC1, CString(name));
        if (const char* name = MicName(1)) SetDlgItemText(IDC_RADIO_MIC2, CString(name));
        if (m_micInUse == 0 || m_micInUse == 1)
            ::CheckDlgButton(m_hWnd, m_micInUse == 0 ? IDC_RADIO_MIC1 : IDC_RADIO_MIC2, BST_CHECKED);
    }

    // Monitoring is off while the devices are opened, and the listener is registered again
    // afterwards by StartLevelMonitor.
    StopLevelMonitor();
    const std::string capture = UserSettings::Instance()->GetMicInput().ToUtf8();
    if (IPartBase* base = partBase.load()) (void)base->OpenDevices(capture.c_str(), nullptr);
    StartLevelMonitor();
    return TRUE;
}

// The listener is in place before levels are switched on, so the first one already has a receiver.
// Without the audio part nothing starts and m_monitoring stays false.
void CSetOneMicDlg::StartLevelMonitor() {
    IPartAudio* audio = partAudio.load();
    if (audio == nullptr) return;
    audio->SetMicValueListener(this);
    if (IPartBase* base = partBase.load()) base->StartLevelMonitor();
    (void)audio->EnableLevelMonitor(true);
    m_monitoring = true;
}

// Takes the steps of StartLevelMonitor back: levels are switched off first, then the listener is
// withdrawn.
void CSetOneMicDlg::StopLevelMonitor() {
    IPartAudio* audio = partAudio.load();
    if (audio == nullptr) return;
    (void)audio->EnableLevelMonitor(false);
    audio->SetMicValueListener(nullptr);
    if (IPartBase* base = partBase.load()) base->StopLevelMonitor();
    m_monitoring = false;
}

// Runs off the UI thread, so it touches nothing but the atomic handle and posts instead of
// sending, which would make the module wait for the dialog.
void CSetOneMicDlg::OnMicValue(int level) {
    if (level < 0 || level > 100) return;
    const HWND target = m_target.load();
    if (target != nullptr) ::PostMessage(target, WM_USER_ONE_MIC_LEVEL, static_cast<WPARAM>(level), 0);
}

// Only a positive level moves the bar and sets m_levelSeen. If the microphone in use is neither 0
// nor 1 there is no bar to move, yet the level still counts as seen.
LRESULT CSetOneMicDlg::OnMicLevel(WPARAM wParam, LPARAM) {
    const int level = static_cast<int>(wParam);
    if (level <= 0) return 0;
    if (m_micInUse == 0 || m_micInUse == 1) {
        const HWND bar = ::GetDlgItem(m_hWnd, m_micInUse == 0 ? IDC_PROGRESS_MIC1 : IDC_PROGRESS_MIC2);
        ::SendMessage(bar, PBM_SETPOS, static_cast<WPARAM>(level), 0);
    }
    m_levelSeen = true;
    return 0;
}

void CSetOneMicDlg::OnMic1() {
    ChooseMic(0);
}

void CSetOneMicDlg::OnMic2() {
    ChooseMic(1);
}

// Returns without a change when there is no mixer, when the radio is not the checked one or when
// the module refuses. List and index are taken over together, and only on success, so that
// m_micInUse keeps referring to m_micList.
void CSetOneMicDlg::ChooseMic(int index) {
    IPartMixer* mixer = partMixer.load();
    if (mixer == nullptr) return;
    if (::IsDlgButtonChecked(m_hWnd, index == 0 ? IDC_RADIO_MIC1 : IDC_RADIO_MIC2) != BST_CHECKED) return;
    DeviceList* list = nullptr;
    int inUse = -1;
    bool on = true;
    if (!mixer->StartSoftMixing(MicName(index), &list, &inUse, &on)) return;
    // The bar follows the microphone the module now uses.
    m_micList = list;
    m_micInUse = inUse;
}

// The choice already took effect in ChooseMic, so there is nothing left to store here.
void CSetOneMicDlg::OnOK() {
    CBmpBkDlg::OnOK();
}

// After DestroyWindow the flag is already false and the monitor is not stopped twice.
void CSetOneMicDlg::OnDestroy() {
    if (m_monitoring) StopLevelMonitor();
    m_target.store(nullptr);
    CBmpBkDlg::OnDestroy();
}

// Stops the module while the window still exists, then clears the target so that a late level is
// dropped.
BOOL CSetOneMicDlg::DestroyWindow() {
    if (m_monitoring) StopLevelMonitor();
    m_target.store(nullptr);
    return CBmpBkDlg::DestroyWindow();
}

// ---- opening ----

INT_PTR OpenMicSetup() {
    if (IsVistaOrLater()) {
        CSetMicInputTipWin7 dialog(CWnd::FromHandle(::GetDesktopWindow()));
        return dialog.DoModal();
    }
    CSetMICInputDlg dialog(CWnd::FromHandle(::GetDesktopWindow()));
    return dialog.DoModal();
}

namespace {

// The interface's destructor is protected, so callers cannot delete the opener through the
// reference they receive.
class TipOpener final : public IMicInputTipOpener {
public:
    INT_PTR OpenMicInputTip(CWnd* parent) override {
        CSetMicInputTip dialog(parent);
        return dialog.DoModal();
    }
};

}  // namespace

IMicInputTipOpener& MicInputTipOpener() {
    static TipOpener opener;
    return opener;
}
