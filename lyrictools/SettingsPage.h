// What the lyric pages of the settings window have in common: a skinned dialog made from its template as a
// child of the settings window, GDI+ started for its preview while the window lives, a font list filled from
// the installed font families, its controls placed by a table of skin sections, and the text a drop-down list
// shows. UI thread.
#pragma once

#include <span>
#include <vector>

#include "skin/BmpBkDlg.h"

namespace lyrictools {

// A control the skin file places: the section that holds its place, and its id.
struct PageLayout {
    const wchar_t* section;
    int id;
};

}  // namespace lyrictools

class CSettingsPage : public CBmpBkDlg {
public:
    BOOL Create(CWnd* parent);
    using CBmpBkDlg::Create;
    // Stops GDI+ and forgets the fonts before the window goes.
    BOOL DestroyWindow() override;

    // The font list's entries, as FillFontList put them.
    const std::vector<CString>& Fonts() const { return m_fonts; }

protected:
    explicit CSettingsPage(UINT templateId);

    // Starts GDI+ for the page's drawing (DestroyWindow stops it).
    void StartGdiplus();
    // Fills the drop-down list id with the installed font families (FontListEntries), kept in Fonts().
    void FillFontList(int id);
    // Places every control of layouts that the page has from the sections of ini, then gives the controls the
    // interface font.
    void PlaceControls(const CString& ini, std::span<const lyrictools::PageLayout> layouts);
    // The selected entry's text of the drop-down list id; empty without a selection or for an entry of 255
    // characters or more.
    CString ListText(int id) const;

    std::vector<CString> m_fonts;

private:
    UINT m_templateId;
    ULONG_PTR m_gdiplusToken = 0;
};
