#include "lyrics/LyricMgr.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/BasePlatform/ScopedLock.h"
#include "core/DesCipher.h"
#include "core/DesKeys.h"
#include "core/DownloadThread.h"
#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/TextFunctions.h"
#include "core/UserSettings.h"
#include "interfaces/TabBarMessages.h"
#include "lyrics/LyricFileName.h"
#include "lyrics/LyricNeighbours.h"
#include "lyrics/MediaTag.h"
#include "platform/base/TextConv.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/sys/Files.h"
#include "platform/sys/Sync.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"

namespace {

// Our selector of the decipher key, shared with the lyric toolbar.
constexpr char kKeySelector[] = "VxLyrSel10";
constexpr int kKeySelectorLength = 10;

constexpr UINT IDS_LYRIC_TIMEOUT = 863;
constexpr UINT IDS_LOCAL = 864;
// SongPlayItem::trackMode of a local media file.
constexpr int kTrackModeLocalFile = 1;
constexpr UINT IDS_LYRIC_LOAD_FAILED = 865;
constexpr UINT IDS_LYRIC_NOT_ON_SERVER = 866;
constexpr UINT IDS_LYRIC_DECIPHER_ERROR = 867;
constexpr UINT IDS_QUALITY_HD = 868;
constexpr UINT IDS_QUALITY_SCORING = 937;
constexpr UINT IDS_QUALITY_SUPER = 730;

constexpr wchar_t kReadError[] = L"\x6B4C\x8BCD\x8BFB\x53D6\x9519\x8BEF!\n";  // 歌词读取错误!

std::string Narrow(const CString& text) {
    return text.ToUtf8();
}

std::unique_ptr<SongPlayItem> TakeSong(const CCommand& command) {
    return std::unique_ptr<SongPlayItem>(reinterpret_cast<SongPlayItem*>(command.GetParam()));
}

// How the messages and log lines name a song's lyric request: its address and the name it is saved under.
CString DescribeRequest(const SongPlayItem& song) {
    return song.lyric + L"," + song.lyricName;
}

void DeleteIfPresent(const CString& path) {
    if (PathFileExists(path)) DeleteFile(path);
}

}  // namespace

CLyricMgr::CLyricMgr() = default;

std::string CLyricMgr::DecipherKey() {
    return PickDesKey(kKeySelector, kKeySelectorLength);
}

CLyricMgr::~CLyricMgr() {
    ScopedLock lock(&m_lock);
    ClearLrcTags();
    m_lines.clear();
}

int CLyricMgr::PostSongCommand(int code, const SongPlayItem& song, HWND owner) {
    auto copy = std::make_unique<SongPlayItem>(song);
    const int result = PostCommand(code, reinterpret_cast<UINT_PTR>(copy.get()), owner, CMD_FLAG_TAIL);
    if (result == 0) copy.release();
    return result;
}

int CLyricMgr::PostDownloadSongLyric(const SongInfo& song, HWND owner) {
    auto copy = std::make_unique<SongInfo>(song);
    const int result = PostCommand(LYRIC_CMD_DOWNLOAD_SONG_LYRIC, reinterpret_cast<UINT_PTR>(copy.get()),
                                   owner, CMD_FLAG_TAIL);
    if (result == 0) copy.release();
    return result;
}

int CLyricMgr::PostClear() {
    return PostCommand(LYRIC_CMD_CLEAR, 0, nullptr, CMD_FLAG_TAIL);
}

int CLyricMgr::PostLoadFile(const LyricFileLoad& load, HWND owner) {
    auto copy = std::make_unique<LyricFileLoad>(load);
    const int result =
        PostCommand(LYRIC_CMD_LOAD_FILE, reinterpret_cast<UINT_PTR>(copy.get()), owner, CMD_FLAG_TAIL);
    if (result == 0) copy.release();
    return result;
}

int CLyricMgr::OnCommand(const CCommand& command) {
    const HWND owner = static_cast<HWND>(command.GetData());
    switch (command.GetCode()) {
        case LYRIC_CMD_LOAD_SONG_LYRIC:
            if (const auto song = TakeSong(command)) LoadSongLyric(*song, owner);
            break;
        case LYRIC_CMD_CLEAR:
            ClearLyric();
            break;
        case LYRIC_CMD_DOWNLOAD_SONG_LYRIC: {
            std::unique_ptr<SongInfo> song(reinterpret_cast<SongInfo*>(command.GetParam()));
            if (song) DownloadSongLyric(*song, owner);
            break;
        }
        case LYRIC_CMD_PROCESS_LOAD_LYRIC:
            if (const auto song = TakeSong(command)) ProcessLoadLyric(*song, owner);
            break;
        case LYRIC_CMD_LOAD_FILE:
            LoadFile(std::unique_ptr<LyricFileLoad>(reinterpret_cast<LyricFileLoad*>(command.GetParam())),
                     owner);
            break;
        default:
            break;
    }
    return 1;
}

void CLyricMgr::OnDropCommand(const CCommand& command) {
    switch (command.GetCode()) {
        case LYRIC_CMD_LOAD_SONG_LYRIC:
        case LYRIC_CMD_PROCESS_LOAD_LYRIC:
            (void)TakeSong(command);
            break;
        case LYRIC_CMD_DOWNLOAD_SONG_LYRIC:
            delete reinterpret_cast<SongInfo*>(command.GetParam());
            break;
        case LYRIC_CMD_LOAD_FILE:
            delete reinterpret_cast<LyricFileLoad*>(command.GetParam());
            break;
        default:
            break;
    }
}

void CLyricMgr::ClearLyric() {
    ScopedLock lock(&m_lock);
    m_title.Empty();
    m_singer.Empty();
    m_firstLineTime = 0;
    m_lines.clear();
    m_keptWords = 0;
    m_warnedFull = false;
    m_lineCursor = 0;
    m_wordCursor = 0;
    m_evenCursor = 0;
    m_oddCursor = 1;
    m_evenWordCursor = 0;
    m_oddWordCursor = 0;
    m_overlap = 0;
}

double CLyricMgr::GetTimeValue() {
    ScopedLock lock(&m_lock);
    return m_firstLineTime;
}

double CLyricMgr::GetFirstLineStart() {
    ScopedLock lock(&m_lock);
    return m_lines.empty() ? 0.0 : m_lines.front().start;
}

int CLyricMgr::HasOverlappingLines() {
    ScopedLock lock(&m_lock);
    return m_overlap;
}

void CLyricMgr::SetSourceNote(const CString& note) {
    ScopedLock lock(&m_lock);
    m_sourceNote = note;
}

void CLyricMgr::SetSongLengthText(const CString& length) {
    ScopedLock lock(&m_lock);
    m_songLength = length;
}

std::vector<LyricLine> CLyricMgr::GetLines() {
    ScopedLock lock(&m_lock);
    return m_lines;
}

void CLyricMgr::SetLines(std::vector<LyricLine> lines) {
    ScopedLock lock(&m_lock);
    ClearLyric();
    m_lines = std::move(lines);
}

CString CLyricMgr::GetTitle() {
    ScopedLock lock(&m_lock);
    return m_title;
}

CString CLyricMgr::GetSinger() {
    ScopedLock lock(&m_lock);
    return m_singer;
}

bool CLyricMgr::IsPastEnd() {
    ScopedLock lock(&m_lock);
    return m_pastEnd;
}

HWND CLyricMgr::GetOwner() {
    ScopedLock lock(&m_lock);
    return m_owner;
}

int CLyricMgr::ReadSongTags(const CString& mediaPath, CString& title, CString& singer) {
    MediaTagInfo info{};
    if (mediaPath.IsEmpty() || !ReadMediaTag(mediaPath, &info)) return 0;
    title = CString(info.title);
    singer = CString(info.artist);
    ScopedLock lock(&m_lock);
    m_songLength = CString(info.length);
    return 1;
}

void CLyricMgr::MeasureWordsForOwner() {
    // The owner's window DC belongs to the UI thread; the measuring font is fixed, so a memory DC gives the
    // same widths on any thread.
    HDC dc = CreateCompatibleDC(nullptr);
    MeasureWords(dc);
    if (dc != nullptr) DeleteDC(dc);
}

void CLyricMgr::ShowBox(const CString& text) {
    LyricNeighbours::Get().ShowMessageBox(GetOwner(), text, LoadResString(IDS_LYRIC_LOAD_FAILED));
}

void CLyricMgr::PostDownloadFailed(HWND owner) {
    if (owner != nullptr) PostMessage(owner, WM_USER_LYRIC_DOWNLOAD_FAILED, 0, 0);
}

void CLyricMgr::Decipher(const void* data, std::size_t size, Plain& plain) {
    plain = Plain();
    if (size < 4) return;
    if (!DesDecryptBuffer(data, size, DecipherKey(), plain.text, plain.length)) {
        plain = Plain();
        return;
    }
    const auto* field = static_cast<const BYTE*>(data);
    plain.stated = DWORD(field[0]) | DWORD(field[1]) << 8 | DWORD(field[2]) << 16 | DWORD(field[3]) << 24;
}

void CLyricMgr::ReadAndDecipher(const CString& path, Plain& plain) {
    plain = Plain();
    std::ifstream file(path.ToUtf8(), std::ios::binary);
    if (!file) return;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!bytes.empty()) Decipher(bytes.data(), bytes.size(), plain);
}

CLyricMgr::Fetch CLyricMgr::FetchLyric(const CString& url, HWND owner, const char* logFormat,
                                       std::vector<BYTE>& bytes) {
    bytes.clear();
    if (!IsFetchableUrl(url)) {
        LOG_AT(LOG_ERROR, "LyricMgr refuses the address %s", Narrow(url).c_str());
        return Fetch::Empty;
    }
    auto request = std::make_shared<DownloadRequest>(url, owner);
    DWORD threadId = 0;
    HANDLE thread = StartDownloadThread(request, &threadId);
    if (thread == nullptr) return Fetch::Empty;
    LOG_AT(LOG_INFO, logFormat, static_cast<int>(threadId));
    const DWORD wait = WaitForSingleObject(thread, kLyricDownloadWaitMs);
    CloseHandle(thread);
    if (wait != WAIT_OBJECT_0) {
        // The thread keeps its share of the request and frees it when it ends.
        request->cancel = true;
        return Fetch::TimedOut;
    }
    if (request->status != 1 || request->length <= 0 || !request->data) return Fetch::Empty;
    bytes.assign(request->data.get(), request->data.get() + request->length);
    const auto* text = reinterpret_cast<const char*>(bytes.data());
    const std::string narrow(text, strnlen(text, bytes.size()));
    const std::wstring lower = text::ToLower(text::Utf8ToWide(narrow));
    if (lower.find(L"html") != std::wstring::npos) return Fetch::Html;
    return Fetch::Ok;
}

bool CLyricMgr::ParseFound(int kind, const CString& path, const Plain& plain, HWND owner) {
    const DWORD length = plain.stated;
    if (length < 1 || length > kLyricMaxPlainLength) {
        if (kind == LYRIC_KIND_LRC) {
            ParseLrcFile(path);
            MeasureWordsForOwner();
        } else if (kind == LYRIC_KIND_KSC && length > kLyricMaxPlainLength) {
            if (!ParseKscFile(path, owner)) ShowBox(CString(kReadError) + path);
        } else if (kind == LYRIC_KIND_OTHER && length > kLyricMaxPlainLength && ParsePlainRsLyric(path)) {
            MeasureWordsForOwner();
        } else {
            ShowBox(LoadResString(IDS_LYRIC_DECIPHER_ERROR) + path);
        }
        return true;
    }
    const char* text = plain.text.data();
    const int size = static_cast<int>(plain.length);
    if (kind == LYRIC_KIND_KSC) {
        ParseKscBuffer(text, size, owner);
        MeasureWordsForOwner();
        return true;
    }
    const CString decoded = Utf8ToCString(text, size);
    if (kind == LYRIC_KIND_TIMED_TEXT) {
        ParseTimedText(decoded, owner);
        return true;
    }
    if (!ParseRsLyricText(decoded)) return false;
    MeasureWordsForOwner();
    return true;
}

bool CLyricMgr::ParseRsLyricText(const CString& decoded) {
    CString prepared = decoded;
    prepared.Replace(L"<RsLyric Version=\"1.0\">", L"<RsLyric>");
    prepared = L"<?xml version=\"1.0\" encoding=\"GB2312\"?>" + prepared;
    return ParseRsLyricXml(prepared) != 0;
}

bool CLyricMgr::ParsePlainRsLyric(const CString& path) {
    std::ifstream file(path.ToUtf8(), std::ios::binary);
    if (!file) return false;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() > kLyricMaxPlainLength) return false;
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    constexpr char kRoot[] = "<RsLyric";
    if (bytes.rfind(kRoot, 0) != 0) return false;
    return ParseRsLyricText(Utf8ToCString(bytes.data(), static_cast<int>(bytes.size())));
}

void CLyricMgr::LoadSongLyric(const SongPlayItem& song, HWND owner) {
    const CString& url = song.lyric;
    const CString command = DescribeRequest(song);
    CString name = song.lyricName;
    // A local file's name loses its extension. A library song keeps its whole name, whatever "本地" its
    // singer's name holds: cut at a '.', two songs would share one lyric file.
    if (song.trackMode == kTrackModeLocalFile && name.Find(LoadResString(IDS_LOCAL)) >= 0) {
        const int dot = name.ReverseFind(L'.');
        if (dot >= 0) name = name.Left(dot);
    }
    const CString folder = UserSettings::Instance()->GetDownloadLyricPath();
    const CString fileName = MakeFileNameComponent(name);
    const CString ext = ExtensionFromUrl(url, LyricKindExtension(LYRIC_KIND_OTHER));
    CString localPath = fileName.IsEmpty() ? CString() : JoinInsideFolder(folder, fileName + L"." + ext);
    // Without a name the lyric location is the saved file itself (an unworded library song's lyric already
    // in the lyric download folder): it is read where it lies, as long as it lies in that folder.
    if (song.lyricName.IsEmpty() && IsPathInsideFolder(url, folder)) localPath = url;
    {
        ScopedLock lock(&m_lock);
        m_owner = owner;
    }
    if (localPath.IsEmpty()) {
        LOG_AT(LOG_ERROR, "LoadSongLyric: no usable file name in %s", Narrow(command).c_str());
        PostDownloadFailed(owner);
        return;
    }
    const int kind = LyricKindFromPath(localPath);
    const bool starMtv = LyricNeighbours::Get().IsStarMtvPlaying() != 0;
    Plain plain;
    const bool present = PathFileExists(localPath);
    if (!present) {
        std::vector<BYTE> bytes;
        switch (FetchLyric(url, owner, "processloadlyric thread ID(%d).", bytes)) {
            case Fetch::TimedOut:
                ShowBox(LoadResString(IDS_LYRIC_TIMEOUT) + command);
                PostDownloadFailed(owner);
                DeleteIfPresent(localPath + L".tmp");
                return;
            case Fetch::Empty:
                PostDownloadFailed(owner);
                return;
            case Fetch::Html:
                ShowBox(LoadResString(IDS_LYRIC_NOT_ON_SERVER) + command);
                PostDownloadFailed(owner);
                return;
            case Fetch::Ok:
                break;
        }
        if (!WriteFileReplacing(localPath, bytes)) return;
        if (!starMtv && kind != LYRIC_KIND_LRC) Decipher(bytes.data(), bytes.size(), plain);
    } else if (kind != LYRIC_KIND_LRC && !starMtv) {
        ReadAndDecipher(localPath, plain);
    }
    if (starMtv) return;
    if (!ParseFound(kind, localPath, plain, owner)) {
        LOG_AT(LOG_ERROR, "ParseXML error, url:%s.", Narrow(command).c_str());
        DeleteFile(localPath);
    }
}

void CLyricMgr::DownloadSongLyric(const SongInfo& song, HWND /*owner*/) {
    const CString& url = song.lyric;
    const CString ext = ExtensionFromUrl(url, LyricKindExtension(LyricKindFromPath(url)));
    const CString localPath = MakeSongFileName(UserSettings::Instance()->GetDownloadLyricPath(), song.name,
                                               song.singer, song.quality, ext);
    if (localPath.IsEmpty()) {
        LOG_AT(LOG_ERROR, "DownloadSongLyric: no usable file name for %s", Narrow(song.name).c_str());
        return;
    }
    if (PathFileExists(localPath)) return;
    std::vector<BYTE> bytes;
    const Fetch fetch = FetchLyric(url, nullptr, "downloadsonglyric thread ID(%d).", bytes);
    if (fetch == Fetch::Html) {
        ShowBox(LoadResString(IDS_LYRIC_NOT_ON_SERVER) + url);
    } else if (fetch == Fetch::Ok) {
        // Saved still enciphered; it is deciphered when the song plays.
        (void)WriteFileReplacing(localPath, bytes);
    }
}

void CLyricMgr::OpenLyricSearch(const CString& title, const CString& singer, const CString& fileName,
                                const CString& reply, bool lookupFailed) {
    ILyricNeighbours& neighbours = LyricNeighbours::Get();
    (void)ui::PostOwnedWParam(neighbours.GetSongSessionWnd(), WM_USER_LYRIC_FOUND,
                              std::make_unique<CString>(L"Second"), 0);
    HWND tabBar = neighbours.GetTabBarWnd();
    if (tabBar == nullptr) return;
    auto request = std::make_unique<LyricSearchRequest>();
    request->title = title;
    request->singer = singer;
    request->fileName = fileName;
    request->reply = reply;
    request->lookupFailed = lookupFailed;
    (void)ui::PostOwnedWParam(tabBar, tabbar::WM_USER_OPEN_LYRIC_SEARCH, std::move(request), 0);
}

void CLyricMgr::ProcessLoadLyric(const SongPlayItem& song, HWND owner) {
    if (song.lyric.IsEmpty() && song.media.IsEmpty()) return;
    CString lyricPath = song.lyric;
    const CString& mediaPath = song.media;
    int kind = LyricKindFromPath(lyricPath);
    {
        ScopedLock lock(&m_lock);
        m_owner = owner;
    }
    ILyricNeighbours& neighbours = LyricNeighbours::Get();
    const bool starMtv = neighbours.IsStarMtvPlaying() != 0;
    Plain plain;
    bool downloaded = false;
    const bool present = PathFileExists(lyricPath);
    if (present && kind != LYRIC_KIND_LRC) {
        if (!starMtv) ReadAndDecipher(lyricPath, plain);
    } else if (!present) {
        // A lyric file alone that is not there: no media file to look one up with.
        if (mediaPath.IsEmpty()) return;
        CString title;
        CString singer;
        ReadSongTags(mediaPath, title, singer);
        if (mediaPath.IsEmpty() && title.IsEmpty()) return;

        CString fileName =
            mediaPath.Mid(std::max(mediaPath.ReverseFind(L'/'), mediaPath.ReverseFind(L'\\')) + 1);
        const int dot = fileName.ReverseFind(L'.');
        if (dot >= 0) fileName = fileName.Left(dot);
        for (const UINT id : {IDS_QUALITY_HD, IDS_QUALITY_SCORING, IDS_QUALITY_SUPER}) {
            const CString text = LoadResString(id);
            if (!text.IsEmpty()) fileName.Replace(text, L"");
        }
        const int underscore = fileName.ReverseFind(L'_');
        if (underscore >= 0) fileName = fileName.Left(underscore);

        // The tag reader leaves '?' for characters the code page lacks.
        title.Remove(L'?');
        singer.Remove(L'?');
        title.Trim();
        singer.Trim();
        const bool emptyTags = title.IsEmpty() || singer.IsEmpty();
        if (title.IsEmpty()) title = fileName;

        bool answered = false;
        CString reply = neighbours.PostLyricLookup(title, singer, fileName, answered);
        reply.Trim();
        const bool lookupFailed = !answered;
        CString associated;
        CString currentMedia;
        const bool firstAttempt = neighbours.GetCurrentSong(associated, currentMedia) && associated.IsEmpty();
        if (firstAttempt && emptyTags) {
            OpenLyricSearch(title, singer, fileName, reply, lookupFailed);
            return;
        }
        if (reply.IsEmpty()) {
            if (firstAttempt) OpenLyricSearch(title, singer, fileName, reply, lookupFailed);
            return;
        }
        if (firstAttempt && text::EqualsNoCase(reply.GetString(), L"LrcPath=")) {
            OpenLyricSearch(title, singer, fileName, reply, lookupFailed);
            return;
        }
        CString url;
        kind = ParseLrcPathReply(reply, url);
        if (kind == LYRIC_KIND_OTHER || url.GetLength() < 8) return;
        {
            ScopedLock lock(&m_lock);
            m_chosenUrl = url;
        }
        const int slash = std::max(lyricPath.ReverseFind(L'/'), lyricPath.ReverseFind(L'\\'));
        const int extDot = lyricPath.ReverseFind(L'.');
        if (extDot > slash) lyricPath = lyricPath.Left(extDot);
        lyricPath += CString(L".") + LyricKindExtension(kind);
        const int urlComma = url.Find(L',');
        if (urlComma >= 0) url = url.Left(urlComma);

        std::vector<BYTE> bytes;
        switch (FetchLyric(url, owner, "processloadlocallyric thread ID(%d).", bytes)) {
            case Fetch::TimedOut:
                ShowBox(LoadResString(IDS_LYRIC_TIMEOUT) + url);
                PostDownloadFailed(owner);
                DeleteIfPresent(lyricPath + L".tmp");
                return;
            case Fetch::Empty:
                LOG_AT(LOG_ERROR, "ProcessLoadLyric pParmsNew->uFileLength=%d, Url:%s", 0,
                       Narrow(url).c_str());
                PostDownloadFailed(owner);
                return;
            case Fetch::Html:
                ShowBox(LoadResString(IDS_LYRIC_NOT_ON_SERVER) + url);
                PostDownloadFailed(owner);
                return;
            case Fetch::Ok:
                break;
        }
        if (!WriteFileReplacing(lyricPath, bytes)) {
            PostDownloadFailed(owner);
            return;
        }
        downloaded = true;
        if (!starMtv && kind != LYRIC_KIND_LRC) Decipher(bytes.data(), bytes.size(), plain);
        (void)ui::PostOwnedWParam(neighbours.GetSongSessionWnd(), WM_USER_LYRIC_FOUND,
                                  std::make_unique<CString>(lyricPath), 1);
    }
    if (starMtv) return;
    if (kind == LYRIC_KIND_LRC) {
        CString title;
        CString singer;
        ReadSongTags(mediaPath, title, singer);
    }
    if (!ParseFound(kind, lyricPath, plain, owner)) {
        LOG_AT(LOG_ERROR, "ParseXML error2, url:%s.", Narrow(lyricPath).c_str());
        if (downloaded) DeleteFile(lyricPath);
    }
}

void CLyricMgr::LoadLrcFile(const CString& path) {
    ILyricNeighbours& neighbours = LyricNeighbours::Get();
    {
        ScopedLock lock(&m_lock);
        if (m_owner == nullptr || path.IsEmpty()) {
            m_owner = nullptr;
            return;
        }
        m_songLength.Empty();
    }
    CString associated;
    CString media;
    if (neighbours.GetCurrentSong(associated, media)) {
        CString title;
        CString singer;
        ReadSongTags(media, title, singer);
    }
    ParseLrcFile(path);
    MeasureWordsForOwner();
}

void CLyricMgr::LoadFile(std::unique_ptr<LyricFileLoad> load, HWND owner) {
    if (load == nullptr) return;
    if (load->lrc) {
        LoadLrcFile(load->path);
    } else {
        LoadLyricFile(load->path, owner, load->format);
    }
    const HWND replyTo = load->replyTo;
    const UINT replyMessage = load->replyMessage;
    if (replyTo != nullptr) (void)ui::PostOwnedWParam(replyTo, replyMessage, std::move(load));
}

void CLyricMgr::LoadLyricFile(const CString& path, HWND owner, int format) {
    {
        ScopedLock lock(&m_lock);
        m_owner = owner;
    }
    Plain plain;
    ReadAndDecipher(path, plain);
    const DWORD length = plain.stated;
    if (length < 1 || length > kLyricMaxPlainLength) {
        if (format == LYRIC_FORMAT_KSC && length > kLyricMaxPlainLength) {
            if (!ParseKscFile(path, owner)) ShowBox(CString(kReadError) + path);
        } else {
            ShowBox(LoadResString(IDS_LYRIC_DECIPHER_ERROR) + path);
        }
        return;
    }
    ClearLyric();
    const int kind = format == LYRIC_FORMAT_KSC          ? LYRIC_KIND_KSC
                     : format == LYRIC_FORMAT_TIMED_TEXT ? LYRIC_KIND_TIMED_TEXT
                                                         : LYRIC_KIND_RSLYRIC;
    // A lyric the user picked stays in place even when it does not parse.
    (void)ParseFound(kind, path, plain, owner);
}
