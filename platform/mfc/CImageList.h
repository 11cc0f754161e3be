// CImageList: the class library's owner of an image list handle (platform/controls/ImageList.h). The object
// destroys the list it holds (Detach first to keep it); the drag-image statics work on the one drag of the UI
// thread. Lists handed to controls stay owned by the object. One thread at a time; drags on the UI thread.
#pragma once

#include "platform/base/GdiTypes.h"
#include "platform/base/Geometry.h"
#include "platform/controls/ImageList.h"

class CBitmap;
class CDC;
class CWnd;

class CImageList {
public:
    CImageList() = default;
    ~CImageList() { DeleteImageList(); }
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;

    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }

    // FALSE when the object already holds a list or the list cannot be made.
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // A copy of another object's list (ImageList_Duplicate); FALSE as above, or when source holds none.
    BOOL Create(CImageList* source);
    BOOL Attach(HIMAGELIST list);
    HIMAGELIST Detach();
    BOOL DeleteImageList();

    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    BOOL SetImageCount(UINT count) { return ImageList_SetImageCount(m_hImageList, count); }
    BOOL GetIconSize(int& cx, int& cy) const { return ImageList_GetIconSize(m_hImageList, &cx, &cy); }
    // The index of the first image added, -1 on failure.
    int Add(CBitmap* image, CBitmap* mask);
    int Add(CBitmap* image, COLORREF maskColour);
    BOOL Replace(int index, CBitmap* image, CBitmap* mask);
    // index -1 removes all.
    BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
    COLORREF SetBkColor(COLORREF colour) { return ImageList_SetBkColor(m_hImageList, colour); }
    COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
    BOOL SetOverlayImage(int image, int overlay) {
        return ImageList_SetOverlayImage(m_hImageList, image, overlay);
    }
    BOOL Draw(CDC* dc, int index, POINT point, UINT style);

    // The drag image (see ImageList.h): BeginDrag on a list, then the statics follow the pointer.
    BOOL BeginDrag(int index, CPoint hotSpot) {
        return ImageList_BeginDrag(m_hImageList, index, hotSpot.x, hotSpot.y);
    }
    static BOOL DragEnter(CWnd* lock, CPoint point);
    static BOOL DragMove(CPoint point) { return ImageList_DragMove(point.x, point.y); }
    static BOOL DragShowNolock(BOOL show) { return ImageList_DragShowNolock(show); }
    static BOOL DragLeave(CWnd* lock);
    static void EndDrag() { ImageList_EndDrag(); }
};
