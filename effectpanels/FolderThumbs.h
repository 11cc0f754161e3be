// The pictures of a folder as small thumbnails: every file matching each pattern, pattern by pattern, drawn
// into a white bitmap of the size asked for with a one-pixel white frame, the picture fitted inside keeping
// its proportions and centred (a smaller picture keeps its own size). A file that is not a picture gets no
// bitmap but keeps its place; a picture that reads with an empty size ends the listing of its pattern. Files
// are only read. Any thread (the bitmaps are plain DIB sections).
#pragma once

#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

struct FolderThumb {
    CString path;  // the full path
    CString name;  // the file name without folder
    // Owned by the caller once listed; null for a file that is not a picture.
    HBITMAP bitmap = nullptr;
};

// The thumbnail of one file; null when it is not a picture, and null with empty set when it reads with an
// empty size. With grow set a smaller picture is enlarged to fill the frame too (the lists whose cells show
// whole pictures); else it keeps its own size. frame is the width of the white border the picture stays
// inside (0: the picture may touch the edges).
HBITMAP MakeFolderThumb(const CString& path, int width, int height, bool* empty, bool grow = false,
                        int frame = 1);

// Lists folder/pattern for each pattern in order (names sorted within a pattern, so a listing repeats).
std::vector<FolderThumb> ListFolderThumbs(const CString& folder, const std::vector<CString>& patterns,
                                          int width, int height);
