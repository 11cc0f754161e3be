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
// Frees every item's path copy and clears its item data (before the items go).
void FreeFolderPicturePaths(CSkinListCtrl& list);
