/*
 * Starts download threads on private copies of a page's request and passes their state messages
 * back to the page that is open for them. The page is looked up afresh for each message, through
 * an installed lookup or a logging fallback, so a page may close or reopen during a download.
 * Return values double as signals: 1 means nothing started or nobody listened.
 */
#include "rightpanel/EffectDownloadRelay.h"

#include <atomic>
#include <memory>

#include "core/AbsentNeighbour.h"
#include "core/Logger.h"
#include "online/ResumeDownload.h"
#include "platform/sys/Sync.h"
#include "platform/sys/Thread.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"

namespace {

// The answers while no panel installed its pages: every page is closed; each kind of call is logged once at
// Error.
class CAbsentEffectDownloadPages final : public IEffectDownloadPages {
public:
    HWND GetDownloadPage(int, int) override {
        LogAbsentNeighbour("IEffectDownloadPages", __func__);
        return nullptr;
    }
};

CAbsentEffectDownloadPages g_absent;
std::atomic<IEffectDownloadPages*> g_pages{nullptr};

}  // namespace

IEffectDownloadPages& EffectDownloadPages::Get() {
    IEffectDownloadPages* installed = g_pages.load();
    return installed != nullptr ? *installed : g_absent;
}

void EffectDownloadPages::Install(IEffectDownloadPages* pages) {
    g_pages.store(pages);
}

LRESULT StartEffectDownload(const EffectItemRecord* request) {
    if (request == nullptr) return 1;
    // The thread owns and deletes its copy.
    auto copy = std::make_unique<EffectItemRecord>(*request);
    HANDLE thread = CreateThread(nullptr, 0, ResumeDownloadThreadProc, copy.get(), 0, nullptr);
    if (thread == nullptr) {
        LOG_AT(LOG_ERROR, "StartEffectDownload: no thread for %s",
               GetRecordText(request->Text1).ToUtf8().c_str());
        return 1;
    }
    // Ownership passes only once the thread exists; on the failure path above, the unique_ptr
    // still frees the copy. The thread may already have deleted the record here, and release does
    // not touch it.
    copy.release();
    // Closing the handle does not end the thread.
    CloseHandle(thread);
    return 0;
}

LRESULT RelayEffectDownloadState(UINT message, WPARAM wParam, EffectItemRecord* record) {
    if (record == nullptr) return 1;
    // The flag is set on the thread's own record before the copy is taken, so the page sees the
    // new state too.
    if (message == WM_USER_EFFECT_DL_STARTED) record->Value2 = 1;
    if (message == WM_USER_EFFECT_DL_FINISHED) record->Value2 = 0;
    const HWND page = EffectDownloadPages::Get().GetDownloadPage(record->Value, record->Category);
    if (page == nullptr || !IsWindow(page)) return 1;
    // The page sees a copy, never the thread's record.
    EffectItemRecord copy = *record;
    return SendMessage(page, message, wParam, reinterpret_cast<LPARAM>(&copy));
}
