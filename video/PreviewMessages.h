// Messages the preview control receives (numbered for that window only). The frame and photo messages carry a
// heap VideoFrameRef in WPARAM (FramePost.h); the receiver owns it.
#pragma once

#include "platform/ui/WindowMessages.h"

constexpr UINT WM_USER_PREVIEW_FRAME = WM_USER + 21;
constexpr UINT WM_USER_PREVIEW_PHOTO = WM_USER + 28;
constexpr UINT WM_USER_PREVIEW_RESTORE = WM_USER + 29;
