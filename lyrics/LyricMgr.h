// CLyricMgr: the lyric worker. It finds the lyric of the song about to play (in the lyric download folder,
// through the online lookup, or by downloading the song's lyric address), deciphers downloaded lyrics, parses
// the four lyric formats into timed lines and words, and answers the timing queries of the song timer and the
// video overlay.
//
// Threads: the commands run on the manager's own worker thread (CThreadMgr, created with THREAD_NO_WATCHDOG);
// the public loads, ReadSongTags, the queries and MeasureWords run on the caller's thread. The UI thread
// asks for a lyric file from disk with LYRIC_CMD_LOAD_FILE, so that a large file is read and parsed here.
// One re-entrant lock guards every member below it; downloads, lookups and file reads run outside it, so a
// query waits only while a parser fills the lines. Results go out as posted window messages whose heap
// payloads the receiver frees.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/BasePlatform/CommandThreadMgr.h"
#include "core/Singleton.h"
#include "lyrics/LyricCommands.h"
#include "lyrics/LyricLine.h"
#include "lyrics/LyricMessages.h"
#include "lyrics/SongInfo.h"
#include "lyrics/SongPlayItem.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/sys/CCriticalSection.h"
#include "platform/ui/WindowMessages.h"

// Format codes of CLyricMgr::LoadLyricFile.
constexpr int LYRIC_FORMAT_KSC = 12;
constexpr int LYRIC_FORMAT_TIMED_TEXT = 14;

// The manager waits this long, on the program's clock, for one lyric download.
constexpr DWORD kLyricDownloadWaitMs = 30000;
// Deciphered lengths outside 1..kLyricMaxPlainLength mean the file was not enciphered.
constexpr DWORD kLyricMaxPlainLength = 99999;

// The four texts that open the lyric search for a song.
struct LyricSearchRequest {
    CString title;
    CString singer;
    CString fileName;
    CString reply;
    // The lookup host did not answer (the reply is empty for that, not because nothing was found).
    bool lookupFailed = false;
};

// A lyric file from disk for the worker to read and parse (LYRIC_CMD_LOAD_FILE): an LRC file as LoadLrcFile
// loads it, any other as LoadLyricFile does with the format. Once loaded, the record goes back to replyTo as
// replyMessage's wParam (the receiver frees it), with tag as the requester left it.
struct LyricFileLoad {
    CString path;
    bool lrc = false;
    int format = 0;
    HWND replyTo = nullptr;
    UINT replyMessage = 0;
    LPARAM tag = 0;
};

class CLyricMgr : public CCommandThreadMgr, public Singleton<CLyricMgr> {
    friend class Singleton<CLyricMgr>;

public:
    ~CLyricMgr() override;

    // Posting helpers: they copy the payload to the heap, post it at the tail and free it again when the post
    // is refused. 0 when queued, -1 when refused.
    // code: LYRIC_CMD_LOAD_SONG_LYRIC or LYRIC_CMD_PROCESS_LOAD_LYRIC.
    int PostSongCommand(int code, const SongPlayItem& song, HWND owner);
    int PostDownloadSongLyric(const SongInfo& song, HWND owner);
    int PostClear();
    // owner is the window a ksc or timed-text load reports to, as for LoadLyricFile.
    int PostLoadFile(const LyricFileLoad& load, HWND owner);

    // Public loads (caller's thread).
    void LoadLrcFile(const CString& path);
    void LoadLyricFile(const CString& path, HWND owner, int format);
    // 1 with the tag's title and singer (and the length kept for the last LRC line); 0, changing nothing,
    // when the media file has no readable tag.
    int ReadSongTags(const CString& mediaPath, CString& title, CString& singer);

    double GetTimeValue();
    // The first line's start in seconds (0 without lines), also for the formats that leave GetTimeValue 0.
    double GetFirstLineStart();
    int HasOverlappingLines();
    int GetLineAtTime(double t, CString& text, int& index, double& progress, int& part);
    int GetNextLine(CString& text, int& part);
    int GetDoubleLineAtTime(double t, CString& evenText, CString& oddText, int& evenIndex, int& oddIndex,
                            double& evenProgress, double& oddProgress, int& evenPart, int& oddPart,
                            CString& evenLabel, CString& oddLabel);
    // Measures every word with the fixed measuring font selected into dc.
    void MeasureWords(HDC dc);

    void ClearLyric();

    // The parsers (each holds the lock for its run).
    void ParseLrcFile(const CString& path);
    int ParseKscFile(const CString& path, HWND owner);
    int ParseKscBuffer(const char* bytes, int length, HWND owner);
    int ParseKscLine(const CString& line, LyricLine& out);
    void ParseTimedText(const CString& text, HWND owner);
    int ParseRsLyricXml(const CString& xml);
    // The chosen address and its kind from a lookup reply "LrcPath=<url>;<url>;...".
    static int ParseLrcPathReply(const CString& reply, CString& url);
    static double ParseKscTime(const CString& text);
    // The key that deciphers downloaded lyrics (from the key file beside the executable).
    static std::string DecipherKey();

    // Values the panel sets and the tests read.
    void SetSourceNote(const CString& note);
    void SetSongLengthText(const CString& length);
    std::vector<LyricLine> GetLines();
    // Replaces the loaded lyric as a parser would (cursors back to their start), for tools and tests.
    void SetLines(std::vector<LyricLine> lines);
    CString GetTitle();
    CString GetSinger();
    bool IsPastEnd();
    HWND GetOwner();

protected:
    int OnCommand(const CCommand& command) override;
    void OnDropCommand(const CCommand& command) override;

private:
    CLyricMgr();

    enum class Fetch { Ok, TimedOut, Empty, Html };
    struct Plain {
        std::vector<char> text;
        DWORD stated = 0;  // the length field as written: outside 1..99999 the file is not enciphered
        DWORD length = 0;  // the bytes of text to use: the stated length, never more than was deciphered
    };

    void LoadSongLyric(const SongPlayItem& song, HWND owner);
    void DownloadSongLyric(const SongInfo& song, HWND owner);
    void ProcessLoadLyric(const SongPlayItem& song, HWND owner);
    void LoadFile(std::unique_ptr<LyricFileLoad> load, HWND owner);

    Fetch FetchLyric(const CString& url, HWND owner, const char* logFormat, std::vector<BYTE>& bytes);
    static void Decipher(const void* data, std::size_t size, Plain& plain);
    static void ReadAndDecipher(const CString& path, Plain& plain);
    // Parses what a command found: the deciphered text, or the file itself when it was not enciphered.
    // Returns false when an RsLyric text failed to parse.
    bool ParseFound(int kind, const CString& path, const Plain& plain, HWND owner);
    // An RsLyric file kept as plain text (its first bytes are the root element, so its length field is out
    // of range): parsed as it stands. False when the file is not such a text or does not parse.
    bool ParsePlainRsLyric(const CString& path);
    bool ParseRsLyricText(const CString& decoded);
    void MeasureWordsForOwner();
    void ShowBox(const CString& text);
    void PostDownloadFailed(HWND owner);
    // lookupFailed: the lookup host did not answer.
    void OpenLyricSearch(const CString& title, const CString& singer, const CString& fileName,
                         const CString& reply, bool lookupFailed);

    // LRC steps.
    void BuildLrcLines();
    bool AddLrcLine(const LrcTag& tag);
    void SetLrcLineEnds();
    void ClearLrcTags();
    bool BuildKscWords(const CString& durations, double start, double end, CString& text, LyricLine& line);

    void WordSearch(const LyricLine& line, int& wordCursor, double t) const;
    // Adds a parsed line while the lyric is within LYRIC_MAX_LINES and LYRIC_MAX_WORDS; false (with one
    // Warning line per lyric) once it is full.
    bool KeepLine(LyricLine&& line);
    bool IsFull() const;

    CString m_title;
    CString m_singer;
    double m_firstLineTime = 0;
    std::vector<LyricLine> m_lines;
    std::size_t m_keptWords = 0;  // the words of m_lines, against LYRIC_MAX_WORDS
    bool m_warnedFull = false;
    int m_lineCursor = 0;
    int m_wordCursor = 0;
    int m_evenCursor = 0;
    int m_oddCursor = 1;
    int m_evenWordCursor = 0;
    int m_oddWordCursor = 0;
    CCriticalSection m_lock;
    HWND m_owner = nullptr;
    std::vector<LrcTag> m_lrcTags;
    CString m_songLength;
    CString m_chosenUrl;
    int m_overlap = 0;
    bool m_pastEnd = false;
    CString m_sourceNote;
};
