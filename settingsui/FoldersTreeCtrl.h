// CFoldersTreeCtrl: the folder picker's tree of the file system, rooted at the desktop folder. The root's
// children are the home folder, "计算机" (the file system's root and the removable and mounted media) and the
// desktop folder's own folders; every folder lists its sub-folders, hidden ones included, the first time it
// is expanded. The trash is never listed; links to folders carry the link overlay and are walked like
// folders, one level per expansion. Paths are kept whole, whatever their length. UI thread of the tree only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/mfc/CImageList.h"
#include "platform/mfc/CTreeCtrl.h"
#include "platform/mfc/MessageTable.h"

// The attribute bits of an item, as the tree keeps them.
constexpr DWORD SFGAO_LINK = 0x00010000;
constexpr DWORD SFGAO_SHARE = 0x00020000;
constexpr DWORD SFGAO_FOLDER = 0x20000000;
constexpr DWORD SFGAO_FILESYSTEM = 0x40000000;
constexpr DWORD SFGAO_HASSUBFOLDER = 0x80000000;

// The kinds of item: an ordinary folder, the network (never made here: there is nothing to browse), the
// computer with its drives, and the desktop root.
constexpr int kFolderKindOrdinary = 0;
constexpr int kFolderKindNetwork = 1;
constexpr int kFolderKindComputer = 3;
constexpr int kFolderKindDesktop = 4;

// The record behind every item, owned by the tree.
struct FolderItemData {
    std::string path;  // the folder's absolute path as the system spells it (bytes); empty for the computer
    int hasParent = 0;
    DWORD attributes = 0;
    int kind = kFolderKindOrdinary;
    // Whether the folder has sub-folders of its own (SFGAO_HASSUBFOLDER) is found out the first time the tree
    // asks, when the item is shown or expanded, so that listing a folder opens none of its sub-folders.
    bool subFoldersUnknown = false;
};

// Where the tree starts: the desktop and home folders, the user's data folder (whose Trash is left out) and
// the mount points shown under the computer. FromEnvironment reads the XDG user folders and the mount table.
struct FolderPlaces {
    std::string desktop;
    std::string home;
    std::string dataHome;
    std::vector<std::string> mounts;  // besides "/", in the mount table's order

    static FolderPlaces FromEnvironment();
    // The mount points of a mount table's text below /media, /mnt and /run/media/<user>.
    static std::vector<std::string> MediaMounts(const std::string& mountTable, const std::string& user);
};

class CFoldersTreeCtrl : public CTreeCtrl {
public:
    CFoldersTreeCtrl();
    ~CFoldersTreeCtrl() override;

    static std::unique_ptr<CFoldersTreeCtrl> CreateObject() { return std::make_unique<CFoldersTreeCtrl>(); }

    // The picture list, then the root with its first level, expanded. Places default to the environment's.
    void Initialize();
    void SetPlaces(FolderPlaces places) {
        m_places = std::move(places);
        m_placesSet = true;
    }
    const FolderPlaces& GetPlaces() const { return m_places; }

    // Expands the way to an absolute folder and selects it; FALSE (selection unchanged) when the path is not
    // absolute or cannot be reached from the root.
    BOOL SelectPath(const CString& path);
    // The item's path (the root and ordinary folders), empty for the computer and without an item.
    CString GetItemPath(HTREEITEM item) const;
    // The selected item's path when it is usable: the absolute path of an existing folder; else empty.
    CString GetSelectedPath() const;
    // Fills the item's children when it has none yet, then expands or collapses it.
    void ExpandItem(HTREEITEM item, UINT code);
    void PopulateChildren(HTREEITEM item);

    FolderItemData* GetRecord(HTREEITEM item) const;
    // Two records as the children are sorted: items outside the file system first, in the order made; then
    // folders before other items; then by path, without regard to case.
    static int CompareItems(const FolderItemData* a, const FolderItemData* b);

    // The tree's pictures: folder, open folder, desktop, computer, drive, home; then the overlays.
    enum Image { kImageFolder, kImageFolderOpen, kImageDesktop, kImageComputer, kImageDrive, kImageHome };

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    int OnCreate(LPCREATESTRUCT create) override;
    void OnDestroy() override;

private:
    void SetupImageList();
    void InsertDesktopRoot();
    HTREEITEM InsertItemRecord(std::unique_ptr<FolderItemData> record, const CString& text, int image,
                               int openImage, HTREEITEM parent);
    void InsertFolderChildren(HTREEITEM item, const FolderItemData& parent);
    void InsertComputerChildren(HTREEITEM item);
    bool IsTrash(const std::string& path, const std::string& name) const;
    bool HasSubFolder(const std::string& path) const;
    void FreeItemData(FolderItemData* record);
    void FreeAllItemData(HTREEITEM item);
    void OnItemExpanding(NMHDR* header, LRESULT* result);
    void OnGetDispInfo(NMHDR* header, LRESULT* result);

    FolderPlaces m_places;
    bool m_placesSet = false;
    CImageList m_images;
    std::unordered_map<FolderItemData*, std::unique_ptr<FolderItemData>> m_records;
};
