// The pictures of one folder as thumbnails of an icon list: every file matching a pattern ("*.bmp"), in name
// order, drawn into a white cell with a one-pixel frame and the picture fitted inside, the file name as the
// item's text and a heap copy of the full path (THUMB_TEXT_UNITS wide characters) as its item data. A file
// that is not a picture still gets its item, without a picture; a picture that reads as empty ends the
// listing. The double-image page lists its masks with it. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/CImageList.h"
#include "skin/SkinListCtrl.h"

// Appends the folder's matches to list and images (cells of width x height); returns the items added.
int AddFolderPictures(CSkinListCtrl& list, CImageList& images, const CString& folder, const wchar_t* pattern,
                      int width, int height);
// Gives item a heap copy of path (THUMB_TEXT_UNITS wide characters, cut to fit) as its item data, as the
// listing does; the pages that fill their lists themselves keep their paths the same way.
void SetFolderPicturePath(CSkinListCtrl& list, int item, const CString& path);
// Frees every item's path copy and clears its item data (before the items go).
void FreeFolderPicturePaths(CSkinListCtrl& list);
// What a page does with such a list when its window goes: the path copies freed, the image list detached and
// the items deleted. Nothing while the list has no window.
void ClearFolderPictureList(CSkinListCtrl& list);
