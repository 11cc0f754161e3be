// CCustomColorDlg: the colour page's modal "自定义设置" dialog: brightness, contrast and saturation (0-200)
// and the red, green and blue balance (0-255). A released slider stores its value in UserSettings at once,
// so the frame passes show it while the dialog is open; "取消" and the close box put back the six values the
// dialog found, "返回默认值" sets 100, 100, 100, 0, 0, 0, and "应用" ends the dialog with the custom-active
// result the page reads. UI thread.
#pragma once

#include <array>

#include "skin/BitmapSlider.h"
#include "skin/BmpBkDlg.h"

constexpr UINT IDD_CUSTOM_COLOR = 400;
constexpr int IDC_CUSTOM_BRIGHT = 1282;
constexpr int IDC_CUSTOM_CONTRAST = 1283;
constexpr int IDC_CUSTOM_SATURATION = 1284;
constexpr int IDC_CUSTOM_RED = 1285;
constexpr int IDC_CUSTOM_GREEN = 1286;
constexpr int IDC_CUSTOM_BLUE = 1287;
constexpr int IDC_CUSTOM_APPLY = 1031;
constexpr int IDC_CUSTOM_CANCEL = 1032;
constexpr int IDC_CUSTOM_DEFAULTS = 1341;

// Brightness, contrast, saturation, red, green, blue.
using CustomColorValues = std::array<int, 6>;
constexpr CustomColorValues kCustomColorDefaults{100, 100, 100, 0, 0, 0};
CustomColorValues ReadCustomColorValues();
void StoreCustomColorValues(const CustomColorValues& values);

class CCustomColorDlg : public CBmpBkDlg {
public:
    explicit CCustomColorDlg(CWnd* pParent);
    ~CCustomColorDlg() override;

    BOOL OnInitDialog() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override {}

    // 1 when Apply found a value away from its default (and 返回默认值 was not pressed).
    int GetCustomActive() const { return m_customActive; }
    CBitmapSlider& GetSlider(int index) { return m_sliders[static_cast<std::size_t>(index)]; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnSysCommand(UINT id, LPARAM lParam) override;

private:
    void OnSliderReleased(NMHDR* header, LRESULT* result);
    void OnApply();
    void OnCancel() override;
    void OnDefaults();

    CustomColorValues m_initial{};
    std::array<CBitmapSlider, 6> m_sliders;
    int m_defaultsPressed = 0;
    int m_customActive = 0;
};
