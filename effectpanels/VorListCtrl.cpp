/*
 * Shows effect files as a grid of labelled thumbnails, where each item holds a pointer to its own
 * heap record and uses the image with the same index. ResetItems must run first, because it
 * creates the image list that AddItem and AddDownloadItem need; both end in InsertRecord. Deleting
 * and dragging disturb the match between items and images, so both finish with Rebuild, which
 * makes the list again from copies of the records. Clicks and menu commands set the current item
 * and are reported to the owner window by message. The records are freed in OnDestroy, while the
 * window still exists.
 */
#include "effectpanels/VorListCtrl.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "lyrics/LyricFileName.h"
#include "platform/controls/ListView.h"
#include "platform/controls/ToolTip.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Objects.h"
#include "platform/image/ImageLoader.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Files.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/Icons.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "skin/MessageBoxEx.h"

// Seven characters and the closing zero form the eight-byte trailer of a tagged file. The last
// character, at index 6, is also the XOR key, so changing the tag makes existing tagged files
// unreadable.
const char kThumbTag[8] = "VexaThm";

namespace {

constexpr std::uint64_t kMaxThumbFileSize = 16u * 1024u * 1024u;
constexpr int kLabelUnits = 10;
// GetCapacity and the mouse wheel count in cells of this size, so their results fit a list whose
// icon spacing is the same.
constexpr int kItemSpacingX = 90;
constexpr int kItemSpacingY = 80;
constexpr DWORD kDragDelayMs = 200;
constexpr int kDragCursorId = 334;
const wchar_t* const kMoreCaption = L"更多下载";

// Succeeds only for a file of 1 byte to 16 MiB that is read in full; after a failure out is empty.
bool ReadWholeFile(const CString& path, std::vector<BYTE>& out) {
    out.clear();
    FILE* file = std::fopen(path.ToUtf8().c_str(), "rb");
    if (file == nullptr) return false;
    bool ok = false;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        // ftell reports an error as -1, so the test for a positive size catches that as well as an
        // empty file.
        if (size > 0 && static_cast<std::uint64_t>(size) <= kMaxThumbFileSize &&
            std::fseek(file, 0, SEEK_SET) == 0) {
            out.resize(static_cast<std::size_t>(size));
            ok = std::fread(out.data(), 1, out.size(), file) == out.size();
        }
    }
    std::fclose(file);
    if (!ok) out.clear();
    return ok;
}

// The picture of a tagged or plain file, decoded to one frame.
bool DecodeThumbnail(const CString& path, image::Picture& picture) {
    // ReadTaggedPicture turns down a file without the tag, and the same file is then read again as
    // a plain picture.
    std::vector<BYTE> bytes;
    if (!ReadTaggedPicture(path, bytes) && !ReadWholeFile(path, bytes)) return false;
    image::LoadOptions options;
    options.firstFrameOnly = true;
    return image::LoadFromMemory(bytes.data(), bytes.size(), picture, options) && !picture.Empty();
}

// A top-down 32-bit DIB section of width x height; bits receives its pixels.
HBITMAP MakeDib(int width, int height, BYTE** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // The negative height puts the top row first. Rows of 32-bit pixels need no padding, so
    // callers can step by width * 4.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* raw = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
    *bits = static_cast<BYTE*>(raw);
    return raw != nullptr ? bitmap : nullptr;
}

// The picture stretched over the whole thumbnail box, its transparent parts on white.
HBITMAP MakeBoxBitmap(const image::Picture& picture) {
    // Each box pixel takes one source pixel, without smoothing, and width and height are scaled
    // apart, so the picture's proportions are not kept.
    BYTE* bits = nullptr;
    HBITMAP bitmap = MakeDib(VOR_THUMB_WIDTH, VOR_THUMB_HEIGHT, &bits);
    if (bitmap == nullptr) return nullptr;
    const std::vector<std::uint8_t>& pixels = picture.frames.front().pixels;
    for (int y = 0; y < VOR_THUMB_HEIGHT; ++y) {
        // Rounding down keeps sy below the picture's height. For a picture twice as high as the
        // box, row 10 reads source row 20. The product is formed in 64 bits so that a large
        // picture cannot overflow it.
        const int sy = static_cast<int>(static_cast<std::int64_t>(y) * picture.height / VOR_THUMB_HEIGHT);
        BYTE* row = bits + static_cast<std::size_t>(y) * VOR_THUMB_WIDTH * 4;
        for (int x = 0; x < VOR_THUMB_WIDTH; ++x) {
            const int sx = static_cast<int>(static_cast<std::int64_t>(x) * picture.width / VOR_THUMB_WIDTH);
            const std::uint8_t* s = pixels.data() + (static_cast<std::size_t>(sy) * picture.width + sx) * 4;
            // Blends each colour over white, with 127 added for rounding. A value of 100 with
            // alpha 128 gives (12800 + 32385 + 127) / 255 = 177; alpha 0 gives 255, and alpha 255
            // leaves the value as it is.
            const unsigned a = s[3];
            for (int c = 0; c < 3; ++c)
                row[x * 4 + c] = static_cast<BYTE>((s[c] * a + 255 * (255 - a) + 127) / 255);
            row[x * 4 + 3] = 0xFF;
        }
    }
    return bitmap;
}

// A byte copy is valid only while EffectItemRecord has no members that own memory, such as a
// string object or a smart pointer.
void CopyRecordContents(EffectItemRecord& to, const EffectItemRecord& from) {
    std::memcpy(&to, &from, sizeof(EffectItemRecord));
}

}  // namespace

// Returns the picture bytes with the trailer cut off and the XOR undone. For an unreadable, too
// short or untagged file it returns false and leaves body empty.
bool ReadTaggedPicture(const CString& path, std::vector<BYTE>& body) {
    body.clear();
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    constexpr std::size_t trailer = sizeof(kThumbTag);  // the tag and its zero byte
    // A file that holds nothing but the trailer has no picture, hence the test for equal size too.
    if (bytes.size() <= trailer) return false;
    if (std::memcmp(bytes.data() + bytes.size() - trailer, kThumbTag, trailer) != 0) return false;
    const BYTE key = static_cast<BYTE>(kThumbTag[trailer - 2]);
    body.assign(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(trailer));
    for (BYTE& b : body) b ^= key;
    return true;
}

// The reverse of ReadTaggedPicture: XOR with the same key twice restores the bytes. The trailer is
// added after the XOR because it is compared in plain form.
std::vector<BYTE> MakeTaggedPicture(const std::vector<BYTE>& picture) {
    std::vector<BYTE> out(picture);
    const BYTE key = static_cast<BYTE>(kThumbTag[sizeof(kThumbTag) - 2]);
    for (BYTE& b : out) b ^= key;
    out.insert(out.end(), kThumbTag, kThumbTag + sizeof(kThumbTag));
    return out;
}

// Unlike the list's own images, the bitmap keeps the picture's size and its alpha bytes. The
// caller owns it and has to delete it.
HBITMAP LoadThumbnailBitmap(const CString& path) {
    image::Picture picture;
    if (!DecodeThumbnail(path, picture)) return nullptr;
    BYTE* bits = nullptr;
    HBITMAP bitmap = MakeDib(picture.width, picture.height, &bits);
    if (bitmap == nullptr) return nullptr;
    std::memcpy(bits, picture.frames.front().pixels.data(),
                static_cast<std::size_t>(picture.width) * picture.height * 4);
    return bitmap;
}

// Allows ten units, where characters from code 160 up count as two. Ten Latin letters stay whole,
// eleven become the first ten and dots, and six Chinese characters become the first five and dots.
CString MakeItemLabel(const CString& title) {
    int units = 0;
    for (int i = 0; i < title.GetLength(); ++i) {
        const int width = static_cast<unsigned>(title[i]) >= 160 ? 2 : 1;
        if (units + width > kLabelUnits) return title.Left(i) + L"...";
        units += width;
    }
    return title;
}

// Counts characters, not display width: seven stay as they are, and eight become the first five
// and three dots.
CString MakeDownloadLabel(const CString& title) {
    return title.GetLength() > 7 ? title.Left(5) + L"..." : title;
}

// ---- the control ----

const CMessageTable& CVorListCtrl::MessageTable() {
    static const CMessageTable table = CMessageTable::Builder<CVorListCtrl>(&CSkinListCtrl::MessageTable())
                                           .ReflectNotify(NM_RCLICK, &CVorListCtrl::OnRightClick)
                                           .ReflectNotify(NM_DBLCLK, &CVorListCtrl::OnDoubleClick)
                                           .Message(WM_USER_LIST_SYNC_SCROLL, &CVorListCtrl::OnSyncScroll)
                                           .Build();
    return table;
}

CVorListCtrl::CVorListCtrl() {
    const CString folder = GetRootPath() + L"SkinFile/GeneralRes/";
    m_morePicture = folder + L"more.bmp";
    m_urlPicture = folder + L"DefultURLThumb.bmp";
    m_missingPicture = folder + L"Deling.bmp";
    m_localPicture = folder + L"DefultLocalThumb.bmp";
    m_hiddenPicture = folder + L"DefultNOSHOWThumb.bmp";
}

// Does nothing once the window is gone, because the records are reached through the items; by then
// OnDestroy has freed them.
CVorListCtrl::~CVorListCtrl() {
    FreeAllRecords();
}

const CString& CVorListCtrl::GetDefaultPicture(int state) const {
    // The method returns a reference, so the empty string for the remaining states has to outlive
    // the call.
    static const CString none;
    switch (state) {
        case THUMB_STATE_ONLINE:
            return m_urlPicture;
        case THUMB_STATE_PENDING:
            return m_localPicture;
        case THUMB_STATE_HIDDEN:
            return m_hiddenPicture;
        case THUMB_STATE_MISSING:
            return m_missingPicture;
        default:
            return none;
    }
}

// Clears each item's pointer after the delete, so that a second pass, or the window's own
// clean-up, does not meet a freed record.
void CVorListCtrl::FreeAllRecords() {
    if (m_hWnd == nullptr) return;
    for (int i = 0; i < GetItemCount(); ++i) {
        delete GetRecord(i);
        (void)SetItemData(i, nullptr);
    }
}

// Empties the list and starts a new image list. With firstRegular 1, item 0 becomes a special
// entry with the given caption and picture, which the path searches and DeleteItem leave alone;
// with another value the list stays empty.
void CVorListCtrl::ResetItems(int firstRegular, const CString& caption, const CString& picture) {
    // The records have to go before the items, since the items hold the only pointers to them.
    FreeAllRecords();
    DeleteAllItems();
    if (m_images) {
        // The control lets go of the image list before the object behind it is destroyed.
        SetImageList(nullptr, LVSIL_NORMAL);
        m_images.reset();
    }
    m_images = std::make_unique<CImageList>();
    (void)m_images->Create(VOR_THUMB_WIDTH, VOR_THUMB_HEIGHT, ILC_COLOR32, 0, 1);
    SetImageList(m_images.get(), LVSIL_NORMAL);
    m_firstRegular = firstRegular;
    if (firstRegular != 1) return;
    (void)m_images->SetImageCount(1);
    bool loaded = false;
    (void)PutPicture(0, picture.IsEmpty() ? m_morePicture : picture, &loaded);
    auto record = std::make_unique<EffectItemRecord>();
    SetRecordText(record->Title, caption);
    (void)InsertRecord(std::move(record), caption);
}

// The bitmap is handed over: the image list copies its pixels, and the wrapper deletes the handle
// when it goes out of scope. The slot must already exist, which is why the adding methods call
// SetImageCount first.
bool CVorListCtrl::PutBitmap(int item, HBITMAP bitmap) {
    if (!m_images || bitmap == nullptr) return false;
    CBitmap wrapped;
    wrapped.Attach(bitmap);
    return m_images->Replace(item, &wrapped, nullptr) != FALSE;
}

// The two results differ: loaded tells whether the file at path was shown, while the return value
// tells whether the slot got a picture at all. A bad path therefore gives true with loaded false,
// and the local default is shown.
bool CVorListCtrl::PutPicture(int item, const CString& path, bool* loaded) {
    image::Picture picture;
    *loaded = !path.IsEmpty() && DecodeThumbnail(path, picture);
    if (!*loaded && !DecodeThumbnail(m_localPicture, picture)) {
        // Without even the default picture the slot stays blank.
        picture = image::Picture();
        // MakeBoxBitmap stretches this single white pixel over the whole box.
        picture.width = 1;
        picture.height = 1;
        picture.frames.resize(1);
        picture.frames[0].pixels = {0xFF, 0xFF, 0xFF, 0xFF};
    }
    return PutBitmap(item, MakeBoxBitmap(picture));
}

// Adds the record at the end, with the item and its image sharing one index, so the image must be
// in place beforehand. Returns the index or -1. The list owns the record only once SetItemData has
// worked; before that, a return frees it.
int CVorListCtrl::InsertRecord(std::unique_ptr<EffectItemRecord> record, const CString& label) {
    const int index = GetItemCount();
    if (InsertItemImage(index, label, index) < 0) return -1;
    if (!SetItemData(index, record.get())) {
        // The base version removes just the row. This class's DeleteItem would also remove the
        // image and refuses items before m_firstRegular, which includes the special entry that
        // ResetItems inserts.
        CSkinListCtrl::DeleteItem(index);
        return -1;
    }
    (void)record.release();
    return index;
}

// Ignores case. An empty path counts like any other, so a second item with an empty path is taken
// for a duplicate.
bool CVorListCtrl::HasPath(const CString& path) const {
    for (int i = m_firstRegular; i < GetItemCount(); ++i) {
        const EffectItemRecord* record = GetRecord(i);
        if (record != nullptr && GetRecordText(record->FilePath).CompareNoCase(path) == 0) return true;
    }
    return false;
}

int CVorListCtrl::AddItem(const CString& title, const CString& path, const CString& url,
                          const CString& thumbPath, const CString& thumbUrl, int value, int state,
                          int category, const CString& extra) {
    auto record = std::make_unique<EffectItemRecord>();
    SetRecordText(record->Title, title);
    SetRecordText(record->FilePath, path);
    SetRecordText(record->Text1, url);
    SetRecordText(record->ThumbPath, thumbPath);
    SetRecordText(record->Text4, thumbUrl);
    SetRecordText(record->Text6, extra);
    record->Value = value;
    record->Value2 = state;
    record->Category = category;
    // Returning here frees the record. The check comes before SetImageCount, so a duplicate leaves
    // no spare image slot.
    if (HasPath(path) || !m_images) return -1;
    const int index = GetItemCount();
    (void)m_images->SetImageCount(static_cast<UINT>(index + 1));
    bool placed = true;
    // An item with its own thumbnail drops to the pending state if the file cannot be decoded; it
    // then shows the local default picture.
    if (state == THUMB_STATE_OWN) {
        bool loaded = false;
        placed = PutPicture(index, thumbPath, &loaded);
        if (!loaded) record->Value2 = THUMB_STATE_PENDING;
    } else if (state >= THUMB_STATE_ONLINE && state <= THUMB_STATE_MISSING) {
        bool loaded = false;
        placed = PutPicture(index, GetDefaultPicture(state), &loaded);
    }
    if (!placed) return -1;
    return InsertRecord(std::move(record), MakeItemLabel(title));
}

// Takes the record over in every case, so after -1 it is already freed and the caller must not use
// it. It differs from AddItem in the shorter label and in keeping whatever other fields the caller
// filled in.
int CVorListCtrl::AddDownloadItem(std::unique_ptr<EffectItemRecord> record) {
    if (!record || !m_images || HasPath(GetRecordText(record->FilePath))) return -1;
    const int index = GetItemCount();
    (void)m_images->SetImageCount(static_cast<UINT>(index + 1));
    const int state = record->Value2;
    bool loaded = false;
    bool placed = true;
    if (state == THUMB_STATE_OWN) {
        placed = PutPicture(index, GetRecordText(record->ThumbPath), &loaded);
        if (!loaded) record->Value2 = THUMB_STATE_PENDING;
    } else if (state >= THUMB_STATE_ONLINE && state <= THUMB_STATE_MISSING) {
        placed = PutPicture(index, GetDefaultPicture(state), &loaded);
    }
    if (!placed) return -1;
    // The label is made before the call because the record is moved away in it, and the order in
    // which arguments are evaluated is not fixed.
    const CString label = MakeDownloadLabel(GetRecordText(record->Title));
    return InsertRecord(std::move(record), label);
}

// Stores the new path even if it could not be loaded. The item is then pending, and a later
// Rebuild shows the default picture for that state without trying the path again.
BOOL CVorListCtrl::SetItemThumb(const CString& thumbPath, int item) {
    EffectItemRecord* record = GetRecord(item);
    if (record == nullptr) return FALSE;
    bool loaded = false;
    if (!PutPicture(item, thumbPath, &loaded)) return FALSE;
    record->Value2 = loaded ? THUMB_STATE_OWN : THUMB_STATE_PENDING;
    SetRecordText(record->ThumbPath, thumbPath);
    RedrawItems(item, item);
    return TRUE;
}

// For bytes that cannot be decoded, the item shows the local default and becomes pending, and the
// call still returns TRUE. ThumbPath is left alone, so the picture from memory lasts only until
// the next Rebuild.
BOOL CVorListCtrl::SetItemImageFromMemory(const BYTE* bytes, int size, int item) {
    EffectItemRecord* record = GetRecord(item);
    if (record == nullptr || bytes == nullptr || size <= 0) return FALSE;
    image::Picture picture;
    image::LoadOptions options;
    options.firstFrameOnly = true;
    if (image::LoadFromMemory(bytes, static_cast<std::size_t>(size), picture, options) && !picture.Empty()) {
        if (!PutBitmap(item, MakeBoxBitmap(picture))) return FALSE;
        record->Value2 = THUMB_STATE_OWN;
    } else {
        bool loaded = false;
        if (!PutPicture(item, m_localPicture, &loaded)) return FALSE;
        record->Value2 = THUMB_STATE_PENDING;
    }
    RedrawItems(item, item);
    return TRUE;
}

// Changes the shown picture and not the record, so the next Rebuild goes back to what the record's
// state and path call for.
int CVorListCtrl::ReplaceItemImage(const CString& picture, int item) {
    bool loaded = false;
    if (!PutPicture(item, picture, &loaded)) return 0;
    RedrawItems(item, item);
    return item;
}

BOOL CVorListCtrl::MarkItemMissing(int item) {
    EffectItemRecord* record = GetRecord(item);
    if (record == nullptr) return FALSE;
    bool loaded = false;
    (void)PutPicture(item, m_missingPicture, &loaded);
    // The state is set even if the picture could not be placed. It is kept in the record, so the
    // item is still marked as missing after a Rebuild.
    record->Value2 = THUMB_STATE_MISSING;
    RedrawItems(item, item);
    return TRUE;
}

// Frees the record first, while the item can still be asked for it. Removing the image moves later
// images down by one, but the remaining items keep their old image numbers, so a Rebuild has to
// follow.
BOOL CVorListCtrl::DeleteItem(int item) {
    if (item < m_firstRegular || item >= GetItemCount()) return FALSE;
    delete GetRecord(item);
    (void)SetItemData(item, nullptr);
    if (m_images) (void)m_images->Remove(item);
    return CSkinListCtrl::DeleteItem(item);
}

// ResetItems frees the list's records, so copies must hold separate objects. Drawing is switched
// off meanwhile, and the list is invalidated afterwards because nothing was painted in between.
void CVorListCtrl::RestoreIndexOrder(std::vector<std::unique_ptr<EffectItemRecord>>& copies) {
    SendMessage(WM_SETREDRAW, FALSE);
    ResetItems(m_firstRegular, kMoreCaption, L"");
    for (const auto& copy : copies) {
        (void)AddItem(GetRecordText(copy->Title), GetRecordText(copy->FilePath), GetRecordText(copy->Text1),
                      GetRecordText(copy->ThumbPath), GetRecordText(copy->Text4), copy->Value, copy->Value2,
                      copy->Category, GetRecordText(copy->Text6));
    }
    SendMessage(WM_SETREDRAW, TRUE);
    Invalidate();
}

void CVorListCtrl::Rebuild() {
    // Copies in index order; the items are made again so that item n uses image n.
    std::map<int, std::unique_ptr<EffectItemRecord>> byIndex;
    for (int i = m_firstRegular; i < GetItemCount(); ++i) {
        if (const EffectItemRecord* record = GetRecord(i))
            byIndex[i] = std::make_unique<EffectItemRecord>(*record);
    }
    std::vector<std::unique_ptr<EffectItemRecord>> copies;
    for (auto& [index, copy] : byIndex) copies.push_back(std::move(copy));
    RestoreIndexOrder(copies);
}

// Counts whole cells only: a client area of 400 x 330 holds 4 columns and 4 rows, or 16 items.
int CVorListCtrl::GetCapacity() {
    CRect client;
    GetClientRect(&client);
    return (client.Width() / kItemSpacingX) * (client.Height() / kItemSpacingY);
}

// If the remaining items all fit, the view is scrolled back to the top, so that they are not left
// outside the visible area. The bar's rectangle is invalidated in the parent, in the parent's
// coordinates.
void CVorListCtrl::FixScrollAfterDelete() {
    if (GetItemCount() <= GetCapacity()) {
        const int top = GetScrollPos(SB_VERT);
        if (top != 0) Scroll(CSize(0, -top));
    }
    UpdateVScroll();
    if (CWnd* parent = GetParent()) {
        CRect bar;
        GetVScrollBar().GetBarWindow().GetWindowRect(&bar);
        parent->ScreenToClient(&bar);
        parent->InvalidateRect(&bar);
    }
}

// The menu comes into being with the first known command, and until then right clicks show
// nothing. Later commands are added below a separator in the order of the calls; unknown commands
// are ignored.
void CVorListCtrl::AddMenuItem(int command) {
    static const std::map<int, const wchar_t*> texts = {{ID_LIST_PLAY, L"播放"},
                                                        {ID_LIST_OPEN_FOLDER, L"打开文件目录"},
                                                        {ID_LIST_ADD, L"添加"},
                                                        {ID_LIST_DELETE, L"删除"},
                                                        {ID_LIST_CLEAR, L"清空"},
                                                        {ID_LIST_UPLOAD, L"上传到我的空间"},
                                                        {ID_LIST_DELETE_ENTRY, L"删除列表项"},
                                                        {ID_LIST_DELETE_WITH_FILES, L"删除列表项及文件"}};
    const auto text = texts.find(command);
    if (text == texts.end()) return;
    if (!m_menu) {
        m_menu = std::make_unique<CMenuEx>(105, 20, 30);
        (void)m_menu->CreatePopupMenu();
    } else {
        (void)m_menu->AppendMenu(MF_SEPARATOR, 0, nullptr);
    }
    (void)m_menu->AppendMenu(MF_STRING, static_cast<UINT_PTR>(command), text->second);
    m_menu->ChangeToOwnerDraw(m_menu.get());
}

// Paints straight onto the window, outside WM_PAINT, so the next repaint of the item wipes the bar
// and the caller has to draw it again. The full bar is 56 pixels wide; 50 percent gives 28.
void CVorListCtrl::DrawItemProgress(int item, int percent) {
    if (percent > 100) return;
    CRect icon;
    if (!GetItemRect(item, &icon, LVIR_ICON)) return;
    CClientDC dc(this);
    const CRect bar(icon.left + 8, icon.bottom - 8, icon.left + 8 + percent * 56 / 100, icon.bottom - 2);
    dc.FillSolidRect(&bar, RGB(0, 174, 255));
}

// Looks up m_currentPath. If its file no longer exists, the next item becomes current without a
// check of its own file. If no item matches, the result is m_firstRegular, which an empty list
// does not have, so callers must check the index.
int CVorListCtrl::FindPlayingItem() {
    const int count = GetItemCount();
    for (int i = m_firstRegular; i < count; ++i) {
        const EffectItemRecord* record = GetRecord(i);
        if (record == nullptr || GetRecordText(record->FilePath).CompareNoCase(m_currentPath) != 0) continue;
        if (PathFileExists(m_currentPath)) return i;
        // Past the end it wraps round: with 5 items and m_firstRegular 1, item 4 is followed by
        // item 1.
        const int next = i + 1 < count ? i + 1 : m_firstRegular;
        const EffectItemRecord* nextRecord = GetRecord(next);
        if (nextRecord == nullptr) return -1;
        m_currentPath = GetRecordText(nextRecord->FilePath);
        return next;
    }
    return m_firstRegular;
}

// Makes the item current, or the one after it when its file is gone, wrapping at the end. Returns
// 1 on success and 0 otherwise.
int CVorListCtrl::SetPlayingItem(int item) {
    if (!IsRegularItem(item)) return 0;
    const EffectItemRecord* record = GetRecord(item);
    if (record == nullptr) return 0;
    m_currentPath = GetRecordText(record->FilePath);
    if (!PathFileExists(m_currentPath)) {
        item = item + 1 < GetItemCount() ? item + 1 : m_firstRegular;
        record = GetRecord(item);
        if (record == nullptr) return 0;
        m_currentPath = GetRecordText(record->FilePath);
    }
    // This may be another item than the one asked for, so callers read m_currentItem afterwards
    // instead of their own index.
    m_currentItem = item;
    return 1;
}

// Finds the window that gets the list's messages, the owner or else the parent, and keeps it after
// the first lookup.
HWND CVorListCtrl::Owner() {
    if (m_owner == nullptr && m_hWnd != nullptr) {
        m_owner = ::GetWindow(m_hWnd, GW_OWNER);
        if (m_owner == nullptr) m_owner = ::GetParent(m_hWnd);
    }
    return m_owner;
}

void CVorListCtrl::OnRightClick(NMHDR* header, LRESULT* result) {
    *result = 0;
    const int item = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
    // Clicks beside the items and on the special entry bring up no menu. The item becomes current
    // before the menu opens, because play and open folder act on m_currentItem.
    if (item < 0 || !m_menu || item < m_firstRegular) return;
    (void)SetPlayingItem(item);
    CPoint cursor;
    ::GetCursorPos(&cursor);
    TrackContextMenu(cursor);
}

void CVorListCtrl::TrackContextMenu(CPoint screen) {
    (void)m_menu->TrackPopupMenu(TPM_LEFTBUTTON, screen.x, screen.y, this);
}

void CVorListCtrl::OnDoubleClick(NMHDR* header, LRESULT* result) {
    *result = 0;
    // The double click is posted, not sent, so this handler has returned before the owner acts on
    // it. The message carries m_currentItem, which is the following item if the clicked one's file
    // is gone.
    const int item = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
    if (!IsRegularItem(item)) return;
    (void)SetPlayingItem(item);
    ::PostMessage(Owner(), WM_USER_LIST_DBLCLK, static_cast<WPARAM>(m_currentItem),
                  reinterpret_cast<LPARAM>(this));
}

BOOL CVorListCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int command = LOWORD(wParam);
    // A zero lParam means that the command came from a menu and not from a child control. The
    // range test relies on the list's command numbers lying between these two.
    if (command >= ID_LIST_PLAY && command <= ID_LIST_DELETE_WITH_FILES && lParam == 0) {
        RunCommand(command);
        return TRUE;
    }
    return CSkinListCtrl::OnCommand(wParam, lParam);
}

void CVorListCtrl::RunCommand(int command) {
    switch (command) {
        case ID_LIST_PLAY:
            // The current index is not adjusted when items are deleted, so it is checked again
            // before use.
            if (!IsRegularItem(m_currentItem)) return;
            (void)SetPlayingItem(m_currentItem);
            ::PostMessage(Owner(), WM_USER_LIST_PLAY, static_cast<WPARAM>(m_currentItem),
                          reinterpret_cast<LPARAM>(this));
            return;
        case ID_LIST_OPEN_FOLDER:
            if (!IsRegularItem(m_currentItem)) return;
            // The desktop shows the folder that holds the file; nothing is started through a command line.
            if (const EffectItemRecord* record = GetRecord(m_currentItem))
                (void)sys::ShellOpen(GetRecordText(record->FilePath), sys::OpenKind::ShowInFolder);
            return;
        case ID_LIST_ADD:
            ::PostMessage(Owner(), WM_USER_LIST_ADD, 0, 0);
            return;
        case ID_LIST_DELETE:
        case ID_LIST_DELETE_ENTRY:
        case ID_LIST_DELETE_WITH_FILES:
            DeleteSelectedItems(command);
            return;
        case ID_LIST_CLEAR:
            // Clears the list only; the files on disk stay.
            ResetItems(m_firstRegular, kMoreCaption, L"");
            return;
        case ID_LIST_UPLOAD: {
            // Upload goes by the current path, not by the index. The record still belongs to the
            // list, so its pointer is sent and not posted: it is good for the length of the call,
            // and the receiver must copy what it wants to keep.
            const int item = FindPlayingItem();
            EffectItemRecord* record = GetRecord(item);
            if (item >= 0 && record != nullptr)
                ::SendMessage(::GetParent(m_hWnd), WM_USER_LIST_UPLOAD, reinterpret_cast<WPARAM>(record), 0);
            return;
        }
        default:
            return;
    }
}

bool CVorListCtrl::MayTrash(const CString& path) const {
    // The paths come from list files that downloads fill: only files of the program's own effect folders
    // and of the generated thumbnails may go.
    UserSettings* settings = UserSettings::Instance();
    const CString folders[] = {
        settings->GetEffectPath(), settings->GetFramePath(),      settings->GetOtherPath(),
        settings->GetLightPath(),  settings->GetFlashPath(),      settings->GetNewPath(),
        settings->GetHostPath(),   settings->GetEffectBasePath(), GetRootPath() + L"Users/DeFault/EThumb"};
    for (const CString& folder : folders) {
        // A folder setting that is empty is passed over, so it cannot match any path.
        if (!folder.IsEmpty() && IsPathInsideFolder(path, folder)) return true;
    }
    return false;
}

// Removes the selected regular items after one question. Command 0 stands for the Delete key and
// skips the question when nothing suitable is selected. The owner is told of each item by a sent
// message, while the item and its record still exist.
void CVorListCtrl::DeleteSelectedItems(int command) {
    if (command == 0) {
        bool any = false;
        for (POSITION pos = GetFirstSelectedItemPosition(); pos != nullptr;)
            if (GetNextSelectedItem(pos) >= m_firstRegular) any = true;
        if (!any) return;
    }
    if (CMessageBoxEx::Show(nullptr, L"是否删除所选项？", LoadResString(638), 68) != IDYES) return;
    // Every deletion shifts the later indexes, so the selection is searched from the start each
    // time instead of walking on with an old position.
    for (;;) {
        int item = -1;
        for (POSITION pos = GetFirstSelectedItemPosition(); pos != nullptr;) {
            const int selected = GetNextSelectedItem(pos);
            if (selected >= m_firstRegular) {
                item = selected;
                break;
            }
        }
        if (item < 0) break;
        if (command == ID_LIST_DELETE_WITH_FILES) {
            if (const EffectItemRecord* record = GetRecord(item)) {
                const CString path = GetRecordText(record->FilePath);
                CString jpg = path;
                const int dot = jpg.ReverseFind(L'.');
                // Only a dot after the last slash starts an extension: /a/b.mp4 gives /a/b.jpg,
                // while /a.b/c gives /a.b/c.jpg. The settings file keeps the full name, as in
                // /a/b.mp4.cfg.
                if (dot > jpg.ReverseFind(L'/')) jpg = jpg.Left(dot);
                jpg += L".jpg";
                // The thumbnail path and the jpg name may be the same file; once the first has
                // been moved away, the existence test skips the second.
                for (const CString& file : {path, GetRecordText(record->ThumbPath), jpg, path + L".cfg"}) {
                    if (file.IsEmpty() || !PathFileExists(file)) continue;
                    if (!MayTrash(file)) {
                        LOG_AT(LOG_WARNING, "Not moved to the trash, outside the effect folders: %s",
                               file.ToUtf8().c_str());
                        continue;
                    }
                    (void)DeleteToRecycleBin(m_hWnd, file);
                }
            }
        }
        ::SendMessage(Owner(), WM_USER_LIST_BEFORE_DELETE, static_cast<WPARAM>(item),
                      reinterpret_cast<LPARAM>(this));
        // An item that could not be deleted is deselected, otherwise the loop would find it again
        // and never end.
        if (!DeleteItem(item)) SetItemState(item, 0, LVIS_SELECTED);
    }
    // One Rebuild after the loop is enough, as the loop itself uses item indexes and records, not
    // images.
    Rebuild();
    // The scroll correction and the final message belong to the menu commands; the Delete key ends
    // with the Rebuild.
    if (command != 0) {
        FixScrollAfterDelete();
        ::PostMessage(Owner(), WM_USER_LIST_DELETED, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(this));
    }
}

void CVorListCtrl::OnKeyUp(UINT key, UINT repeat, UINT flags) {
    if (key == VK_DELETE) DeleteSelectedItems(0);
    CSkinListCtrl::OnKeyUp(key, repeat, flags);
}

void CVorListCtrl::OnLButtonDown(UINT flags, CPoint point) {
    CSkinListCtrl::OnLButtonDown(flags, point);
    // The time and the item under the pointer are kept for OnMouseMove, which decides from them
    // whether a drag begins.
    m_buttonDownTime = GetTickCount();
    m_dragSource = HitTest(point);
}

// May be called at any time, as it does nothing without a running drag. The flag is what makes
// OnLButtonUp and OnSetCursor treat the mouse as dragging.
void CVorListCtrl::EndDragImage() {
    if (!m_dragging) return;
    CImageList::DragLeave(this);
    CImageList::EndDrag();
    m_dragging = false;
}

void CVorListCtrl::OnMouseMove(UINT flags, CPoint point) {
    // A drag needs the left button alone, held for more than 200 ms, so a quick click with a small
    // movement moves nothing. The unsigned subtraction stays right when the tick count wraps round
    // to zero.
    if ((flags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == MK_LBUTTON &&
        GetTickCount() - m_buttonDownTime > kDragDelayMs) {
        if (IsRegularItem(m_dragSource) && m_images) {
            if (!m_dragging) {
                // The item's index serves as the image index here, which holds because Rebuild
                // keeps the two equal.
                m_dragging = m_images->BeginDrag(m_dragSource, CPoint(0, 0)) != FALSE;
                if (m_dragging) (void)CImageList::DragEnter(this, point);
            } else {
                (void)CImageList::DragMove(point);
            }
        } else {
            EndDragImage();
        }
        return;
    }
    CSkinListCtrl::OnMouseMove(flags, point);
    if ((flags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0) return;
    // One tracking request ends with its hover or leave message. The flag stops each mouse move
    // from making a new one, and both handlers clear it.
    if (!m_tracking) {
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_HOVER | TME_LEAVE;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime =
            m_tooltip != nullptr
                ? static_cast<DWORD>(::SendMessage(m_tooltip, TTM_GETDELAYTIME, TTDT_INITIAL, 0))
                : 400;
        m_tracking = ::TrackMouseEvent(&track) != FALSE;
    }
    const int item = HitTest(point);
    if (!IsRegularItem(item)) {
        // Forgetting the last item lets the tip come up again when the pointer returns to the same
        // item.
        m_lastHover = -1;
        return;
    }
    if (item == m_lastHover) return;
    m_lastHover = item;
    const EffectItemRecord* record = GetRecord(item);
    if (record == nullptr) return;
    // The tool info holds a bare pointer to this text, so the string has to live on after the
    // method returns.
    static thread_local CString tipText;
    tipText = GetRecordText(record->Title);
    TOOLINFO info;
    info.uFlags = TTF_CENTERTIP;
    info.hwnd = m_hWnd;
    info.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    GetItemRect(item, &info.rect, LVIR_BOUNDS);
    info.lpszText = const_cast<wchar_t*>(tipText.GetString());
    // The tooltip window is made on the first hover over an item and then reused. There is one
    // tool, identified by the list's window handle, and its text and rectangle change with the
    // item.
    if (m_tooltip == nullptr) {
        m_tooltip = ::CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0,
                                     0, 0, 0, m_hWnd, nullptr, nullptr, nullptr);
        if (m_tooltip == nullptr) return;
        ::SendMessage(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
    ::SendMessage(m_tooltip, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info));
    ::SendMessage(m_tooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&info));
}

void CVorListCtrl::OnMouseHover(UINT flags, CPoint point) {
    CSkinListCtrl::OnMouseHover(flags, point);
    m_tracking = false;
}

void CVorListCtrl::OnMouseLeave() {
    if (m_tooltip != nullptr) {
        TOOLINFO info;
        info.hwnd = m_hWnd;
        info.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
        ::SendMessage(m_tooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&info));
    }
    // The made-up move to (-1, -1) lies outside the client area, so it counts as leaving the item.
    // It is sent while m_tracking is still true, which keeps OnMouseMove from asking for tracking
    // again.
    if (m_tracking) SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(-1, -1));
    m_tracking = false;
    m_lastHover = -1;
    CSkinListCtrl::OnMouseLeave();
}

BOOL CVorListCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (m_dragging) {
        // The cursor is loaded at the first drag and kept. If it cannot be loaded, the base class
        // picks the cursor.
        if (m_cursor == nullptr) m_cursor = ::LoadCursor(nullptr, MAKEINTRESOURCEW(kDragCursorId));
        if (m_cursor != nullptr) {
            ::SetCursor(m_cursor);
            return TRUE;
        }
    }
    return CSkinListCtrl::OnSetCursor(wnd, hitTest, message);
}

void CVorListCtrl::OnLButtonUp(UINT flags, CPoint point) {
    // EndDragImage clears the flag, so it is saved first; without it a plain click would look the
    // same as a drop.
    const bool wasDragging = m_dragging;
    EndDragImage();
    CSkinListCtrl::OnLButtonUp(flags, point);
    if (!wasDragging) return;
    const int source = m_dragSource;
    const int target = HitTest(point);
    // Dropping on an empty place, on the special entry or on the source itself changes nothing.
    if (!IsRegularItem(source) || !IsRegularItem(target) || target == source) return;
    // The source's contents land on the target; the records between move one place toward the source.
    EffectItemRecord moved;
    // Contents are copied while the pointers stay with their items. Moving item 2 to 5 copies 3 to
    // 2, 4 to 3 and 5 to 4, then puts the saved record in 5, so A B C D becomes B C D A. Walking
    // from source to target reads each record before it is overwritten.
    CopyRecordContents(moved, *GetRecord(source));
    const int step = target > source ? 1 : -1;
    for (int i = source; i != target; i += step) CopyRecordContents(*GetRecord(i), *GetRecord(i + step));
    CopyRecordContents(*GetRecord(target), moved);
    // The item labels and images still show the old order at this point; the Rebuild makes them
    // follow the records.
    Rebuild();
    ::PostMessage(Owner(), WM_USER_LIST_MOVED, 0, MAKELPARAM(source, target));
    (void)SetPlayingItem(FindPlayingItem());
}

BOOL CVorListCtrl::OnMouseWheel(UINT /*flags*/, short delta, CPoint /*point*/) {
    // Each wheel message moves the view by one row, whatever the size of delta, and nothing
    // scrolls while all items fit.
    if (GetItemCount() > GetCapacity()) {
        Scroll(CSize(0, delta < 0 ? kItemSpacingY : -kItemSpacingY));
        UpdateVScroll();
    }
    UpdateHScroll();
    return TRUE;
}

LRESULT CVorListCtrl::OnSyncScroll(WPARAM, LPARAM) {
    UpdateVScroll();
    return 0;
}

void CVorListCtrl::OnDestroy() {
    if (m_tooltip != nullptr) {
        ::DestroyWindow(m_tooltip);
        m_tooltip = nullptr;
    }
    EndDragImage();
    // This must come before the base class's handling and while the window handle is still set,
    // because FreeAllRecords reaches the records through the items.
    FreeAllRecords();
    CSkinListCtrl::OnDestroy();
}
