// CListScrollBars: the tests' holder of the two picture-drawn scroll bars and the colour square between them
// beside a plain list-view window (report or icons), so that the bars are tested on their own; the skinned
// lists create and place theirs themselves. The test creates the windows with CreateScrollBars, gives them
// the skin with LoadSkin, and moves them with Reposition. The windows are bound objects, so a skinned dialog
// never wraps them again. UI thread.
#pragma once

#include <memory>

#include "platform/base/Geometry.h"
#include "platform/mfc/CListCtrl.h"
#include "skin/ColorStatic.h"
#include "skin/SkinScrollStatic.h"

class CListScrollBars {
public:
    CListScrollBars() = default;
    ~CListScrollBars();
    CListScrollBars(const CListScrollBars&) = delete;
    CListScrollBars& operator=(const CListScrollBars&) = delete;

    // Turns the list's own bars off and creates both bars and the corner on the list's parent (empty text,
    // WS_CHILD | WS_VISIBLE | WS_GROUP | SS_NOTIFY, empty rectangle, id 0xFFFF); the corner takes
    // cornerColor. FALSE without a list window or parent.
    BOOL CreateScrollBars(CListCtrl* list, COLORREF cornerColor, BOOL skinnedList = TRUE);
    // Both bars' skins; TRUE when both loaded.
    BOOL LoadSkin(const wchar_t* iniFile);

    // The list's rectangle widened by the room its bars need now (screen coordinates).
    void GetFullWindowRect(CRect* out) const;
    // Sizes the list to full less the bars' room and places the bars and corner along its right and bottom
    // edges. Nothing while the bars are hidden by ShowScrollBars(FALSE).
    void Reposition(const CRect& full);
    void ShowScrollBars(BOOL show);
    // Shows or hides the bars and the corner with the list (they are never shown while switched off).
    void FollowVisibility(BOOL visible);
    void UpdateVScroll() { m_vertical.UpdateThumb(); }
    void UpdateHScroll() { m_horizontal.UpdateThumb(); }

    CSkinVScrollStatic& Vertical() { return m_vertical; }
    CSkinHScrollStatic& Horizontal() { return m_horizontal; }
    CColorStatic* Corner() const { return m_corner.get(); }
    BOOL IsRepositioning() const { return m_repositioning; }

private:
    CListCtrl* m_list = nullptr;
    CSkinVScrollStatic m_vertical;
    CSkinHScrollStatic m_horizontal;
    std::unique_ptr<CColorStatic> m_corner;
    BOOL m_show = TRUE;
    BOOL m_repositioning = FALSE;
};
