// The lyric toolbar as the desktop lyrics use it: kept beside the window (above it when there is room, else
// below), shown while the window is hovered and unlocked and hidden otherwise, its track button mirrored.
// The toolbar's own library implements it and the neighbours hand it over for the window's life; without
// one the null form stands in: no window, nothing shown, always "above". UI thread.
#pragma once

#include "platform/base/WinTypes.h"

class IDeskLyricToolbar {
public:
    virtual ~IDeskLyricToolbar() = default;

    // Places the toolbar beside the window rectangle (screen pixels) and shows or hides it; a rectangle equal
    // to the last one changes nothing, the show argument included.
    virtual void MoveBeside(int left, int top, int width, int height, BOOL show) = 0;
    // True when the toolbar stands above the window (its menus then open upwards).
    virtual bool IsAbove() const = 0;
    virtual bool IsShown() const = 0;
    virtual void Show(bool show) = 0;
    // The toolbar's window rectangle on the screen; empty without a window.
    virtual RECT ScreenRect() const = 0;
    // The vocal/accompaniment button's state.
    virtual void SetTrackButton(int state) = 0;
};

class CNullDeskLyricToolbar : public IDeskLyricToolbar {
public:
    void MoveBeside(int, int, int, int, BOOL) override {}
    bool IsAbove() const override { return true; }
    bool IsShown() const override { return false; }
    void Show(bool) override {}
    RECT ScreenRect() const override { return RECT{}; }
    void SetTrackButton(int) override {}
};
