// The frame loop's neighbours answering "absent" for a test that overrides only what it watches: no windows,
// no panel, no recording, message boxes answered IDOK, and passes that leave the picture as it is.
#pragma once

#include "interfaces/IFrameNeighbours.h"

namespace testing_support {

class NullFrameShell : public IFrameShell {
public:
    HWND GetMainWnd() override { return nullptr; }
    HWND GetRightPanelWnd() override { return nullptr; }
    int ShowMessageBox(HWND, const CString&, const CString&, UINT) override { return 1; }  // IDOK
};

class NullFrameRenderPanel : public IFrameRenderPanel {
public:
    void ShowRecordPrompt(const CString&, const CString&) override {}
    HWND GetRenderPanelWnd() override { return nullptr; }
    void SetCaptureButtons(int, int) override {}
    void LayoutHostPip(int, int) override {}
    void DrawHostPipBorder(VideoFrameRef&, int, int) override {}
};

class NullFramePasses : public IFramePasses {
public:
    void BeginTick(const FrameTickFlags&) override {}
    bool TouchedPicture() override { return false; }
    bool ScreenCaptureExists() override { return false; }
    void ImageEffects(VideoFrameRef&) override {}
    void ColorAdjust(const BITMAPINFO&, BYTE*) override {}
    void EffectModules(BYTE*, int, int, VideoFrameRef&, DWORD) override {}
    void GeneralEffects(VideoFrameRef&) override {}
    void TextAndOverlays(VideoFrameRef&) override {}
    void SceneEffect(VideoFrameRef&) override {}
    bool HostFrameLoaded() override { return false; }
    bool HostFrameCompose(BYTE*, BYTE*, int, int, bool) override { return false; }
    bool FlipHorizontal(BYTE*, int, int) override { return false; }
};

}  // namespace testing_support
