// The media-player source page's lists as the media session sees them (IMediaList): the module's own skinned
// list control, whose rows' records hold the paths, or a plain report list named by its window, whose focused
// row is the one playing and whose hidden column modules::kMediaListPathColumn holds each row's path. The
// right-hand panel wraps the lists the module announces and hands them to the session. UI thread.
#pragma once

#include <memory>

#include "karaoke/MediaList.h"
#include "platform/base/WinTypes.h"

class CVorListCtrl;

// Null for a null list.
std::unique_ptr<IMediaList> MakeVorMediaList(CVorListCtrl* list);
std::unique_ptr<IMediaList> MakeWindowMediaList(HWND list);
