// The web reports around songs: the two reports after a scored song (the score under the user's name, and the
// ranking query whose reply gives the song's ranking), and the per-song play counts uploaded when the
// right-hand panel closes. The forms are built with the online service's form builder, so a value such as
// "A&Mark=100" stays one value. The report hosts are the service table's karaoke statistics host (with its
// port) and song server; with an empty entry nothing is posted.
//
// Threads: the form builders and ParseRankReply from any thread; SendScoreReport and RunRankQuery block for
// the exchange and run on the playback worker; CPlayCountUpload on the UI thread (its exchange on a thread
// of its own).
#pragma once

#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CSongPlayState;
class HttpRequestTask;

// The paths of the reports on their hosts.
constexpr wchar_t kScoreReportPath[] = L"PapersCount.aspx";
constexpr wchar_t kRankQueryPath[] = L"ScoreBFB.aspx";
constexpr wchar_t kPlayCountPath[] = L"/client/songPlayCount.aspx";
// The panel waits this long for the play-count upload when it closes; the upload is cancelled after it.
constexpr DWORD kPlayCountWaitMs = 1500;

// "UserName=<user>&SongName=<song>&Mark=<score>".
CString BuildScoreReportForm(const CString& user, const CString& song, int score);
// "songName=<song>&Score=<score>".
CString BuildRankQueryForm(const CString& song, int score);

// The ranking reply: the text before the first "<!DOCTYPE", split at '&'; field 0 without its '%' signs is
// the percentage (decimal integer), field 1 the value (decimal real). False, with both outputs untouched,
// when fewer than two fields come or a field is not a number that fits.
[[nodiscard]] bool ParseRankReply(const CString& reply, int& percent, double& value);

// The playback worker's report task: one post of the form to the score path of the karaoke statistics host;
// the reply is not read and a failure is dropped.
void SendScoreReport(const CString& form);
// The playback worker's ranking task: the same post to the ranking path with the reply read into the
// state's ranking values; the state's ranking-query-pending flag is cleared in every case.
void RunRankQuery(const CString& form, CSongPlayState& state);

// One song's line of the play-count form.
struct PlayCountEntry {
    CString name;
    CString singer;
    int quality = 0;
    int playCount = 0;
};

// "playInfo=" with, for every entry whose count is not 0, "name,singer,quality,count;" as the field's value
// (encoded by the form builder). Just "playInfo=" when no entry counts.
CString BuildPlayCountForm(const std::vector<PlayCountEntry>& entries);

// The play-count upload at the panel's close. It owns its form and its exchange: Finish waits at most
// kPlayCountWaitMs of the program's clock for the exchange, then cancels it and waits for its thread, so
// nothing the exchange uses is freed under it.
class CPlayCountUpload {
public:
    CPlayCountUpload();
    ~CPlayCountUpload();
    CPlayCountUpload(const CPlayCountUpload&) = delete;
    CPlayCountUpload& operator=(const CPlayCountUpload&) = delete;

    // Starts the upload of the form to base (a service base address). False, starting nothing, when the form
    // counts no song, the base is empty or no thread could be made.
    bool Start(const CString& base, const CString& form);
    // Waits, cancels what still runs and ends the upload. True when the exchange ended within the wait.
    bool Finish();
    bool IsRunning() const { return m_task != nullptr; }

private:
    std::unique_ptr<HttpRequestTask> m_task;
};
