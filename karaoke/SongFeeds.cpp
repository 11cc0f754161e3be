/*
 * Draws the lyrics and live scores of the playing song and sends its final score on. The song
 * timer enters at OnLyricTimer, the frame passes reach DrawLyricPicture and DrawGradePicture
 * through DrawOverFrame, and the scoring thread delivers records that cross over as copies under
 * m_gradeLock, with atomic flags for what is still to be drawn or reported. DrawGradePicture also
 * drives the end of a scored song: it calls PostScoreReports, then shows the result once
 * rankQueryPending has been cleared. LoadLyricStyle has to run before CreateGradeView, because the
 * style call reads the size, height and weight from the members.
 */
#include "karaoke/SongFeeds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>

#include "core/Logger.h"
#include "core/UserSettings.h"
#include "interfaces/IGradeModule.h"
#include "interfaces/ISoundModuleManager.h"
#include "interfaces/SoundParts.h"
#include "karaoke/ScoreReports.h"
#include "karaoke/SongPlayState.h"
#include "karaoke/SongSessionHost.h"
#include "lyrics/LyricMgr.h"
#include "lyrics/SongInfo.h"
#include "platform/base/TextConv.h"
#include "video/VideoFrame.h"

namespace {

// The grade view takes UTF-16 texts; the converted text lives until the end of the call it is an argument of.
struct Utf16Text {
    std::u16string text;
    operator const char16_t*() const { return text.c_str(); }
};

Utf16Text U16(const CString& text) {
    return Utf16Text{text::WideToUtf16(text.GetString())};
}

// A COLORREF's red, green and blue as the grade view's ARGB.
std::uint32_t Argb(std::uint8_t alpha, COLORREF colour) {
    // A COLORREF keeps red in its lowest byte, so red and blue change places here: alpha 255 with
    // COLORREF 0x00332211 gives 0xFF112233.
    return (std::uint32_t(alpha) << 24) | (std::uint32_t(GetRValue(colour)) << 16) |
           (std::uint32_t(GetGValue(colour)) << 8) | std::uint32_t(GetBValue(colour));
}

// The start of the lyric's first line. The LRC reader leaves the manager's first-line time at 0, which would
// hide the title page and the countdown of every LRC song; its first line's start stands in then.
double FirstLineTime(CLyricMgr& lyrics) {
    const double first = lyrics.GetTimeValue();
    return first > 0 ? first : lyrics.GetFirstLineStart();
}

double SongPosition() {
    // The global is read once, so the null test and the call use the same pointer. Without a
    // player the position is 0, which the callers treat as a song that has just begun.
    IPartPlayerBase* player = partPlayerBase;
    return player != nullptr ? player->GetPosition() : 0.0;
}

// The frame's 24-bit pixels and whether its rows run top-down; null when the frame is not a whole 24-bit
// picture of the size given.
BYTE* FramePixels(VideoFrameRef& frame, int width, int height, bool& topDown) {
    VideoFrame* f = frame.Get();
    if (f == nullptr || f->GetData() == nullptr || width <= 0 || height <= 0) return nullptr;
    const BITMAPINFOHEADER& header = f->GetHeader()->bmiHeader;
    if (header.biBitCount != 24) return nullptr;
    if (f->GetDataSize() < DWORD(width) * DWORD(height) * 3) return nullptr;
    // A negative height in a bitmap header means the first row in memory is the top one. The
    // caller's topDown is set only on this successful path.
    topDown = header.biHeight < 0;
    return f->GetData();
}

GradeImage FrameImage(std::uint8_t* pixels, int width, int height) {
    // The image points at the caller's pixels and owns nothing, so they must outlive it, and
    // drawing into it changes them directly. The size counts three bytes a pixel: 1280 x 720 gives
    // 2764800.
    return GradeImage{width, height, static_cast<std::int32_t>(std::size_t(width) * std::size_t(height) * 3),
                      pixels};
}

// Copies a picture between the frame and a bottom-up image, turning the rows round for a top-down frame.
void CopyRows(std::uint8_t* to, const std::uint8_t* from, int width, int height, bool flip) {
    // Rows are taken as packed, width * 3 bytes each with no padding, and the two buffers must not
    // overlap.
    const std::size_t stride = std::size_t(width) * 3;
    if (!flip) {
        std::memcpy(to, from, stride * std::size_t(height));
        return;
    }
    // Row 0 is filled from the last row: with three rows the sources are 2, 1, 0. Turning twice
    // restores the picture, so DrawOverFrame uses the same call on the way in and on the way out.
    for (int y = 0; y < height; ++y)
        std::memcpy(to + stride * std::size_t(y), from + stride * std::size_t(height - 1 - y), stride);
}

}  // namespace

CString ShowBrand(const CString& text) {
    CString shown = text;
    shown.Replace(kLyricBrandWord, kLyricBrandShown);
    return shown;
}

CSongFeeds::CSongFeeds(ISongFeedHost& host, ISongSessionHost& windows, CSongPlayState& state)
    : m_host(host), m_windows(windows), m_state(state) {}

CSongFeeds::~CSongFeeds() = default;

bool CSongFeeds::LeadInReached(double t, double first) {
    // With a first line at 10 s the lead-in begins at 6 s, which leaves room for the title page
    // before it and the countdown after it. With a first line at 3 s it begins only at 3 s, so
    // such a song gets no countdown.
    return first > 4 ? t + 4 >= first : t >= first;
}

CString CSongFeeds::CoverSinger() {
    UserSettings* settings = UserSettings::Instance();
    if (settings->IsLoggedIn() != 0) return settings->GetUserNameCopy();
    return CString(L"翻唱");
}

// ---- Style and set-up ---------------------------------------------------------------------------------

void CSongFeeds::SetGradeViewStyle(const CString& face, COLORREF fontColour, COLORREF scrollColour,
                                   std::uint8_t borderAlpha, COLORREF penBorder, COLORREF pastBorder) {
    // The style is remembered even when there is no grade view yet, while m_shownTop changes only
    // when a view is really given the rows' height. Size, weight and height come from the members,
    // so callers must set those first. The text colours are fully opaque; borderAlpha applies to
    // the two borders alone.
    m_style = GradeViewStyle{face, fontColour, scrollColour, penBorder, pastBorder, borderAlpha};
    IGradeView* view = gradeView;
    if (view == nullptr) return;
    m_shownTop = ClearTextTop();
    view->SetStyle(U16(face), m_fontSize, Argb(255, fontColour), Argb(255, scrollColour), m_shownTop, m_bold,
                   Argb(borderAlpha, penBorder), Argb(borderAlpha, pastBorder));
}

int CSongFeeds::ClearTextTop() const {
    // An empty band, its top not above its bottom, leaves the rows at the style's height.
    if (m_bandTop <= m_bandBottom) return m_textTop;
    // The two rows (a row is 1.4 font sizes high) from the style's height up; a band that covers any of
    // them has them stand on it.
    const int rowsTop = m_textTop + 2 * static_cast<int>(std::lround(m_fontSize * 1.4));
    // Heights count upwards from the bottom edge. With font size 24 a row is 34 high, so rows from
    // 10 reach up to 78; a band from 0 to 40 overlaps them and lifts them to 42, while a band from
    // 80 to 100 lies above them and moves nothing.
    const bool covers = m_bandBottom < rowsTop && m_bandTop > m_textTop;
    return covers ? m_bandTop + kBandGap : m_textTop;
}

void CSongFeeds::KeepClearOfBand(int bottom, int top) {
    if (bottom == m_bandBottom && top == m_bandTop) return;
    m_bandBottom = bottom;
    m_bandTop = top;
    // The view is given its style again only when the rows really move; a band that changes
    // without touching them costs nothing.
    if (ClearTextTop() == m_shownTop) return;
    // A copy, because SetGradeViewStyle takes the face by reference and overwrites m_style while
    // using it.
    const GradeViewStyle style = m_style;
    SetGradeViewStyle(style.face, style.fontColour, style.scrollColour, style.borderAlpha, style.penBorder,
                      style.pastBorder);
}

void CSongFeeds::LoadLyricStyle() {
    // Once the view has been set up the members belong to ApplyLyricStyle, and a later load must
    // not put saved values over them.
    if (m_gradeViewCreated) return;
    UserSettings* settings = UserSettings::Instance();
    m_showType = settings->GetLyricShowType();
    m_lineMode = settings->GetLyricDoubleLine();
    m_fontSize = settings->GetLyricFontSize();
    m_textTop = settings->GetLyricTextTop();
    m_bold = settings->GetLyricIsBlod();
}

void CSongFeeds::CreateGradeView(IGradeView* (*create)()) {
    if (m_gradeViewCreated) return;
    IGradeView* view = create != nullptr ? create() : nullptr;
    if (view != nullptr) {
        view->Init();
        // The view is published in the global before the style call, because SetGradeViewStyle
        // finds it there and would otherwise only remember the style. This class never destroys
        // the view.
        gradeView = view;
        UserSettings* settings = UserSettings::Instance();
        const auto alpha = static_cast<std::uint8_t>(settings->GetLyricBordeAlpha());
        SetGradeViewStyle(settings->GetLyricStrFontType(), COLORREF(settings->GetLyricFontColor()),
                          COLORREF(settings->GetLyricScrollColor()), alpha,
                          COLORREF(settings->GetLyricPenBorder()), COLORREF(settings->GetLyricPastBorde()));
    }
    if (IPartPlayerBase* player = partPlayerBase) {
        player->SetInitialState(0);
        player->SetPause(true);
        if (IPartGrade* grade = partGrade) {
            grade->SetStartOptionB(1);
            grade->SetStartOptionA(1);
        }
    }
    // Set even when the creator gave no view or there was no player, so a first call that found
    // nothing is not repeated.
    m_gradeViewCreated = true;
}

void CSongFeeds::ApplyLyricStyle(int showType, const CString& face, int size, COLORREF scrollColour,
                                 COLORREF fontColour, int lineMode, int textTop, int bold,
                                 std::uint8_t borderAlpha, COLORREF penBorder, COLORREF pastBorder,
                                 bool applyShowType) {
    // The members come before the style call, which reads size, height and weight from them. With
    // applyShowType false the current show type stays, so a style change does not undo a switch
    // made through SetShowType.
    m_lineMode = lineMode;
    if (applyShowType) m_showType = showType;
    m_bold = bold;
    m_fontSize = size;
    m_textTop = textTop;
    SetGradeViewStyle(face, fontColour, scrollColour, borderAlpha, penBorder, pastBorder);
}

void CSongFeeds::InitGradeModule(const CString& moduleFolder) {
    ISoundModuleManager* manager = soundModuleManager;
    if (manager == nullptr || m_gradeModuleReady.load()) return;
    CString folder = moduleFolder;
    // The folder is handed over with a closing slash: "data/score" becomes "data/score/".
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != L'/') folder += L"/";
    // Zero means success. This object is registered as the listener here, but its callbacks drop
    // their records until m_gradeModuleReady is set below. After a failure the flag stays false,
    // so a later call tries again.
    if (manager->InitGradeModule(this, folder.ToUtf8().c_str()) != 0) {
        LOG_AT(LOG_ERROR, "InitGradeModule error.");
        m_gradeModuleReady = false;
        return;
    }
    IPartGrade* grade = partGrade;
    if (grade == nullptr) {
        grade = manager->GetIPartGrade();
        partGrade = grade;
    }
    if (grade != nullptr) {
        grade->Enable(1);
        m_gradeModuleReady = true;
    } else {
        LOG_AT(LOG_ERROR, "GetIPartGrade error.");
    }
}

// ---- Grade callbacks (the scoring part's thread) -----------------------------------------------------

void CSongFeeds::OnLineGrade(const LineGradeRecord* record) {
    if (!m_gradeModuleReady.load() || !m_state.scoringSong.load() || record == nullptr) return;
    const int playState = m_state.playerState.load();
    if (playState == 1 || playState == 0) return;
    // While a scored row waits to be drawn, later records are not stored, so a row's score cannot
    // be replaced before DrawGradePicture has shown it and cleared the flag. A record with a
    // rowScore of -1 or less is stored without setting the flag, so the next one may replace it.
    if (playState == 3 && !m_lineGradePending.load()) {
        std::lock_guard<std::mutex> lock(m_gradeLock);
        m_lineRecord = *record;
        if (record->rowScore > -1.0f) m_lineGradePending = true;
    }
    m_lineGradesReceived = true;
}

void CSongFeeds::OnSongGrade(const SongGradeRecord* record) {
    if (!m_gradeModuleReady.load() || !m_state.scoringSong.load() || record == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(m_gradeLock);
        m_songRecord = *record;
    }
    // The song's score is available until the worker's ranking query has been answered: the flag the worker
    // clears after the reply is the one that says so.
    m_state.rankQueryPending = true;
    // Two flags with different ends: this one is cleared as soon as PostScoreReports starts, while
    // rankQueryPending lasts until the ranking is answered or its query could not be queued.
    m_scoreUploadPending = true;
}

bool CSongFeeds::IsSongScoreAvailable() const {
    return m_state.rankQueryPending.load();
}

void CSongFeeds::ClearSongRecord() {
    std::lock_guard<std::mutex> lock(m_gradeLock);
    m_songRecord = SongGradeRecord{};
}

void CSongFeeds::GetScoreSummary(int& available, int& score, int& rankPercent, int& rankValue) {
    SongGradeRecord record;
    {
        std::lock_guard<std::mutex> lock(m_gradeLock);
        record = m_songRecord;
    }
    available = m_state.rankQueryPending.load() ? 1 : 0;
    // The total is cut to a whole number and then to a tenth: 876 is shown as 87. DrawGradePicture
    // reports the same tenth when the score is not taken from the grade view.
    score = static_cast<int>(record.total) / 10;
    rankPercent = m_state.rankPercent.load();
    rankValue = static_cast<int>(m_state.rankValue.load());
}

// ---- The desktop lyrics (timer 404) ------------------------------------------------------------------

void CSongFeeds::SetSongTimer(bool on) {
    if (on) {
        if (!m_songTimerArmed) m_host.ArmTimer(kTimerLyricFeed, kLyricFeedMs);
        m_songTimerArmed = true;
    } else {
        m_host.KillTimer(kTimerLyricFeed);
        m_songTimerArmed = false;
    }
}

void CSongFeeds::OnLyricTimer() {
    IDeskLyricsView& desk = m_windows.DeskLyrics();
    if (m_closeRequest) {
        desk.PostClose();
        // The close is only posted, so the window may still exist here and the request then stays
        // set. Stopping the timer keeps the following ticks from posting it again.
        m_closeRequest = desk.Exists();
        SetSongTimer(false);
        return;
    }
    const bool show = desk.Exists() && !m_closeRequest;
    const int playState = m_state.playerState.load();
    if (playState == 1 || playState == 0) {
        if (show) desk.ShowSlogan();
        return;
    }
    if (m_state.scoringSong.load()) {
        const auto* pitch = static_cast<const SongGradeData*>(m_state.pitchData.load());
        if (!show || pitch == nullptr) return;
        const float t = static_cast<float>(SongPosition());
        // At the very start the slogan stands in for the lyric; the ordinary branch below does the
        // same for a position under 0.1 s.
        if (t < 0.1f) {
            desk.ShowSlogan();
            desk.SetDirty(1);
            return;
        }
        LineGradeRecord record;
        {
            std::lock_guard<std::mutex> lock(m_gradeLock);
            record = m_lineRecord;
        }
        // Until the first row starts the window is also given the song's details. Row starts are
        // in milliseconds and the position in seconds: 12500 becomes 12.5.
        if (record.row == 0 && pitch->rowCount > 0 && pitch->rows != nullptr) {
            const float first = static_cast<float>(pitch->rows[0].start) / 1000.0f;
            if (first > t) {
                const CString title = L"原唱: " + m_host.GetSingerName();
                desk.SetSongInfo(m_host.GetSongName().GetString(), title.GetString(), nullptr, first);
            }
        }
        desk.DrawScoringLyric(pitch, &record, t, record.row);
        return;
    }
    // Lyrics run 0.2 s ahead of the sound. The start test comes before the user's time offset is
    // added, so shifting the lyric cannot bring the opening slogan back or skip it: position 0.05
    // gives 0.25 and the slogan, 0.15 gives 0.35 and goes on.
    double t = SongPosition() + 0.2;
    if (t < 0.3) {
        if (show) {
            desk.ShowSlogan();
            desk.SetDirty(1);
        }
        return;
    }
    t += m_lyricTimeOffset;
    CLyricMgr& lyrics = *CLyricMgr::Instance();
    const double first = FirstLineTime(lyrics);
    CString line, next;
    int index = 0, part = 0, nextPart = 0, hasNext = 0;
    double progress = 0.0;
    const bool reached = LeadInReached(t, first);
    if (reached) {
        if (lyrics.GetLineAtTime(t, line, index, progress, part) == 0) {
            // With no line at this time, the slogan appears only after the lyric's end; in a gap
            // the window keeps what it last showed.
            if (show && lyrics.IsPastEnd()) desk.ShowSlogan();
            return;
        }
        hasNext = lyrics.GetNextLine(next, nextPart);
    }
    line = ShowBrand(line);
    next = ShowBrand(next);
    if (!reached) {
        if (!show) return;
        const CString title = L"原唱: " + m_host.GetSingerName();
        CString firstLine;
        int firstIndex = 0, firstPart = 0;
        double firstProgress = 0.0;
        (void)lyrics.GetLineAtTime(0, firstLine, firstIndex, firstProgress, firstPart);
        firstLine = ShowBrand(firstLine);
        desk.SetSongInfo(m_host.GetSongName().GetString(), title.GetString(), firstLine.GetString(),
                         static_cast<float>(first));
        // Null lines with the details set just before: this is the title state, with progress,
        // index and hasNext still 0.
        desk.DrawLyric(nullptr, nullptr, static_cast<float>(t), static_cast<float>(progress), index, hasNext,
                       0, m_lyricSourceKind);
        return;
    }
    // Once the lead-in is reached, t may still be up to 4 s before the first line, so a negative
    // progress is drawn as 0.
    if (progress < 0) progress = 0;
    if (show)
        desk.DrawLyric(line.GetString(), next.GetString(), static_cast<float>(t),
                       static_cast<float>(progress), index, hasNext, 0, m_lyricSourceKind);
}

bool CSongFeeds::IsLyricBesideMedia(const SongInfo& song) {
    // The lyric a local song was added with from its own folder (the song's name with ".lrc") is the user's,
    // not one from the internet; one found in the lyric download folder may have come from a lyric search.
    if (song.quality != SONG_QUALITY_LOCAL || song.media.IsEmpty()) return false;
    const int slash = song.media.ReverseFind(L'/');
    const int dot = song.media.ReverseFind(L'.');
    // The last dot counts only after the last slash, so "/my.music/song" keeps its whole path as
    // the stem. "/m/Song.mp3" gives "/m/Song", which matches the lyric "/m/song.LRC" because case
    // is ignored; a lyric of the same name in another folder does not match.
    const CString stem = dot > slash ? song.media.Left(dot) : song.media;
    CString lyric = song.lyric;
    lyric.Trim();
    return lyric.CompareNoCase(stem + L".lrc") == 0;
}

void CSongFeeds::PrepareLyricDisplay() {
    IDeskLyricsView& desk = m_windows.DeskLyrics();
    if (desk.Exists()) desk.ResetSongInfo();
    if (const SongInfo* song = m_host.GetCurrentSong()) {
        if (song->quality != 0 && m_windows.LyricSearchExists()) m_windows.CloseLyricSearch();
        // The value "Second" in localPath, in any case, does not count as a lyric the user
        // attached.
        const bool localLyric = !song->localPath.IsEmpty() && song->localPath.CompareNoCase(L"Second") != 0;
        CString ext;
        const int dot = song->lyric.ReverseFind(L'.');
        if (dot >= 0) ext = song->lyric.Mid(dot + 1);
        ext.Trim();
        CLyricMgr& lyrics = *CLyricMgr::Instance();
        // The local test comes first because a local lyric is usually an ".lrc" too and would
        // otherwise be labelled as one from the internet.
        if (localLyric || IsLyricBesideMedia(*song)) {
            m_lyricSourceKind = LYRIC_SOURCE_LOCAL;
            lyrics.SetSourceNote(L"该歌词来自本地添加~ ");
        } else if (ext.CompareNoCase(L"lrc") == 0) {
            m_lyricSourceKind = LYRIC_SOURCE_INTERNET;
            lyrics.SetSourceNote(L"该歌词来自互联网~ ");
        } else {
            m_lyricSourceKind = LYRIC_SOURCE_NONE;
        }
        ILyricToolbarView& toolbar = m_windows.LyricToolbar();
        if (toolbar.Exists()) {
            // The flags stand for play, search, error, time shift and previous/next, in that
            // order. Search is open only for quality 0, and a scoring song loses play and time
            // shift as well.
            switch (song->quality) {
                case 0:
                    toolbar.EnableButtons(1, 1, 0, 1, 1);
                    toolbar.SetLocalLyricButtonState(localLyric ? 1 : 0);
                    break;
                case 4:
                    toolbar.EnableButtons(1, 0, 0, 1, 1);
                    break;
                case SONG_QUALITY_SCORING:
                    toolbar.EnableButtons(0, 0, 1, 0, 1);
                    // The call flips the mode, so it is made only when the window is not yet in
                    // two lines.
                    if (!desk.IsDoubleLine()) desk.ToggleDoubleLine(toolbar.IsVisible() ? 1 : 0);
                    break;
                default:
                    toolbar.EnableButtons(1, 0, 1, 1, 1);
                    break;
            }
        }
    }
    // Reset even when there is no current song, so one song's shift never carries over to the
    // next.
    m_lyricTimeOffset = 0.0;
}

// ---- The overlays (frame tick) -----------------------------------------------------------------------

bool CSongFeeds::DrawLyricOverlay(VideoFrameRef& frame, int width, int height) {
    return DrawOverFrame(frame, width, height, &CSongFeeds::DrawLyricPicture);
}

bool CSongFeeds::DrawGradeOverlay(VideoFrameRef& frame, int width, int height) {
    return DrawOverFrame(frame, width, height, &CSongFeeds::DrawGradePicture);
}

bool CSongFeeds::DrawOverFrame(VideoFrameRef& frame, int width, int height,
                               bool (CSongFeeds::*draw)(std::uint8_t*, int, int)) {
    bool topDown = false;
    BYTE* pixels = FramePixels(frame, width, height, topDown);
    if (pixels == nullptr) return false;
    if (!topDown) return (this->*draw)(pixels, width, height);
    // The grade view draws bottom-up pictures: a top-down frame is turned round on the way in and out.
    m_turned.resize(std::size_t(width) * std::size_t(height) * 3);
    CopyRows(m_turned.data(), pixels, width, height, true);
    // When nothing was drawn the turned copy is dropped and the frame keeps its own pixels.
    if (!(this->*draw)(m_turned.data(), width, height)) return false;
    CopyRows(pixels, m_turned.data(), width, height, true);
    return true;
}

bool CSongFeeds::DrawLyricPicture(std::uint8_t* pixels, int width, int height) {
    // Scoring songs are left to DrawGradePicture, and show type 2 means the lyrics over the video
    // are switched off.
    if (m_state.scoringSong.load() || m_showType == 2 || pixels == nullptr) return false;
    const int playState = m_state.playerState.load();
    if (playState == 1 || playState == 0) return false;
    const double t = SongPosition() + 0.2 + m_lyricTimeOffset;
    CLyricMgr& lyrics = *CLyricMgr::Instance();
    const double first = FirstLineTime(lyrics);
    const bool reached = LeadInReached(t, first);
    // Asked of the lyric as a whole: one with overlapping lines is fetched and drawn as two lines,
    // each with its own progress and label.
    const bool twoLine = lyrics.HasOverlappingLines() != 0;
    CString text1, text2, label1, label2;
    int index1 = 0, index2 = 0, part1 = 0, part2 = 0, hasNext = 0;
    double progress1 = 0.0, progress2 = 0.0;
    if (reached) {
        int ok = 0;
        if (twoLine) {
            ok = lyrics.GetDoubleLineAtTime(t, text1, text2, index1, index2, progress1, progress2, part1,
                                            part2, label1, label2);
        } else {
            ok = lyrics.GetLineAtTime(t, text1, index1, progress1, part1);
            if (ok != 0) hasNext = lyrics.GetNextLine(text2, part2);
        }
        if (ok == 0) return false;
    }
    text1 = ShowBrand(text1);
    text2 = ShowBrand(text2);
    IGradeView* view = gradeView;
    if (view == nullptr) return false;
    // The grade view draws over the frame in place: every call's source is the frame as it stands.
    GradeImage frame = FrameImage(pixels, width, height);
    if (!reached) {
        view->DrawSongInfo(U16(m_host.GetSongName()), U16(m_host.GetSingerName()), U16(CoverSinger()), &frame,
                           &frame, m_state.scoringSong.load() ? 1 : 0);
    } else {
        if (first <= 0) {
            const CString none;
            view->DrawSongInfo(U16(none), U16(none), U16(none), &frame, &frame, 0);
        }
        // An unknown line mode, such as 0, becomes 2 and is saved, so the setting is written once
        // and not on every frame.
        if (m_lineMode != 1 && m_lineMode != 2) {
            m_lineMode = 2;
            UserSettings::Instance()->SetLyricDoubleLine(2);
        }
        if (progress1 < 0) progress1 = 0;
        if (twoLine) {
            view->DrawDoubleLineLyric(U16(text1), U16(text2), index1, progress1, progress2, &frame, &frame,
                                      U16(label1), U16(label2), part1, part2);
        } else {
            view->DrawSingleLineLyric(U16(text1), U16(text2), m_lineMode, index1, hasNext, progress1, &frame,
                                      &frame, part1, part2);
        }
        // The seconds left are cut to a whole number: a first line at 10 s and t at 7.5 show 2.
        if (first > t) view->DrawCountdown(static_cast<int>(first - t), &frame, &frame);
    }
    return true;
}

bool CSongFeeds::DrawGradePicture(std::uint8_t* pixels, int width, int height) {
    if (pixels == nullptr) return false;
    GradeImage frame = FrameImage(pixels, width, height);
    IGradeView* view = gradeView;
    const auto* pitch = static_cast<const SongGradeData*>(m_state.pitchData.load());
    // The records are copied under the grade lock and drawn from the copies, so the scoring part's thread
    // never waits for the grade view.
    SongGradeRecord songRecord;
    {
        std::lock_guard<std::mutex> lock(m_gradeLock);
        m_lineSnapshot = m_lineRecord;
        songRecord = m_songRecord;
    }
    int mode = 1;
    std::string songAnsi;
    // Mode 2 means the last row has been reached, for example row 40 of 40. m_lastRowSeen must
    // come from an earlier frame, which keeps a song without rows from counting as finished when
    // its row 0 equals its row count of 0.
    if (pitch != nullptr && m_lineSnapshot.row == pitch->rowCount && m_lastRowSeen > 0) {
        mode = 2;
        songAnsi = m_host.GetSongName().ToUtf8();
    }
    if (mode == 2 && m_state.rankQueryPending.load() && m_scoreUploadPending.load()) {
        const SongGradeRecord& record = songRecord;
        const std::int32_t subScores[5] = {record.pitch, record.rhythm, record.stability, record.completeness,
                                           record.rowsScored};
        int score = 0;
        if (m_windows.GetGradeViewUserOwner() == 1 && view != nullptr) {
            view->GetScore(&score);
            m_host.WriteTotalGrade(subScores, score, songAnsi);
        } else {
            // The listeners get the whole total and the reports a tenth of it: 876 is written, 87
            // is posted.
            m_host.WriteTotalGrade(subScores, static_cast<int>(record.total), songAnsi);
            score = static_cast<int>(record.total) / 10;
        }
        PostScoreReports(score);
    }
    const int playState = m_state.playerState.load();
    // The result waits until the song has stopped and the ranking is no longer pending; until then
    // a stopped song's frame is left alone.
    if (playState == 1 && m_state.scorePhase.load() && !m_state.rankQueryPending.load()) {
        if (view != nullptr && mode == 2) {
            const CString none;
            view->DrawResult(&songRecord, &frame, &frame, 2, m_state.rankPercent.load(),
                             static_cast<int>(m_state.rankValue.load()), U16(none), 0);
            LOG_AT(LOG_DEBUG, "\r\nAddVexaGradeView  ShowStartResult");
            return true;
        }
        return false;
    }
    if (playState == 1 || playState == 0) return false;
    // Updated after the mode was chosen, so the test above works with the row of an earlier frame.
    if (m_lineSnapshot.row > 0) m_lastRowSeen = m_lineSnapshot.row;
    if (!m_lineGradesReceived.load()) return false;
    if (view == nullptr || m_lineSnapshot.time == 0 || playState != 3) return false;
    try {
        // The title page stays while the first word is more than 3000 after the record's time: at
        // time 5000 a word at 12000 keeps it, one at 8000 does not.
        const bool intro = pitch != nullptr && m_lineSnapshot.row == 0 && pitch->rowCount > 0 &&
                           pitch->rows[0].wordCount > 0 &&
                           pitch->rows[0].words[0].start > m_lineSnapshot.time + 3000;
        if (intro) {
            view->DrawSongInfo(U16(m_host.GetSongName()), U16(m_host.GetSingerName()), U16(CoverSinger()),
                               &frame, &frame, 1);
        } else if (m_lineGradePending.load() && m_lineSnapshot.rowScore > -1.0f) {
            view->DrawScoreView(&m_lineSnapshot, &frame, &frame,
                                UserSettings::Instance()->GetGradeviewType());
            {
                std::lock_guard<std::mutex> lock(m_gradeLock);
                // The row's score has now been drawn, so scoredRow is reset in both copies to keep
                // it from being shown as new again. The pending flag is cleared last: while it is
                // set OnLineGrade stores nothing, so this reset cannot hit a newer record.
                m_lineRecord.scoredRow = -1;
            }
            m_lineSnapshot.scoredRow = -1;
            m_lineGradePending = false;
        } else if (pitch != nullptr) {
            // With no new row score the view is drawn again from the last snapshot, so the scoring
            // display does not vanish between rows.
            view->DrawScoreView(&m_lineSnapshot, &frame, &frame,
                                UserSettings::Instance()->GetGradeviewType());
        } else {
            return false;
        }
    } catch (const std::exception&) {
        // A fault inside the grade view costs this frame's overlay, never the frame tick. The view may have
        // drawn part of it before it failed, so the picture counts as drawn on.
        return true;
    }
    return true;
}

void CSongFeeds::PostScoreReports(int score) {
    // Cleared before anything can fail, so the next frame does not send the same score again.
    m_scoreUploadPending = false;
    if (soundModuleManager.load() == nullptr) {
        // With no sound module no query is sent, and the flag is dropped so that DrawGradePicture
        // does not wait for an answer.
        m_state.rankQueryPending = false;
        return;
    }
    UserSettings* settings = UserSettings::Instance();
    const CString user = settings->GetUserNameCopy();
    const CString song = m_host.GetSongName();
    // The score report needs a logged-in user and both names; the ranking query below goes out
    // without a login too.
    if (settings->IsLoggedIn() != 0 && !user.IsEmpty() && !song.IsEmpty())
        (void)m_host.PostReportTask(4, std::make_unique<CString>(BuildScoreReportForm(user, song, score)));
    // A query that was never queued gets no reply; the result is shown without its ranking then.
    if (!m_host.PostReportTask(5, std::make_unique<CString>(BuildRankQueryForm(song, score))))
        m_state.rankQueryPending = false;
}
