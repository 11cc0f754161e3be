// CColorDialog: the program's colour dialog, a dialog of this layer (template kColorDialogTemplate in
// res/Dialogs.rc): 48 basic colours and 16 custom colours in grids, and, open in full, a field of hue
// (across) and saturation (down) with a luminance bar beside it, a preview, and edits for hue, saturation and
// luminance (0..240) and red, green and blue (0..255) that follow each other. "Add to custom colours" puts
// the current colour into the next custom slot. The custom colours are the caller's
// (CHOOSECOLOR::lpCustColors, 16 entries) or, when it gives none, kept for the process.
//
// ChooseColor runs the same dialog on a caller's CHOOSECOLOR. UI thread only.
#pragma once

#include "platform/base/GdiTypes.h"
#include "platform/mfc/CDialog.h"

constexpr UINT kColorDialogTemplate = 32510;

// Control ids of the template. The four areas are frames the dialog hides and paints in their place.
constexpr int IDC_COLORDLG_BASIC = 32511;
constexpr int IDC_COLORDLG_CUSTOM = 32512;
constexpr int IDC_COLORDLG_DEFINE = 32513;
constexpr int IDC_COLORDLG_FIELD = 32514;
constexpr int IDC_COLORDLG_LUMBAR = 32515;
constexpr int IDC_COLORDLG_PREVIEW = 32516;
constexpr int IDC_COLORDLG_HUE = 32517;
constexpr int IDC_COLORDLG_SAT = 32518;
constexpr int IDC_COLORDLG_LUM = 32519;
constexpr int IDC_COLORDLG_RED = 32520;
constexpr int IDC_COLORDLG_GREEN = 32521;
constexpr int IDC_COLORDLG_BLUE = 32522;
constexpr int IDC_COLORDLG_ADD = 32523;

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_SHOWHELP = 0x00000008;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

struct CHOOSECOLOR {
    DWORD lStructSize = sizeof(CHOOSECOLOR);
    HWND hwndOwner = nullptr;
    HWND hInstance = nullptr;
    COLORREF rgbResult = 0;
    COLORREF* lpCustColors = nullptr;  // 16 entries
    DWORD Flags = 0;
    LPARAM lCustData = 0;
};
using CHOOSECOLORW = CHOOSECOLOR;
using LPCHOOSECOLOR = CHOOSECOLOR*;

namespace mfc {

// Hue, luminance and saturation on the dialog's 0..240 scales (hue 0..239; grey has hue 160).
struct Hls {
    int hue = 0;
    int lum = 0;
    int sat = 0;
};
Hls RgbToHls(COLORREF colour);
COLORREF HlsToRgb(Hls hls);

}  // namespace mfc

class CColorDialog : public CDialog {
public:
    static constexpr int kBasicColumns = 8;
    static constexpr int kBasicRows = 6;
    static constexpr int kCustomCount = 16;

    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);

    CHOOSECOLOR m_cc;

    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF colour);
    COLORREF GetCurrentColor() const { return m_colour; }
    // The process's custom colours (used when m_cc.lpCustColors is null).
    static COLORREF* GetSavedCustomColors();
    // The basic colour in row-major order (0..47).
    static COLORREF BasicColor(int index);

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;

private:
    enum class Drag { None, Field, LumBar };

    void OnRgbChange();
    void OnHlsChange();
    void OnAddCustom();
    void OnDefine();

    COLORREF* Custom() const;
    RECT AreaOf(int id) const;
    RECT BasicCell(int index) const;
    RECT CustomCell(int index) const;
    void TrackField(CPoint point);
    void TrackLum(CPoint point);
    void SetFromHls(mfc::Hls hls);
    void ShowValues();
    void Repaint();
    void ShowFullPart(bool show);
    void PaintField(HDC hdc) const;

    COLORREF m_colour = 0;
    mfc::Hls m_hls;
    RECT m_basic{};
    RECT m_custom{};
    RECT m_field{};
    RECT m_lumBar{};
    RECT m_preview{};
    bool m_full = false;
    bool m_updating = false;
    int m_nextCustom = 0;
    Drag m_drag = Drag::None;
};

// Runs the colour dialog on cc; TRUE when a colour was chosen (cc->rgbResult).
[[nodiscard]] BOOL ChooseColor(CHOOSECOLOR* cc);
