// The thumbnail loader: one worker thread that builds the effect pickers' thumbnails (64 x 48 bitmaps), reads
// or rebuilds their list files and converts downloaded media, off the UI thread. It answers the asking window
// with posted messages that carry heap records and bitmaps; the window takes them over and frees them, and
// whatever is posted to a window that is gone is freed by the message's disposer.
//
// Commands (PostCommand: code, param = the asking window, data = a heap record the worker frees):
//   1 folder thumbnails (ThumbJobRecord), 2 and 4 a picker list (ThumbJobRecord), 3 a media conversion
//   (EffectItemRecord, returned with WM_USER+6).
// Replies: WM_USER+2 (files found), WM_USER+3 (HBITMAP or null, ThumbFileRecord*), WM_USER+4 (1 from the list
//   file / 0 from a folder scan, EffectItemRecord*), WM_USER+5 (the same flag, category), WM_USER+6 (the
//   record's ThumbPath, EffectItemRecord*).
//
// Threads: commands run on the worker. ClearEffectList, AddEffectListEntry and SaveEffectList run on the
// caller's thread on the shared list object, which guards itself.
#pragma once

#include <memory>
#include <vector>

#include "core/BasePlatform/CommandThreadMgr.h"
#include "core/Singleton.h"
#include "core/ThumbRecords.h"
#include "effects/MediaConverter.h"
#include "platform/base/CString.h"
#include "platform/base/GdiTypes.h"
#include "platform/ui/WindowMessages.h"

constexpr int THUMB_CMD_FOLDER = 1;
constexpr int THUMB_CMD_LIST = 2;
constexpr int THUMB_CMD_CONVERT = 3;
constexpr int THUMB_CMD_SCENE_LIST = 4;

constexpr UINT WM_USER_THUMB_FOLDER_COUNT = WM_USER + 2;
constexpr UINT WM_USER_THUMB_FOLDER_ITEM = WM_USER + 3;
constexpr UINT WM_USER_THUMB_PICKER_ITEM = WM_USER + 4;
constexpr UINT WM_USER_THUMB_PICKER_DONE = WM_USER + 5;
constexpr UINT WM_USER_THUMB_CONVERTED = WM_USER + 6;

constexpr int THUMB_WIDTH = 64;
constexpr int THUMB_HEIGHT = 48;

// The files of a folder matching the ";"-separated patterns, pattern by pattern; a name holding "Thumb.jpg"
// is cut there (a movie's thumbnail lists as the movie); no name twice.
void ListFolderFiles(const CString& folder, const CString& patterns, std::vector<CString>& out);
// A 64 x 48 bitmap: white, with the picture (or "<path>Thumb.jpg") fitted into it; null when neither opens.
HBITMAP MakeThumbBitmap(const CString& path);

class CLoadThumbMgr : public CCommandThreadMgr, public Singleton<CLoadThumbMgr> {
    friend class Singleton<CLoadThumbMgr>;

public:
    ~CLoadThumbMgr() override { Stop(); }

    void ClearEffectList(int category);
    void AddEffectListEntry(const EffectItemRecord& record);
    [[nodiscard]] int SaveEffectList(int category);

    // 0 on success; 1 when no converter can be made.
    int RunConverter(const CString& source, const CString& destination, int mode);

protected:
    BOOL Init() override;
    void Uninit() override;
    int OnCommand(const CCommand& command) override;
    void OnDropCommand(const CCommand& command) override;

private:
    CLoadThumbMgr() = default;

    void LoadFolderThumbs(HWND window, std::unique_ptr<ThumbJobRecord> job);
    void LoadEffectListThumbs(HWND window, std::unique_ptr<ThumbJobRecord> job);
    void ConvertMedia(HWND window, std::unique_ptr<EffectItemRecord> record);

    std::unique_ptr<IMediaConverter> m_converter;
};
