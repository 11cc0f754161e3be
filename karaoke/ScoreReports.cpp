/*
 * Builds the form texts of the song reports, posts them and reads the ranking reply.
 * SendScoreReport and RunRankQuery block on a synchronous post, and the latter puts the parsed
 * ranking into the shared play state. CPlayCountUpload instead starts an asynchronous request that
 * it owns until Finish, which the destructor also calls.
 */
#include "karaoke/ScoreReports.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwchar>

#include "karaoke/SongPlayState.h"
#include "online/FormText.h"
#include "online/HttpRequestTask.h"
#include "online/ServiceSettings.h"
#include "platform/sys/Sync.h"

namespace {

CString Number(int value) {
    CString text;
    text.Format(L"%d", value);
    return text;
}

// A whole field read as a decimal integer that fits an int; leading and trailing blanks are allowed.
bool ReadInt(CString field, int& out) {
    // The field is a copy, so trimming leaves the caller's text alone.
    field.Trim();
    if (field.IsEmpty()) return false;
    wchar_t* end = nullptr;
    errno = 0;
    const long value = std::wcstol(field.GetString(), &end, 10);
    // ERANGE and the int limits catch overflow, end at the start means no digits were read, and a
    // character left over refuses "12x".
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX || end == field.GetString() || *end != L'\0')
        return false;
    out = static_cast<int>(value);
    return true;
}

// Same rules as ReadInt: "1e999" overflows and is refused, and out is written only on success.
bool ReadReal(CString field, double& out) {
    field.Trim();
    if (field.IsEmpty()) return false;
    wchar_t* end = nullptr;
    errno = 0;
    const double value = std::wcstod(field.GetString(), &end);
    if (errno == ERANGE || end == field.GetString() || *end != L'\0') return false;
    out = value;
    return true;
}

}  // namespace

CString BuildScoreReportForm(const CString& user, const CString& song, int score) {
    return BuildFormText({{L"UserName", user}, {L"SongName", song}, {L"Mark", Number(score)}});
}

CString BuildRankQueryForm(const CString& song, int score) {
    // The field names differ from the score report's: songName and Score here, SongName and Mark
    // there.
    return BuildFormText({{L"songName", song}, {L"Score", Number(score)}});
}

bool ParseRankReply(const CString& reply, int& percent, double& value) {
    CString text = reply;
    const int page = text.Find(L"<!DOCTYPE");
    if (page >= 0) text = text.Left(page);
    const int amp = text.Find(L'&');
    if (amp < 0) return false;
    CString first = text.Left(amp);
    CString second = text.Mid(amp + 1);
    // Further fields are dropped: "7%&0.35&x" gives 7 and 0.35. "7%&" fails, its second field
    // being empty.
    const int more = second.Find(L'&');
    if (more >= 0) second = second.Left(more);
    first.Remove(L'%');
    // Read into locals first, so a bad second field cannot leave percent changed alone.
    int readPercent = 0;
    double readValue = 0.0;
    if (!ReadInt(first, readPercent) || !ReadReal(second, readValue)) return false;
    percent = readPercent;
    value = readValue;
    return true;
}

void SendScoreReport(const CString& form) {
    const CString host = GetServiceBase(ServiceServer::KaraokeStatistics);
    if (host.IsEmpty()) return;
    DWORD status = 0;
    const int want = 0;
    HttpPostSync(host, 80, kScoreReportPath, form, &status, 0, nullptr, &want);
}

void RunRankQuery(const CString& form, CSongPlayState& state) {
    const CString host = GetServiceBase(ServiceServer::KaraokeStatistics);
    if (!host.IsEmpty()) {
        DWORD status = 0;
        const int want = 1;
        CString reply;
        HttpPostSync(host, 80, kRankQueryPath, form, &status, 0, &reply, &want);
        int percent = 0;
        double value = 0.0;
        if (!reply.IsEmpty() && ParseRankReply(reply, percent, value)) {
            state.rankPercent.store(percent);
            state.rankValue.store(value);
        }
    }
    // Outside the host test, so the flag is cleared without a host too, and after the values, so a
    // reader that sees it cleared finds them stored.
    state.rankQueryPending.store(false);
}

CString BuildPlayCountForm(const std::vector<PlayCountEntry>& entries) {
    CString info;
    for (const PlayCountEntry& entry : entries) {
        // Songs A (count 3) and C (count 0) by B, both of quality 2, give just "A,B,2,3;".
        if (entry.playCount == 0) continue;
        info.AppendFormat(L"%s,%s,%d,%d;", entry.name.GetString(), entry.singer.GetString(), entry.quality,
                          entry.playCount);
    }
    if (info.IsEmpty()) return CString(L"playInfo=");
    return BuildFormText({{L"playInfo", info}});
}

CPlayCountUpload::CPlayCountUpload() = default;

// May block the closing thread, since Finish waits for a running upload.
CPlayCountUpload::~CPlayCountUpload() {
    (void)Finish();
}

bool CPlayCountUpload::Start(const CString& base, const CString& form) {
    // Refuses a second upload until Finish has ended the first. The length test turns away the
    // bare "playInfo=" that BuildPlayCountForm returns when nothing counts.
    if (m_task || base.IsEmpty() || form.GetLength() <= CString(L"playInfo=").GetLength()) return false;
    auto task = std::make_unique<HttpRequestTask>(base, kPlayCountPath, form, nullptr, 0);
    // The task stays local until its thread runs, so a failed start frees it and IsRunning stays
    // false.
    if (StartHttpRequest(task.get()) == 0) return false;
    m_task = std::move(task);
    return true;
}

bool CPlayCountUpload::Finish() {
    if (!m_task) return false;
    // The outcome must be taken before the reset, which destroys the task holding the thread
    // handle.
    const bool ended = WaitForSingleObject(m_task->thread, kPlayCountWaitMs) == WAIT_OBJECT_0;
    // The task's destructor cancels a running exchange and waits for its thread.
    m_task.reset();
    return ended;
}
