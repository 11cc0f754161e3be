/*
 * Combo boxes are filled and read by control id through window messages, while m_gdiplusToken
 * carries the GDI+ session from StartGdiplus to DestroyWindow, zero meaning there is nothing to
 * shut down.
 */
#include "lyrictools/SettingsPage.h"

#include "coreui/InterfaceFont.h"
#include "lyrictools/LyricSettingsModel.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/Window.h"

CSettingsPage::CSettingsPage(UINT templateId) : CBmpBkDlg(templateId, nullptr), m_templateId(templateId) {}

BOOL CSettingsPage::Create(CWnd* parent) {
    return CDialog::Create(m_templateId, parent);
}

BOOL CSettingsPage::DestroyWindow() {
    m_fonts.clear();
    if (m_gdiplusToken != 0) {
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
        // Zeroed so that a repeated call skips the shutdown.
        m_gdiplusToken = 0;
    }
    return CBmpBkDlg::DestroyWindow();
}

// Call it once per window, since the one token can pair only one start with its shutdown.
void CSettingsPage::StartGdiplus() {
    const Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr) != Gdiplus::Ok) m_gdiplusToken = 0;
}

void CSettingsPage::FillFontList(int id) {
    // Emptied first, or a second fill would list every family twice.
    SendDlgItemMessage(id, CB_RESETCONTENT);
    {
        CClientDC dc(this);
        m_fonts = lyrictools::FontListEntries(lyrictools::EnumerateFontFamilies(dc.m_hDC));
    }
    for (const CString& name : m_fonts)
        SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
}

void CSettingsPage::PlaceControls(const CString& ini, std::span<const lyrictools::PageLayout> layouts) {
    for (const lyrictools::PageLayout& entry : layouts)
        if (CWnd* control = GetDlgItem(entry.id)) AddLayout(ini, entry.section, control, TRUE);
    ApplyLayouts();
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));
}

CString CSettingsPage::ListText(int id) const {
    const int index = static_cast<int>(SendDlgItemMessage(id, CB_GETCURSEL));
    if (index < 0) return CString();
    // CB_GETLBTEXT takes no buffer size, so the length is checked before copying: 254 characters
    // and the terminator fit in text, 255 are refused.
    if (SendDlgItemMessage(id, CB_GETLBTEXTLEN, static_cast<WPARAM>(index)) >= 255) return CString();
    wchar_t text[256] = {};
    SendDlgItemMessage(id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return CString(text);
}
