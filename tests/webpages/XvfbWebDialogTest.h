// The web dialog tests' fixture with the real helper program in place of the scripted browser: a private
// Xvfb with the X11 backend, WebKit's sandbox where bubblewrap can start (else the test-only switch), the
// real clock, and a pump that waits for the helper's answers. Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/sys/Clock.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/X11Backend.h"
#include "platform/web/WebBackend.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/SessionBus.h"
#include "tests/common/XvfbServer.h"
#include "tests/webpages/WebDialogTestSupport.h"

namespace webtest {

class XvfbWebDialogTest : public WebDialogTest {
protected:
    void SetUp() override {
        VEXA_NEED_INSTALLED(testing_support::XvfbServer::Installed(), "Xvfb");
        WebDialogTest::SetUp();
        m_baseSet = true;
        if (!std::filesystem::exists(m_app.bin() / "VexaWebHost")) GTEST_SKIP() << "no helper";
        // The real helper, not the fixture's scripted browser; its answers come on the real clock.
        web::SetBackendFactory(nullptr);
        sys::Clock::SetReal();
        ASSERT_TRUE(m_server.Start("1024x768x24")) << m_server.Failure();
        std::string failure;
        auto backend = ui::X11Backend::Open(m_server.Display(), ui::X11Backend::Options{}, &failure);
        ASSERT_NE(backend, nullptr) << failure;
        m_backend = backend.get();
        ui::SetBackend(std::move(backend));
        if (std::system("bwrap --ro-bind / / --dev /dev --proc /proc --unshare-all true >/dev/null 2>&1") !=
            0)
            ::setenv("VEXA_WEB_NO_SANDBOX_FOR_TESTS", "1", 1);
        // The helper's own session bus: with none named it would launch one through the X server, and the
        // accessibility bus after it, in the home of the user running the tests.
        m_bus = std::make_unique<testing_support::ScopedSessionBus>();
        ASSERT_TRUE(m_bus->Ready()) << m_bus->Failure();
        ::setenv("DISPLAY", m_server.Display().c_str(), 1);
    }
    // Runs before the fixture's own teardown: the dialogs under test end first.
    virtual void EndDialogs() {}
    void TearDown() override {
        if (!m_baseSet) return;
        EndDialogs();
        ::unsetenv("VEXA_WEB_NO_SANDBOX_FOR_TESTS");
        WebDialogTest::TearDown();
        if (m_backend == nullptr) return;
        ui::DestroyThreadMessageQueue();
        m_backend->Close();
        ui::SetBackend(std::make_unique<ui::HeadlessBackend>());
    }
    // Dispatches messages until done() holds or 90 s of real time pass (or the given limit); done()'s last
    // answer.
    static bool PumpUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds limit = std::chrono::seconds(90)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            (void)MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            uitest::Pump();
        }
        return true;
    }

    std::unique_ptr<testing_support::ScopedSessionBus> m_bus;
    testing_support::XvfbServer m_server;
    ui::X11Backend* m_backend = nullptr;
    bool m_baseSet = false;
};

}  // namespace webtest
