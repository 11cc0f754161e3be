// What the main window tells the service at shut-down: the twenty usage marks with the running time and the
// machine's identity (the statistics host's "EfcStatistics.aspx"), and the names of the effects last viewed
// in each category (the effect statistics host's "EffectsViews.aspx"). Both are synchronous form posts on the
// UI thread; their replies are read and not used, and a failure is not reported. With no host configured
// nothing is sent (one Info line).
#pragma once

#include <vector>

#include "online/ServiceSettings.h"
#include "platform/base/CString.h"

constexpr int kUsageMarkCount = 20;
constexpr wchar_t kUsageStatisticsPath[] = L"EfcStatistics.aspx";
constexpr wchar_t kViewedEffectsPath[] = L"EffectsViews.aspx";

struct UsageIdentity {
    CString agentCode;
    CString macText;
    CString diskId;
};

// "&agentcode=…&mac=…&version=6.2.0.1&hd=…&times=<seconds>&Effects=<m0>,<m1>,…,<m19>": the identity values
// percent-encoded, the marks as decimal digits joined by ",".
CString UsageStatisticsForm(const UsageIdentity& identity, unsigned seconds,
                            const int (&marks)[kUsageMarkCount]);
// "EffectsName=<n1>,<n2>,…" with each name percent-encoded, so no name adds a field; empty for no names.
CString ViewedEffectsForm(const std::vector<CString>& names);

// Posts the form to path on the server's configured base and waits for the reply. False when no base is
// configured (nothing is sent) or no answer came.
bool PostStatisticsForm(ServiceServer server, const CString& path, const CString& form);
