// Handing a frame to a window: the sender posts a heap VideoFrameRef as the message's WPARAM; the receiving
// handler adopts it (AdoptFrameRef). The handle belongs to the message: when the post fails the sender's call
// releases it at once, and when the message is dropped (its window died, its queue ended) the platform's
// payload disposer releases it. Any thread may post; the receiver adopts on the window's thread.
#pragma once

#include <memory>

#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"
#include "video/VideoFrame.h"

// Posts the heap handle to hwnd; TRUE when the message was queued. On failure the handle is released here.
BOOL PostFrameRef(HWND hwnd, UINT message, std::unique_ptr<VideoFrameRef> ref);
// Posts another share of the frame.
BOOL PostFrameRef(HWND hwnd, UINT message, const VideoFrameRef& ref);

// The receiver's side: takes the posted handle out of the message's WPARAM and returns the frame's share.
VideoFrameRef AdoptFrameRef(WPARAM wParam);

// A frame that owns a copy of size bytes of pixels, described by header; empty on a null source.
VideoFrameRef MakeOwnedFrameCopy(const BITMAPINFO& header, const BYTE* pixels, DWORD size);
