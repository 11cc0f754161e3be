/*
 * Hosts web pages in a child window, passing commands down to a back end and the back end's events
 * up to an owner. Create makes the area window and then picks a back end: an installed factory
 * first, otherwise the helper program when the display is interactive. Back-end messages enter
 * through AreaProc, go to the back end and return as sink calls that store the address and title
 * and notify the owner. A null m_backend means that no page can be shown, and commands then do
 * nothing.
 */
#include "platform/web/CExplorer.h"

#include <mutex>
#include <utility>

#include "platform/base/PlatformLog.h"
#include "platform/base/TextConv.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Static.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Objects.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "platform/web/HelperBackend.h"
#include "platform/web/WebFrames.h"

namespace web {

namespace {

std::mutex g_factoryLock;
BackendFactory& Factory() {
    static BackendFactory factory;
    return factory;
}

constexpr wchar_t kAreaClass[] = L"VexaWebView";

// Registers the window class once for the process and remembers the outcome, so a failed
// registration is not tried again and later calls return false too.
bool RegisterArea(WNDPROC proc) {
    static std::once_flag once;
    static bool registered = false;
    std::call_once(once, [proc] {
        WNDCLASS wc;
        wc.style = CS_GLOBALCLASS;
        wc.lpfnWndProc = proc;
        wc.lpszClassName = kAreaClass;
        // Where no page shows (the notice, the moment before the helper's window arrives), the area is plain.
        wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        registered = RegisterClass(&wc) != 0;
    });
    return registered;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    for (std::size_t i = 0; prefix[i] != '\0'; ++i) {
        if (i >= text.size()) return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

void SetBackendFactory(BackendFactory factory) {
    std::lock_guard<std::mutex> lock(g_factoryLock);
    Factory() = std::move(factory);
}

// Hands out a copy made under the lock, so the caller runs the factory after the lock is released.
BackendFactory InstalledBackendFactory() {
    std::lock_guard<std::mutex> lock(g_factoryLock);
    return Factory();
}

bool IsWebAddress(const std::string& url) {
    return (StartsWithNoCase(url, "http://") && url.size() > 7) ||
           (StartsWithNoCase(url, "https://") && url.size() > 8);
}

}  // namespace web

const wchar_t* CExplorer::NoticeText() {
    return L"此处不能显示网页。";
}

CExplorer::CExplorer() = default;

CExplorer::~CExplorer() {
    Destroy();
}

bool CExplorer::Create(HWND parent, const RECT& rect, UINT id, IExplorerEvents* events,
                       const wchar_t* noticeOnly) {
    if (m_hwnd != nullptr || !web::RegisterArea(&CExplorer::AreaProc)) return false;
    m_events = events;
    m_hwnd = CreateWindowEx(0, web::kAreaClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect.left,
                            rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    if (m_hwnd == nullptr) return false;
    // AreaProc finds the object through this slot, so messages sent while CreateWindowEx runs see
    // null and get default handling. It has to be set before a back end can start posting to the
    // window.
    SetWindowLongPtr(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_noticeText = noticeOnly != nullptr ? noticeOnly : NoticeText();
    const web::BackendFactory factory = web::InstalledBackendFactory();
    // An installed factory is asked before the display is checked, so it is used headless too.
    if (noticeOnly != nullptr) {
        // Nothing to show: no helper is started for it.
    } else if (factory) {
        m_backend = factory(m_hwnd, this);
    } else if (!ui::CurrentBackend().IsInteractive()) {
        platform_log::Write(
            platform_log::Level::Warning,
            "web view: no display, pages cannot be shown (the helper program is not started)");
    } else {
        m_backend = web::StartHelperBackend(m_hwnd, this);
    }
    if (m_backend == nullptr) ShowNotice();
    return true;
}

// The back end goes first because it uses the area window. The slot is cleared before
// DestroyWindow so that the window's last messages no longer reach this object; the notice is a
// child and goes with the area, so only its handle is dropped.
void CExplorer::Destroy() {
    Quit();
    if (m_hwnd != nullptr) {
        SetWindowLongPtr(m_hwnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hwnd);
        m_hwnd = nullptr;
        m_notice = nullptr;
    }
}

void CExplorer::ShowNotice() {
    if (m_hwnd == nullptr || m_notice != nullptr) return;
    (void)ui::RegisterStandardControls();
    RECT client{};
    GetClientRect(m_hwnd, &client);
    // A strip 40 high across the full width, a third of the way down: in a client area 300 high it
    // starts at 100. Resized keeps the same placement.
    m_notice = CreateWindowEx(0, L"Static", m_noticeText.GetString(), WS_CHILD | WS_VISIBLE | SS_CENTER, 0,
                              client.bottom / 3, client.right, 40, m_hwnd, nullptr, nullptr, nullptr);
}

void CExplorer::Resized(int width, int height) {
    if (m_notice != nullptr) ::MoveWindow(m_notice, 0, height / 3, width, 40, TRUE);
    if (m_backend) m_backend->Resize(width, height);
}

LRESULT CExplorer::AreaProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CExplorer*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (self != nullptr) {
        if (message == WM_CTLCOLORSTATIC) {
            // The notice sits on the area's own plain background.
            SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        if (message == WM_SIZE) {
            self->Resized(LOWORD(lParam), HIWORD(lParam));
            return 0;
        }
        // An lParam of 1 means that wParam owns a Frame: the back end takes it over, and without
        // one it has to be deleted here or it would leak.
        if (message == web::kBackendMessage) {
            if (self->m_backend) {
                self->m_backend->OnAreaMessage(wParam, lParam);
            } else if (lParam == 1) {
                delete reinterpret_cast<web::Frame*>(wParam);  // a frame that came after its back end went
            }
            return 0;
        }
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void CExplorer::Navigate(const CString& url) {
    if (m_backend) m_backend->Navigate(text::WideToUtf8(url.GetString()));
}

void CExplorer::GoBack() {
    if (m_backend) m_backend->GoBack();
}

void CExplorer::Refresh() {
    if (m_backend) m_backend->Refresh();
}

// A second call finds no back end and returns, so Destroy can follow an owner's own Quit. The
// stored address and title stay as they were.
void CExplorer::Quit() {
    if (!m_backend) return;
    m_backend->Quit();
    m_backend.reset();
}

CString CExplorer::GetLocationURL() const {
    return CString(text::Utf8ToWide(m_location).c_str());
}

CString CExplorer::GetLocationName() const {
    return CString(text::Utf8ToWide(m_title).c_str());
}

// An empty name, or one over the UTF-8 byte limit, is refused before the back end is asked. On
// failure *text keeps its old value.
bool CExplorer::GetElementText(const CString& idOrName, CString* text) {
    const std::string name = text::WideToUtf8(idOrName.GetString());
    if (!m_backend || name.empty() || name.size() > web::kMaxNameBytes) return false;
    std::string value;
    if (!m_backend->ElementText(name, &value)) return false;
    *text = CString(text::Utf8ToWide(value).c_str());
    return true;
}

bool CExplorer::RunPageFunction(const CString& name) {
    const std::string function = text::WideToUtf8(name.GetString());
    if (!m_backend || !web::IsPageFunction(function)) return false;
    return m_backend->RunFunction(function);
}

void CExplorer::InstallSite(const CWebCtrlInterFace& site) {
    if (m_backend) m_backend->SetOptions(site.NoScroll(), site.ContextMenuMode());
}

void CExplorer::MoveWindow(const RECT& rect) {
    if (m_hwnd != nullptr) {
        ::MoveWindow(m_hwnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    }
}

void CExplorer::Show(bool show) {
    if (m_hwnd != nullptr) ShowWindow(m_hwnd, show ? SW_SHOW : SW_HIDE);
}

// The user flag holds only while the owner's handler runs. Returns true to cancel; without an
// owner the navigation goes ahead.
bool CExplorer::OnBeforeNavigate(const std::string& url, bool byUser) {
    bool cancel = false;
    m_userNavigation = byUser;
    if (m_events != nullptr) m_events->OnBeforeNavigate2(CString(text::Utf8ToWide(url).c_str()), &cancel);
    m_userNavigation = false;
    return cancel;
}

void CExplorer::OnNavigateComplete(const std::string& url, const std::string& title) {
    // Stored before the event goes out, so the owner's handler already reads the new address and
    // title.
    m_location = url;
    m_title = title;
    if (m_events != nullptr) m_events->OnNavigateComplete2(CString(text::Utf8ToWide(url).c_str()));
}

void CExplorer::OnNewWindow(const std::string& url) {
    bool cancel = false;
    if (m_events != nullptr) m_events->OnNewWindow2(CString(text::Utf8ToWide(url).c_str()), &cancel);
    if (!cancel && web::IsWebAddress(url)) (void)sys::ShellOpen(CString(text::Utf8ToWide(url).c_str()));
}

void CExplorer::OnEnterDown() {
    if (m_events != nullptr) m_events->OnEnterDown();
}

void CExplorer::OnGone() {
    if (!m_backend) return;
    platform_log::Write(platform_log::Level::Error,
                        "web view: the helper program ended; pages cannot be shown");
    // This destroys the object whose method is calling, so that caller must return without
    // touching its members.
    m_backend.reset();
    ShowNotice();
}
