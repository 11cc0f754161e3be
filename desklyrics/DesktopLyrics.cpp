/*
 * Runs the layered desktop window that shows the lyrics and keeps its geometry, style, hover and
 * lock state. A draw call goes through BeginDraw, which brings fonts and back buffers up to date,
 * then one of the painter's views, then Present, which hands the picture to the system and lets
 * the toolbar follow the hover. The mouse, sizing and style handlers paint nothing themselves:
 * they change the geometry and raise flags such as m_dirty, m_hoverChanged and m_fontsStale, which
 * the next draw takes up. The settings are read when the dialog is initialised and written back
 * when the window is destroyed.
 */
#include "desklyrics/DesktopLyrics.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/UserSettings.h"
#include "desklyrics/DeskLyricMenu.h"
#include "desklyrics/DeskLyricNeighbours.h"
#include "desklyrics/SongText.h"
#include "platform/base/Geometry.h"
#include "platform/mfc/CMenu.h"
#include "platform/mfc/DialogWindow.h"
#include "platform/ui/LayeredWindow.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowStyles.h"

namespace {

constexpr wchar_t kDeskLyricsClass[] = L"CDeskLyrics";
constexpr wchar_t kSlogan[] = L"美声美色 畅享视听新体验";
constexpr wchar_t kDefaultFace[] = L"黑体";

CDesktopLyrics* g_instance = nullptr;

}  // namespace

CDesktopLyrics* CDesktopLyrics::Instance() {
    if (g_instance == nullptr) g_instance = new CDesktopLyrics();
    return g_instance;
}

bool CDesktopLyrics::Exists() {
    return g_instance != nullptr;
}

void CDesktopLyrics::Release() {
    CDesktopLyrics* instance = g_instance;
    // Cleared before the delete, so Exists already answers false while the destructor closes the
    // window and saves the settings.
    g_instance = nullptr;
    delete instance;
}

CDesktopLyrics::CDesktopLyrics() : CDialog(IDD_DESKTOP_LYRICS, nullptr) {
    if (!RegisterDialogClassAs(kDeskLyricsClass)) LOG_AT(LOG_ERROR, "The desktop lyrics' class is missing.");
}

CDesktopLyrics::~CDesktopLyrics() {
    // Must happen here: once this destructor has finished, a base class can no longer reach this
    // class's DestroyWindow, and the settings would not be saved.
    if (m_hWnd != nullptr) DestroyWindow();
    if (g_instance == this) g_instance = nullptr;
}

RECT CDesktopLyrics::WorkArea() const {
    RECT work{};
    // The system reports the primary monitor's work area, in screen pixels; the fixed rectangle
    // serves only when the query fails.
    if (!SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0)) work = RECT{0, 0, 1024, 728};
    return work;
}

void CDesktopLyrics::LoadInitialLayout() {
    UserSettings& s = *UserSettings::Instance();
    // An init value of 0 takes the stored layout; any other value takes the first-use one.
    if (s.GetDeskInit() == 0) {
        m_geometry.doubleLine = s.GetDeskIsDoubleLine() != 0 ? 1 : 0;
        m_locked = s.GetDeskLocked() != 0;
        m_geometry.width = s.GetDeskWndWidth();
        m_geometry.height = s.GetDeskWndHeight();
        m_painter.SetColourTemplate(s.GetDeskColorStyle());
        m_fontStyle = s.GetDeskFontStyle();
        m_geometry.left = s.GetDeskWndPosX();
        m_geometry.top = s.GetDeskWndPosY();
        m_alpha = s.GetDeskAlpha();
        m_face = desklyrics::CutToUtf16Units(s.GetDeskFamilyName().GetString(), 63);
    } else {
        const RECT work = WorkArea();
        m_geometry = desklyrics::FirstUseGeometry(work.right, work.bottom);
        m_painter.SetColourTemplate(1);
        m_fontStyle = 1;
        m_locked = false;
        m_alpha = 255;
        m_face = kDefaultFace;
    }
    // No row has this index, so the first karaoke or scoring row drawn counts as a change of row
    // and is laid out and painted anew.
    m_currentRow = -999;
    m_hover = m_locked;
    m_dirty = true;
    m_hoverChanged = true;
    m_fontsStale = true;
}

BOOL CDesktopLyrics::OnInitDialog() {
    CDialog::OnInitDialog();
    const Gdiplus::GdiplusStartupInput input;
    // A token of 0 stands for a failed start and makes DestroyWindow skip the shutdown. The start
    // has to precede LoadLockImages and ResetBackBuffers, which both make GDI+ objects.
    if (Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr) != Gdiplus::Ok) m_gdiplusToken = 0;
    LoadInitialLayout();
    // UpdateLayeredWindow in Present works only on a window with the layered style; the tool
    // window style keeps the lyrics off the taskbar.
    ModifyStyleEx(0, WS_EX_LAYERED | WS_EX_TOOLWINDOW);
    // A locked window gives up its sizing frame for a plain border, so its edges cannot be
    // dragged. Lock and Unlock make the same exchange later.
    if (m_locked) ModifyStyle(WS_THICKFRAME, WS_BORDER, SWP_FRAMECHANGED);
    SetWindowPos(&CWnd::wndTopMost, m_geometry.left, m_geometry.top, m_geometry.width, m_geometry.height,
                 SWP_SHOWWINDOW);
    m_toolbar = DeskLyricNeighbours::Get().OpenToolbar(m_hWnd);
    m_painter.SetDoubleLine(m_geometry.doubleLine != 0);
    m_painter.SetAlpha(m_alpha);
    m_painter.SetLocked(m_locked);
    LoadLockImages();
    if (!m_painter.ResetBackBuffers(m_geometry.width, m_geometry.height))
        LOG_AT(LOG_ERROR, "The desktop lyrics' back buffers could not be made.");
    // Arms the save: the next DestroyWindow with a live window writes the settings, once.
    m_settingsSaved = false;
    return TRUE;
}

void CDesktopLyrics::SaveSettings() {
    UserSettings& s = *UserSettings::Instance();
    s.SetDeskIsDoubleLine(m_geometry.doubleLine);
    s.SetDeskLocked(m_locked ? 1 : 0);
    s.SetDeskWndWidth(m_geometry.width);
    s.SetDeskWndHeight(m_geometry.height);
    s.SetDeskWndPosX(m_geometry.left);
    s.SetDeskWndPosY(m_geometry.top);
    s.SetDeskFontStyle(m_fontStyle);
    s.SetDeskColorStyle(m_painter.ColourTemplateIndex());
    s.SetDeskFamilyName(CString(m_face.c_str()));
    s.SetDeskAlpha(m_alpha);
    s.SaveDeskLyricSettings();
}

// Each step checks its own handle, pointer, token or flag, so a repeated call does not save or
// shut down twice. The settings go first, while the window still exists.
BOOL CDesktopLyrics::DestroyWindow() {
    if (m_hWnd != nullptr && !m_settingsSaved) {
        SaveSettings();
        m_settingsSaved = true;
    }
    if (m_toolbar != nullptr) {
        m_toolbar = nullptr;
        DeskLyricNeighbours::Get().CloseToolbar();
    }
    if (m_hWnd != nullptr) {
        StopTimer(m_hoverTimer);
        StopTimer(m_lockTimer);
    }
    // The painter only borrows the images, so its pointers are dropped before the images are
    // freed, and the images go before GDI+ is shut down.
    m_painter.SetLockImages(nullptr, nullptr);
    m_lockImages[0].reset();
    m_lockImages[1].reset();
    if (m_gdiplusToken != 0) {
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
        m_gdiplusToken = 0;
    }
    return CDialog::DestroyWindow();
}

// Image 0 is the idle lock and image 1 the hot one. A missing or unreadable file leaves its slot
// null, for which the painter draws nothing.
void CDesktopLyrics::LoadLockImages() {
    for (int i = 0; i < 2; ++i) {
        const CString path =
            GetSkinFolder() + L"/DeskRes/lock" + CString(std::to_wstring(i).c_str()) + L".png";
        std::error_code ec;
        // With the error code passed in, a failing file system query counts as a missing file
        // instead of throwing.
        if (!std::filesystem::exists(std::filesystem::path(std::wstring(path)), ec)) continue;
        auto image = std::make_unique<Gdiplus::Bitmap>(path.GetString());
        if (image->GetLastStatus() == Gdiplus::Ok) m_lockImages[i] = std::move(image);
    }
    m_painter.SetLockImages(m_lockImages[0].get(), m_lockImages[1].get());
}

// Client coordinates at the top right corner. In a window 800 wide a 24 x 24 image gives (771, 1,
// 795, 25). Without the first image the rectangle is empty and contains no point.
RECT CDesktopLyrics::LockIconRect() const {
    if (!m_lockImages[0]) return RECT{};
    const int w = static_cast<int>(m_lockImages[0]->GetWidth());
    const int h = static_cast<int>(m_lockImages[0]->GetHeight());
    return RECT{m_geometry.width - w - 5, 1, m_geometry.width - 5, h + 1};
}

// Takes the id by reference to set it to 0, the value that means "not running" where the hover
// timer is started.
void CDesktopLyrics::StopTimer(UINT_PTR& timer) {
    if (timer != 0) KillTimer(timer);
    timer = 0;
}

void CDesktopLyrics::OnMouseMove(UINT flags, CPoint point) {
    StopTimer(m_hoverTimer);
    // The system drops the tracking once it has reported the leave, so it is requested once per
    // visit; OnMouseLeave arms it again.
    if (m_trackArmed) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof(track);
        track.dwFlags = TME_HOVER | TME_LEAVE;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime = 10;
        TrackMouseEvent(&track);
        m_trackArmed = false;
    }
    if (!m_mouseInside) {
        m_mouseInside = true;
        m_hover = true;
        m_hoverChanged = true;
    }
    if (!m_locked) {
        SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
        // An exact comparison: with Ctrl, Shift or another button held as well, no drag begins.
        if (flags == MK_LBUTTON) {
            // The system drags the window as by its caption; afterwards it is kept on the work area.
            SendMessage(WM_SYSCOMMAND, 0xF012, 0);
            // The send returns only when the drag is over, so this reads the final position.
            RECT r{};
            GetWindowRect(&r);
            m_geometry.left = r.left;
            m_geometry.top = r.top;
            ClampAndMove(1);
        }
    } else {
        // A move over the locked window calls off the pending removal of the lock icon.
        StopTimer(m_lockTimer);
        const RECT icon = LockIconRect();
        const bool onIcon = CRect(icon).PtInRect(point);
        const int state = onIcon ? desklyrics::kLockIconHot : desklyrics::kLockIconIdle;
        if (onIcon) SetCursor(LoadCursor(nullptr, IDC_HAND));
        // Only a change of state asks for a repaint; moving about within the icon does not.
        if (state != m_lockIconState) {
            m_lockIconState = state;
            m_dirty = true;
        }
        m_painter.SetLockIconState(m_lockIconState);
    }
    CDialog::OnMouseMove(flags, point);
}

void CDesktopLyrics::OnLButtonDown(UINT flags, CPoint point) {
    if (!m_locked) {
        SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
    } else {
        const RECT icon = LockIconRect();
        if (CRect(icon).PtInRect(point)) Unlock();
    }
    CDialog::OnLButtonDown(flags, point);
}

void CDesktopLyrics::OnMouseLeave() {
    m_trackArmed = true;
    m_mouseInside = false;
    // An open menu takes the mouse away from the window. The hover is kept, and OnContextMenu
    // decides about it once the menu has closed.
    if (m_menuOpen) {
        m_hover = true;
        m_hoverChanged = true;
        return;
    }
    if (!m_locked) {
        // The hover does not end at once, since the cursor may be on its way to the toolbar;
        // OnTimer checks where it went.
        if (m_hoverTimer == 0) m_hoverTimer = SetTimer(kHoverTimer, kHoverTimerMs, nullptr);
    } else {
        m_lockIconState = desklyrics::kLockIconIdle;
        m_painter.SetLockIconState(m_lockIconState);
        m_dirty = true;
        // The icon stays in its idle state for this delay, then OnTimer removes it.
        m_lockTimer = SetTimer(kLockTimer, kLockTimerMs, nullptr);
    }
}

void CDesktopLyrics::OnTimer(UINT_PTR id) {
    if (id == kHoverTimer) {
        // While the cursor is on the window or the toolbar the timer keeps running, because
        // leaving the toolbar sends this window no message. Clearing m_hover is enough: the next
        // draw repaints without the panel and hides the toolbar.
        if (!CursorInWindowOrToolbar()) {
            m_hover = false;
            StopTimer(m_hoverTimer);
        }
        return;
    }
    if (id == kLockTimer) {
        StopTimer(m_lockTimer);
        m_lockIconState = desklyrics::kLockIconNone;
        m_painter.SetLockIconState(m_lockIconState);
        m_dirty = true;
        return;
    }
    CDialog::OnTimer(id);
}

// Stretches the window's rectangle over the toolbar, so the gap between them counts as inside.
// With the window at y 100 to 200 and the toolbar above at 60 to 90, the area runs from 60 to 200.
// An empty toolbar rectangle leaves the window alone.
bool CDesktopLyrics::CursorInWindowOrToolbar() {
    POINT cursor{};
    GetCursorPos(&cursor);
    RECT area{};
    GetWindowRect(&area);
    const RECT bar = Toolbar().ScreenRect();
    if (bar.right > bar.left && bar.bottom > bar.top) {
        if (Toolbar().IsAbove())
            area.top = bar.top;
        else
            area.bottom = bar.bottom;
    }
    return CRect(area).PtInRect(cursor) != FALSE;
}

void CDesktopLyrics::HoldVisible() {
    m_hover = true;
    m_hoverChanged = true;
    StopTimer(m_hoverTimer);
}

void CDesktopLyrics::ReleaseHold(const POINT* screenPoint) {
    if (screenPoint != nullptr && m_hWnd != nullptr) {
        RECT r{};
        GetWindowRect(&r);
        // With the cursor still over the window the hover stays; a null point skips this test and
        // ends it.
        if (CRect(r).PtInRect(*screenPoint)) return;
    }
    m_hover = false;
}

void CDesktopLyrics::OnGetMinMaxInfo(MINMAXINFO* info) {
    if (m_geometry.doubleLine != 0) m_geometry.doubleLine = 1;
    desklyrics::TrackSizes(m_geometry.doubleLine, WorkArea().right, info->ptMinTrackSize,
                           info->ptMaxTrackSize);
}

void CDesktopLyrics::OnExitSizeMove() {
    // A sizing or moving drag may end with the cursor outside, so the timer takes over the check
    // that OnSysCommand stopped for sizing.
    if (m_hoverTimer == 0) m_hoverTimer = SetTimer(kHoverTimer, kHoverTimerMs, nullptr);
    m_fontsStale = true;
}

void CDesktopLyrics::OnContextMenu(CWnd* /*wnd*/, CPoint point) {
    if (m_locked) return;
    CMenu menu;
    if (!menu.LoadMenu(desklyrics::IDR_DESK_LYRIC_MENU)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (popup == nullptr) return;
    desklyrics::PrepareMenu(*popup, m_geometry.doubleLine != 0);
    // The menu runs its own message loop inside TrackPopupMenu, and OnMouseLeave can be called
    // during it, so the flag must be up before the call.
    m_menuOpen = true;
    const UINT id = static_cast<UINT>(
        popup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, m_hWnd, nullptr));
    m_menuOpen = false;
    // With TPM_RETURNCMD the chosen id comes back as the result instead of as a command message; 0
    // means nothing was chosen.
    if (id != 0) {
        desklyrics::RunMenuCommand(id, *this);
        return;
    }
    PostMessage(WM_CANCELMODE, 0, 0);
    // OnMouseLeave started no timer while the menu was open, so a cursor that has gone meanwhile
    // is noticed here.
    if (!CursorInWindowOrToolbar()) m_hover = false;
}

// m_geometry is the master copy: it is brought into the work area first, then the window and the
// toolbar are both placed from it.
void CDesktopLyrics::ClampAndMove(int showToolbar) {
    const RECT work = WorkArea();
    desklyrics::ClampToWorkArea(m_geometry, work.right, work.bottom);
    if (m_hWnd != nullptr)
        MoveWindow(m_geometry.left, m_geometry.top, m_geometry.width, m_geometry.height, TRUE);
    Toolbar().MoveBeside(m_geometry.left, m_geometry.top, m_geometry.width, m_geometry.height, showToolbar);
}

void CDesktopLyrics::ToggleDoubleLine(int showToolbar) {
    desklyrics::ToggleDoubleLine(m_geometry);
    m_painter.SetDoubleLine(m_geometry.doubleLine != 0);
    // The main font depends on the number of rows: at a height of 100 it is 70 pixels for one row
    // and 35 for two.
    m_fontsStale = true;
    ClampAndMove(showToolbar);
}

void CDesktopLyrics::ChangeFontSize(int step) {
    desklyrics::ChangeFontSize(m_geometry, step);
    m_fontsStale = true;
    ClampAndMove(1);
}

void CDesktopLyrics::SetColourTemplate(int index) {
    m_painter.SetColourTemplate(index);
    if (m_hWnd == nullptr) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    RECT r{};
    GetWindowRect(&r);
    // Tests the window alone, without the toolbar's area.
    if (!CRect(r).PtInRect(cursor)) m_hover = false;
}

void CDesktopLyrics::ApplyStyle(int height, const std::wstring& face, int colourTemplate, int fontStyle,
                                int alpha, int locked) {
    m_geometry.height = height;
    m_face = desklyrics::CutToUtf16Units(face.c_str(), 63);
    m_fontStyle = fontStyle;
    m_alpha = alpha;
    m_painter.SetAlpha(alpha);
    m_painter.SetColourTemplate(colourTemplate);
    // Lock and Unlock run only on a real change, as each also starts the hover and changes the
    // frame.
    if (locked != 0 && !m_locked) Lock();
    if (locked == 0 && m_locked) Unlock();
    m_fontsStale = true;
    m_dirty = true;
    ClampAndMove(0);
}

void CDesktopLyrics::Lock() {
    m_locked = true;
    m_hover = true;
    m_hoverChanged = true;
    m_painter.SetLocked(true);
    if (m_hWnd != nullptr) ModifyStyle(WS_THICKFRAME, WS_BORDER, SWP_FRAMECHANGED);
}

void CDesktopLyrics::Unlock() {
    m_locked = false;
    m_painter.SetLockIconState(desklyrics::kLockIconNone);
    m_hover = true;
    m_hoverChanged = true;
    m_painter.SetLocked(false);
    if (m_hWnd != nullptr) ModifyStyle(WS_BORDER, WS_THICKFRAME, SWP_FRAMECHANGED);
}

void CDesktopLyrics::SetSongInfo(const wchar_t* title, const wchar_t* singer, const wchar_t* firstLine,
                                 float firstLineTime) {
    m_title = desklyrics::CutToUtf16Units(title);
    m_singer = desklyrics::CutToUtf16Units(singer);
    m_firstLine = desklyrics::CutToUtf16Units(firstLine);
    // In seconds. DrawLyric shows the song information up to and including this time,
    // DrawScoringLyric only until four seconds before it.
    m_firstLineTime = firstLineTime;
    m_countdownUnit = 1.0f;
}

void CDesktopLyrics::ResetSongInfo() {
    m_title.clear();
    m_singer.clear();
    m_firstLineTime = 0;
    m_currentRow = -999;
    m_dirty = true;
}

BOOL CDesktopLyrics::ShowSlogan() {
    // With plain set, only the text is used; the times, the index and the source are not read.
    return DrawLyric(kSlogan, nullptr, 0, 0, 0, 0, 1, 0);
}

// Returns true when the back buffers were made anew, so the view must paint everything and not
// just the sung part. The scoring view passes true to keep m_fontsStale up, because it still has
// to lay out its note strip for the new fonts.
bool CDesktopLyrics::BeginDraw(bool keepFontsStale) {
    // The panel must go once the hover has ended.
    if (!m_hover && Toolbar().IsShown()) m_dirty = true;
    // The start of a hover costs one repaint; later draws of the same hover find the flag down.
    if (m_hover && m_hoverChanged) {
        m_dirty = true;
        m_hoverChanged = false;
    }
    m_painter.SetHover(m_hover);
    if (m_fontsStale) {
        m_painter.CreateFonts(static_cast<float>(m_geometry.height), m_face, m_fontStyle);
        if (!keepFontsStale) m_fontsStale = false;
        m_dirty = true;
    }
    bool repaint = false;
    // Comparing the sizes also catches geometry changed by a drag or a clamp that raised no flag.
    if (m_dirty || m_painter.Width() != m_geometry.width || m_painter.Height() != m_geometry.height) {
        m_painter.ResetBackBuffers(m_geometry.width, m_geometry.height);
        m_dirty = false;
        repaint = true;
    }
    m_painter.SetAlpha(m_alpha);
    return repaint;
}

BOOL CDesktopLyrics::Present(HDC source) {
    // The painter's brush rebuild raised its own flag for the next call.
    if (m_painter.Dirty()) {
        m_dirty = true;
        m_painter.SetDirty(false);
    }
    RECT rect{};
    // The update also positions the window, so the current place is passed back to leave it where
    // it is. The size comes from m_geometry, the size the buffers were made with.
    GetWindowRect(&rect);
    const POINT topLeft{rect.left, rect.top};
    const SIZE size{m_geometry.width, m_geometry.height};
    const POINT origin{0, 0};
    // The constant alpha is 255, so the transparency comes from the premultiplied pixels alone;
    // m_alpha reaches them through the painter.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const BOOL shown =
        UpdateLayeredWindow(m_hWnd, nullptr, &topLeft, &size, source, &origin, 0, &blend, ULW_ALPHA);
    IDeskLyricToolbar& toolbar = Toolbar();
    if (!m_hover && toolbar.IsShown())
        toolbar.Show(false);
    else if (m_hover && !toolbar.IsShown() && !m_locked)
        toolbar.Show(true);
    return shown;
}

// Plain text wins over everything, then the time decides: the song information up to the first
// line's time, the karaoke line after it.
BOOL CDesktopLyrics::DrawLyric(const wchar_t* line, const wchar_t* next, float time, float progress,
                               int lineIndex, int hasNext, int plain, int lyricSource) {
    if (m_hWnd == nullptr) return FALSE;
    bool repaint = BeginDraw(false);
    if (plain != 0) {
        m_painter.DrawPlainText(line != nullptr ? line : L"", repaint);
    } else if (time <= m_firstLineTime) {
        m_painter.DrawSongInfo(time, m_firstLineTime, m_countdownUnit, lyricSource, m_title, m_singer,
                               m_firstLine, repaint);
    } else {
        if (lineIndex != m_currentRow) {
            m_painter.ResetBackBuffers(m_geometry.width, m_geometry.height);
            repaint = true;
            m_currentRow = lineIndex;
        }
        m_painter.DrawKaraokeLine(line, next, progress, lineIndex, hasNext != 0, repaint);
    }
    return Present(m_painter.PictureDC());
}

// The steps feed one another: the row text gives the strip, the strip and the pitch range give the
// bars. So m_rowText must be filled first. The tolerance is a third of the strip: a 40 pixel font
// gives a strip 12 high and a tolerance of 4. Resetting the cursor drops what was tracked for the
// row so far.
void CDesktopLyrics::LayoutScoringRow(const GradeRow& row) {
    m_pitchArea = m_painter.LayoutPitchArea(m_rowText);
    m_pitchTolerance = m_pitchArea.Height / 3;
    if (m_scoringSong != nullptr) m_pitchRange = desklyrics::RowPitchRange(row, *m_scoringSong);
    m_bars = desklyrics::BuildPitchBars(row, m_pitchArea, m_pitchRange, m_painter.BarHeight());
    m_cursor.ResetRow();
}

void CDesktopLyrics::GrowFade(float time, float end) {
    // The score holds for 0.75 s, then fades out over about half a second at 12 steps a tick.
    if (time > end + 0.75f) m_fadeCounter += 12;
}

BOOL CDesktopLyrics::DrawScoringLyric(const SongGradeData* song, const LineGradeRecord* grade, float time,
                                      int row) {
    if (m_hWnd == nullptr || song == nullptr || grade == nullptr || song->rows == nullptr) return FALSE;
    bool repaint = BeginDraw(true);
    // The ball, the sung bars and the score change on each tick, so they are drawn on this copy
    // and buffer 2 stays free of them.
    desklyrics::CDeskBuffer copy;
    if (row >= 0 && row < song->rowCount) {
        const GradeRow& current = song->rows[row];
        if (time <= m_firstLineTime - 4) {
            m_painter.DrawScoringInfo(m_title, m_singer, repaint);
        } else {
            // The song is compared too, as another song may be at the same row index.
            if (row != m_currentRow || song != m_scoringSong) {
                m_scoringSong = song;
                m_fadeCounter = 0;
                m_rowText.clear();
                m_nextRowText.clear();
                for (int i = 0; i < current.wordCount && current.words != nullptr; ++i)
                    m_rowText += desklyrics::WordText(current.words[i]);
                if (row + 1 < song->rowCount) {
                    const GradeRow& next = song->rows[row + 1];
                    for (int i = 0; i < next.wordCount && next.words != nullptr; ++i)
                        m_nextRowText += desklyrics::WordText(next.words[i]);
                }
                LayoutScoringRow(current);
                // On the change of row the grade is turned into the score of the row just
                // finished, and that value is kept while it fades. Row 0 has none before it.
                if (row > 0) m_rowScore = desklyrics::MapRowScore(*grade);
                m_painter.ResetBackBuffers(m_geometry.width, m_geometry.height);
                repaint = true;
                m_currentRow = row;
            }
            // New fonts move the text, so the strip above it is laid out again.
            if (m_fontsStale) LayoutScoringRow(current);
            m_painter.DrawScoringRow(current, m_rowText, m_nextRowText, time, m_bars, repaint);
        }
        // Lowered only here, after the layout check above has seen it.
        m_fontsStale = false;
        if (!m_painter.CopyPicture(copy)) return FALSE;
        if (!m_bars.empty() && copy.Graphics() != nullptr) {
            Gdiplus::Graphics& g = *copy.Graphics();
            const float barHeight = m_painter.BarHeight();
            // Row times are in milliseconds: a start of 12500 is passed once time exceeds 12.5.
            if (time * 1000.0f > static_cast<float>(current.start)) {
                // Track brings the cursor up to this time, so it comes before the position and the
                // sung bars are read.
                m_cursor.Track(time, current, m_pitchArea, m_bars, m_pitchRange, m_pitchTolerance,
                               grade->sungPitch, barHeight);
                const float ballY = m_cursor.SmoothedY();
                m_painter.DrawSungBars(g, m_cursor.SungBars(), m_cursor.CursorX(), ballY, barHeight);
            } else {
                const float r = desklyrics::LeadInRatio(time, row, *song);
                // The ball nears the first bar from the left: at a ratio of 0.2 it stands 40
                // pixels before it, at 0.9 only 5.
                if (r > 0 && r < 1)
                    m_painter.DrawLeadInBall(g, m_bars.front().X + (r - 1) * 50,
                                             m_pitchArea.Y + m_pitchArea.Height, barHeight);
            }
            if (row > 0) {
                const float previousEnd = static_cast<float>(song->rows[row - 1].end) / 1000.0f;
                // The previous row's score appears over the current row. For an end at 10 s it
                // shows until 11.25 s and fades from 10.75 s.
                if (previousEnd < time && time < previousEnd + 1.25f) {
                    GrowFade(time, previousEnd);
                    m_painter.DrawRowScore(g, m_rowScore, m_fadeCounter, m_bars.front().X, m_pitchArea.Y);
                }
            }
        }
    } else {
        const float lastEnd =
            song->rowCount > 0 ? static_cast<float>(song->rows[song->rowCount - 1].end) / 1000.0f : 0.0f;
        // Until a tenth of a second past the last row's end the score is read afresh on each call
        // and the fade held at its start; after that the value stands.
        if (time < lastEnd + 0.1f) {
            m_dirty = true;
            m_fadeCounter = 0;
            m_rowScore = desklyrics::MapRowScore(*grade);
        }
        // Unlike a row, the slogan has no strip to lay out: the new fonts are taken as they are.
        m_fontsStale = false;
        m_painter.DrawPlainText(kSlogan, repaint);
        if (!m_painter.CopyPicture(copy)) return FALSE;
        // The score is drawn on the copy above the slogan; with the last row ending at 60 s it is
        // gone from 61.25 s on.
        if (time < lastEnd + 1.25f && copy.Graphics() != nullptr) {
            GrowFade(time, lastEnd);
            m_painter.DrawRowScore(*copy.Graphics(), m_rowScore, m_fadeCounter,
                                   static_cast<float>(m_geometry.width) * 0.25f, m_pitchArea.Y);
        }
    }
    // The system keeps its own picture of a layered window, so the local copy may be freed after
    // this.
    return Present(copy.Dc());
}

void CDesktopLyrics::OnSysCommand(UINT id, LPARAM lParam) {
    // The system uses the low four bits of the command itself, hence the mask. The timer stops so
    // that the hover cannot end during the sizing; OnExitSizeMove starts it again.
    if ((id & 0xFFF0) == SC_SIZE) StopTimer(m_hoverTimer);
    CDialog::OnSysCommand(id, lParam);
}

void CDesktopLyrics::OnMoving(UINT side, LPRECT rect) {
    CDialog::OnMoving(side, rect);
    m_geometry.left = rect->left;
    m_geometry.top = rect->top;
    MoveWindow(m_geometry.left, m_geometry.top, m_geometry.width, m_geometry.height, TRUE);
    // Moves the toolbar along during the drag, not only at its end.
    Toolbar().MoveBeside(m_geometry.left, m_geometry.top, m_geometry.width, m_geometry.height, TRUE);
}

void CDesktopLyrics::OnSizing(UINT side, LPRECT rect) {
    CDialog::OnSizing(side, rect);
    m_geometry.left = rect->left;
    m_geometry.top = rect->top;
    // The size is taken from the proposed rectangle, and the next draw finds the buffers' size
    // different and makes them anew.
    m_geometry.width = rect->right - rect->left;
    m_geometry.height = rect->bottom - rect->top;
    m_fontsStale = true;
    m_hover = true;
    Toolbar().MoveBeside(m_geometry.left, m_geometry.top, m_geometry.width, m_geometry.height, TRUE);
}

namespace desklyrics {

bool Create(HWND owner) {
    CDesktopLyrics* window = CDesktopLyrics::Instance();
    // A window that already exists is kept, and the owner passed is then ignored.
    if (window->m_hWnd != nullptr) return true;
    // Without an owner the desktop is the parent: a dialog made without a parent would belong to the main
    // window and go with it whenever it is put away, while the lyrics stay on the desktop as a song plays.
    const BOOL made =
        window->Create(IDD_DESKTOP_LYRICS, CWnd::FromHandle(owner != nullptr ? owner : ::GetDesktopWindow()));
    // The parent's object may be a temporary one, gone once the thread's messages are next handled.
    window->m_pParentWnd = nullptr;
    if (made == FALSE) {
        // Drops the object as well, so Exists answers false and a later Create starts with a new
        // one.
        CDesktopLyrics::Release();
        return false;
    }
    return true;
}

void Destroy() {
    if (!CDesktopLyrics::Exists()) return;
    // Deleting the object closes the window, which saves the settings.
    CDesktopLyrics::Release();
}

bool Exists() {
    return CDesktopLyrics::Exists();
}

}  // namespace desklyrics
