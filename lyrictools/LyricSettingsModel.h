// The rules behind the two lyric settings pages, kept apart from their windows so they can be checked
// without one: the desktop-lyrics page's size and height conversions, its font and colour lists and its OK
// step, and the lyric page's style presets, text-top spin and OK writes. The desktop-lyrics window is reached
// only through IDeskLyricStyleHost, so the page never needs the window's class. UI thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

namespace lyrictools {

// ---- Desktop-lyrics page -------------------------------------------------------------------------------

constexpr int kDeskMinFontSize = 28;
constexpr int kDeskMaxFontSize = 91;
constexpr int kDeskMaxHeight = 260;

// The style the desktop-lyrics window is drawn with, as the page edits it.
struct DeskLyricStyle {
    int height = 0;
    std::wstring face;
    int colourTemplate = 1;
    int fontStyle = 1;
    int doubleLine = 1;
    int alpha = 255;
    int locked = 0;
};

// trunc((2 - doubleLine) × height × 0.35 + 0.5), at most 91.
int DeskFontSizeForHeight(int height, int doubleLine);
// trunc(size / ((2 - doubleLine) × 0.35) + 0.5), at most 260.
int DeskHeightForFontSize(int size, int doubleLine);
// The first-use style: height 14 % of the work area's bottom, "黑体", template 1, bold, two lines, opaque.
DeskLyricStyle DeskDefaultStyle(int workAreaBottom);

// One family as the font enumeration reports it.
struct FontFamily {
    CString name;
    DWORD fontType = 0;
};
// The font list's entries: raster fonts, names with "@" and empty names left out, in descending order of
// their character codes.
std::vector<CString> FontListEntries(const std::vector<FontFamily>& families);
// Every family of the device context, as the enumeration reports them.
std::vector<FontFamily> EnumerateFontFamilies(HDC dc);

// The names of a ";"-terminated list (string 695): text after the last ";" is dropped, and the walk stops
// at an empty name.
std::vector<CString> SplitTerminatedNames(const CString& text);

// What the desktop-lyrics page needs of the window and the program around it.
class IDeskLyricStyleHost {
public:
    virtual ~IDeskLyricStyleHost() = default;
    virtual bool WindowExists() = 0;
    virtual DeskLyricStyle WindowStyle() = 0;
    virtual void ApplyStyle(const DeskLyricStyle& style) = 0;
    // Asks the open window to redraw with its new style.
    virtual void SetWindowDirty() = 0;
    // WM_USER+21 to the render panel: 1 opens the window, 0 closes it.
    virtual void PostDesktopLyrics(int open) = 0;
    virtual RECT WorkArea() = 0;
    // WM_USER_CLOSE_SETTINGS to the main window.
    virtual void CloseSettings() = 0;
};

// The page's state between its controls and OK.
struct DeskPageState {
    DeskLyricStyle style;
    int fontSize = 0;
    // The face the font list shows; stored on OK.
    CString selectedFace;
    int show = 0;
    bool changed = false;
};

// The page's starting state: the open window's style, else the stored keys, else (DeskInit not 0) the
// defaults; show follows whether the window exists.
DeskPageState LoadDeskPageState(IDeskLyricStyleHost& host);
// OK: nothing when no control changed (false); else the height from the size, the style to the open window
// (redraw, or close when hidden), or the window opened when shown, and the Desk keys stored (the first run
// also centres a window of half the work area's width). True when the keys were stored.
bool ApplyDeskPage(DeskPageState& state, IDeskLyricStyleHost& host);

// ---- Lyric page ----------------------------------------------------------------------------------------

constexpr int kLyricMinFontSize = 20;
constexpr int kLyricMaxFontSize = 34;
constexpr int kLyricMaxTextTop = 222;

struct LyricStyle {
    CString face;
    int size = 24;
    int fontColour = 16777215;
    int scrollColour = 14877444;
    int textTop = 0;
    int lines = 2;
    int bold = 0;
    int borderAlpha = 196;
    int penBorder = 0;
    int pastBorder = 16777215;
};

// Template 0: the built-in style (face "黑体").
LyricStyle LyricDefaultStyle();
// The preset text of templates 1 to 5 (empty for any other number).
CString LyricPresetText(int templateIndex);
// Reads "1,face,size,font colour,scroll colour,text top,lines,bold,border alpha,pen border,past border";
// numbers with leading blanks; lines -1 becomes 2. False when fields are missing.
bool ParseLyricPreset(const CString& text, LyricStyle& style);
// The spin's new text top: the edit's number (a non-number counts 0) minus delta, kept in 0..222.
int SpinTextTop(const CString& editText, int delta);
// The position of face in the font list, or of "黑体" when it is absent, or -1.
int FontListIndex(const std::vector<CString>& fonts, const CString& face);

// The page's values as OK writes them.
struct LyricPageValues {
    LyricStyle style;
    int fontIndex = 0;
    int showType = 1;
    bool showTypeChanged = false;
    int scoringView = 0;
    int templateIndex = 0;
};
// OK's writes to the settings store, in order, as (key, value); LyricShowType only when the show type
// changed. GradeviewType comes after the style is handed to the right-hand panel (see StoreLyricPage).
std::vector<std::pair<CString, CString>> LyricPageWrites(const LyricPageValues& values);

// What the lyric page hands to the right-hand panel (the right-hand panel's ApplyLyricStyle arguments).
class ILyricStyleTarget {
public:
    virtual ~ILyricStyleTarget() = default;
    virtual void ApplyLyricStyle(int showType, const CString& face, int size, int scrollColour,
                                 int fontColour, int lines, int textTop, int bold, int borderAlpha,
                                 int penBorder, int pastBorder, int showTypeChanged) = 0;
};
// OK: the writes above into the settings store, the style to target (when not null), GradeviewType, and the
// settings saved. False when saving failed.
bool StoreLyricPage(const LyricPageValues& values, ILyricStyleTarget* target);

}  // namespace lyrictools
