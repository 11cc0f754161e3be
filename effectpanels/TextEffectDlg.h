// CTextEffectDlg: the right-hand panel's text effect page: the text, its font, size and colours, the band
// colour, still or scrolling text and its speed, and the band's distance from the bottom, with a live preview
// (CSubtitle). Every edit is stored in UserSettings at once and handed to the page's CTextEffectRenderer as
// a new value; the frame passes draw the text on every output frame through TextEffectFrameHook while the
// page exists and the text effect is on. Turning the text on is the right-hand panel's effect kind 9
// ("文字特效", reached through PanelNeighbours). The panel makes the page with Instance and destroys it with
// Release. UI thread.
#pragma once

#include <memory>
#include <vector>

#include "effectpanels/PageInstance.h"
#include "effectpanels/TextEffectRenderer.h"
#include "interfaces/FramePassHooks.h"
#include "platform/mfc/CButton.h"
#include "skin/BitmapSlider.h"
#include "skin/BmpBkDlg.h"
#include "skin/ColorPicker.h"

constexpr UINT IDD_TEXT_EFFECT = 210;
constexpr int IDC_TEXT_CONTENT = 1074;
constexpr int IDC_TEXT_FONT = 1228;
constexpr int IDC_TEXT_SIZE = 1033;
constexpr int IDC_TEXT_COLOUR = 1231;
constexpr int IDC_TEXT_BAND_COLOUR = 1232;
constexpr int IDC_TEXT_MODE = 1233;
constexpr int IDC_TEXT_SPEED = 1236;
constexpr int IDC_TEXT_CLOSE = 1237;
constexpr int IDC_TEXT_DISTANCE = 1265;
constexpr int IDC_TEXT_DISTANCE_SPIN = 1266;
constexpr int IDC_TEXT_PREVIEW = 1031;
constexpr int IDC_TEXT_PX = 1263;

// The right-hand panel's effect kind of the text and its caption string.
constexpr int TEXT_EFFECT_KIND = 9;
constexpr UINT IDS_TEXT_EFFECT = 982;

// The preview's messages and timer.
constexpr UINT WM_USER_PREVIEW_START = WM_USER + 1;
constexpr UINT WM_USER_PREVIEW_STOP = WM_USER + 2;
constexpr UINT_PTR PREVIEW_TIMER = 0;
constexpr UINT PREVIEW_INTERVAL_MS = 100;

class CTextEffectDlg;

// CSubtitle: the page's preview: the default picture with the text drawn on it by the page's renderer, every
// 100 ms with its own text position.
class CSubtitle : public CStatic {
public:
    CSubtitle();
    ~CSubtitle() override;
    void SetOwnerPage(CTextEffectDlg* page) { m_page = page; }
    bool IsRunning() const { return m_dc != nullptr; }
    double GetPosition() const { return m_position; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT Start();
    void Stop();
    void Step();
    void Paint();

    CTextEffectDlg* m_page = nullptr;
    // The default picture at the client size, packed 24-bit rows, bottom-up.
    std::vector<BYTE> m_background;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    BYTE* m_bits = nullptr;
    int m_width = 0, m_height = 0;
    std::vector<BYTE> m_frame;
    DWORD m_lastTick = 0;
    double m_position = 0.0;
};

class CTextEffectDlg : public CBmpBkDlg, public PageInstance<CTextEffectDlg> {
public:
    explicit CTextEffectDlg(CWnd* pParent);
    ~CTextEffectDlg() override;

    BOOL OnInitDialog() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override;
    BOOL DestroyWindow() override;

    // Draws the text on a 24-bit picture while the text effect is on, or always when force is set. Returns
    // the height above the picture's bottom edge that the band's top reaches, 0 when nothing was drawn.
    int RenderTextOnFrame(BYTE* pixels, int width, int height, bool bottomUp, DWORD elapsed, double* position,
                          int force);
    // The band's bottom edge's height above the picture's bottom edge.
    int GetBandDistance() const { return m_renderer.GetDistance(); }
    // The preview display's drag of a text overlay; the text stays where its mode puts it.
    void OnTextMoved(int, int, int, int) {}
    // The right-hand panel keeps "关闭字幕" in step with effect kind 9.
    void SetCloseBox(bool checked);
    // The page holds text (the right-hand panel asks before it closes the page).
    bool HoldsText() const { return !m_renderer.GetAppliedText().IsEmpty(); }

    CTextEffectRenderer& GetRenderer() { return m_renderer; }
    CSubtitle& GetPreview() { return m_preview; }
    CBitmapSlider& GetSpeedSlider() { return m_speed; }
    CColorPicker& GetTextColourButton() { return m_textColour; }
    CColorPicker& GetBandColourButton() { return m_bandColour; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }

private:
    void FillFonts();
    void OnTextColour();
    void OnBandColour();
    void OnTextChange();
    void OnFontChange();
    void OnSizeChange();
    void OnModeChange();
    void OnSpeedReleased(NMHDR* header, LRESULT* result);
    void OnCloseBox();
    void OnDistanceSpin(NMHDR* header, LRESULT* result);
    CString ComboText(int id);
    void TurnOn();

    CTextEffectRenderer m_renderer;
    CSubtitle m_preview;
    CBitmapSlider m_speed;
    CColorPicker m_textColour, m_bandColour;
};

// The frame passes' way to the page: draws while the page exists and the text effect is on. Install with
// CFramePasses::SetTextEffect.
IFrameTextEffect* TextEffectFrameHook();
