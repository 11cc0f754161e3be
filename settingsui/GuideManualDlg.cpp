#include "settingsui/GuideManualDlg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/mfc/CWinApp.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowRegion.h"
#include "platform/ui/WindowStyles.h"
#include "skin/SkinFile.h"

namespace {

// Posted by a guide without pages to itself: it runs once the messages queued before it, the main window's
// initialisation among them, are handled.
constexpr UINT kCloseEmptyMessage = WM_USER + 1;
// The application's icon resource.
constexpr UINT IDR_APP_ICON = 5;
constexpr UINT kProgramName = 629;  // the program's name, as its tray icon's tip gives it

// The largest picture file the guide reads.
constexpr off_t kMaxPictureBytes = 64 << 20;

// The bytes of a regular file; false when it cannot be read (a folder, a device, too large).
bool ReadWholeFile(const CString& path, std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(path.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxPictureBytes;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (ok && done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                ok = false;
            else
                done += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace

const CMessageTable& CGuideManualDlg::MessageTable() {
    static const CMessageTable table = CMessageTable::Builder<CGuideManualDlg>(&CBmpBkDlg::MessageTable())
                                           .Message(kCloseEmptyMessage, &CGuideManualDlg::OnCloseEmpty)
                                           .Build();
    return table;
}

CGuideManualDlg::CGuideManualDlg(CWnd* pParent) : CBmpBkDlg(IDD_GUIDE_MANUAL, pParent) {
    CWinApp* app = AfxGetApp();
    m_icon = ::LoadIcon(app != nullptr ? app->m_hInstance : nullptr, MAKEINTRESOURCEW(IDR_APP_ICON));
}

CGuideManualDlg::~CGuideManualDlg() {
    if (m_hWnd != nullptr) DestroyWindow();
    m_pages.clear();
    if (m_icon != nullptr) ::DestroyIcon(m_icon);
}

CString CGuideManualDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GuideRes/Dialog.ini";
}

BOOL CGuideManualDlg::OnInitDialog() {
    CBmpBkDlg::OnInitDialog();
    // The window has no caption of its own to show, yet the desktop names it (a window list, the switcher).
    SetWindowText(LoadResString(kProgramName));
    const CString guideFile = GetSkinFile();
    LoadBackground(guideFile);
    const int width = SkinReadInt(guideFile, L"Background", L"MinWidth", 0);
    const int height = SkinReadInt(guideFile, L"Background", L"MinHeight", 0);
    if (m_centred) {
        // In the middle of the area; a guide bigger than the area keeps its top left corner inside it.
        m_placement.left = std::max(m_placement.left, (m_placement.left + m_placement.right - width) / 2);
        m_placement.top = std::max(m_placement.top, (m_placement.top + m_placement.bottom - height) / 2);
    }
    m_placement.right = m_placement.left + width;
    m_placement.bottom = m_placement.top + height;
    MoveWindow(&m_placement, TRUE);
    SetForegroundWindow();
    LoadPages(guideFile);
    ::SetWindowLongPtr(m_hWnd, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    if (m_pageCount == 0) {
        // Nothing could close such a guide, and the main window waits off screen for it.
        LOG_AT(LOG_WARNING, "The guide file %s has no pages; the guide closes itself.",
               guideFile.ToUtf8().c_str());
        PostMessage(kCloseEmptyMessage);
    }
    return TRUE;
}

void CGuideManualDlg::LoadPages(const CString& guideFile) {
    int count = SkinReadInt(guideFile, L"Count", L"PicCount", 0);
    if (count > kMaxPages) {
        LOG_AT(LOG_WARNING, "The guide file asks for %d pages; the first %d are shown.", count, kMaxPages);
        count = kMaxPages;
    }
    if (count < 0) count = 0;
    m_pageCount = count;
    const CString folder = GetSkinFolder() + L"/GuideRes/";
    for (int n = 0; n < count; ++n) {
        CString section;
        section.Format(L"Path%d", n + 1);
        auto page = std::make_unique<GuidePage>();
        page->picturePath = folder + SkinReadString(guideFile, section, L"Pic");
        page->x = SkinReadInt(guideFile, section, L"x", 0);
        page->y = SkinReadInt(guideFile, section, L"y", 0);
        page->width = SkinReadInt(guideFile, section, L"width", 0);
        page->height = SkinReadInt(guideFile, section, L"Height", 0);
        page->x2 = SkinReadInt(guideFile, section, L"x2", 0);
        page->y2 = SkinReadInt(guideFile, section, L"y2", 0);
        page->width2 = SkinReadInt(guideFile, section, L"Width2", 0);
        page->height2 = SkinReadInt(guideFile, section, L"Height2", 0);
        page->current = n == 0 ? 1 : 0;
        m_pages.try_emplace(n, std::move(page));
    }
}

const GuidePage* CGuideManualDlg::GetPage(int index) const {
    const auto it = m_pages.find(index);
    return it != m_pages.end() ? it->second.get() : nullptr;
}

GuidePage* CGuideManualDlg::CurrentRecord() {
    const auto it = m_pages.find(m_currentPage);
    if (it == m_pages.end() || it->second->current == 0) return nullptr;
    return it->second.get();
}

void CGuideManualDlg::LoadCurrentPicture() {
    const GuidePage* page = CurrentRecord();
    if (page == nullptr) {
        m_picture.reset();
        m_picturePath.Empty();
        return;
    }
    // Each page's picture is read once, when it first shows; a failure is told once.
    if (page->picturePath == m_picturePath) return;
    m_picturePath = page->picturePath;
    m_picture.reset();
    m_pictureWidth = m_pictureHeight = 0;
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(page->picturePath, bytes)) {
        LOG_AT(LOG_ERROR, "The guide's picture %s cannot be read; the page shows the background.",
               page->picturePath.ToUtf8().c_str());
        return;
    }
    m_picture = OleLoadPicture(bytes.data(), bytes.size());
    if (m_picture == nullptr) {
        LOG_AT(LOG_ERROR,
               "The guide's picture %s is not a picture the program reads; the page shows the "
               "background.",
               page->picturePath.ToUtf8().c_str());
        return;
    }
    m_pictureWidth = m_picture->GetWidth();
    m_pictureHeight = m_picture->GetHeight();
}

void CGuideManualDlg::DrawPage(CDC* dc) {
    // The skin's background first, so that a page without its picture still shows a calm surface.
    PaintBackground(dc);
    LoadCurrentPicture();
    if (m_picture == nullptr) return;
    CRect client;
    GetClientRect(&client);
    (void)m_picture->Render(dc->m_hDC, 0, 0, client.Width(), client.Height(), 0, m_pictureHeight,
                            m_pictureWidth, -m_pictureHeight);
}

BOOL CGuideManualDlg::OnEraseBkgnd(CDC* dc) {
    if (dc != nullptr) DrawPage(dc);
    return FALSE;
}

void CGuideManualDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        const int cx = ::GetSystemMetrics(SM_CXICON);
        const int cy = ::GetSystemMetrics(SM_CYICON);
        ::DrawIconEx(dc.m_hDC, (client.Width() - cx + 1) / 2, (client.Height() - cy + 1) / 2, m_icon, 0, 0, 0,
                     nullptr, DI_NORMAL);
        return;
    }
    CRect window;
    GetWindowRect(&window);
    {
        CPaintDC dc(this);
        DrawPage(&dc);
    }
    // Rounded corners; the region is made again only when the size changed, so that it causes no repaint
    // of its own on every paint.
    if (window.Size() != m_regionSize) {
        m_regionSize = window.Size();
        CRgn region;
        if (region.CreateRoundRectRgn(0, 0, window.Width() + 1, window.Height() + 1, 5, 5))
            (void)::SetWindowRgn(m_hWnd, static_cast<HRGN>(region.Detach()), TRUE);
    }
}

HCURSOR CGuideManualDlg::OnQueryDragIcon() {
    return static_cast<HCURSOR>(m_icon);
}

LRESULT CGuideManualDlg::OnNcHitTest(CPoint point) {
    return CBmpBkDlg::OnNcHitTest(point);
}

void CGuideManualDlg::OnSysCommand(UINT, LPARAM) {
    // The guide cannot be moved, minimised or closed by the system menu or the keyboard.
}

BOOL CGuideManualDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    const GuidePage* page = CurrentRecord();
    if (page != nullptr && (page->InFirst(point) || page->InSecond(point))) {
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
        return TRUE;
    }
    if (CBmpBkDlg::OnSetCursor(wnd, hitTest, message)) return TRUE;
    // The dialog class names no cursor of its own, so the hand would stay after leaving a hot spot.
    if (hitTest != HTCLIENT) return FALSE;
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

void CGuideManualDlg::OnLButtonUp(UINT flags, CPoint point) {
    GuidePage* page = CurrentRecord();
    if (page != nullptr && m_currentPage < m_pageCount - 1) {
        if (page->InFirst(point)) {
            page->current = 0;
            const auto next = m_pages.upper_bound(m_currentPage);
            if (next != m_pages.end()) next->second->current = 1;
            ++m_currentPage;
            Invalidate();
        } else if (page->InSecond(point)) {
            Close();
        }
    } else if (page != nullptr && m_currentPage == m_pageCount - 1) {
        if (page->InFirst(point) || page->InSecond(point)) Close();
    }
    CBmpBkDlg::OnLButtonUp(flags, point);
}

void CGuideManualDlg::Close() {
    if (m_closed) return;
    m_closed = true;
    EndDialog(IDOK);
    // A copy: the handler may release this guide's owner's hold on it.
    const ClosedHandler handler = m_closedHandler;
    if (handler) handler(FALSE);
}

LRESULT CGuideManualDlg::OnCloseEmpty(WPARAM, LPARAM) {
    Close();
    return 0;
}
