// The song session's lyric and score feeds while a song plays: the desktop lyrics refreshed by the 25 ms
// song timer (404), the lyric lines and the countdown drawn into the video by the grade view for an ordinary
// song, the live scoring view and the result for a scoring song, the scoring part's callbacks, the total
// score to the session's state listeners and the two score reports. The session owns one CSongFeeds and has
// it set as the frame passes' lyric and grade painters while it runs.
//
// Threads: the grade callbacks (IAvGradeListener) arrive on the scoring part's thread and only copy the
// record under the grade lock and set atomic flags; the overlays run inside the frame tick, everything else
// on the UI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "interfaces/FramePassHooks.h"
#include "interfaces/IPartGrade.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CSongPlayState;
struct SongInfo;
class IGradeView;
class ISongSessionHost;

constexpr UINT_PTR kTimerLyricFeed = 404;
constexpr UINT kLyricFeedMs = 25;

// The lyric source kinds the desktop lyrics show a note for.
constexpr int LYRIC_SOURCE_NONE = 0;
constexpr int LYRIC_SOURCE_INTERNET = 1;
constexpr int LYRIC_SOURCE_LOCAL = 2;

// Shown in place of the word in every lyric line.
constexpr wchar_t kLyricBrandWord[] = L"Vexa";
constexpr wchar_t kLyricBrandShown[] = L"ZAQOVI";

// The desktop-lyrics window as the feed draws it. The shell's view answers Exists false and drops every call
// while the window is not open; the bodies here are those of a window that is not there, for tests' fakes
// that watch only some calls.
class IDeskLyricsView {
public:
    virtual ~IDeskLyricsView() = default;
    virtual bool Exists() { return false; }
    virtual void ShowSlogan() {}
    virtual void SetDirty(int /*dirty*/) {}
    virtual void SetSongInfo(const wchar_t* /*title*/, const wchar_t* /*singer*/,
                             const wchar_t* /*firstLine*/, float /*firstLineTime*/) {}
    virtual void DrawLyric(const wchar_t* /*line*/, const wchar_t* /*next*/, float /*time*/,
                           float /*progress*/, int /*index*/, int /*hasNext*/, int /*plain*/,
                           int /*source*/) {}
    virtual void DrawScoringLyric(const SongGradeData* /*song*/, const LineGradeRecord* /*grade*/,
                                  float /*time*/, int /*row*/) {}
    virtual void ResetSongInfo() {}
    virtual bool IsDoubleLine() { return false; }
    virtual void ToggleDoubleLine(int /*showToolbar*/) {}
    // Closed after the feeds' turn, as the window's own close button does: posted to the render panel,
    // which owns the desktop-lyrics button.
    virtual void PostClose() {}
};

// The lyric toolbar beside the desktop lyrics; the shell's view, like the lyrics', drops every call while the
// toolbar is not open.
class ILyricToolbarView {
public:
    virtual ~ILyricToolbarView() = default;
    virtual bool Exists() { return false; }
    virtual bool IsVisible() { return false; }
    virtual void EnableButtons(int /*play*/, int /*search*/, int /*error*/, int /*timeShift*/,
                               int /*prevNext*/) {}
    virtual void SetLocalLyricButtonState(int /*state*/) {}
};

// What the feeds need of the song session around them (CSongSession answers it).
class ISongFeedHost {
public:
    virtual ~ISongFeedHost() = default;
    // The current song's record (null: none), and the current song's name and singer the song lists keep.
    virtual const SongInfo* GetCurrentSong() = 0;
    virtual CString GetSongName() = 0;
    virtual CString GetSingerName() = 0;
    // The song timer on the session's window.
    virtual void ArmTimer(UINT_PTR id, UINT ms) = 0;
    virtual void KillTimer(UINT_PTR id) = 0;
    // The total score for the session's state listeners (the five sub-scores, the score, the song name in
    // ANSI), which the render panel writes into the client channel.
    virtual void WriteTotalGrade(const std::int32_t subScores[5], int score, const std::string& song) = 0;
    // The playback worker's report tasks: 4 the score report, 5 the ranking query, with their form text.
    // False when the task was not queued.
    virtual bool PostReportTask(int code, std::unique_ptr<CString> form) = 0;
};

class CSongFeeds : public IAvGradeListener, public IFrameLyricOverlay, public IFrameGradeOverlay {
public:
    // All three outlive the feeds; windows (the session's host) gives the desktop lyrics, the lyric toolbar,
    // the lyric search window and the grade view's owner setting.
    CSongFeeds(ISongFeedHost& host, ISongSessionHost& windows, CSongPlayState& state);
    ~CSongFeeds() override;
    CSongFeeds(const CSongFeeds&) = delete;
    CSongFeeds& operator=(const CSongFeeds&) = delete;

    // The lyric style from the settings (show type, line mode, size, top, bold), read before the grade view
    // is made; then CreateGradeView.
    void LoadLyricStyle();
    // The lyric settings changed: the members, and the style handed to the grade view when one exists.
    void ApplyLyricStyle(int showType, const CString& face, int size, COLORREF scrollColour,
                         COLORREF fontColour, int lineMode, int textTop, int bold, std::uint8_t borderAlpha,
                         COLORREF penBorder, COLORREF pastBorder, bool applyShowType);
    // Once: the grade view (from the creator, which may give none) with its style, and the song player's
    // start options. Later calls do nothing.
    void CreateGradeView(IGradeView* (*create)());
    bool IsGradeViewCreated() const { return m_gradeViewCreated; }

    // The scoring part at the song list's first set-up: started with this listener and enabled.
    void InitGradeModule(const CString& moduleFolder);
    bool IsGradeModuleReady() const { return m_gradeModuleReady.load(); }

    // IAvGradeListener (the scoring part's thread).
    void OnLineGrade(const LineGradeRecord* record) override;
    void OnSongGrade(const SongGradeRecord* record) override;

    // Timer 404 on (armed unless it is) or off.
    void SetSongTimer(bool on);
    // One tick of timer 404: the desktop lyrics.
    void OnLyricTimer();
    // Each song start: the desktop lyrics' song details reset, the lyric source kind and the toolbar's
    // buttons for the song, the lyric time offset back to 0. A lyric the user attached, or the ".lrc" a
    // local song was found with beside its file, is a local lyric; another ".lrc" is one from the internet.
    void PrepareLyricDisplay();
    // Whether song is a local song whose lyric is the ".lrc" of its own name beside its media file.
    static bool IsLyricBesideMedia(const SongInfo& song);
    // A song starts: the last song record is forgotten.
    void ClearSongRecord();

    // IFrameLyricOverlay, IFrameGradeOverlay (the frame tick). False when the frame was left as it was.
    bool DrawLyricOverlay(VideoFrameRef& frame, int width, int height) override;
    bool DrawGradeOverlay(VideoFrameRef& frame, int width, int height) override;
    void KeepClearOfBand(int bottom, int top) override;
    // The lyric rows' height above the frame's bottom edge as the grade view draws them now: the style's,
    // or the text band's top when the band would cover the rows.
    int GetShownTextTop() const { return m_shownTop; }
    // The pixel work of the overlays on a 24-bit bottom-up picture of width x height (what the frame hooks
    // call with the frame's pixels; the benchmark calls it directly). False when nothing was drawn.
    bool DrawLyricPicture(std::uint8_t* pixels, int width, int height);
    bool DrawGradePicture(std::uint8_t* pixels, int width, int height);

    // The two reports of a scored song: the score under the user's name when one is logged in, and the
    // ranking query.
    void PostScoreReports(int score);
    // For the desktop lyrics' score text.
    void GetScoreSummary(int& available, int& score, int& rankPercent, int& rankValue);

    // Values the panel and the lyric toolbar move.
    void SetLyricTimeOffset(double seconds) { m_lyricTimeOffset = seconds; }
    double GetLyricTimeOffset() const { return m_lyricTimeOffset; }
    void SetCloseRequest(bool close) { m_closeRequest = close; }
    bool GetCloseRequest() const { return m_closeRequest; }
    int GetLyricSourceKind() const { return m_lyricSourceKind; }
    int GetLineMode() const { return m_lineMode; }
    int GetShowType() const { return m_showType; }
    // The desktop lyrics' menu switches the lyrics over the video off (2) and on (1) without a style change.
    void SetShowType(int type) { m_showType = type; }
    bool IsSongTimerArmed() const { return m_songTimerArmed; }
    bool IsLineGradePending() const { return m_lineGradePending.load(); }
    bool IsLineGradesReceived() const { return m_lineGradesReceived.load(); }
    void SetLineGradesReceived(bool received) { m_lineGradesReceived = received; }
    // The song's score came and its ranking query has not been answered yet.
    bool IsSongScoreAvailable() const;
    bool IsScoreUploadPending() const { return m_scoreUploadPending.load(); }
    int GetLastRowSeen() const { return m_lastRowSeen; }

private:
    // One of the pixel works over the frame's pixels, turning a top-down frame round on the way in and out.
    bool DrawOverFrame(VideoFrameRef& frame, int width, int height,
                       bool (CSongFeeds::*draw)(std::uint8_t*, int, int));
    // The lead-in is reached: within 4 s of a first line that starts after 4 s, else at the first line.
    static bool LeadInReached(double t, double first);
    CString CoverSinger();
    // The rows' height above the bottom edge: the style's, or clear of the text band (KeepClearOfBand).
    int ClearTextTop() const;
    // Between the text band's top and the lower lyric row.
    static constexpr int kBandGap = 2;
    void SetGradeViewStyle(const CString& face, COLORREF fontColour, COLORREF scrollColour,
                           std::uint8_t borderAlpha, COLORREF penBorder, COLORREF pastBorder);

    ISongFeedHost& m_host;
    ISongSessionHost& m_windows;
    CSongPlayState& m_state;

    bool m_gradeViewCreated = false;
    int m_showType = 1;
    int m_lineMode = 2;
    int m_fontSize = 24;
    int m_textTop = 0;
    int m_bold = 1;
    // The grade view's style as last given, to give it again with the rows moved clear of the text band.
    struct GradeViewStyle {
        CString face;
        COLORREF fontColour = 0, scrollColour = 0, penBorder = 0, pastBorder = 0;
        std::uint8_t borderAlpha = 0;
    } m_style;
    int m_bandBottom = 0, m_bandTop = 0;
    int m_shownTop = 0;
    double m_lyricTimeOffset = 0.0;
    int m_lyricSourceKind = LYRIC_SOURCE_NONE;
    bool m_closeRequest = false;
    bool m_songTimerArmed = false;

    // The scoring part's reports.
    std::mutex m_gradeLock;
    LineGradeRecord m_lineRecord{};
    LineGradeRecord m_lineSnapshot{};
    SongGradeRecord m_songRecord{};
    std::atomic<bool> m_gradeModuleReady{false};
    std::atomic<bool> m_lineGradePending{false};
    std::atomic<bool> m_lineGradesReceived{false};
    std::atomic<bool> m_scoreUploadPending{false};
    int m_lastRowSeen = -1;

    // A top-down frame turned bottom-up for the grade view, which draws over it in place.
    std::vector<std::uint8_t> m_turned;
};

// Every "Vexa" of the text as "ZAQOVI".
CString ShowBrand(const CString& text);
