// What the right panel's parts (video-source selection, selected effects, special effects, the logo overlay)
// need of the panel that owns them and of its neighbours: the panel's controls and window, its mode and the
// refresh of its controls, the message box, the source buttons' column, the main window's advertisement and
// usage marks, the render panel's buttons and state, and the effect-page controls that follow a special
// effect. CRightDlg answers all of it, for the parts it owns; the parts' tests answer with a recording host.
// UI thread.
#pragma once

#include <cstdint>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CSkinListCtrl;

// The panel's modes, as the tab bar switches them.
constexpr int RIGHT_MODE_EFFECTS = 65377;
constexpr int RIGHT_MODE_SOURCES = 65378;
constexpr int RIGHT_MODE_LIBRARY = 65379;
constexpr int RIGHT_MODE_MYMUSIC = 65380;

// The panel's controls the parts use.
constexpr int IDC_SELECTED_EFFECTS = 1221;
constexpr int IDC_MEDIA_TYPES = 1223;
constexpr int IDC_PICTURE_TYPES = 1224;
constexpr int IDC_EDIT_EFFECT = 1154;
constexpr int IDC_REDETECT_FACE = 1160;

// The page a selected effect opens: the effect tab to press (65377 general, 65378 special, 65380 colour,
// 65381 beauty, 65379 text), the special tab's page to show first (0: keep the current one) and the general
// category to show (-1: keep).
struct EffectPageChoice {
    int tab = RIGHT_MODE_EFFECTS;
    int specialPage = 0;
    int generalCategory = -1;
};

class IRightPanelHost {
public:
    virtual ~IRightPanelHost() = default;

    // --- The panel itself ---
    // The panel's window: the parts send their own messages to it. Null while it has none.
    virtual HWND GetPanelWnd() = 0;
    // A skinned list of the panel (1221, 1223, 1224); null while it does not exist. Rows go through the
    // skinned list's own members, which keep the row's cells and its data.
    virtual CSkinListCtrl* GetList(int id) = 0;
    // Enables or disables one of the panel's push buttons (1154, 1160).
    virtual void EnableControl(int id, bool enable) = 0;
    virtual int GetMode() = 0;
    virtual void SetMode(int mode) = 0;
    // Shows the controls of the current mode and hides the rest.
    virtual void RefreshModeControls() = 0;
    // The panel's message box (CMessageBoxEx over the panel or the main window); its answer.
    virtual int ShowMessageBox(const CString& text, const CString& caption, UINT type) = 0;
    // The active source's command id (65383 camera, 65385 still image, 65384 slide show, 65382 media file).
    virtual int GetVideoSource() = 0;
    // Invalidates the panel.
    virtual void InvalidatePanel() = 0;

    // --- Effect pages and source panels ---
    // The effect page shown last (0 when none) and hiding one page by id.
    virtual int GetShownPage() = 0;
    virtual void HidePage(int page) = 0;
    // A source module's panel enters or leaves the panel's layout ("ChildWindowPosition"); ApplyLayouts
    // places what is in it.
    virtual void AddChildLayout(HWND child) = 0;
    virtual void RemoveChildLayout(HWND child) = 0;
    virtual void ApplyLayouts() = 0;
    // The source buttons' column: the active source button is left disabled, the rest enabled.
    virtual void MarkSourceTab(int command) = 0;
    // Moves the picture-source button (65384) to the tab column's x and Y + 2H + extra, where Y and H are the
    // y and height of the first effect tab.
    virtual void MovePictureSourceButton(int extra) = 0;
    // The media type list's measured height less 6.
    virtual int GetMediaTypeListHeight() = 0;

    // --- The main window ---
    virtual void SetAdEffectDisabled(int disabled) = 0;
    virtual void RemoveAdEffect() = 0;
    virtual void MarkFeatureUsed(int index) = 0;
    virtual bool IsAppClosing() = 0;

    // --- The render panel and playback ---
    // Re-enables the render panel's grab-frame button, and its record button unless a screen capture runs.
    virtual void EnableRenderButtons() = 0;
    virtual bool IsScreenCaptureRunning() = 0;
    virtual bool IsHostPipOn() = 0;
    // Tells client programs the new source kind (sourceId is the source just switched to).
    virtual void NotifySourceKind(int sourceId) = 0;
    // Enables the render panel's source button (posted, at a camera start); closes its recording prompt.
    virtual void EnableRenderSourceButton() = 0;
    virtual void CloseRenderPopup() = 0;
    // Hands the render panel the text effect's preview item under "TEXT" with the given order.
    virtual void AddTextPreviewItem(int order) = 0;
    // Loads the lyric style and makes the grade view when missing.
    virtual void LoadLyricStyle() = 0;
    // Stops the media file playing as a source, and the background video of a background effect.
    virtual void StopMedia() = 0;
    virtual void StopVideoFile() = 0;
    // The lyric show type and the song player's state, which decide whether the logo is drawn.
    virtual int GetLyricShowType() = 0;
    virtual int GetSongPlayerState() = 0;

    // --- Effect pages that follow a special effect (nothing when the page does not exist) ---
    // The controls of the page of special kind 1 (the general page's snow threshold), 3, 4, 5 or 8.
    virtual void EnableSpecialPageControls(int kind, bool enable) = 0;
    // The text page's "hide the text" box 1237.
    virtual void SetTextHiddenBox(bool checked) = 0;
    // The beauty page's box and sliders of special kind 13, 14 or 15 reset.
    virtual void ResetBeautyControls(int kind) = 0;
    // The image-effects object's colour preset (no callback).
    virtual void ApplyColorPreset(int preset) = 0;
    // Opens the effect page a selected effect belongs to (double-click, edit button); the mask editor for a
    // mask's id.
    virtual void OpenEffectPage(const EffectPageChoice& choice) = 0;
    virtual void EditMask(std::uint64_t id) = 0;
};
