/*
 * Builds form texts from plain values and posts them in one blocking call. The two builders send
 * nothing themselves; their result goes out through PostStatisticsForm.
 */
#include "shell/UsageStatistics.h"

#include "core/Logger.h"
#include "online/FormText.h"
#include "online/HttpRequestTask.h"

CString UsageStatisticsForm(const UsageIdentity& identity, unsigned seconds,
                            const int (&marks)[kUsageMarkCount]) {
    CString times;
    times.Format(L"%u", seconds);
    CString form = L"&" + BuildFormText({{L"agentcode", identity.agentCode},
                                         {L"mac", identity.macText},
                                         {L"version", L"6.2.0.1"},
                                         {L"hd", identity.diskId},
                                         {L"times", times}});
    form += L"&Effects=";
    for (int i = 0; i < kUsageMarkCount; ++i) {
        CString mark;
        // Only the first mark goes without a comma: marks starting 3, 0, 5 give "3,0,5" and so on.
        mark.Format(i == 0 ? L"%d" : L",%d", marks[i]);
        form += mark;
    }
    return form;
}

CString ViewedEffectsForm(const std::vector<CString>& names) {
    // Without this an empty list would give a bare "EffectsName=" instead of an empty form.
    if (names.empty()) return CString();
    CString form = L"EffectsName=";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i != 0) form += L",";
        form += PercentEncode(names[i]);
    }
    return form;
}

bool PostStatisticsForm(ServiceServer server, const CString& path, const CString& form) {
    const CString base = GetServiceBase(server);
    if (base.IsEmpty()) {
        LOG_AT(LOG_INFO, "No statistics host is set: %s is not sent.", path.ToUtf8().c_str());
        return false;
    }
    DWORD status = 0;
    CString reply;
    const int wantReply = 1;
    HttpPostSync(base, 80, path, form, &status, 0, &reply, &wantReply);
    // The status stays 0 unless the call stores one, so an error answer such as 404 still returns
    // true: the result tells of an answer, not of success.
    return status != 0;
}
