// Something drawn by the frame loop on the camera's picture for a user who is not a member, as the right
// panel's logo is. It subscribes with the frame output (CFrameOutput::AddOverlay) and is called on the UI
// thread once per tick while the camera is the shown source and nobody with a membership is logged in, after
// the subscribed outputs and before the virtual-camera hand-off and the preview; the frame (width x height,
// 24-bit packed rows) is valid for the call only. An overlay may unsubscribe itself, or be unsubscribed,
// from inside its call.
#pragma once

class VideoFrameRef;

class IFrameLoopOverlay {
public:
    virtual void DrawOverlayOnFrame(VideoFrameRef& frame, int width, int height) = 0;

protected:
    ~IFrameLoopOverlay() = default;
};
