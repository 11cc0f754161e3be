// CFilterEffectDialog: the picture filter dialog, a modeless skinned window opened by the colour page's
// command 1366. A preset look (radios), or in custom mode a blend mode and mask picture with nine adjustment
// values and the smoothing and sharpening of the beauty page, each adjustment a slider, an edit box and its
// spin. Every value goes straight into the settings store: the preset, blend mode, mask, custom flag and the
// nine adjustments are run-time members, smoothing and sharpening the "FilterSmooth" and "FilterSharpen"
// keys (0 to 10 here). A typed number is not clamped to its slider's range. The close button hides the
// window; the right-hand panel destroys it with the colour page. UI thread.
#pragma once

#include "effectpanels/PageInstance.h"
#include "platform/mfc/CComboBox.h"
#include "skin/BmpBkDlg.h"
#include "skin/SkinSlider.h"

constexpr UINT IDD_PICTURE_FILTER = 372;
constexpr int IDC_FILTER_FIRST_PRESET = 1081;
constexpr int IDC_FILTER_LAST_PRESET = 1091;
constexpr int IDC_FILTER_BLEND = 1032;
constexpr int IDC_FILTER_MASK = 1035;
constexpr int IDC_FILTER_CUSTOM = 1516;
constexpr int IDC_FILTER_CLOSE = 1366;
constexpr int FILTER_ADJUSTMENT_COUNT = 11;

class CFilterEffectDialog : public CBmpBkDlg, public PageInstance<CFilterEffectDialog> {
public:
    explicit CFilterEffectDialog(CWnd* pParent);
    ~CFilterEffectDialog() override;

    BOOL OnInitDialog() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override {}

    // The eleven preset radios enabled exactly when presets is true; the combos, the adjustments and the
    // flip buttons exactly when it is false.
    void EnablePresetMode(bool presets);

    // The adjustment rows in table order (transparency, hue, saturation, red, green, blue, brightness,
    // contrast, rotation, smoothing, sharpening): their slider and the ids of their edit box and spin.
    CBitmapSlider& GetSlider(int row) { return m_sliders[row]; }
    static int EditId(int row);
    static int SpinId(int row);
    static int SliderId(int row);

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnHScroll(UINT code, UINT pos, CWnd* bar) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnPreset(UINT id);
    void OnSliderReleased(NMHDR* header, LRESULT* result);
    void OnEditChange(UINT id);
    void OnBlendModeChange();
    void OnMaskChange();
    void OnCustomCheck();
    void OnExit();
    int RowOfSlider(int id) const;
    void SetSpin(int row, int position);

    CSkinSlider m_sliders[FILTER_ADJUSTMENT_COUNT];
    CComboBox m_blend;
    CComboBox m_masks;
    // Set while the dialog itself writes a spin or edit box, whose buddy text change must not be taken for
    // the user's typing.
    bool m_updating = false;
};
