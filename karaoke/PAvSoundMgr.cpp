/*
 * Carries out the playback tasks posted to the worker: OnCommand turns a command's raw parameter
 * back into its payload and calls the matching task, while OnDropCommand frees the payloads of
 * tasks that never ran. The two play tasks share one course: refuse an unsuitable file before
 * opening it, open, start, set the volume and post a result code. An open that fails goes through
 * MapOpenResult and then stops the song or the media through the host. The web tasks send their
 * form text through the host, and the ranking query stores what it parses in the shared play
 * state.
 */
#include "karaoke/PAvSoundMgr.h"

#include <cerrno>
#include <climits>
#include <cwchar>
#include <memory>

#include "core/Logger.h"
#include "core/TextFunctions.h"
#include "interfaces/IGradeModule.h"
#include "interfaces/IPartGrade.h"
#include "interfaces/SoundParts.h"
#include "lyrics/LyricFileName.h"
#include "online/HttpRequestTask.h"
#include "online/ServiceSettings.h"
#include "platform/sys/Files.h"

namespace {

constexpr int kMediaPlaying = 3;
constexpr int kReportPort = 80;
constexpr wchar_t kDecoderTypeList[] =
    L"mp4;mkv;mov;asf;avi;flv;f4v;mpeg;mpg;rmvb;vob;wmv;ogg;aac;ape;flac;mp3;m4a;wav;sta;wma;rm";

// A request is released through its own Delete, here as in OnDropCommand, so both ways out of the
// queue free it alike.
struct RequestDeleter {
    void operator()(SongPlayRequest* request) const { SongPlayRequest::Delete(request); }
};
using RequestPtr = std::unique_ptr<SongPlayRequest, RequestDeleter>;

// True only for a file: an empty path and a folder of that name both count as missing.
bool FileExists(const CString& path) {
    return !path.IsEmpty() && PathFileExists(path) && !PathIsDirectory(path);
}

// The text after the last c (all of it when there is none).
CString AfterLast(const CString& text, wchar_t c) {
    const int at = text.ReverseFind(c);
    return at >= 0 ? text.Mid(at + 1) : text;
}

// The player's open result as a task result; -1 for an open that worked and for codes without a message.
int MapOpenResult(int open, const CString& file) {
    switch (open) {
        case PLAYER_OPEN_BAD_PARAMETER:
            return SONG_RESULT_BAD_PARAMETER;
        case PLAYER_OPEN_BAD_FILE:
            return SONG_RESULT_BAD_FILE;
        case PLAYER_OPEN_NO_DEVICE:
            return SONG_RESULT_NO_DEVICE;
        case PLAYER_OPEN_NOT_PLAYABLE: {
            // "a.b.MKV" gives "mkv", which is in the list, so a decoder is blamed; "a.xyz" is not,
            // so the type is unsupported. A path without a dot is looked up whole and ends as
            // unsupported too.
            CString ext = AfterLast(file, L'.');
            ext.MakeLower();
            return CPAvSoundMgr::IsInTypeList(ext) ? SONG_RESULT_NEED_DECODER : SONG_RESULT_UNSUPPORTED;
        }
        default:
            return -1;
    }
}

// The result that refuses a song or video file before it is opened: a Flash file is not played and a missing
// one is missing; -1 for a file to open.
int RefusalBeforeOpen(const CString& file) {
    // Tested before existence, so a missing "swf" is reported as unsupported, not as missing.
    if (file.Right(3) == L"swf") return SONG_RESULT_UNSUPPORTED;
    if (!FileExists(file)) return SONG_RESULT_MISSING;
    return -1;
}

// The pitch file of a scoring song: "<lyric folder>/<name>.dat". The name comes from list data; one that
// holds a separator, or would not lie directly in the folder, is refused (empty).
CString PitchFileOf(const CString& folder, const CString& name) {
    if (name.IsEmpty() || name.FindOneOf(L"/\\") >= 0 || folder.IsEmpty()) return CString();
    return JoinInsideFolder(folder, name + L".dat");
}

}  // namespace

CPAvSoundMgr::CPAvSoundMgr(CSongPlayState& state, IPlaybackWorkerHost& host) : m_state(state), m_host(host) {}

CPAvSoundMgr::~CPAvSoundMgr() = default;

bool CPAvSoundMgr::IsInTypeList(const CString& ext) {
    CStringArray types;
    (void)SplitString(kDecoderTypeList, L';', types);
    // Whole entries are compared, so "mp" does not match "mp4".
    for (int i = 0; i < types.GetSize(); ++i) {
        if (types[i].CompareNoCase(ext) == 0) return true;
    }
    return false;
}

// The command code alone decides how param is cast, so a poster must pair each code with the
// payload type expected here. Returns 1 for unknown codes as well.
int CPAvSoundMgr::OnCommand(const CCommand& command) {
    const UINT_PTR param = command.GetParam();
    const auto reply = static_cast<HWND>(command.GetData());
    switch (command.GetCode()) {
        case SOUND_TASK_PLAY_SONG:
            PlaySong(reinterpret_cast<SongPlayRequest*>(param), reply);
            break;
        case SOUND_TASK_PLAY_VIDEO:
            PlayVideoSong(reinterpret_cast<CString*>(param), reply);
            break;
        case SOUND_TASK_PAUSE:
            Pause(param != 0);
            break;
        case SOUND_TASK_SWITCH_TRACK:
            SwitchTrack(static_cast<int>(param));
            break;
        case SOUND_TASK_REPORT_PLAY_COUNT:
            ReportPlayCount(reinterpret_cast<CString*>(param));
            break;
        case SOUND_TASK_QUERY_SCORE_RANK:
            QueryScoreRank(reinterpret_cast<CString*>(param));
            break;
        case SOUND_TASK_STOP:
            StopPlayer();
            break;
        default:
            break;
    }
    return 1;
}

// The cases must mirror the casts in OnCommand: a new task with a heap payload needs a case here
// as well, or a dropped one leaks. Pause, switch and stop carry plain numbers or nothing.
void CPAvSoundMgr::OnDropCommand(const CCommand& command) {
    // A task the quit overtook still owns its payload.
    switch (command.GetCode()) {
        case SOUND_TASK_PLAY_SONG:
            SongPlayRequest::Delete(reinterpret_cast<SongPlayRequest*>(command.GetParam()));
            break;
        case SOUND_TASK_PLAY_VIDEO:
        case SOUND_TASK_REPORT_PLAY_COUNT:
        case SOUND_TASK_QUERY_SCORE_RANK:
            delete reinterpret_cast<CString*>(command.GetParam());
            break;
        default:
            break;
    }
}

void CPAvSoundMgr::PlaySong(SongPlayRequest* raw, HWND reply) {
    // Owned from the first line, so the early returns below free the request too.
    const RequestPtr request(raw);
    if (!request) return;
    const auto post = [&](int result) { Host().PostResult(reply, 0, result); };

    // The song file and the name of its pitch file, as the queue resolved them.
    const SongPlayItem& song = request->song;
    const CString& file = song.songFile;
    const bool scoring = m_state.scoringSong.load();
    CString pitchFile;
    // The pitch name is settled before the player is touched: a refused name posts its result and
    // leaves the song now playing alone. Whether the file exists is checked only after the open.
    if (scoring) {
        pitchFile = PitchFileOf(Host().GetDownloadLyricPath(), song.baseName);
        if (pitchFile.IsEmpty()) {
            Host().RefusePath(L"pitch file", song.baseName);
            post(SONG_RESULT_MISSING);
            return;
        }
    }

    // Result codes start at 0 and -1 means no refusal, hence the test for 0 or more.
    if (const int refusal = RefusalBeforeOpen(file); refusal >= 0) {
        post(refusal);
        return;
    }
    // An unfinished download keeps its ".cfg" side file: a scoring or super-HD song must be whole to play.
    if (FileExists(file + L".cfg") && (song.tag == kScoringSongTag || file.Right(3) == L"st4")) {
        post(SONG_RESULT_NOT_DOWNLOADED);
        return;
    }

    // The pointer is loaded once and the local used to the end, so the calls below go to the same
    // player. The running song is stopped only here, after the checks, so a refused file does not
    // interrupt it.
    IPartPlayerBase* player = partPlayerBase.load();
    if (m_state.playerState.load() != CSongPlayState::kStopped && player != nullptr) player->Stop();
    // Stays in force when there is no player, so that case takes the failure branch below and
    // player is known to be non-null after it.
    int open = PLAYER_OPEN_BAD_PARAMETER;
    if (player != nullptr) {
        // Track mode 2 or 3 overrides the vocal side: 2 opens with mode 3 and 3 with mode 2. With
        // any other track mode, a non-zero leftVocal gives 0 and zero gives 1.
        int mode = song.leftVocal != 0 ? 0 : 1;
        if (song.trackMode == 2) mode = 3;
        if (song.trackMode == 3) mode = 2;
        open = player->Open(file.ToUtf8().c_str(), mode, 0, 0.0f, 0.0f);
    }
    if (open != PLAYER_OPEN_OK) {
        // A code that MapOpenResult does not know posts nothing, but the song is stopped all the
        // same.
        const int result = MapOpenResult(open, file);
        if (result >= 0) post(result);
        Host().StopSong();
        return;
    }

    if (scoring) {
        // Without its pitch file the song cannot be scored; it stops, and the result reopens the gate.
        if (!FileExists(pitchFile)) {
            Host().StopSong();
            post(SONG_RESULT_MISSING);
            return;
        }
        SongGradeData* pitch = nullptr;
        if (IPartGrade* grade = partGrade.load())
            (void)grade->LoadPitchData(pitchFile.ToUtf8().c_str(), &pitch);
        // Stored even when null, as it is without a grade part, so the previous song's pitch does
        // not stay behind; the view is then given the same pointer.
        m_state.pitchData.store(pitch);
        if (IGradeView* view = gradeView.load()) (void)view->SetPitchData(pitch);
    }

    // Cleared before Play so that the new song does not start with the finished mark or ranking of
    // the one before.
    m_state.songFinished.store(false);
    m_state.rankValue.store(0.0);
    m_state.rankPercent.store(0);
    if (player->Play() != 0) Host().StopSong();
    player->SetVolume(m_state.EffectiveSongVolume());
    post(SONG_RESULT_PLAYING);
}

void CPAvSoundMgr::PlayVideoSong(CString* raw, HWND reply) {
    // Takes the path before the player is tested, so it is freed without a player too.
    const std::unique_ptr<CString> path(raw);
    IPartPlayerAdv* player = partPlayerAdv.load();
    if (!path || player == nullptr) return;
    const auto post = [&](int result) { Host().PostResult(reply, 1, result); };
    const CString& file = *path;
    if (const int refusal = RefusalBeforeOpen(file); refusal >= 0) {
        post(refusal);
        return;
    }
    // Stricter than for songs: a ".cfg" side file refuses any video, whatever its tag or
    // extension.
    if (FileExists(file + L".cfg")) {
        post(SONG_RESULT_VIDEO_INCOMPLETE);
        return;
    }
    const int open = player->OpenMedia(file.ToUtf8().c_str(), 0, 0.0f, 0.0f);
    if (open != PLAYER_OPEN_OK) {
        const int result = MapOpenResult(open, file);
        if (result >= 0) post(result);
        Host().StopMedia();
        return;
    }
    if (player->PlayMedia() != 0) Host().StopMedia();
    player->SetMediaVolume(Host().GetMediaVolume());
    post(SONG_RESULT_PLAYING);
}

void CPAvSoundMgr::Pause(bool pause) {
    // Acts on the base player only; a media file on the advanced player is not paused by this
    // task.
    if (IPartPlayerBase* player = partPlayerBase.load()) player->SetPause(pause);
}

void CPAvSoundMgr::SwitchTrack(int choice) {
    IPartPlayerAdv* player = partPlayerAdv.load();
    if (player == nullptr) return;
    const int mediaState = Host().GetMediaPlayState();
    // The two blocks are independent: a local MTV song and a playing media file are both switched
    // when both conditions hold. Any choice other than 0 and 2 selects the left channel.
    if (m_state.localMtvItem.load()) {
        if (choice == 0) {
            player->SetStereo();
        } else if (choice == 2) {
            player->SetRightChannel();
        } else {
            player->SetLeftChannel();
        }
    }
    if (mediaState == kMediaPlaying) {
        if (choice == 0) {
            player->SetMediaStereo();
        } else if (choice == 2) {
            player->SetMediaRightChannel();
        } else {
            player->SetMediaLeftChannel();
        }
    }
}

void CPAvSoundMgr::ReportPlayCount(CString* raw) {
    const std::unique_ptr<CString> form(raw);
    if (form) (void)Host().PostReport(kPlayCountReportPath, *form, false);
}

void CPAvSoundMgr::QueryScoreRank(CString* raw) {
    const std::unique_ptr<CString> form(raw);
    if (form) {
        const CString reply = Host().PostReport(kScoreRankPath, *form, true);
        int percent = 0;
        double value = 0.0;
        if (!reply.IsEmpty() && ParseRankReply(reply, percent, value)) {
            m_state.rankPercent.store(percent);
            m_state.rankValue.store(value);
        }
    }
    // Cleared last, after the values are stored, so code that waits for the flag finds the new
    // ranking. It is cleared for a null form, an empty reply and an unreadable one too, or the
    // query would stay pending.
    m_state.rankQueryPending.store(false);
}

void CPAvSoundMgr::StopPlayer() {
    // An already stopped player gets no second Stop.
    if (m_state.playerState.load() == CSongPlayState::kStopped) return;
    if (IPartPlayerBase* player = partPlayerBase.load()) player->Stop();
}

CString CPAvSoundMgr::PostToStatisticsHost(const CString& path, const CString& formText, bool wantReply) {
    const CString host = GetServiceBase(ServiceServer::KaraokeStatistics);
    if (host.IsEmpty()) return CString();
    DWORD status = 0;
    CString response;
    const int want = wantReply ? 1 : 0;
    HttpPostSync(host, kReportPort, path, formText, &status, 0, &response, &want);
    return response;
}

bool CPAvSoundMgr::ParseRankReply(const CString& reply, int& percent, double& value) {
    // "85%&92.5&x<!DOCTYPE html>" is cut to "85%&92.5&x"; the fields are then "85%" and "92.5",
    // and anything after the second '&' is ignored. The result is 85 and 92.5.
    const int page = reply.Find(L"<!DOCTYPE");
    const CString text = page >= 0 ? reply.Left(page) : reply;
    const int amp = text.Find(L'&');
    if (amp < 0) return false;
    CString first = text.Left(amp);
    const int next = text.Find(L'&', amp + 1);
    const CString second = next >= 0 ? text.Mid(amp + 1, next - amp - 1) : text.Mid(amp + 1);
    (void)first.Remove(L'%');
    first.Trim();
    if (first.IsEmpty() || second.IsEmpty()) return false;

    // Both fields must read whole and in range; a reply that does not is ignored.
    wchar_t* end = nullptr;
    // wcstol sets errno on overflow but does not reset it on success, so an old value would look
    // like a failure.
    errno = 0;
    const long whole = std::wcstol(first.GetString(), &end, 10);
    // The end test refuses "85x", where reading stops at the x. The int limits matter where long
    // is wider than int.
    if (errno != 0 || end == nullptr || *end != L'\0' || whole < INT_MIN || whole > INT_MAX) return false;
    CString real = second;
    real.Trim();
    errno = 0;
    const double number = std::wcstod(real.GetString(), &end);
    // A second field of blanks passes the earlier empty test, and after trimming its end already
    // points at the terminator; only IsEmpty refuses it.
    if (errno != 0 || end == nullptr || *end != L'\0' || real.IsEmpty()) return false;
    // Written only once both fields have passed, so a bad second field leaves percent as it was.
    percent = static_cast<int>(whole);
    value = number;
    return true;
}
