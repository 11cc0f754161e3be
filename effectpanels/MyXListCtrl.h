// CMyXListCtrl: an icon-view list of every file of one folder as a 64 x 48 thumbnail. The thumbnail loader
// lists the folder and makes the pictures on its worker; each arrives as WM_USER+3 with a heap
// ThumbFileRecord that becomes the item's data, owned by the list. No list file, menu, tooltip, drag or
// leading item. UI thread only.
#pragma once

#include <memory>

#include "core/ThumbRecords.h"
#include "platform/mfc/CImageList.h"
#include "skin/SkinListCtrl.h"

class CMyXListCtrl : public CSkinListCtrl {
public:
    CMyXListCtrl() = default;
    ~CMyXListCtrl() override;

    // Empties the list and asks the loader for the folder's thumbnails; 0 when queued, -1 when the loader
    // refused the job.
    virtual int LoadFolder(const CString& folder, const CString& filter);
    void ClearItems();

    ThumbFileRecord* GetRecord(int item) const { return static_cast<ThumbFileRecord*>(GetItemData(item)); }
    const CString& GetFolder() const { return m_folder; }
    CImageList* GetImages() const { return m_images.get(); }
    int GetExpectedCount() const { return m_expected; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnDestroy() override;

private:
    LRESULT OnFileCount(WPARAM wParam, LPARAM lParam);
    LRESULT OnThumbLoaded(WPARAM wParam, LPARAM lParam);

    std::unique_ptr<CImageList> m_images;
    int m_nextIndex = 0;
    int m_expected = 0;
    CString m_folder;
};

// The file name of a path (after its last separator, extension kept).
CString FileNameOfPath(const CString& path);
