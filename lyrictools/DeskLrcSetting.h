// CDeskLrcSetting (template 394): the desktop-lyrics page of the settings window. It shows or hides and locks
// the desktop lyrics and chooses their font, size, colour template and transparency, with a preview of the
// slogan in that style. Nothing reaches the window or the settings store before OK. The window and the render
// panel are reached through IDeskLyricStyleHost (the settings window installs the real one; without one the
// page sees no window and posts nothing). One page at a time (Instance / Release). UI thread.
#pragma once

#include "core/Singleton.h"
#include "lyrictools/LyricSettingsModel.h"
#include "lyrictools/SettingsPage.h"
#include "skin/StaticColorText.h"

namespace desklrcid {
constexpr UINT kTemplate = 394;
constexpr int kShow = 1081, kHide = 1082, kLock = 1546, kUnlock = 1547;
constexpr int kFontList = 1032, kSizeList = 1551, kColourList = 1552, kAlpha = 1554;
constexpr int kPreviewTop = 1555, kPreviewBottom = 1556;
constexpr int kOk = 1388, kCancel = 1557, kDefaults = 1390;
constexpr int kShowHeading = 1543, kStyleHeading = 1548;
// The lock heading has no id of its own (-1), as the template's other static labels.
constexpr UINT kLockHeading = 0xFFFF;
}  // namespace desklrcid

class CDeskLrcSetting : public CSettingsPage, public Singleton<CDeskLrcSetting> {
    friend class Singleton<CDeskLrcSetting>;

public:
    // The host the next page uses (borrowed; null: no window, nothing posted).
    static void InstallHost(lyrictools::IDeskLyricStyleHost* host);
    static bool HasHost();

    BOOL OnInitDialog() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override {}

    const lyrictools::DeskPageState& State() const { return m_state; }
    // The preview's rectangle in client pixels.
    RECT PreviewRect() const;

    void OnOkButton();
    void OnCancelButton();
    void OnDefaults();

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnPaint() override;
    void OnOK() override { OnOkButton(); }
    void OnCancel() override { OnCancelButton(); }

private:
    CDeskLrcSetting();
    ~CDeskLrcSetting() override;

    void FillLists();
    void SelectCurrentValues();
    void DrawPreview(HDC dc);
    void OnFontChange();
    void OnSizeChange();
    void OnColourChange();
    void OnShow() {
        Change([this] { m_state.show = 1; });
    }
    void OnHide() {
        Change([this] { m_state.show = 0; });
    }
    void OnLock() {
        Change([this] { m_state.style.locked = 1; });
    }
    void OnUnlock() {
        Change([this] { m_state.style.locked = 0; });
    }
    void OnAlphaReleased(NMHDR* header, LRESULT* result);
    template <typename F>
    void Change(F apply) {
        apply();
        m_state.changed = true;
    }

    lyrictools::DeskPageState m_state;
    CStaticColorText m_headings[3];
};
