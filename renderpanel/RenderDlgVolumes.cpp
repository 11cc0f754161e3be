// The render panel's volume sliders and mute buttons, its voice and key-shift menus and the host
// picture-in-picture switch.
#include "core/Paths.h"
#include "core/StringTable.h"
#include "coreui/InterfaceFont.h"
#include "interfaces/IPartMixer.h"
#include "interfaces/IPartPlayerBase.h"
#include "interfaces/SoundParts.h"
#include "karaoke/MediaSourceHost.h"
#include "karaoke/SongPlayState.h"
#include "platform/controls/CommonControls.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "renderpanel/HostFrameHost.h"
#include "renderpanel/RenderDlg.h"
#include "renderpanel/RightPanelLinkHost.h"
#include "video/FrameNeighbours.h"
#include "video/FrameOutput.h"
#include "video/MySourceVSCapDll.h"
#include "video/SourceAgentCenter.h"

namespace {

// Text 972 covers two failures, a mute state that cannot be read and a mute that is refused; 971
// is shown when unmuting is refused.
constexpr UINT kMicTipCantOpen = 971;
constexpr UINT kMicTipCantClose = 972;
// Mouse events the microphone button's failure tip stays for.
constexpr int kTipEvents = 9;

// The key shift's items, command 13 ("6#", three semitones up) down to 1 ("6b").
constexpr const wchar_t* kKeyShiftLabels[] = {L"6#", L"5#", L"4#", L"3#", L"2#", L"1#", L"0",
                                              L"1b", L"2b", L"3b", L"4b", L"5b", L"6b"};

}  // namespace

// The three getters answer null until the slider's window exists, so callers can run before the
// controls are made and test one pointer instead of the window handle.
CSkinSlider* CRenderDlg::GetMicSlider() {
    return m_micVolume.m_hWnd != nullptr ? &m_micVolume : nullptr;
}

CSkinSlider* CRenderDlg::GetWaveSlider() {
    return m_waveVolume.m_hWnd != nullptr ? &m_waveVolume : nullptr;
}

CSkinSlider* CRenderDlg::GetProgressSlider() {
    return m_progress.m_hWnd != nullptr ? &m_progress : nullptr;
}

// ---- Volumes
// ---------------------------------------------------------------------------------------------------

void CRenderDlg::SetUpVolumes() {
    const CString folder = GetSkinFolder() + L"/RenderDlgRes/";
    // A slider whose skin is missing is left undrawn; it still keeps and reports its position.
    if (CSkinSlider* mic = GetMicSlider()) (void)mic->LoadSkin(folder + L"MicSliderSkin.ini");
    if (CSkinSlider* wave = GetWaveSlider()) (void)wave->LoadSkin(folder + L"WaveSliderSkin.ini");
    if (CSkinSlider* progress = GetProgressSlider())
        (void)progress->LoadSkin(folder + L"ProgressSliderSkin.ini");
}

// The volumes are read back from the mixer and the player into the play state before the sliders
// are placed, so the sliders show what is in force. The microphone slider counts in thousandths
// and the song slider in hundredths: a volume of 0.5 puts them at 500 and 50. The release handlers
// divide by the same numbers, so a range changed here has to change there as well.
void CRenderDlg::InitVolumeSliders() {
    if (CSkinSlider* mic = GetMicSlider()) {
        mic->SetRange(0, 1000, TRUE);
        int position = 50;
        if (IPartMixer* mixer = partMixer.load()) {
            // Preset with the stored volume, so a call that fails without writing stores the old
            // value back instead of an uninitialised one.
            float volume = m_song->micVolume.load();
            mixer->GetMicVolume(&volume);
            m_song->micVolume.store(volume);
            position = static_cast<int>(volume * 1000.0f);
        }
        mic->SetPos(position);
    }
    if (CSkinSlider* wave = GetWaveSlider()) {
        wave->SetRange(0, 100, TRUE);
        if (IPartPlayerBase* player = partPlayerBase.load()) {
            float volume = m_song->songVolume.load();
            player->GetVolume(&volume);
            m_song->songVolume.store(volume);
        }
        // The position comes from the play state, so without a player the slider still shows the
        // song volume stored last.
        wave->SetPos(static_cast<int>(m_song->songVolume.load() * 100.0f));
    }
}

// The volume is applied once the drag has ended; notifications during a drag return early. It is
// stored even without a mixer, and a position of 250 becomes 0.25.
void CRenderDlg::OnMicVolumeReleased(NMHDR*, LRESULT* result) {
    if (result != nullptr) *result = 0;
    CSkinSlider* slider = GetMicSlider();
    if (slider == nullptr || slider->IsDragging()) return;
    const float volume = static_cast<float>(slider->GetPos()) / 1000.0f;
    m_song->micVolume.store(volume);
    if (IPartMixer* mixer = partMixer.load()) mixer->SetMicVolume(volume);
}

void CRenderDlg::OnWaveVolumeReleased(NMHDR*, LRESULT* result) {
    if (result != nullptr) *result = 0;
    CSkinSlider* slider = GetWaveSlider();
    if (slider == nullptr || slider->IsDragging()) return;
    const float volume = static_cast<float>(slider->GetPos()) / 100.0f;
    // This stored value is what OnBtnWave gives back to the player on unmuting, so it has to be
    // set even while there is no player.
    m_song->songVolume.store(volume);
    if (IPartPlayerBase* player = partPlayerBase.load()) player->SetVolume(volume);
}

// State 1 of the button means muted. Muting sends 0 to the player but leaves songVolume alone, as
// that is the value unmuting needs. The slider is disabled meanwhile: it then takes no mouse input
// and cannot set a volume on the muted player.
void CRenderDlg::OnBtnWave() {
    const bool muted = GetButtonState(ID_BT_WAVE) == 1;
    if (IPartPlayerBase* player = partPlayerBase.load()) {
        // Unmuting restores the volume last set with the slider, not full volume.
        player->SetVolume(muted ? 0.0f : m_song->songVolume.load());
        m_song->songMute.store(muted);
    }
    if (CSkinSlider* wave = GetWaveSlider()) wave->EnableWindow(muted ? FALSE : TRUE);
}

// The text is kept even while there is no tooltip window, since PreTranslateMessage looks at
// m_micTip to tell whether there is a tip to empty.
void CRenderDlg::SetMicTip(const CString& text) {
    m_micTip = text;
    if (m_tooltip.m_hWnd == nullptr) return;
    if (CSkinButton* phone = GetButton(ID_BT_PHONE)) m_tooltip.UpdateTipText(text, phone);
}

// The button's state is taken as the wish and the mixer's as the fact, and SetMicMute is called
// just when they differ. RefreshMicButton then reads the mixer again, so after a refused change
// the button goes back to what the microphone really does.
void CRenderDlg::OnBtnPhone() {
    IPartMixer* mixer = partMixer.load();
    if (mixer == nullptr) return;
    bool muted = false;
    // With the mute state unreadable there is nothing to compare or to refresh from, so the button
    // is set to unmuted, the tip tells of the failure and the mixer is left as it is.
    if (!mixer->GetMicMute(&muted)) {
        SetButtonState(ID_BT_PHONE, 0);
        SetMicTip(LoadResString(kMicTipCantClose));
        return;
    }
    const bool wantOff = GetButtonState(ID_BT_PHONE) == 1;
    if (wantOff && !muted) {
        if (!mixer->SetMicMute(true)) SetMicTip(LoadResString(kMicTipCantClose));
    } else if (!wantOff && muted) {
        if (!mixer->SetMicMute(false)) SetMicTip(LoadResString(kMicTipCantOpen));
    }
    (void)RefreshMicButton();
}

// True means that the mixer answered and the microphone is on. False covers muted, no mixer and an
// unreadable state; in the last two the button and the slider keep their present look.
bool CRenderDlg::RefreshMicButton() {
    IPartMixer* mixer = partMixer.load();
    bool muted = false;
    if (mixer == nullptr || !mixer->GetMicMute(&muted)) return false;
    SetButtonState(ID_BT_PHONE, muted ? 1 : 0);
    if (CSkinSlider* mic = GetMicSlider()) mic->EnableWindow(muted ? FALSE : TRUE);
    return !muted;
}

BOOL CRenderDlg::PreTranslateMessage(MSG* msg) {
    if (msg != nullptr &&
        (msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONUP)) {
        // The tooltip gets the mouse messages handed to it here. They are not used up: the base
        // class still sees the message below.
        if (m_tooltip.m_hWnd != nullptr) m_tooltip.RelayEvent(msg);
        // A failure shown on the microphone button stays for a few mouse events, then the tip is empty.
        if (++m_tooltipEvents > kTipEvents) {
            // The count runs over these three mouse messages whether or not a tip is set. From 9
            // the next one makes 10, which starts the count again and empties a tip that is there.
            m_tooltipEvents = 0;
            if (!m_micTip.IsEmpty()) SetMicTip(CString());
        }
    }
    return CBmpBkDlg::PreTranslateMessage(msg);
}

// ---- Menus
// -----------------------------------------------------------------------------------------------------

// Each shift shows the ring; the one in use, the ring with its tick.
void CRenderDlg::BuildKeyShiftMenu() {
    // Has to run before BuildVoiceMenu, which hangs this menu in as a submenu if its handle
    // exists. Ids run downwards while positions run upwards: id 13 is at position 0, id 7 (label
    // "0") at position 6 and id 1 at position 12.
    m_keyShiftMenu = std::make_unique<CMenuEx>(60, 20, 30);
    // On failure the object stays but its handle is null, which is why the other methods test both
    // the pointer and m_hMenu.
    if (!m_keyShiftMenu->CreatePopupMenu()) return;
    UINT id = 13;
    for (const wchar_t* label : kKeyShiftLabels) {
        m_keyShiftMenu->AppendMenu(MF_STRING, id, label);
        m_keyShiftMenu->SetImageIndex(13 - id, kMenuImageRing);
        --id;
    }
    CImageList images;
    if (CMenuEx::LoadImageStrip(images, IDB_MENU_IMAGES)) m_keyShiftMenu->SetImageList(&images);
    m_keyShiftMenu->SetFont(GetInterfaceGdiFont());
    m_keyShiftMenu->ChangeToOwnerDraw(m_keyShiftMenu.get());
}

void CRenderDlg::BuildVoiceMenu() {
    m_voiceMenu = std::make_unique<CMenuEx>(90, 20, 30);
    if (!m_voiceMenu->CreatePopupMenu()) return;
    m_voiceMenu->AppendMenu(MF_STRING, ID_VOICE_STEREO, LoadResString(811).GetString());
    m_voiceMenu->AppendMenu(MF_STRING, ID_VOICE_LEFT, LoadResString(809).GetString());
    m_voiceMenu->AppendMenu(MF_STRING, ID_VOICE_RIGHT, LoadResString(810).GetString());
    m_voiceMenu->AppendMenu(MF_SEPARATOR, 0, nullptr);
    m_voiceMenu->AppendMenu(MF_STRING, ID_AUDIO_ADJUST, LoadResString(516).GetString());
    // Without a key-shift menu the entry is left out, and the rest of the voice menu works as
    // usual.
    if (m_keyShiftMenu != nullptr && m_keyShiftMenu->m_hMenu != nullptr)
        m_voiceMenu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(m_keyShiftMenu->m_hMenu),
                                LoadResString(739).GetString());
    // The three channels show the ring; the one in use, the ring with its tick.
    for (UINT i = 0; i < 3; ++i) m_voiceMenu->SetImageIndex(i, kMenuImageRing);
    CImageList images;
    if (CMenuEx::LoadImageStrip(images, IDB_MENU_IMAGES)) m_voiceMenu->SetImageList(&images);
    m_voiceMenu->SetFont(GetInterfaceGdiFont());
    m_voiceMenu->ChangeToOwnerDraw(m_voiceMenu.get());
}

// Ticks the item whose id equals m_keyShiftId and clears the others; a value outside 1 to 13
// leaves them all without a tick.
void CRenderDlg::UpdateKeyShiftMenu() {
    if (m_keyShiftMenu == nullptr || m_keyShiftMenu->m_hMenu == nullptr) return;
    for (UINT id = 1; id <= 13; ++id) {
        m_keyShiftMenu->EnableMenuItem(id, MF_BYCOMMAND | MF_ENABLED);
        m_keyShiftMenu->CheckMenuItem(
            id, MF_BYCOMMAND | (static_cast<int>(id) == m_keyShiftId ? MF_CHECKED : MF_UNCHECKED));
    }
}

void CRenderDlg::PrepareVoiceMenu() {
    if (m_voiceMenu == nullptr || m_voiceMenu->m_hMenu == nullptr) return;
    // The channels can be chosen while a song with two tracks plays or a media file plays.
    const bool channels = m_song->localMtvItem.load() || Hosts().media.GetMediaPlayState() == 3;
    // m_channel is the distance from ID_VOICE_STEREO, 0 being stereo, so the channel ids have to
    // follow each other without a gap. While channels cannot be chosen the items are grey and
    // unticked, but m_channel keeps its value.
    for (int id = ID_VOICE_STEREO; id <= ID_VOICE_RIGHT; ++id) {
        const UINT item = static_cast<UINT>(id);
        m_voiceMenu->EnableMenuItem(item, MF_BYCOMMAND | (channels ? MF_ENABLED : MF_GRAYED));
        m_voiceMenu->CheckMenuItem(
            item, MF_BYCOMMAND | (channels && id - ID_VOICE_STEREO == m_channel ? MF_CHECKED : MF_UNCHECKED));
    }
    UpdateKeyShiftMenu();
}

// The ticks and grey states are brought up to date just before the menu opens, so changes in
// between need not touch it. The menu hangs from the button's lower left corner, turned into
// screen coordinates because TrackPopupMenu expects those.
void CRenderDlg::OnBtnVoiceLine() {
    PrepareVoiceMenu();
    if (m_voiceMenu == nullptr || m_voiceMenu->m_hMenu == nullptr) return;
    CRect button;
    GetButtonRect(ID_BT_VOICELINE, &button);
    POINT corner{button.left, button.bottom};
    ::ClientToScreen(m_hWnd, &corner);
    (void)m_voiceMenu->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, corner.x, corner.y, this);
}

// ---- Host picture-in-picture
// -----------------------------------------------------------------------------------

void CRenderDlg::OnBtnHostPip() {
    // One button both starts and ends the picture-in-picture, and m_hostPipPending tells which
    // press this is: false starts it, true ends it.
    const CRenderPanelHosts& hosts = Hosts();
    if (!m_hostPipPending) {
        if (FrameNeighbours::HostPipActive()) return;
        if (!hosts.hostFrame.CreateHostFrame()) {
            // Clears away whatever the failed creation left, so that the next press starts afresh.
            hosts.hostFrame.DeleteHostFrame();
            return;
        }
        hosts.rightPanel.ClearSelectedEffects();
        // The size used for the layout when there is no frame output to ask.
        int width = 480, height = 360;
        if (CFrameOutput::Exists()) CFrameOutput::Instance()->GetOutputSize(width, height);
        LayoutHostPip(width, height);
        FrameNeighbours::PublishHostPip(true);
        m_hostPipSwitchedSource = true;
        // The camera is the small picture: another source becomes the large one.
        if (CSourceAgentCenter::Instance()->GetActive() == SOURCE_CAMERA)
            hosts.rightPanel.SendSwitchSource(1);
        m_hostPipPending = true;
        return;
    }
    if (!FrameNeighbours::HostPipActive()) return;
    if (hosts.hostFrame.HostFrameExists()) hosts.hostFrame.DeleteHostFrame();
    // The swapped flag is read before it is cleared below, as it decides the way back. When
    // swapped, the source is switched to 0 if the camera button is pressed and to 1 if not.
    // Otherwise a pressed camera button is released and the camera page is told by a posted
    // message.
    if (FrameNeighbours::HostPipSwapped()) {
        if (CMySourceVSCapDll::Exists()) CMySourceVSCapDll::Release();
        hosts.rightPanel.SendSwitchSource(GetButtonState(ID_BT_CAMERA) != 1 ? 1 : 0);
    } else if (GetButtonState(ID_BT_CAMERA) == 1) {
        hosts.rightPanel.PostSelectCameraPage(0);
        SetButtonState(ID_BT_CAMERA, 0);
    }
    FrameNeighbours::PublishHostPip(false);
    m_hostPipSwitchedSource = false;
    FrameNeighbours::PublishHostPipSwapped(false);
    m_hostPipPending = false;
}
