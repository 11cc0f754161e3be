// Shared pieces of the online tests: an owner window on the test thread that records what reaches it, a
// pump that runs until a worker thread has ended (so that messages sent from the worker are answered), and
// neighbours with temporary folders and events the test controls.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "online/OnlineNeighbours.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/Sync.h"
#include "platform/ui/MessageQueue.h"
#include "tests/common/MessageRecorder.h"

namespace online_test {

using testing_support::DispatchWaiting;
using testing_support::Received;
using testing_support::Recorder;

// Pumps until the thread has ended, then dispatches what is still queued and closes the handle.
inline void PumpUntilEnded(HANDLE thread) {
    for (;;) {
        const DWORD woke = MsgWaitForMultipleObjects(1, &thread, FALSE, 30000, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) break;
        ASSERT_EQ(woke, WAIT_OBJECT_0 + 1) << "the worker did not end";
        DispatchWaiting();
    }
    DispatchWaiting();
    CloseHandle(thread);
}

class TestNeighbours : public IOnlineNeighbours {
public:
    TestNeighbours()
        : quit(CreateEvent(nullptr, TRUE, FALSE, nullptr)), stop(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {
        OnlineNeighbours::Install(this);
    }
    ~TestNeighbours() override {
        OnlineNeighbours::Install(nullptr);
        CloseHandle(quit);
        CloseHandle(stop);
    }
    HWND GetRightPanelWnd() override { return panel; }
    HANDLE GetQuitEvent() override { return quit; }
    HANDLE GetDownloadStopEvent() override { return stop; }
    std::vector<CString> GetEffectDownloadFolders() override { return effectFolders; }
    CString GetSongFolder() override { return songFolder; }

    HWND panel = nullptr;
    HANDLE quit;
    HANDLE stop;
    std::vector<CString> effectFolders;
    CString songFolder;
};

// Shortens every transfer's stall window for as long as it lives, so that a test of a slow server does not
// wait out the program's real one.
class ShortStallWindow {
public:
    explicit ShortStallWindow(int milliseconds) { net::SetTestStallTimeCap(milliseconds); }
    ~ShortStallWindow() { net::SetTestStallTimeCap(0); }
    ShortStallWindow(const ShortStallWindow&) = delete;
    ShortStallWindow& operator=(const ShortStallWindow&) = delete;
};

}  // namespace online_test
