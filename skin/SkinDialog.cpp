#include "skin/SkinDialog.h"

#include <cstring>
#include <cwchar>
#include <string>

#include "platform/base/TextConv.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/CButton.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/DialogDefs.h"
#include "platform/ui/Icons.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "skin/ColorStatic.h"
#include "skin/SkinButton.h"
#include "skin/SkinCheckbox.h"
#include "skin/SkinComboBox.h"
#include "skin/SkinEdit.h"
#include "skin/SkinFile.h"
#include "skin/SkinGroupBox.h"
#include "skin/SkinHeaderCtrl.h"
#include "skin/SkinListCtrl.h"
#include "skin/SkinProgressCtrl.h"
#include "skin/SkinRadiobox.h"
#include "skin/SkinRichEditCtrl.h"
#include "skin/SkinScrollBar.h"
#include "skin/SkinSlider.h"
#include "skin/SkinText.h"

namespace {

constexpr WPARAM kIconSmall = 0;
constexpr WPARAM kIconBig = 1;
constexpr COLORREF kListCornerColor = 0xFFFBF4;
constexpr COLORREF kListFrameColor = 0xBA9D7E;

// The control kinds whose skinned classes are not built yet keep their standard look behind a plain wrapper
// of the same kind; the wrapper's skin loads always succeed.
template <class Base>
class CPlainWrapper : public Base {
public:
    BOOL LoadSkin(const wchar_t*) { return TRUE; }
};

// Subclasses child with a new T and gives it the dialog's skin; null when the child cannot be taken, or when
// the skin fails and the kind is dropped then.
template <class T>
std::unique_ptr<CWnd> Wrap(HWND child, const CString& iniFile, bool dropWithoutSkin) {
    auto control = std::make_unique<T>();
    if (!control->SubclassWindow(child)) return nullptr;
    if (!control->LoadSkin(iniFile) && dropWithoutSkin) {
        control->UnsubclassWindow();
        return nullptr;
    }
    return control;
}

enum class WrapKind {
    None,
    PushButton,
    GroupBox,
    CheckBox,
    RadioBox,
    Static,
    Slider,
    Progress,
    Edit,
    RichEdit,
    ComboBox,
    ScrollBar,
    Header,
    List,
    Other,
    OtherDropped
};

WrapKind KindOf(const std::string& className, DWORD style) {
    if (className == "Button") {
        switch (style & 0xFF) {
            case 0:
            case 1:
                return WrapKind::PushButton;
            case 7:
                return WrapKind::GroupBox;
            case 3:
                return WrapKind::CheckBox;
            case 9:
                return WrapKind::RadioBox;
            default:
                return WrapKind::None;
        }
    }
    if (className == "Static") {
        if ((style & 3) == 3 || (style & 0xE) == 0xE) return WrapKind::None;
        return WrapKind::Static;
    }
    if (className == "Edit") return WrapKind::Edit;
    if (className == "RICHEDIT") return WrapKind::RichEdit;
    if (className == "ComboBox") return WrapKind::ComboBox;
    if (className == "ScrollBar") return WrapKind::ScrollBar;
    if (className == "SysHeader32") return WrapKind::Header;
    if (className == "SysListView32") return WrapKind::List;
    if (className == "msctls_trackbar32") return WrapKind::Slider;
    if (className == "msctls_progress32") return WrapKind::Progress;
    return WrapKind::None;
}

}  // namespace

CSkinDialog::CSkinDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

CSkinDialog::~CSkinDialog() {
    // Destroyed here while the object is still a skinned dialog, so that its own WM_DESTROY handling runs.
    if (m_hWnd != nullptr) DestroyWindow();
}

CString CSkinDialog::GetSkinFile() {
    return m_skinFile;
}

BOOL CSkinDialog::OnInitDialog() {
    m_skinFile = GetSkinFile();
    CDialog::OnInitDialog();
    LoadSkin(m_skinFile);
    SendMessage(WM_SETICON, kIconBig, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, kIconSmall, reinterpret_cast<LPARAM>(m_hIcon));
    ModifyStyle(0, WS_SYSMENU);
    return TRUE;
}

void CSkinDialog::ShowProgramIcon() {
    constexpr UINT kProgramIcon = 5;
    const CWinApp* app = AfxGetApp();
    // Loaded icons are shared: the window may keep it for as long as it lives.
    m_hIcon = ::LoadIcon(app != nullptr ? app->m_hInstance : nullptr, MAKEINTRESOURCEW(kProgramIcon));
    SendMessage(WM_SETICON, kIconBig, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, kIconSmall, reinterpret_cast<LPARAM>(m_hIcon));
}

BOOL CSkinDialog::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        if (msg->wParam == static_cast<WPARAM>(VK_RETURN) && !m_allowEnter) return TRUE;
        if (msg->wParam == static_cast<WPARAM>(VK_ESCAPE) && !m_allowEscape) return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

BOOL CSkinDialog::LoadSkin(const CString& iniFile) {
    m_loadedSkinFile = iniFile;
    m_frame.LoadSkin(iniFile);

    m_buttonStrip = std::make_unique<CStateBitmap>();
    const CString bitmap = SkinReadString(iniFile, L"Buttons", L"Bitmap");
    if (!bitmap.IsEmpty()) (void)m_buttonStrip->Load(GetFileFolder(iniFile) + bitmap);
    const COLORREF buttonText = GetSysColor(COLOR_BTNTEXT);
    m_buttonStrip->SetTextColors(static_cast<COLORREF>(SkinReadInt(iniFile, L"Buttons", L"ButtonNormalText",
                                                                   static_cast<int>(buttonText))),
                                 static_cast<COLORREF>(SkinReadInt(iniFile, L"Buttons", L"ButtonDisableText",
                                                                   static_cast<int>(buttonText))));
    m_buttonStrip->SetCapWidths(SkinReadInt(iniFile, L"Buttons", L"LeftWidth", 0),
                                SkinReadInt(iniFile, L"Buttons", L"RightWidth", 0));

    const COLORREF captionText = GetSysColor(COLOR_CAPTIONTEXT);
    m_titleColor = CSkinWin::ReadColor(L"Colours", L"TitleText", iniFile, captionText);
    m_inactiveTitleColor = CSkinWin::ReadColor(L"Colours", L"InactiveTitleText", iniFile, captionText);

    if (m_firstLoad && m_hWnd != nullptr) {
        if ((GetStyle() & WS_CAPTION) == WS_CAPTION) m_frame.InstallSkin(this);
        ::EnumChildWindows(m_hWnd, &CSkinDialog::EnumChildProc, reinterpret_cast<LPARAM>(this));
        m_firstLoad = FALSE;
    }
    return TRUE;
}

BOOL CSkinDialog::EnumChildProc(HWND child, LPARAM lParam) {
    reinterpret_cast<CSkinDialog*>(lParam)->WrapChild(child);
    return TRUE;
}

void CSkinDialog::WrapChild(HWND child) {
    wchar_t name[201] = {};
    ::GetClassName(child, name, 200);
    const std::string className = text::WideToUtf8(name);
    const DWORD style = static_cast<DWORD>(::GetWindowLong(child, GWL_STYLE));
    const WrapKind kind = KindOf(className, style);
    if (kind == WrapKind::None) return;
    // A control the dialog already bound to an object of its own is left alone.
    if (CWnd::FromHandlePermanent(child) != nullptr) return;

    std::unique_ptr<CWnd> wrapper;
    switch (kind) {
        case WrapKind::PushButton: {
            auto button = std::make_unique<CSkinButton>();
            if (!button->SubclassWindow(child)) return;
            button->SetStateBitmap(m_buttonStrip.get());
            wrapper = std::move(button);
            break;
        }
        case WrapKind::GroupBox:
            wrapper = Wrap<CSkinGroupBox>(child, m_loadedSkinFile, false);
            break;
        case WrapKind::CheckBox:
            wrapper = Wrap<CSkinCheckbox>(child, m_loadedSkinFile, false);
            break;
        case WrapKind::RadioBox:
            wrapper = Wrap<CSkinRadiobox>(child, m_loadedSkinFile, false);
            break;
        case WrapKind::Static: {
            auto text = std::make_unique<CColorStatic>();
            if (text->SubclassWindow(child)) wrapper = std::move(text);
            break;
        }
        case WrapKind::Slider:
            wrapper = Wrap<CSkinSlider>(child, m_loadedSkinFile, true);
            break;
        case WrapKind::Progress:
            wrapper = Wrap<CSkinProgressCtrl>(child, m_loadedSkinFile, true);
            break;
        case WrapKind::Edit: {
            // A combo box's own edit field is painted and coloured by the combo box.
            wchar_t parentName[201] = {};
            ::GetClassName(::GetParent(child), parentName, 200);
            if (std::wcscmp(parentName, L"ComboBox") == 0) return;
            wrapper = Wrap<CSkinEdit>(child, m_loadedSkinFile, false);
            break;
        }
        case WrapKind::RichEdit:
            wrapper = Wrap<CSkinRichEditCtrl>(child, m_loadedSkinFile, true);
            break;
        case WrapKind::ComboBox:
            wrapper = Wrap<CSkinComboBox>(child, m_loadedSkinFile, true);
            break;
        case WrapKind::ScrollBar:
            wrapper = Wrap<CSkinScrollBar>(child, m_loadedSkinFile, false);
            break;
        case WrapKind::Header:
            wrapper = Wrap<CSkinHeaderCtrl>(child, m_loadedSkinFile, true);
            break;
        case WrapKind::List: {
            auto list = std::make_unique<CSkinListCtrl>();
            if (!list->SubclassWindow(child)) return;
            list->LoadSkin(m_loadedSkinFile);
            list->CreateScrollBars(kListCornerColor);
            wrapper = std::move(list);
            break;
        }
        case WrapKind::Other:
        case WrapKind::OtherDropped: {
            auto other = std::make_unique<CPlainWrapper<CWnd>>();
            if (!other->SubclassWindow(child)) return;
            if (!other->LoadSkin(m_loadedSkinFile) && kind == WrapKind::OtherDropped) {
                other->UnsubclassWindow();
                return;
            }
            wrapper = std::move(other);
            break;
        }
        case WrapKind::None:
            return;
    }
    if (wrapper != nullptr) m_wrappers.push_back(std::move(wrapper));
}

void CSkinDialog::DrawListFrames(CDC* dc) {
    if (dc == nullptr) return;
    for (const auto& wrapper : m_wrappers) {
        auto* list = dynamic_cast<CSkinListCtrl*>(wrapper.get());
        if (list == nullptr || list->m_hWnd == nullptr || !list->IsWindowVisible()) continue;
        // The frame runs one pixel outside the rectangle the list and its bars share.
        CRect full;
        list->GetFullWindowRect(&full);
        ScreenToClient(&full);
        full.InflateRect(1, 1);
        dc->FillSolidRect(full.left, full.top, full.Width(), 1, kListFrameColor);
        dc->FillSolidRect(full.left, full.bottom - 1, full.Width(), 1, kListFrameColor);
        dc->FillSolidRect(full.left, full.top, 1, full.Height(), kListFrameColor);
        dc->FillSolidRect(full.right - 1, full.top, 1, full.Height(), kListFrameColor);
    }
}

void CSkinDialog::OnPaint() {
    CDialog::OnPaint();
    CClientDC dc(this);
    DrawListFrames(&dc);
}

CWnd* CSkinDialog::GetWrapper(HWND child) const {
    for (const auto& wrapper : m_wrappers)
        if (wrapper->m_hWnd == child) return wrapper.get();
    return nullptr;
}

void CSkinDialog::OnDestroy() {
    CDialog::OnDestroy();
    // The children outlive this message; their wrappers let go of them before they are deleted.
    for (auto& wrapper : m_wrappers)
        if (wrapper->m_hWnd != nullptr) wrapper->UnsubclassWindow();
    m_wrappers.clear();
    m_firstLoad = TRUE;
    m_buttonStrip.reset();
    m_layouts.clear();
}

void CSkinDialog::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    ApplyLayouts();
}

HCURSOR CSkinDialog::OnQueryDragIcon() {
    return CDialog::OnQueryDragIcon();
}

void CSkinDialog::AddLayout(const wchar_t* iniFile, const wchar_t* section, CWnd* pWnd,
                            BOOL excludeFromBackground) {
    if (pWnd == nullptr) return;
    for (const Layout& entry : m_layouts)
        if (entry.wnd == pWnd) return;
    Layout entry;
    entry.left = SkinReadInt(iniFile, section, L"Left", 0);
    entry.top = SkinReadInt(iniFile, section, L"Top", 0);
    entry.right = SkinReadInt(iniFile, section, L"Right", 0);
    entry.bottom = SkinReadInt(iniFile, section, L"Bottom", 0);
    entry.width = SkinReadInt(iniFile, section, L"Width", 0);
    entry.height = SkinReadInt(iniFile, section, L"Height", 0);
    entry.align = ParseLayoutAlign(SkinReadString(iniFile, section, L"Align"));
    entry.exclude = excludeFromBackground;
    entry.wnd = pWnd;
    m_layouts.push_back(entry);
}

void CSkinDialog::AddLayoutRect(const CRect& rect, const wchar_t* align, CWnd* pWnd,
                                BOOL excludeFromBackground) {
    if (pWnd == nullptr) return;
    for (const Layout& entry : m_layouts)
        if (entry.wnd == pWnd) return;
    Layout entry;
    entry.left = rect.left;
    entry.top = rect.top;
    entry.right = rect.right;
    entry.bottom = rect.bottom;
    entry.width = rect.Width();
    entry.height = rect.Height();
    entry.align = ParseLayoutAlign(align ? align : L"");
    entry.exclude = excludeFromBackground;
    entry.wnd = pWnd;
    m_layouts.push_back(entry);
}

BOOL CSkinDialog::RemoveLayout(CWnd* pWnd) {
    for (auto it = m_layouts.begin(); it != m_layouts.end(); ++it) {
        if (it->wnd == pWnd) {
            m_layouts.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

void CSkinDialog::ApplyLayouts() {
    for (const Layout& entry : m_layouts) ApplyLayout(entry);
}

void CSkinDialog::ApplyLayout(const Layout& entry) {
    CWnd* wnd = entry.wnd;
    if (wnd == nullptr || wnd->m_hWnd == nullptr) return;
    CWnd* parent = wnd->GetParent();
    if (parent == nullptr) return;
    CRect p;
    parent->GetClientRect(&p);
    CRect old;
    wnd->GetWindowRect(&old);
    parent->ScreenToClient(&old);
    // An axis without an anchor keeps the control's present coordinates on it.
    CRect n = old;
    const int horizontal = entry.align & 0xF;
    const int vertical = entry.align & 0xF0;
    if (horizontal == LAYOUT_LEFT) {
        n.left = p.left + entry.left;
        n.right = n.left + entry.width;
    } else if (horizontal == LAYOUT_RIGHT) {
        n.right = p.right - entry.right;
        n.left = n.right - entry.width;
    }
    if (vertical == LAYOUT_TOP) {
        n.top = p.top + entry.top;
        n.bottom = n.top + entry.height;
    } else if (vertical == LAYOUT_BOTTOM) {
        n.bottom = p.bottom - entry.bottom;
        n.top = n.bottom - entry.height;
    }
    if (entry.align & LAYOUT_STRETCH_X) n.right = p.right - entry.right;
    if (entry.align & LAYOUT_STRETCH_Y) n.bottom = p.bottom - entry.bottom;
    wnd->MoveWindow(&n, TRUE);
    if ((vertical == LAYOUT_BOTTOM || vertical == 0) && (entry.align & LAYOUT_STRETCH_X) &&
        (old.top != n.top || old.bottom != n.bottom))
        wnd->Invalidate(TRUE);
}

void CSkinDialog::ExcludeLayoutRegion(CRgn* region) {
    if (region == nullptr) return;
    for (const Layout& entry : m_layouts) {
        if (!entry.exclude || entry.wnd == nullptr || entry.wnd->m_hWnd == nullptr ||
            !entry.wnd->IsWindowVisible())
            continue;
        CRect rect;
        entry.wnd->GetWindowRect(&rect);
        ScreenToClient(&rect);
        CRgn piece;
        piece.CreateRectRgnIndirect(&rect);
        region->CombineRgn(region, &piece, RGN_XOR);
    }
}

BOOL CSkinDialog::ShowControl(CWnd* pWnd, int nCmdShow) {
    return pWnd != nullptr ? pWnd->ShowWindow(nCmdShow) : FALSE;
}

BOOL CSkinDialog::ShowWindow(int nCmdShow) {
    switch (nCmdShow) {
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
            return TRUE;
        case SW_SHOWMAXIMIZED:
            SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
            return TRUE;
        case SW_RESTORE:
            SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
            return TRUE;
        default:
            if (nCmdShow > SW_RESTORE || nCmdShow < 0) return TRUE;
            return CDialog::ShowWindow(nCmdShow);
    }
}
