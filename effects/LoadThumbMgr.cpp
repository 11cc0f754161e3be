/*
 * Turns queued commands into thumbnails, picker items and converted media on the worker thread.
 * OnCommand wraps the command's heap record in a unique_ptr and hands it to one of three loaders,
 * which do the file work and post results to the asking window. A bitmap or record belongs to the
 * message once posting succeeds and to the loader until then; OnDropCommand frees the records of
 * dropped commands. The worker and the list methods share one EffectListFile instance, and the
 * converter is made on first use and let go by Init and Uninit.
 */
#include "effects/LoadThumbMgr.h"

#include <algorithm>
#include <cstring>

#include "core/BitmapFunctions.h"
#include "core/Logger.h"
#include "core/Paths.h"
#include "effects/EfcFile.h"
#include "effects/EffectListFile.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Objects.h"
#include "platform/image/ImageLoader.h"
#include "platform/sys/Files.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "skin/MyBitmap.h"

namespace {

// Callers replace a category outside these two ranges with 0, so 7 or 109 ends up using list 0.
bool KnownCategory(int category) {
    return (category >= 0 && category <= 6) || (category >= 100 && category <= 108);
}

// The bitmap may be null, because files without a usable picture are posted too; the record still
// has to be freed then.
void DisposeFolderItem(WPARAM w, LPARAM l) {
    if (w != 0) DeleteObject(reinterpret_cast<HGDIOBJ>(w));
    delete reinterpret_cast<ThumbFileRecord*>(l);
}

// WPARAM is left alone: in a conversion reply it is the ThumbPath of the very record freed here.
void DisposeItemInLParam(WPARAM, LPARAM l) {
    delete reinterpret_cast<EffectItemRecord*>(l);
}

// The name without folder and extension.
CString FileTitle(const CString& path) {
    // ReverseFind gives -1 for a missing separator, so a bare name starts at 0. A dot at index 0
    // stays part of the name: "x/clip.efc" gives "clip", but "x/.efc" gives ".efc".
    const int slash = std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
    CString name = path.Mid(slash + 1);
    const int dot = name.ReverseFind(L'.');
    return dot > 0 ? name.Left(dot) : name;
}

// Draws the first frame, scaled by nearest sample, into a new 32-bit bitmap that the caller must
// delete. The picture must hold a frame, which MakeThumbBitmap checks with Empty before calling.
HBITMAP ThumbFromPicture(const image::Picture& picture) {
    BITMAPINFO info{};
    InitBitmapInfoHeader(&info, THUMB_WIDTH, THUMB_HEIGHT, 32);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) return bitmap;
    auto* pixels = static_cast<BYTE*>(bits);
    std::memset(pixels, 0xFF, std::size_t(THUMB_WIDTH) * THUMB_HEIGHT * 4);
    CRect fit(0, 0, picture.width, picture.height);
    FitRectInRect(fit, CRect(0, 0, THUMB_WIDTH, THUMB_HEIGHT), FALSE);
    // Clipping keeps the writes below inside the 64 x 48 buffer, whatever rectangle the fit gives.
    const int left = std::max(0, int(fit.left)), top = std::max(0, int(fit.top));
    const int right = std::min(THUMB_WIDTH, int(fit.right)), bottom = std::min(THUMB_HEIGHT, int(fit.bottom));
    const image::PictureFrame& frame = picture.frames[0];
    for (int y = top; y < bottom; ++y) {
        // The 64-bit product keeps large pictures from overflowing, and max avoids a division by
        // zero when the fit has no height. With 480 source rows fitted to 48 rows from top 0, y =
        // 10 reads row 10 * 480 / 48 = 100.
        const int sy = int(std::int64_t(y - fit.top) * picture.height / std::max(1, fit.Height()));
        // The bitmap's rows are stored bottom-up, so y = 0 is written to buffer row 47.
        BYTE* row = pixels + std::size_t(THUMB_HEIGHT - 1 - y) * THUMB_WIDTH * 4;
        for (int x = left; x < right; ++x) {
            const int sx = int(std::int64_t(x - fit.left) * picture.width / std::max(1, fit.Width()));
            const std::uint8_t* s =
                frame.pixels.data() + (std::size_t(sy) * picture.width + std::size_t(sx)) * 4;
            const unsigned a = s[3];
            // Blends with white by alpha; the 127 rounds to nearest. Black at alpha 128 gives (0 +
            // 255 * 127 + 127) / 255 = 127, and alpha 0 gives plain white.
            for (int c = 0; c < 3; ++c) row[x * 4 + c] = BYTE((s[c] * a + 255 * (255 - a) + 127) / 255);
            row[x * 4 + 3] = 0xFF;
        }
    }
    return bitmap;
}

HBITMAP PackageThumb(const CString& path) {
    CEfcFile package;
    if (!package.OpenRead(path) || !package.ReadThumb() || package.Thumb().empty()) return nullptr;
    CMyBitmap bitmap;
    if (!bitmap.LoadFromBuffer(package.Thumb().data(), int(package.Thumb().size()))) return nullptr;
    // Detach hands the handle to the caller, so it outlives the local CMyBitmap.
    return static_cast<HBITMAP>(bitmap.Detach());
}

}  // namespace

void ListFolderFiles(const CString& folder, const CString& patterns, std::vector<CString>& out) {
    const CString base =
        (folder.IsEmpty() || folder[folder.GetLength() - 1] == L'/') ? folder : folder + L"/";
    int position = 0;
    // Tokenize sets position to -1 once no token is left, so the loop tests the position, and an
    // empty pattern text lists nothing.
    for (CString pattern = patterns.Tokenize(L";", position); position != -1;
         pattern = patterns.Tokenize(L";", position)) {
        CFileFind finder;
        BOOL more = finder.FindFile(base + pattern);
        while (more) {
            // FindFile only starts the search; FindNextFile must run before the first name is
            // read. It returns zero on the last match although that match is still valid, so the
            // body finishes with it before the loop ends.
            more = finder.FindNextFile();
            if (finder.IsDots() || finder.IsDirectory()) continue;
            CString name = finder.GetFileName();
            const int cut = name.Find(L"Thumb.jpg");
            // "clip.swfThumb.jpg" becomes "clip.swf", which is listed even when no pattern matches
            // the movie itself.
            if (cut >= 0) name = name.Left(cut);
            const CString path = base + name;
            // The vector is not cleared first, so paths the caller already put there count as
            // duplicates too. The comparison is case-sensitive.
            if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(path);
        }
    }
}

HBITMAP MakeThumbBitmap(const CString& path) {
    image::LoadOptions options;
    options.firstFrameOnly = true;
    image::Picture picture;
    bool ok =
        GetImageTypeByExt(path) != 0 && image::Load(path.ToUtf8(), picture, options) && !picture.Empty();
    // Reached both for a path without a picture extension and for a picture that fails to decode.
    // For "clip.swf" the second try is "clip.swfThumb.jpg".
    if (!ok) ok = image::Load((path + L"Thumb.jpg").ToUtf8(), picture, options) && !picture.Empty();
    return ok ? ThumbFromPicture(picture) : nullptr;
}

BOOL CLoadThumbMgr::Init() {
    m_converter.reset();
    LOG_AT(LOG_INFO, "CLoadThumbMgr Init.");
    return 1;
}

void CLoadThumbMgr::Uninit() {
    m_converter.reset();
    LOG_AT(LOG_INFO, "CLoadThumbMgr Uninit.");
}

// GetData is an untyped pointer, so each code must delete it as the type OnCommand casts it to. A
// new command that carries a record needs a case in both.
void CLoadThumbMgr::OnDropCommand(const CCommand& command) {
    switch (command.GetCode()) {
        case THUMB_CMD_FOLDER:
        case THUMB_CMD_LIST:
        case THUMB_CMD_SCENE_LIST:
            delete static_cast<ThumbJobRecord*>(command.GetData());
            break;
        case THUMB_CMD_CONVERT:
            delete static_cast<EffectItemRecord*>(command.GetData());
            break;
        default:
            CThreadMgr::OnDropCommand(command);
    }
}

int CLoadThumbMgr::OnCommand(const CCommand& command) {
    const HWND window = reinterpret_cast<HWND>(command.GetParam());
    switch (command.GetCode()) {
        case THUMB_CMD_FOLDER:
            // The unique_ptr takes the record before any test is made, so an early return in a
            // loader still frees it.
            LoadFolderThumbs(
                window, std::unique_ptr<ThumbJobRecord>(static_cast<ThumbJobRecord*>(command.GetData())));
            break;
        case THUMB_CMD_LIST:
        case THUMB_CMD_SCENE_LIST:
            LoadEffectListThumbs(
                window, std::unique_ptr<ThumbJobRecord>(static_cast<ThumbJobRecord*>(command.GetData())));
            break;
        case THUMB_CMD_CONVERT:
            ConvertMedia(
                window, std::unique_ptr<EffectItemRecord>(static_cast<EffectItemRecord*>(command.GetData())));
            break;
        default:
            break;
    }
    return 0;
}

void CLoadThumbMgr::LoadFolderThumbs(HWND window, std::unique_ptr<ThumbJobRecord> job) {
    if (!job || !IsWindow(window)) return;
    const CString folder = GetRecordText(job->Folder), filter = GetRecordText(job->Filter);
    job.reset();
    std::vector<CString> files;
    ListFolderFiles(folder, filter, files);
    // The count is posted before the first item; if that fails, no thumbnail is built.
    if (!PostMessage(window, WM_USER_THUMB_FOLDER_COUNT, WPARAM(files.size()), 0)) return;
    for (const CString& file : files) {
        HBITMAP bitmap = nullptr;
        const CString extension = file.Right(3);
        if (extension.CompareNoCase(L"EFC") != 0) {
            CString lower = file;
            lower.MakeLower();
            // Matches ".swf" anywhere in the path. A movie without a companion picture shows
            // flash.bmp from the module's folder.
            if (lower.Find(L".swf") >= 0) {
                const CString thumb = lower + L"Thumb.jpg";
                bitmap = MakeThumbBitmap(PathFileExists(thumb) ? thumb : GetModuleDir() + L"/flash.bmp");
            } else {
                bitmap = MakeThumbBitmap(file);
            }
        } else {
            bitmap = PackageThumb(file);
        }
        // An item is posted even when its bitmap is null, so the items correspond to the count
        // sent before.
        auto record = std::make_unique<ThumbFileRecord>();
        SetRecordText(record->Path, file);
        // On success the message owns both bitmap and record. On failure the unique_ptr still
        // frees the record, but the bitmap is a bare handle and must be deleted by hand.
        if (ui::PostMessageWithPayload(window, WM_USER_THUMB_FOLDER_ITEM, reinterpret_cast<WPARAM>(bitmap),
                                       reinterpret_cast<LPARAM>(record.get()), DisposeFolderItem)) {
            (void)record.release();
        } else if (bitmap != nullptr) {
            DeleteObject(bitmap);
        }
    }
}

// Fills a picker from the category's list, or from a folder scan when the list is absent or does
// not load. A list that loads without entries still counts, so no scan follows it.
void CLoadThumbMgr::LoadEffectListThumbs(HWND window, std::unique_ptr<ThumbJobRecord> job) {
    if (!job || !IsWindow(window)) return;
    const CString folder = GetRecordText(job->Folder), filter = GetRecordText(job->Filter),
                  listPath = GetRecordText(job->ListPath);
    // An unknown category such as 50 reads list 0, while the scanned records and the closing
    // message keep 50.
    const int category = KnownCategory(job->Category) ? job->Category : 0;
    const int jobCategory = job->Category;
    job.reset();
    const bool maskFolder = folder.Find(L"MaskEffect") >= 0;

    int fromList = 0;
    // The job's list path only decides whether a list is tried; the file loaded is the one
    // EffectListFile names for the category.
    if (PathFileExists(listPath)) {
        EffectListFile* list = EffectListFile::Instance();
        if (list->Load(EffectListFile::GetCategoryListPath(category)) == 1) {
            fromList = 1;
            const bool checkThumbs = category == 4 || (category >= 100 && category <= 103);
            for (const EffectListEntry& entry : list->GetList()) {
                auto record = std::make_unique<EffectItemRecord>();
                SetRecordText(record->FilePath, entry.GetFilePath());
                SetRecordText(record->Text1, entry.GetText1());
                SetRecordText(record->Title, entry.GetTitle());
                CString thumb = entry.GetThumbPath();
                // For categories 4 and 100 to 103 a thumbnail path without a file is sent empty;
                // for the others it goes out as stored.
                if (checkThumbs && !PathFileExists(thumb)) thumb.Empty();
                SetRecordText(record->ThumbPath, thumb);
                SetRecordText(record->Text4, entry.GetText4());
                record->Value = entry.GetValue();
                record->Category = entry.GetCategory();
                record->Value2 = entry.GetValue2();
                SetRecordText(record->Text6, entry.GetText6());
                (void)ui::PostOwnedLParam(window, WM_USER_THUMB_PICKER_ITEM, 1, std::move(record));
            }
        }
    }
    if (!fromList) {
        std::vector<CString> files;
        ListFolderFiles(folder, filter, files);
        if (!maskFolder) {
            for (const CString& file : files) {
                auto record = std::make_unique<EffectItemRecord>();
                SetRecordText(record->FilePath, file);
                SetRecordText(record->Text1, FileTitle(file));
                record->Category = jobCategory;
                (void)ui::PostOwnedLParam(window, WM_USER_THUMB_PICKER_ITEM, 0, std::move(record));
            }
        }
    }
    // Posted last, after the items. A folder path containing "MaskEffect" gets neither scanned
    // items nor this message.
    if (!maskFolder) PostMessage(window, WM_USER_THUMB_PICKER_DONE, WPARAM(fromList), LPARAM(jobCategory));
}

void CLoadThumbMgr::ConvertMedia(HWND window, std::unique_ptr<EffectItemRecord> record) {
    if (!record || !IsWindow(window)) return;
    const CString thumb = GetRecordText(record->ThumbPath);
    // An item whose thumbnail is flash.bmp skips conversion and is reported at once. When a
    // conversion fails, the record is freed here and the window gets no reply.
    if (thumb.Find(L"flash.bmp") < 0 && RunConverter(GetRecordText(record->FilePath), thumb, 0) != 0) return;
    EffectItemRecord* raw = record.get();
    if (ui::PostMessageWithPayload(window, WM_USER_THUMB_CONVERTED, reinterpret_cast<WPARAM>(raw->ThumbPath),
                                   reinterpret_cast<LPARAM>(raw), DisposeItemInLParam)) {
        (void)record.release();
    }
}

int CLoadThumbMgr::RunConverter(const CString& source, const CString& destination, int mode) {
    // The converter is kept for later calls. After a failed creation the member stays null, so the
    // next call tries again.
    if (!m_converter) m_converter = CreateConvertObject();
    if (!m_converter) {
        LOG_AT(LOG_ERROR, "No media converter: <%s> is not converted.", source.ToUtf8().c_str());
        return 1;
    }
    return m_converter->Convert(source.ToUtf8(), destination.ToUtf8(), mode);
}

// The category is ignored and the whole shared list is emptied. To rewrite a list, clear it, add
// the entries, then save.
void CLoadThumbMgr::ClearEffectList(int /*category*/) {
    EffectListFile::Instance()->Clear();
}

// An unknown category is stored as 0, matching the list that LoadEffectListThumbs reads for it.
void CLoadThumbMgr::AddEffectListEntry(const EffectItemRecord& r) {
    EffectListFile::Instance()->AddEntry(GetRecordText(r.FilePath), GetRecordText(r.Text1),
                                         GetRecordText(r.Title), GetRecordText(r.ThumbPath),
                                         GetRecordText(r.Text4), r.Value, 0,
                                         KnownCategory(r.Category) ? r.Category : 0, GetRecordText(r.Text6));
}

// Writes whatever the shared list holds now to this category's path, so the entries must have been
// added for the same category.
int CLoadThumbMgr::SaveEffectList(int category) {
    return EffectListFile::Instance()->Save(EffectListFile::GetCategoryListPath(category));
}
