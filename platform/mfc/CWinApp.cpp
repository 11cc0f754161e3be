#include "platform/mfc/CWinApp.h"

#include <atomic>

#include "platform/mfc/CWnd.h"
#include "platform/mfc/MainWindow.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowMessages.h"

namespace {

std::atomic<CWinApp*> g_app{nullptr};

BOOL PreTranslateThroughApp(MSG* msg) {
    if (CWinApp* app = g_app.load()) return app->PreTranslateMessage(msg);
    return CWnd::WalkPreTranslateTree(nullptr, msg);
}

// Paint and timer messages do not end idle time.
bool EndsIdle(const MSG& msg) {
    return msg.message != WM_PAINT && msg.message != WM_TIMER;
}

}  // namespace

namespace mfc {
void InstallPreTranslateHook() {
    const ui::PreTranslateHook previous = ui::SetPreTranslateHook(&PreTranslateThroughApp);
    if (previous != nullptr && previous != &PreTranslateThroughApp) ui::SetPreTranslateHook(previous);
}

bool ForgetMainWindow(const CWnd* window) {
    CWinApp* app = g_app.load();
    if (app == nullptr || app->m_pMainWnd != window) return false;
    app->m_pMainWnd = nullptr;
    return true;
}
}  // namespace mfc

CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName != nullptr ? appName : L"") {
    CWinApp* expected = nullptr;
    g_app.compare_exchange_strong(expected, this);
    mfc::InstallPreTranslateHook();
}

CWinApp::~CWinApp() {
    CWinApp* expected = this;
    g_app.compare_exchange_strong(expected, nullptr);
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return m_exitCode;
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
    const HWND stop = m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : nullptr;
    return CWnd::WalkPreTranslateTree(stop, msg);
}

BOOL CWinApp::OnIdle(LONG count) {
    if (count <= 0) CWnd::DeleteTempMap();
    return FALSE;
}

BOOL CWinApp::PumpMessage() {
    if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) {
        m_exitCode = static_cast<int>(m_msgCur.wParam);
        return FALSE;
    }
    if (!ui::PreTranslate(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessage(&m_msgCur);
    }
    return TRUE;
}

int CWinApp::Run() {
    mfc::InstallPreTranslateHook();
    bool idle = true;
    LONG idleCount = 0;
    MSG peek;
    for (;;) {
        while (idle && !::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++)) idle = false;
        }
        do {
            if (!PumpMessage()) return ExitInstance();
            if (EndsIdle(m_msgCur)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

CWinApp* AfxGetApp() {
    return g_app.load();
}

CWnd* AfxGetMainWnd() {
    CWinApp* app = g_app.load();
    return app != nullptr ? app->GetMainWnd() : nullptr;
}

int AfxWinMain(CWinApp& app) {
    if (!app.InitInstance()) return app.ExitInstance();
    return app.Run();
}
