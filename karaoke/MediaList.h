// IMediaList: one list of the media-player source page as the media session sees it: the video material
// list (its first regular row is 1, behind the download item) or my recordings (first row 0). The lists
// belong to the media-player source module and reach the session through the right-hand panel, which wraps
// the list controls it is told about (rightpanel/MediaLists.h). UI thread.
#pragma once

#include "platform/base/CString.h"

class IMediaList {
public:
    virtual ~IMediaList() = default;
    // The list control the module announced (what WM_USER_MEDIA_PLAY_ROW names again).
    virtual const void* Control() const = 0;
    virtual int GetItemCount() = 0;
    virtual int GetColumnCount() = 0;
    virtual int FindPlayingItem() = 0;
    virtual void SetPlayingItem(int row) = 0;
    virtual void SetCellPlaying(int row, int column, bool playing) = 0;
    // Selected and focused on, or both off.
    virtual void SetRowChosen(int row, bool chosen) = 0;
    virtual void EnsureVisible(int row) = 0;
    // The row's file path; empty when the row has none.
    virtual CString GetItemPath(int row) = 0;
};
