/*
 * Fills a tree control with the machine's folders, turning a directory's folders into items only
 * when its own item opens. Initialize settles the starting places and inserts the desktop root,
 * whose children are the home folder, a computer item that lists the mount points, and the
 * desktop's own folders. Each item carries a raw pointer to a record owned by m_records, and the
 * notification handlers, the sorting and the path lookups work from that record. The records must
 * stay alive as long as items point to them, so OnDestroy releases them before the base class
 * handles the destruction.
 */
#include "settingsui/FoldersTreeCtrl.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/Logger.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/WindowMessages.h"

namespace {

// The tree's pictures, one 16 x 16 strip: six item pictures, then the shared and link overlays.
constexpr UINT IDB_FOLDER_IMAGES = 1450;
// Positions in the strip count from zero: the six item pictures take 0 to 5, which puts the
// overlays at 6 and 7.
constexpr int kImageSide = 16;
constexpr int kImageShareOverlay = 6;
constexpr int kImageLinkOverlay = 7;

// An unset variable reads as an empty string, because a std::string must not be built from a null
// pointer.
std::string Getenv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// stat follows links, so a link to a folder counts. A missing or unreachable path counts as no
// folder.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An absolute path without ".", ".." and repeated or trailing slashes; empty for a relative one.
std::string NormalPath(const std::string& path) {
    // The work is done on the text alone: links are not resolved and the path need not exist. For
    // example, "/a/../b//c/" becomes "/b/c", and ".." at the top is dropped, so "/.." becomes "/".
    if (path.empty() || path[0] != '/') return {};
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        // When no slash is left, end equals the size, so start passes it and the loop stops. An
        // empty part after a trailing slash is skipped above.
        start = end + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    return out.empty() ? std::string("/") : out;
}

// The root already ends in a slash; joining it like other folders would give "//name", which would
// not match a normalised path.
std::string ChildPath(const std::string& parent, const std::string& name) {
    return parent == "/" ? "/" + name : parent + "/" + name;
}

// Whether the folder `path` is the target or lies on the way to it.
bool LeadsTo(const std::string& path, const std::string& target) {
    if (path.empty()) return false;
    if (path == target) return true;
    if (path == "/") return true;
    // The character after the shared prefix must be a slash: "/home/a" leads to "/home/a/x" but
    // not to "/home/ab".
    return target.size() > path.size() && target.compare(0, path.size(), path) == 0 &&
           target[path.size()] == '/';
}

// "/media/u/DISK" gives "DISK". A path with nothing after its last slash, such as "/", comes back
// whole.
std::string LastName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash + 1 >= path.size()) return path;
    return path.substr(slash + 1);
}

// The desktop folder the user's XDG folder file names ("$HOME/..." or an absolute path), else the variable.
std::string XdgDesktop(const std::string& home) {
    std::string configHome = Getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored like an unset one.
    if (configHome.empty() || configHome[0] != '/') configHome = home + "/.config";
    std::string value = Getenv("XDG_DESKTOP_DIR");
    std::ifstream file(configHome + "/user-dirs.dirs");
    std::string line;
    while (std::getline(file, line)) {
        // Only lines that begin with the key count, so commented lines are passed over. If several
        // match, the last one wins, and any match replaces the environment's value.
        if (line.rfind("XDG_DESKTOP_DIR=", 0) != 0) continue;
        value = line.substr(16);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
    }
    // "$HOME" is five characters long: "$HOME/Desktop" with the home "/home/u" becomes
    // "/home/u/Desktop". An empty or still relative value makes NormalPath return an empty path.
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    return NormalPath(value);
}

// Closes the directory on every way out of a function, including the early returns. dir is null
// when the folder could not be opened, so callers test it before reading. Copying is deleted
// because two owners would close the same handle twice.
struct ReadDir {
    explicit ReadDir(const std::string& path) : dir(::opendir(path.c_str())) {}
    ~ReadDir() {
        if (dir != nullptr) ::closedir(dir);
    }
    ReadDir(const ReadDir&) = delete;
    ReadDir& operator=(const ReadDir&) = delete;
    DIR* dir;
};

// Whether a directory entry is a folder (a link to a folder counts) and whether it is a link.
bool EntryIsFolder(DIR* dir, const dirent* entry, bool* link) {
    *link = entry->d_type == DT_LNK;
    if (entry->d_type == DT_DIR) return true;
    // Entries known to be neither a link nor a folder are dismissed without a stat call. Some file
    // systems do not report a type, so DT_UNKNOWN has to be looked up.
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
    struct stat st {};
    // The flag 0 follows links: a link to a folder passes, and a dangling link fails here and is
    // left out.
    if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0) return false;
    if (entry->d_type == DT_UNKNOWN) {
        // The call above followed the link, so a second one that does not is needed to learn
        // whether the entry itself is a link.
        struct stat own {};
        if (::fstatat(::dirfd(dir), entry->d_name, &own, AT_SYMLINK_NOFOLLOW) == 0)
            *link = S_ISLNK(own.st_mode);
    }
    return S_ISDIR(st.st_mode);
}

// Matches "." and ".." only; a hidden folder such as ".config" is still listed.
bool IsDotName(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

FolderPlaces FolderPlaces::FromEnvironment() {
    FolderPlaces places;
    places.home = NormalPath(Getenv("HOME"));
    if (places.home.empty()) {
        // The user database supplies the home folder when HOME is unset or relative.
        const passwd* user = ::getpwuid(::getuid());
        if (user != nullptr && user->pw_dir != nullptr) places.home = NormalPath(user->pw_dir);
    }
    places.desktop = XdgDesktop(places.home);
    // A desktop folder that is not set or does not exist is replaced by the home folder.
    // PopulateChildren then leaves out the separate home item, since the two paths are equal.
    if (places.desktop.empty() || !IsFolder(places.desktop)) places.desktop = places.home;
    places.dataHome = NormalPath(Getenv("XDG_DATA_HOME"));
    if (places.dataHome.empty() && !places.home.empty()) places.dataHome = places.home + "/.local/share";
    std::ifstream table("/proc/self/mounts");
    std::stringstream text;
    text << table.rdbuf();
    // Looked up afresh, because the earlier lookup is limited to the case of a missing HOME.
    const passwd* user = ::getpwuid(::getuid());
    places.mounts = MediaMounts(text.str(), user != nullptr && user->pw_name != nullptr ? user->pw_name : "");
    return places;
}

std::vector<std::string> FolderPlaces::MediaMounts(const std::string& mountTable, const std::string& user) {
    std::vector<std::string> prefixes{"/media/", "/mnt/"};
    // With an empty user name the prefix would become "/run/media//", so it is left out.
    if (!user.empty()) prefixes.push_back("/run/media/" + user + "/");
    std::vector<std::string> mounts;
    std::istringstream lines(mountTable);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, point;
        if (!(fields >> device >> point)) continue;
        // The table writes a space, tab, newline or backslash in a path as an octal escape.
        std::string decoded;
        for (std::size_t i = 0; i < point.size(); ++i) {
            // An escape is a backslash and three digits, and i + 3 must still lie inside the text.
            // In "My\040Disk" the digits 040 are octal for 32, a space; i += 3 and the loop's own
            // step then pass all four characters.
            if (point[i] == '\\' && i + 3 < point.size() &&
                std::isdigit(static_cast<unsigned char>(point[i + 1]))) {
                decoded += static_cast<char>(std::strtol(point.substr(i + 1, 3).c_str(), nullptr, 8));
                i += 3;
            } else {
                decoded += point[i];
            }
        }
        for (const std::string& prefix : prefixes) {
            // The path must be longer than the prefix and match its closing slash, so neither
            // "/mnt" nor "/mntold" is taken. A mount point that the table names twice is listed
            // once.
            if (decoded.size() > prefix.size() && decoded.compare(0, prefix.size(), prefix) == 0 &&
                std::find(mounts.begin(), mounts.end(), decoded) == mounts.end()) {
                mounts.push_back(decoded);
                break;
            }
        }
    }
    return mounts;
}

// Reflected entries handle the tree's own notifications in this class, so the dialog that holds
// the tree needs no code for filling it.
const CMessageTable& CFoldersTreeCtrl::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CFoldersTreeCtrl>(&CTreeCtrl::MessageTable())
            .ReflectNotify(TVN_ITEMEXPANDING, &CFoldersTreeCtrl::OnItemExpanding)
            .ReflectNotify(TVN_GETDISPINFO, &CFoldersTreeCtrl::OnGetDispInfo)
            .Build();
    return table;
}

CFoldersTreeCtrl::CFoldersTreeCtrl() = default;

CFoldersTreeCtrl::~CFoldersTreeCtrl() {
    // The window is destroyed here, while m_records and this class's OnDestroy still exist.
    if (m_hWnd != nullptr) DestroyWindow();
}

int CFoldersTreeCtrl::OnCreate(LPCREATESTRUCT create) {
    return CTreeCtrl::OnCreate(create) == -1 ? -1 : 0;
}

void CFoldersTreeCtrl::OnDestroy() {
    // Must run before the base class's handler, since it walks the items through the window.
    FreeAllItemData(nullptr);
    CTreeCtrl::OnDestroy();
}

void CFoldersTreeCtrl::Initialize() {
    // Places given by the caller beforehand are kept; otherwise they are read from the
    // environment. They must be known before the root is inserted.
    if (!m_placesSet) m_places = FolderPlaces::FromEnvironment();
    SetupImageList();
    InsertDesktopRoot();
}

void CFoldersTreeCtrl::SetupImageList() {
    // The list is built once and used again if Initialize runs again. When the strip is missing
    // the tree still works, only without pictures.
    if (m_images.GetSafeHandle() == nullptr) {
        auto* strip = reinterpret_cast<HBITMAP>(
            ::LoadImage(nullptr, MAKEINTRESOURCEW(IDB_FOLDER_IMAGES), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
        if (strip == nullptr) {
            LOG_AT(LOG_ERROR, "The folder pictures (bitmap %u) are missing.", IDB_FOLDER_IMAGES);
            return;
        }
        CBitmap bitmap;
        bitmap.Attach(strip);
        // White is the mask colour, so white pixels in the strip are drawn transparent.
        if (!m_images.Create(kImageSide, kImageSide, ILC_COLOR24 | ILC_MASK, 8, 0) ||
            m_images.Add(&bitmap, RGB(255, 255, 255)) < 0) {
            LOG_AT(LOG_ERROR, "The folder pictures could not be made into a list.");
            return;
        }
        // Overlays are chosen by number, not by strip position: picture 6 becomes overlay 1 and
        // picture 7 overlay 2, the numbers InsertItemRecord passes to INDEXTOOVERLAYMASK.
        m_images.SetOverlayImage(kImageShareOverlay, 1);
        m_images.SetOverlayImage(kImageLinkOverlay, 2);
    }
    SetImageList(&m_images, TVSIL_NORMAL);
}

// Takes over the record and inserts an item that points to it. A null parent puts the item at the
// top level.
HTREEITEM CFoldersTreeCtrl::InsertItemRecord(std::unique_ptr<FolderItemData> record, const CString& text,
                                             int image, int openImage, HTREEITEM parent) {
    // The raw pointer is taken before the move, since it serves as the map's key and as the item's
    // lParam. The object stays at its address however much the map grows.
    FolderItemData* data = record.get();
    m_records.emplace(data, std::move(record));
    TVINSERTSTRUCT insert;
    insert.hParent = parent != nullptr ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
    insert.item.pszText = const_cast<LPWSTR>(text.GetString());
    insert.item.iImage = image;
    insert.item.iSelectedImage = openImage;
    insert.item.lParam = reinterpret_cast<LPARAM>(data);
    insert.item.stateMask = TVIS_OVERLAYMASK;
    // An item has one overlay, so a folder that is both shared and a link shows the shared one.
    if (data->attributes & SFGAO_SHARE)
        insert.item.state = INDEXTOOVERLAYMASK(1);
    else if (data->attributes & SFGAO_LINK)
        insert.item.state = INDEXTOOVERLAYMASK(2);
    // The control asks for the child count through TVN_GETDISPINFO when it needs it. This spares
    // reading every listed folder just to decide whether it can be expanded.
    if ((data->attributes & SFGAO_HASSUBFOLDER) || data->subFoldersUnknown) {
        insert.item.mask |= TVIF_CHILDREN;
        insert.item.cChildren = I_CHILDRENCALLBACK;
    }
    const HTREEITEM item = InsertItem(&insert);
    // No item refers to the record after a failed insertion, so it is released at once.
    if (item == nullptr) FreeItemData(data);
    return item;
}

void CFoldersTreeCtrl::InsertDesktopRoot() {
    if (m_places.desktop.empty()) {
        LOG_AT(LOG_ERROR, "The folder picker found no desktop or home folder.");
        return;
    }
    auto record = std::make_unique<FolderItemData>();
    record->path = m_places.desktop;
    record->kind = kFolderKindDesktop;
    const HTREEITEM root =
        InsertItemRecord(std::move(record), CString(L"桌面"), kImageDesktop, kImageDesktop, nullptr);
    if (root == nullptr) return;
    // The root is filled straight away, because its record asks for no child callback and the
    // picker opens with the root expanded.
    PopulateChildren(root);
    ExpandItem(root, TVE_EXPAND);
}

// Null for no item and for an item whose data FreeAllItemData has already set to zero; callers
// have to test for it.
FolderItemData* CFoldersTreeCtrl::GetRecord(HTREEITEM item) const {
    if (item == nullptr) return nullptr;
    return reinterpret_cast<FolderItemData*>(GetItemData(item));
}

bool CFoldersTreeCtrl::IsTrash(const std::string& path, const std::string& name) const {
    // The user's trash, and the trash folders that removable media keep at their top.
    if (!m_places.dataHome.empty() && path == m_places.dataHome + "/Trash") return true;
    if (name == ".Trash") return true;
    // A prefix test: ".Trash-1000" is hidden and ".Trashcan" is not. The name tests hold at any
    // depth, not just at the top of a mount.
    return name.rfind(".Trash-", 0) == 0;
}

// Stops at the first folder found. It skips the same trash folders as InsertFolderChildren, so a
// folder holding nothing else gets no expand button. An unreadable folder counts as having none.
bool CFoldersTreeCtrl::HasSubFolder(const std::string& path) const {
    ReadDir reader(path);
    if (reader.dir == nullptr) return false;
    while (const dirent* entry = ::readdir(reader.dir)) {
        if (IsDotName(entry->d_name)) continue;
        bool link = false;
        if (EntryIsFolder(reader.dir, entry, &link) &&
            !IsTrash(ChildPath(path, entry->d_name), entry->d_name))
            return true;
    }
    return false;
}

void CFoldersTreeCtrl::InsertFolderChildren(HTREEITEM item, const FolderItemData& parent) {
    ReadDir reader(parent.path);
    if (reader.dir == nullptr) {
        LOG_AT(LOG_INFO, "The folder %s cannot be listed.", parent.path.c_str());
        return;
    }
    const bool isRoot = parent.kind == kFolderKindDesktop;
    while (const dirent* entry = ::readdir(reader.dir)) {
        if (IsDotName(entry->d_name)) continue;
        bool link = false;
        if (!EntryIsFolder(reader.dir, entry, &link)) continue;
        const std::string name = entry->d_name;
        const std::string path = ChildPath(parent.path, name);
        // The home folder has its own item beside the desktop's folders.
        if (IsTrash(path, name) || (isRoot && path == m_places.home)) continue;
        auto record = std::make_unique<FolderItemData>();
        record->path = path;
        record->hasParent = 1;
        record->attributes = SFGAO_FILESYSTEM | SFGAO_FOLDER | (link ? SFGAO_LINK : 0u);
        // Whether this folder has children is left open until the control asks, so listing a
        // directory does not open each of its subfolders.
        record->subFoldersUnknown = true;
        (void)InsertItemRecord(std::move(record), CString(name), kImageFolder, kImageFolderOpen, item);
    }
}

void CFoldersTreeCtrl::InsertComputerChildren(HTREEITEM item) {
    // "/" comes first and the removable mounts follow in the mount table's order. A mount point
    // that is not a reachable folder is skipped.
    std::vector<std::string> points{"/"};
    points.insert(points.end(), m_places.mounts.begin(), m_places.mounts.end());
    for (const std::string& point : points) {
        if (!IsFolder(point)) continue;
        auto record = std::make_unique<FolderItemData>();
        record->path = point;
        record->hasParent = 1;
        record->attributes = SFGAO_FILESYSTEM | SFGAO_FOLDER;
        record->subFoldersUnknown = true;
        (void)InsertItemRecord(std::move(record), CString(point == "/" ? point : LastName(point)),
                               kImageDrive, kImageDrive, item);
    }
}

void CFoldersTreeCtrl::PopulateChildren(HTREEITEM item) {
    // This pointer stays valid while children are added, because the records live on the heap and
    // the map holds only their owners.
    FolderItemData* record = GetRecord(item);
    if (record == nullptr) return;
    const HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    // Redrawing is off while items are inserted, to avoid a repaint for each. Every path from here
    // must reach the matching TRUE below, or the tree would stop painting.
    SendMessage(WM_SETREDRAW, FALSE);
    if (record->kind == kFolderKindDesktop) {
        if (!m_places.home.empty() && m_places.home != m_places.desktop && IsFolder(m_places.home)) {
            auto home = std::make_unique<FolderItemData>();
            home->path = m_places.home;
            home->hasParent = 1;
            home->attributes = SFGAO_FILESYSTEM | SFGAO_FOLDER;
            home->subFoldersUnknown = true;
            (void)InsertItemRecord(std::move(home), CString(LastName(m_places.home)), kImageHome, kImageHome,
                                   item);
        }
        auto computer = std::make_unique<FolderItemData>();
        // This item has no path of its own and lacks SFGAO_FILESYSTEM, so it cannot be chosen as a
        // folder and CompareItems puts it ahead of the real folders.
        computer->hasParent = 1;
        computer->attributes = SFGAO_HASSUBFOLDER | SFGAO_FOLDER;
        computer->kind = kFolderKindComputer;
        (void)InsertItemRecord(std::move(computer), CString(L"计算机"), kImageComputer, kImageComputer, item);
        InsertFolderChildren(item, *record);
    } else if (record->kind == kFolderKindComputer) {
        InsertComputerChildren(item);
    } else {
        InsertFolderChildren(item, *record);
    }

    TVITEM children;
    children.mask = TVIF_HANDLE | TVIF_CHILDREN;
    children.hItem = item;
    // The real result replaces the earlier guess or callback. A folder that turned out empty or
    // unreadable loses its expand button.
    children.cChildren = GetChildItem(item) != nullptr ? 1 : 0;
    SetItem(&children);

    // The computer's children stay unsorted, which keeps "/" ahead of the mounts.
    if (record->kind != kFolderKindNetwork && record->kind != kFolderKindComputer) {
        TVSORTCB sort;
        sort.hParent = item;
        sort.lpfnCompare = [](LPARAM a, LPARAM b, LPARAM) {
            return CompareItems(reinterpret_cast<const FolderItemData*>(a),
                                reinterpret_cast<const FolderItemData*>(b));
        };
        SortChildrenCB(&sort);
    }
    SendMessage(WM_SETREDRAW, TRUE);
    Invalidate();
    ::SetCursor(previous);
}

// Orders items outside the file system first, then folders, then by path without regard to case.
// Siblings in one directory share their parent's path, so in effect their names decide: "alpha"
// comes before "Beta".
int CFoldersTreeCtrl::CompareItems(const FolderItemData* a, const FolderItemData* b) {
    const bool aFiles = (a->attributes & SFGAO_FILESYSTEM) != 0;
    const bool bFiles = (b->attributes & SFGAO_FILESYSTEM) != 0;
    if (!aFiles && !bFiles) return 0;
    if (!aFiles) return -1;
    if (!bFiles) return 1;
    const bool aFolder = (a->attributes & SFGAO_FOLDER) != 0;
    const bool bFolder = (b->attributes & SFGAO_FOLDER) != 0;
    if (aFolder != bFolder) return aFolder ? -1 : 1;
    return ::strcasecmp(a->path.c_str(), b->path.c_str());
}

void CFoldersTreeCtrl::ExpandItem(HTREEITEM item, UINT code) {
    if (item == nullptr) return;
    // Existing children are kept, so reopening an item does not read its directory again. An item
    // without children is read once more, which picks up folders created since.
    if (GetChildItem(item) == nullptr) PopulateChildren(item);
    Expand(item, code);
}

BOOL CFoldersTreeCtrl::SelectPath(const CString& path) {
    // Normalising lets "/home/u/" match the record "/home/u", since the walk compares paths as
    // exact text.
    const std::string target = NormalPath(path.ToUtf8());
    if (target.empty()) return FALSE;
    HTREEITEM current = GetRootItem();
    FolderItemData* record = GetRecord(current);
    if (record == nullptr) return FALSE;
    // Walk down through the child whose folder leads to the target, the deepest one first.
    while (current != nullptr && record->path != target) {
        ExpandItem(current, TVE_EXPAND);
        HTREEITEM best = nullptr;
        std::size_t bestLength = 0;
        auto consider = [&](HTREEITEM child) {
            const FolderItemData* data = GetRecord(child);
            if (data == nullptr || !LeadsTo(data->path, target)) return;
            // The longest match wins. For the target "/home/u/Desktop/a", both the home item
            // "/home/u" (7 characters) and the desktop's own "/home/u/Desktop/a" (17) qualify, and
            // the second ends the walk at once.
            if (best == nullptr || data->path.size() > bestLength) {
                best = child;
                bestLength = data->path.size();
            }
        };
        HTREEITEM computer = nullptr;
        for (HTREEITEM child = GetChildItem(current); child != nullptr; child = GetNextSiblingItem(child)) {
            const FolderItemData* data = GetRecord(child);
            if (data != nullptr && data->kind == kFolderKindComputer)
                computer = child;
            else
                consider(child);
        }
        // The computer opens only when the folder lies outside the root's own folders.
        if (best == nullptr && computer != nullptr) {
            ExpandItem(computer, TVE_EXPAND);
            for (HTREEITEM drive = GetChildItem(computer); drive != nullptr;
                 drive = GetNextSiblingItem(drive))
                consider(drive);
        }
        // Every step goes to a deeper item (a drive of the computer is reached from the root only), so the
        // walk ends even through a link that leads back to a folder above it.
        current = best;
        // With no matching child, current and record are both null, and the loop condition tests
        // current before it touches record. The call then returns FALSE, the selection is
        // unchanged, and the items opened on the way stay open.
        record = GetRecord(current);
        if (record == nullptr) current = nullptr;
    }
    if (current == nullptr) return FALSE;
    SelectItem(current);
    EnsureVisible(current);
    return TRUE;
}

CString CFoldersTreeCtrl::GetItemPath(HTREEITEM item) const {
    const FolderItemData* record = GetRecord(item);
    if (record == nullptr) return CString();
    // The computer item has no folder behind it, so it gives an empty path.
    if (record->kind != kFolderKindOrdinary && record->kind != kFolderKindDesktop) return CString();
    return CString(record->path);
}

// Unlike GetItemPath, this also checks that the folder still exists, since it may have been
// removed after it was listed. An empty result means that nothing usable is selected.
CString CFoldersTreeCtrl::GetSelectedPath() const {
    const FolderItemData* record = GetRecord(GetSelectedItem());
    if (record == nullptr || (record->kind != kFolderKindOrdinary && record->kind != kFolderKindDesktop))
        return CString();
    // A usable path is an absolute path of a folder; any character a name may hold is allowed.
    if (record->path.empty() || record->path[0] != '/' || !IsFolder(record->path)) return CString();
    // A name that is not UTF-8 would come back as another path: such a folder cannot be chosen.
    const CString path(record->path);
    if (path.ToUtf8() != record->path) return CString();
    return path;
}

void CFoldersTreeCtrl::FreeItemData(FolderItemData* record) {
    // Erasing the map entry deletes the record; a null pointer is no key and has no effect.
    m_records.erase(record);
}

void CFoldersTreeCtrl::FreeAllItemData(HTREEITEM item) {
    if (item != nullptr) {
        FreeItemData(GetRecord(item));
        // Zeroing the item's data keeps a later notification or lookup from following a pointer to
        // a deleted record.
        SetItemData(item, 0);
    }
    for (HTREEITEM child = item != nullptr ? GetChildItem(item) : GetRootItem(); child != nullptr;
         child = GetNextSiblingItem(child))
        FreeAllItemData(child);
    // The outermost call also drops records that no item in the tree refers to any more.
    if (item == nullptr) m_records.clear();
}

void CFoldersTreeCtrl::OnItemExpanding(NMHDR* header, LRESULT* result) {
    const auto* info = reinterpret_cast<const NMTREEVIEW*>(header);
    // The mask keeps the expand and collapse bits: a collapse does not match and reads nothing.
    // Children are inserted before the control opens the item, and the zero result lets the
    // expansion go on.
    if ((info->action & TVE_TOGGLE) == TVE_EXPAND && GetChildItem(info->itemNew.hItem) == nullptr)
        PopulateChildren(info->itemNew.hItem);
    *result = 0;
}

void CFoldersTreeCtrl::OnGetDispInfo(NMHDR* header, LRESULT* result) {
    auto* info = reinterpret_cast<NMTVDISPINFO*>(header);
    if (info->item.mask & TVIF_CHILDREN) {
        auto* record = reinterpret_cast<FolderItemData*>(info->item.lParam);
        // The directory is examined on the first request only; the flag is then cleared and the
        // answer kept in the attributes for later repaints.
        if (record != nullptr && record->subFoldersUnknown) {
            if (HasSubFolder(record->path)) record->attributes |= SFGAO_HASSUBFOLDER;
            record->subFoldersUnknown = false;
        }
        info->item.cChildren = record != nullptr && (record->attributes & SFGAO_HASSUBFOLDER) ? 1 : 0;
    }
    *result = 0;
}
