// The panel's members and message-map entries that belong to its parts: the video sources, the selected and
// special effects are forwarded to the objects the panel owns, and the panel answers
// what those parts ask of it (IRightPanelHost), the main window's part of it through the panel's neighbours.
// Entries without a part answer as an empty panel does; an entry whose parameter is heap data takes it and
// frees it, so nothing a sender hands over leaks.
#include <cwchar>
#include <memory>

#include "core/Paths.h"
#include "core/StartValues.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "effectpanels/DigImageDlg.h"
#include "effectpanels/EfcMdfDlg.h"
#include "effectpanels/GeneralEffectDlg.h"
#include "effectpanels/SetColorDlg.h"
#include "effectpanels/TextEffectDlg.h"
#include "effectpanels/XRayDlg.h"
#include "interfaces/SourceCommands.h"
#include "platform/ui/Backend.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "renderpanel/StaticEx.h"
#include "rightpanel/FrameOverlay.h"
#include "rightpanel/RenderControlsHost.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightNeighbours.h"
#include "rightpanel/SelectedEffects.h"
#include "rightpanel/ShellPartsHost.h"
#include "rightpanel/SpecialEffects.h"
#include "rightpanel/VideoSourceSelection.h"
#include "skin/MessageBoxEx.h"
#include "video/FrameNeighbours.h"

namespace {

constexpr int kRenderGrabButton = 65377;
constexpr int kRenderRecordButton = 65379;

}  // namespace

// ---- video sources ----

void CRightDlg::SetAdEffectDisabled(int disabled) {
    RightNeighbours::Get().SetAdEffectDisabled(disabled);
}

void CRightDlg::RemoveAdEffect() {
    RightNeighbours::Get().RemoveAdEffect();
}

void CRightDlg::MarkFeatureUsed(int index) {
    RightNeighbours::Get().MarkFeatureUsed(index);
}

int CRightDlg::GetVideoSource() {
    return m_sources->GetVideoSource();
}

void CRightDlg::SelectInitialSource() {
    m_sources->SelectInitialSource(startCameraSource != 0);
}

void CRightDlg::ShowSourcePage(int page, int show) {
    m_sources->ShowSourcePage(page, show);
}

int CRightDlg::GetSourcePage() const {
    return m_sources->GetSourcePage();
}

int CRightDlg::GetSourceList() const {
    return m_sources->GetSourceList();
}

int CRightDlg::GetSourceId() const {
    return m_sources->GetSourceId();
}

void CRightDlg::OnSourceButton(UINT id) {
    switch (static_cast<int>(id)) {
        case SOURCE_CMD_CAMERA:
            m_sources->OnBtnCamera();
            break;
        case SOURCE_CMD_MEDIA:
            m_sources->OnBtnMediaSource();
            break;
        case SOURCE_CMD_SLIDESHOW:
            m_sources->OnBtnPictureSource();
            break;
        default:
            break;
    }
}

void CRightDlg::OnClickMediaType(NMHDR* header, LRESULT* result) {
    *result = 0;
    m_sources->OnClickMediaType(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem);
    ShowMediaList();
}

void CRightDlg::OnClickPictureType(NMHDR* header, LRESULT* result) {
    *result = 0;
    m_sources->OnClickPictureType(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem);
}

LRESULT CRightDlg::OnSelectCameraPage(WPARAM wParam, LPARAM) {
    return m_sources->OnSelectCameraPage(wParam);
}

LRESULT CRightDlg::OnSelectSlideShowPage(WPARAM, LPARAM) {
    return m_sources->OnSelectSlideShowPage();
}

LRESULT CRightDlg::OnSwitchSource(WPARAM wParam, LPARAM) {
    return m_sources->OnSwitchSource(static_cast<int>(wParam));
}

LRESULT CRightDlg::OnSetWaitPicture(WPARAM wParam, LPARAM) {
    // The sender handed over a heap CString (or nothing); it is freed here once the part has read it.
    const std::unique_ptr<CString> path = ui::AdoptPayload<CString>(wParam);
    return m_sources->OnSetWaitPicture(path.get());
}

LRESULT CRightDlg::OnOpenMediaSource(WPARAM, LPARAM) {
    const LRESULT result = m_sources->OnOpenMediaSource();
    ShowMediaList();
    return result;
}

LRESULT CRightDlg::OnOpenSlideShowSource(WPARAM, LPARAM) {
    return m_sources->OnOpenSlideShowSource();
}

LRESULT CRightDlg::OnExternalEffectUsed(WPARAM, LPARAM) {
    return m_sources->OnExternalEffectUsed();
}

// ---- selected and special effects ----

void CRightDlg::AddSelectedEffect(int kind, const CString& path, const CString& name) {
    (void)m_selectedEffects->AddSelectedEffect(kind, path, name);
}

void CRightDlg::RemoveSelectedEffect(const CString& path) {
    m_selectedEffects->RemoveSelectedEffect(path);
}

int CRightDlg::SetEffectTransparency(int kind, BOOL on) {
    return m_selectedEffects->SetEffectTransparency(kind, on);
}

void CRightDlg::ClearSelectedEffects() {
    m_selectedEffects->ClearSelectedEffects();
}

void CRightDlg::EnforceEffectLimit(int kind) {
    m_selectedEffects->EnforceEffectLimit(kind);
}

bool CRightDlg::DeleteSelectedEffectAt(int row) {
    return m_selectedEffects->DeleteSelectedEffectAt(row);
}

void CRightDlg::DeleteAllSelectedEffects() {
    m_selectedEffects->DeleteAllSelectedEffects();
}

void CRightDlg::InitSelectedEffectList() {
    m_selectedEffects->InitSelectedEffectList();
}

void CRightDlg::RestoreSelectedEffects() {
    m_selectedEffects->RestoreSelectedEffects();
}

void CRightDlg::SaveSelectedEffects() {
    m_selectedEffects->SaveSelectedEffects();
}

unsigned CRightDlg::GetEffectCount(int kind) const {
    return m_selectedEffects->GetEffectCount(kind);
}

bool CRightDlg::GetProtectAd() const {
    return m_selectedEffects->GetProtectAd();
}

void CRightDlg::SetProtectAd(bool protect) {
    m_selectedEffects->SetProtectAd(protect);
}

void CRightDlg::EnableSpecialEffect(int kind) {
    m_specialEffects->EnableSpecialEffect(kind);
}

void CRightDlg::DisableSpecialEffect(int kind) {
    m_specialEffects->DisableSpecialEffect(kind);
}

void CRightDlg::OnSelectedEffectCommand(UINT id) {
    switch (static_cast<int>(id)) {
        case IDC_EFFECT_EDIT:
            m_selectedEffects->OnBtnEditEffect();
            break;
        case IDC_EFFECT_DELETE:
            m_selectedEffects->OnBtnDeleteEffect();
            break;
        case IDC_EFFECT_CLEAR:
            m_selectedEffects->OnBtnClearEffects();
            break;
        case IDC_EFFECT_REDETECT:
            m_selectedEffects->OnBtnRedetectFace();
            break;
        default:
            break;
    }
}

void CRightDlg::OnSelectedEffectNotify(NMHDR* header, LRESULT* result) {
    *result = 0;
    const int row = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
    if (header->code == NM_DBLCLK)
        m_selectedEffects->OnDblClickSelectedEffect(row);
    else
        m_selectedEffects->OnClickSelectedEffect(row);
}

// ---- what the parts ask of the panel ----

CSkinListCtrl* CRightDlg::GetList(int id) {
    CSkinListCtrl* list = nullptr;
    switch (id) {
        case IDC_SELECTED_EFFECTS:
            list = &m_selectedList;
            break;
        case IDC_VIDEO_TYPES:
            list = &m_videoTypes;
            break;
        case IDC_PICTURE_TYPES:
            list = &m_pictureTypes;
            break;
        default:
            return nullptr;
    }
    return list->m_hWnd != nullptr ? list : nullptr;
}

void CRightDlg::EnableControl(int id, bool enable) {
    if (m_hWnd == nullptr) return;
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable ? TRUE : FALSE);
}

int CRightDlg::ShowMessageBox(const CString& text, const CString& caption, UINT type) {
    return CMessageBoxEx::Show(m_hWnd, text.GetString(), caption.GetString(), type);
}

void CRightDlg::AddChildLayout(HWND child) {
    if (m_hWnd == nullptr || child == nullptr) return;
    // The layout keeps a window object; a module's panel that has none gets one of the panel's own, so no
    // temporary object is kept past its life.
    CWnd* wnd = CWnd::FromHandlePermanent(child);
    if (wnd == nullptr) {
        auto& wrapper = m_childWrappers[child];
        if (!wrapper) {
            wrapper = std::make_unique<CWnd>();
            if (!wrapper->Attach(child)) {
                m_childWrappers.erase(child);
                return;
            }
        }
        wnd = wrapper.get();
    }
    (void)RemoveLayout(wnd);
    AddLayout(GetSkinFolder() + L"/RightDlgRes/RightDlgSkin.ini", L"ChildWindowPosition", wnd, TRUE);
}

void CRightDlg::RemoveChildLayout(HWND child) {
    const auto wrapper = m_childWrappers.find(child);
    if (wrapper != m_childWrappers.end()) {
        (void)RemoveLayout(wrapper->second.get());
        (void)wrapper->second->Detach();
        m_childWrappers.erase(wrapper);
        return;
    }
    if (CWnd* wnd = CWnd::FromHandlePermanent(child)) (void)RemoveLayout(wnd);
}

void CRightDlg::MovePictureSourceButton(int extra) {
    if (m_hWnd == nullptr) return;
    (void)SetButtonPos(SOURCE_CMD_SLIDESHOW, m_tab.left, m_tab.top + 2 * m_tab.bottom + extra);
    RepositionButton(SOURCE_CMD_SLIDESHOW);
}

bool CRightDlg::IsAppClosing() {
    return FrameNeighbours::AppClosing();
}

void CRightDlg::EnableRenderButtons() {
    IRenderControlsHost& render = Hosts().render;
    if (!render.Exists()) return;
    render.EnableControlButton(kRenderGrabButton);
    if (!IsScreenCaptureRunning()) render.EnableControlButton(kRenderRecordButton);
}

bool CRightDlg::IsScreenCaptureRunning() {
    return Hosts().shellParts.IsScreenCaptureRecording();
}

bool CRightDlg::IsHostPipOn() {
    return FrameNeighbours::HostPipActive();
}

void CRightDlg::EnableRenderSourceButton() {
    Hosts().render.EnableSourceButton();
}

void CRightDlg::NotifySourceKind(int /*sourceId*/) {
    // The kind follows the source page's button, which a screen capture keeps where it was.
    IRenderControlsHost& render = Hosts().render;
    if (render.Exists()) render.NotifySourceKind(m_sources->GetVideoSource());
}

void CRightDlg::CloseRenderPopup() {
    Hosts().render.ClosePopup();
}

void CRightDlg::AddTextPreviewItem(int order) {
    IRenderControlsHost& render = Hosts().render;
    if (!render.Exists()) return;
    auto item = std::make_unique<PreviewItem>();
    item->x = 0;
    item->y = 211;
    item->width = 480;
    item->height = 29;
    item->id = kPreviewTextItemId;
    // The title field takes at most 259 characters.
    std::wcsncpy(item->name, L"文字特效", 259);
    item->priority = static_cast<unsigned>(order);
    // The preview owns the item once it takes it; one it refuses is freed here.
    if (render.AddPreviewItem(item.get(), L"TEXT")) (void)item.release();
}

void CRightDlg::EnableSpecialPageControls(int kind, bool enable) {
    if (kind == SPECIAL_XRAY && CXRay::Exists())
        CXRay::Instance(nullptr)->EnableControls(enable ? TRUE : FALSE);
    if (kind == SPECIAL_DIG_IMAGE && CDigImageDlg::Exists())
        CDigImageDlg::Instance(nullptr)->EnableControls(enable ? TRUE : FALSE);
    if (kind == SPECIAL_DOUBLE_IMAGE || kind == SPECIAL_MULTI_CHANNEL) {
        EnableOverlayPageControls(kind, enable);
        return;
    }
    // The general page's snow threshold.
    if (kind != SPECIAL_SNOW) return;
    if (auto* general = dynamic_cast<CGeneralEffectDlg*>(EffectPages::Find(PAGE_GENERAL)))
        general->EnableSnowThreshold(enable ? TRUE : FALSE);
}

void CRightDlg::SetTextHiddenBox(bool checked) {
    if (CTextEffectDlg::Exists()) CTextEffectDlg::Instance(nullptr)->SetCloseBox(checked);
}

int CRightDlg::GetLyricShowType() {
    return UserSettings::Instance()->GetLyricShowType();
}

void CRightDlg::ApplyColorPreset(int /*preset*/) {
    // The only preset asked for is the one without a template: the colour look switched off.
    ClearColorTemplateStage();
}

void CRightDlg::OpenEffectPage(const EffectPageChoice& choice) {
    if (choice.specialPage != 0) m_nSpecialPage = choice.specialPage;
    if (choice.generalCategory >= 0) m_nGeneralCategory = choice.generalCategory;
    switch (choice.tab) {
        case ID_EFFECT_TAB_GENERAL:
            OnTabGeneral();
            break;
        case ID_EFFECT_TAB_SPECIAL:
            OnTabSpecial();
            break;
        case ID_EFFECT_TAB_COLOUR:
            OnTabColour();
            break;
        case ID_EFFECT_TAB_BEAUTY:
            OnTabBeauty();
            break;
        case ID_EFFECT_TAB_TEXT:
            OnTabText();
            break;
        default:
            break;
    }
}

void CRightDlg::EditMask(std::uint64_t id) {
    if (id == 0) return;
    CEfcMdfDlg editor(id, this);
    (void)editor.DoModal();
}

// ---- entries of the parts not built yet ----

LRESULT CRightDlg::OnHeapTextMessage(WPARAM wParam, LPARAM) {
    // The sender handed over a heap CString; it is this handler's to free.
    const std::unique_ptr<CString> text = ui::AdoptPayload<CString>(wParam);
    return 0;
}

LRESULT CRightDlg::OnDeleteObject(WPARAM wParam, LPARAM) {
    const std::unique_ptr<CWnd> object = ui::AdoptPayload<CWnd>(wParam);
    return 0;
}

LRESULT CRightDlg::OnAnswerZero(WPARAM, LPARAM) {
    return 0;
}
