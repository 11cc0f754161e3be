/*
 * Carries out the image list operations that need the full bitmap, device context and window
 * classes, by unwrapping their handles for the ImageList_ functions. An object accepts a list only
 * while it is empty, so Detach or DeleteImageList must come before a second Create or Attach. Null
 * object pointers are answered here, either with a failure value or, where optional, as a null
 * handle.
 */
#include "platform/mfc/CImageList.h"

#include "platform/mfc/CDC.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CWnd.h"

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    if (m_hImageList != nullptr) return FALSE;
    m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
    return m_hImageList != nullptr;
}

BOOL CImageList::Create(CImageList* source) {
    // The source is tested for null before its handle is read. Passing the object itself always
    // fails, as it is either already full or has nothing to copy.
    if (m_hImageList != nullptr || source == nullptr || source->m_hImageList == nullptr) return FALSE;
    m_hImageList = ImageList_Duplicate(source->m_hImageList);
    return m_hImageList != nullptr;
}

// Refuses to replace a list, unlike CGdiObject's Attach; after FALSE the caller still owns the one
// it passed.
BOOL CImageList::Attach(HIMAGELIST list) {
    if (m_hImageList != nullptr || list == nullptr) return FALSE;
    m_hImageList = list;
    return TRUE;
}

HIMAGELIST CImageList::Detach() {
    HIMAGELIST list = m_hImageList;
    m_hImageList = nullptr;
    return list;
}

BOOL CImageList::DeleteImageList() {
    if (m_hImageList == nullptr) return FALSE;
    const BOOL ok = ImageList_Destroy(m_hImageList);
    // Cleared whatever ImageList_Destroy returned, so the object can take a new list.
    m_hImageList = nullptr;
    return ok;
}

// The mask is optional, the image is not. Pixels are copied into the list, so both bitmaps stay
// the caller's.
int CImageList::Add(CBitmap* image, CBitmap* mask) {
    if (image == nullptr) return -1;
    return ImageList_Add(m_hImageList, *image, mask != nullptr ? static_cast<HBITMAP>(*mask) : nullptr);
}

// Builds the mask from the image: pixels of maskColour become transparent.
int CImageList::Add(CBitmap* image, COLORREF maskColour) {
    if (image == nullptr) return -1;
    return ImageList_AddMasked(m_hImageList, *image, maskColour);
}

BOOL CImageList::Replace(int index, CBitmap* image, CBitmap* mask) {
    if (image == nullptr) return FALSE;
    return ImageList_Replace(m_hImageList, index, *image,
                             mask != nullptr ? static_cast<HBITMAP>(*mask) : nullptr);
}

BOOL CImageList::Draw(CDC* dc, int index, POINT point, UINT style) {
    if (dc == nullptr) return FALSE;
    return ImageList_Draw(m_hImageList, index, dc->GetSafeHdc(), point.x, point.y, style);
}

// With a null lock the point is in screen coordinates, otherwise relative to that window.
// DragLeave should get the same window.
BOOL CImageList::DragEnter(CWnd* lock, CPoint point) {
    return ImageList_DragEnter(lock != nullptr ? lock->m_hWnd : nullptr, point.x, point.y);
}

BOOL CImageList::DragLeave(CWnd* lock) {
    return ImageList_DragLeave(lock != nullptr ? lock->m_hWnd : nullptr);
}
