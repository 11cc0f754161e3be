// CVorListCtrl: the icon-view list of effect thumbnails on the effect pages. Each item shows a 74 x 55
// picture with a short label and owns one heap EffectItemRecord as its item data; a list may start with a
// leading item (the "更多下载" entry, not an effect). It offers a context menu whose commands the page picks,
// the title as a tooltip, reordering by drag and drop, deletion (also with the Delete key) and a "current
// item" that the right-hand panel plays from; every user action reaches the owner window as one of the
// WM_USER_LIST_ messages. Item n always uses image n once the list is rebuilt after deletions. UI thread
// only.
#pragma once

#include <memory>
#include <vector>

#include "core/ThumbRecords.h"
#include "platform/mfc/CImageList.h"
#include "skin/MenuEx.h"
#include "skin/SkinListCtrl.h"

// Messages to the owner; wParam and lParam as noted.
constexpr UINT WM_USER_LIST_PLAY = WM_USER + 50;           // current item, the list
constexpr UINT WM_USER_LIST_ADD = WM_USER + 51;            // 0, 0
constexpr UINT WM_USER_LIST_BEFORE_DELETE = WM_USER + 52;  // sent: the item about to go, the list
constexpr UINT WM_USER_LIST_MOVED = WM_USER + 53;          // 0, MAKELPARAM(old index, new index)
constexpr UINT WM_USER_LIST_DBLCLK = WM_USER + 54;         // current item, the list
constexpr UINT WM_USER_LIST_SYNC_SCROLL = WM_USER + 55;    // to the list itself: re-sync the vertical bar
constexpr UINT WM_USER_LIST_UPLOAD = WM_USER + 56;         // sent to the parent: the item's record, 0
constexpr UINT WM_USER_LIST_DELETED = WM_USER + 57;        // -1, the list

// Context-menu commands a page may add.
constexpr int ID_LIST_PLAY = 256;
constexpr int ID_LIST_OPEN_FOLDER = 257;
constexpr int ID_LIST_ADD = 258;
constexpr int ID_LIST_DELETE = 259;
constexpr int ID_LIST_CLEAR = 260;
constexpr int ID_LIST_UPLOAD = 261;
constexpr int ID_LIST_DELETE_ENTRY = 262;
constexpr int ID_LIST_DELETE_WITH_FILES = 263;

// Item states and the picture each shows.
constexpr int THUMB_STATE_OWN = 0;      // the record's thumbnail
constexpr int THUMB_STATE_ONLINE = 1;   // DefultURLThumb.bmp
constexpr int THUMB_STATE_PENDING = 2;  // DefultLocalThumb.bmp
constexpr int THUMB_STATE_HIDDEN = 3;   // DefultNOSHOWThumb.bmp
constexpr int THUMB_STATE_MISSING = 4;  // Deling.bmp

constexpr int VOR_THUMB_WIDTH = 74;
constexpr int VOR_THUMB_HEIGHT = 55;

// The tagged thumbnail form: the picture's bytes each XOR-ed with the tag's last character, then the
// 7-character tag and a zero byte.
extern const char kThumbTag[8];
// The body of a tagged file; false when the file has no trailer, cannot be read or is larger than a thumbnail
// can be (the size is checked before the file is read).
bool ReadTaggedPicture(const CString& path, std::vector<BYTE>& body);
std::vector<BYTE> MakeTaggedPicture(const std::vector<BYTE>& picture);
// A top-down 32-bit bitmap of the picture's own size from a tagged or plain picture file; null when neither
// decodes. The caller deletes it.
HBITMAP LoadThumbnailBitmap(const CString& path);
// Labels: the title cut at 10 units (a character of code 160 or above counts 2) with "..." after a cut; a
// download item's title cut to 5 characters with "..." when longer than 7.
CString MakeItemLabel(const CString& title);
CString MakeDownloadLabel(const CString& title);

class CVorListCtrl : public CSkinListCtrl {
public:
    CVorListCtrl();
    ~CVorListCtrl() override;

    // Deletes every item and the image list, makes a new one and, for firstRegular 1, inserts the leading
    // item with the caption and the picture ("more.bmp" when empty).
    virtual void ResetItems(int firstRegular, const CString& caption, const CString& picture);
    // The new item's index, or -1 (a path already listed, a picture that cannot be set, an item that cannot
    // be inserted).
    int AddItem(const CString& title, const CString& path, const CString& url, const CString& thumbPath,
                const CString& thumbUrl, int value, int state, int category, const CString& extra);
    // Takes the record over, also when it returns -1.
    int AddDownloadItem(std::unique_ptr<EffectItemRecord> record);
    BOOL SetItemThumb(const CString& thumbPath, int item);
    BOOL SetItemImageFromMemory(const BYTE* bytes, int size, int item);
    int ReplaceItemImage(const CString& picture, int item);
    BOOL MarkItemMissing(int item);
    // Refuses the leading item; frees the record, removes the item's image and the item.
    BOOL DeleteItem(int item);
    void Rebuild();
    void FixScrollAfterDelete();
    void AddMenuItem(int command);
    void DrawItemProgress(int item, int percent);
    int FindPlayingItem();
    int SetPlayingItem(int item);
    bool HasPath(const CString& path) const;

    EffectItemRecord* GetRecord(int item) const { return static_cast<EffectItemRecord*>(GetItemData(item)); }
    int GetFirstRegularItem() const { return m_firstRegular; }
    bool IsRegularItem(int item) const { return item >= m_firstRegular && item < GetItemCount(); }
    int GetCurrentItem() const { return m_currentItem; }
    const CString& GetCurrentPath() const { return m_currentPath; }
    CImageList* GetImages() const { return m_images.get(); }
    CMenuEx* GetMenu() const { return m_menu.get(); }
    bool IsDragging() const { return m_dragging; }
    // The title tooltip, null before the pointer first rested on an item.
    HWND GetToolTipWindow() const { return m_tooltip; }
    // The picture paths by state (0 to 4; 0 has none) and the leading item's default.
    const CString& GetDefaultPicture(int state) const;
    const CString& GetMorePicture() const { return m_morePicture; }
    // Items fitting the client area at 90 x 80 per item.
    int GetCapacity();
    // Deletes the selected regular items after the confirmation (command 259, 262 or 263; 0 for the Delete
    // key).
    void DeleteSelectedItems(int command);

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }

    // Shows the context menu at a screen point; separate so that tests can see it without a menu loop.
    virtual void TrackContextMenu(CPoint screen);

    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnMouseHover(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnRightClick(NMHDR* header, LRESULT* result);
    void OnDoubleClick(NMHDR* header, LRESULT* result);
    LRESULT OnSyncScroll(WPARAM wParam, LPARAM lParam);
    void RunCommand(int command);
    HWND Owner();
    void FreeAllRecords();
    // Puts a picture file (or the default of state 2 when it does not load) into image item; false when
    // the image list refuses it. loaded tells whether the file itself was used.
    bool PutPicture(int item, const CString& path, bool* loaded);
    bool PutBitmap(int item, HBITMAP bitmap);
    int InsertRecord(std::unique_ptr<EffectItemRecord> record, const CString& label);
    void EndDragImage();
    void RestoreIndexOrder(std::vector<std::unique_ptr<EffectItemRecord>>& copies);
    bool MayTrash(const CString& path) const;

    std::unique_ptr<CImageList> m_images;
    CString m_morePicture, m_urlPicture, m_missingPicture, m_localPicture, m_hiddenPicture;
    std::unique_ptr<CMenuEx> m_menu;
    HWND m_owner = nullptr;
    int m_currentItem = -1;
    CString m_currentPath;
    int m_dragSource = -1;
    bool m_dragging = false;
    DWORD m_buttonDownTime = 0;
    int m_firstRegular = 1;
    HWND m_tooltip = nullptr;
    bool m_tracking = false;
    int m_lastHover = -1;
    HCURSOR m_cursor = nullptr;
};
