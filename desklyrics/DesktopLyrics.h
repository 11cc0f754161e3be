// CDesktopLyrics: the single desktop-lyrics window, a top-most layered popup whose picture is back buffer 2
// of its painter, handed over with per-pixel alpha on every draw. The right-hand panel's song timer draws
// it; the render panel makes and destroys it through desklyrics::Create and desklyrics::Destroy. UI thread
// only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "desklyrics/DeskLyricLayout.h"
#include "desklyrics/DeskLyricPainter.h"
#include "desklyrics/DeskLyricToolbar.h"
#include "desklyrics/ScoringModel.h"
#include "platform/gdiplus/Startup.h"
#include "platform/mfc/CDialog.h"

constexpr UINT IDD_DESKTOP_LYRICS = 386;

class CDesktopLyrics : public CDialog {
public:
    // The single object, made (without its window) on first use.
    static CDesktopLyrics* Instance();
    static bool Exists();
    // Deletes the object (its window first, which saves the style).
    static void Release();

    ~CDesktopLyrics() override;

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;

    static constexpr UINT_PTR kHoverTimer = 10;
    static constexpr UINT kHoverTimerMs = 70;
    static constexpr UINT_PTR kLockTimer = 11;
    static constexpr UINT kLockTimerMs = 3000;

    // Drawing entry points; each ends with the layered picture and returns whether it was taken.
    BOOL DrawLyric(const wchar_t* line, const wchar_t* next, float time, float progress, int lineIndex,
                   int hasNext, int plain, int lyricSource);
    // The scoring view of a song with pitch data: row is the row being sung (the row count or more after the
    // last row), grade the panel's copy of the last grade record (its pitch and finished row score). False
    // without scoring data.
    BOOL DrawScoringLyric(const SongGradeData* song, const LineGradeRecord* grade, float time, int row);
    BOOL ShowSlogan();
    // Texts longer than 63 UTF-16 units are cut at a character boundary; null leaves a text empty.
    void SetSongInfo(const wchar_t* title, const wchar_t* singer, const wchar_t* firstLine,
                     float firstLineTime);
    void ResetSongInfo();
    // A lyric linked or found anew starts at once: the song's title no longer waits for the first line.
    void ResetFirstLineTime() { m_firstLineTime = 0; }
    void SetDirty(int dirty) { m_dirty = dirty != 0; }

    // Style.
    void ToggleDoubleLine(int showToolbar);
    void ChangeFontSize(int step);
    void SetColourTemplate(int index);
    int GetColourTemplate() const { return m_painter.ColourTemplateIndex(); }
    int IsDoubleLine() const { return m_geometry.doubleLine; }
    void Lock();
    void Unlock();
    // For the toolbar while one of its menus is open: the window counts as hovered and timer 10 stops.
    void HoldVisible();
    // Ends the hold: hover is cleared unless the screen point is given and lies inside the window.
    void ReleaseHold(const POINT* screenPoint);
    // The toolbar handed over by the neighbours, or the null form.
    IDeskLyricToolbar& Toolbar() { return m_toolbar != nullptr ? *m_toolbar : m_nullToolbar; }
    bool IsLocked() const { return m_locked; }
    // The style the settings page reads and applies: the font's face, style (1 bold) and the text's alpha.
    const std::wstring& Face() const { return m_face; }
    int FontStyle() const { return m_fontStyle; }
    int Alpha() const { return m_alpha; }
    void ApplyStyle(int height, const std::wstring& face, int colourTemplate, int fontStyle, int alpha,
                    int locked);
    bool IsHover() const { return m_hover; }

    int LockIconState() const { return m_lockIconState; }
    bool IsMenuOpen() const { return m_menuOpen; }
    // While the context menu runs the window keeps its hover when the mouse leaves.
    void SetMenuOpen(bool open) { m_menuOpen = open; }
    // The lock icon's rectangle in client coordinates (empty without the lock image).
    RECT LockIconRect() const;

    const desklyrics::DeskGeometry& Geometry() const { return m_geometry; }
    const std::wstring& Title() const { return m_title; }
    const std::wstring& Singer() const { return m_singer; }
    const std::wstring& FirstLine() const { return m_firstLine; }
    const desklyrics::CDeskLyricPainter& Painter() const { return m_painter; }

    // The scoring view's state.
    const Gdiplus::RectF& PitchArea() const { return m_pitchArea; }
    const std::vector<Gdiplus::RectF>& Bars() const { return m_bars; }
    const desklyrics::CPitchCursor& PitchCursor() const { return m_cursor; }
    int RowScore() const { return m_rowScore; }
    int FadeCounter() const { return m_fadeCounter; }
    const std::wstring& RowText() const { return m_rowText; }
    const std::wstring& NextRowText() const { return m_nextRowText; }

protected:
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnTimer(UINT_PTR id) override;
    void OnGetMinMaxInfo(MINMAXINFO* info) override;
    void OnExitSizeMove() override;
    void OnContextMenu(CWnd* wnd, CPoint point) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnMoving(UINT side, LPRECT rect) override;
    void OnSizing(UINT side, LPRECT rect) override;

private:
    CDesktopLyrics();

    void LoadLockImages();
    void StopTimer(UINT_PTR& timer);

    // Steps shared by the drawing entry points: hover bookkeeping, fonts and the buffer reset; returns the
    // repaint flag. The scoring view keeps the fonts marked stale until its row has been laid out again.
    bool BeginDraw(bool keepFontsStale);
    // Hands the picture in source (the window's size) to the system.
    BOOL Present(HDC source);
    void LayoutScoringRow(const GradeRow& row);
    void GrowFade(float time, float end);

    // Whether the cursor lies in the window or its toolbar: the area from the toolbar's top to the window's
    // bottom when the toolbar stands above, else from the window's top to the toolbar's bottom.
    bool CursorInWindowOrToolbar();
    void LoadInitialLayout();
    void SaveSettings();
    void ClampAndMove(int showToolbar);
    RECT WorkArea() const;

    desklyrics::CDeskLyricPainter m_painter;
    desklyrics::DeskGeometry m_geometry;
    std::wstring m_face;
    int m_fontStyle = 1;
    int m_alpha = 255;
    bool m_locked = false;
    bool m_hover = false;
    bool m_hoverChanged = false;
    bool m_dirty = true;
    bool m_fontsStale = true;
    int m_currentRow = -999;
    std::wstring m_title;
    std::wstring m_singer;
    std::wstring m_firstLine;
    float m_firstLineTime = 0;
    float m_countdownUnit = 0;
    ULONG_PTR m_gdiplusToken = 0;
    bool m_settingsSaved = false;
    bool m_trackArmed = true;
    bool m_mouseInside = false;
    bool m_menuOpen = false;
    int m_lockIconState = desklyrics::kLockIconNone;
    UINT_PTR m_hoverTimer = 0;
    UINT_PTR m_lockTimer = 0;
    std::unique_ptr<Gdiplus::Bitmap> m_lockImages[2];
    IDeskLyricToolbar* m_toolbar = nullptr;
    CNullDeskLyricToolbar m_nullToolbar;

    std::wstring m_rowText;
    std::wstring m_nextRowText;
    Gdiplus::RectF m_pitchArea;
    std::vector<Gdiplus::RectF> m_bars;
    desklyrics::PitchRange m_pitchRange;
    float m_pitchTolerance = 0;
    int m_rowScore = 0;
    int m_fadeCounter = 0;
    const SongGradeData* m_scoringSong = nullptr;
    desklyrics::CPitchCursor m_cursor;
};

namespace desklyrics {

// For the render panel: makes the window, owned by owner or, when it is null, by no window (the desktop is
// its parent); destroys it and says whether it exists.
bool Create(HWND owner);
void Destroy();
bool Exists();

}  // namespace desklyrics
