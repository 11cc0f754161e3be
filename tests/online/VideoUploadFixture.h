// The video upload's test fixture, shared by the transfer's tests and the progress dialog's: a program folder
// whose ini names the service double as the upload server, a logger writing beside it, the double's upload
// handler answering with a reply the test sets, files made on demand, a recording stand-in for the desktop's
// page opener and a pump that runs until an upload's worker ended.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/Logger.h"
#include "online/HttpPostSocket.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/Profile.h"
#include "platform/ui/MessagePayload.h"
#include "tests/common/FakeService.h"
#include "tests/common/TestSupport.h"
#include "tests/online/OnlineTestSupport.h"

namespace upload_test {

using testing_support::FakeService;

constexpr char kHandler[] = "/ashx/UploadHandler.ashx";

inline std::string Bytes(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

class VideoUploadTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_dir / "bin");
        sys::SetExecutablePathOverride(CString((m_dir / "bin" / "VexaVirtualCamera").string().c_str()));
        // The logger names its folder when it is made: beside the overridden executable.
        CLogger::Release();
        CLogger::Instance();
        SetIni("[Service]\nUpload=" + m_service.Url("/") + "\n");
        m_service.On(kHandler, [this](const FakeService::Request&) {
            std::lock_guard lock(m_replyMutex);
            return FakeService::Reply::Ok(m_reply, "text/plain");
        });
    }
    void TearDown() override {
        CLogger::Release();
        sys::SetExecutablePathOverride(CString());
        profile::FlushCache();
    }

    void SetIni(const std::string& text) {
        std::ofstream(m_dir / "bin" / "VexaVirtualCamera.ini", std::ios::binary) << text;
        profile::FlushCache();
    }
    void SetReply(std::string reply) {
        std::lock_guard lock(m_replyMutex);
        m_reply = std::move(reply);
    }
    std::string MakeFile(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = m_dir / "files" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // A stand-in for the desktop's opener: records the page.
    CHttpPostSocket::PageOpener Recording() {
        return [this](const CString& page) {
            std::lock_guard lock(m_openedMutex);
            m_opened.push_back(page.ToUtf8());
            return true;
        };
    }
    // Runs one upload of path through a socket owned by the recorder's window and pumps until its worker
    // ended; the pages the socket asked to open are in m_opened.
    void Upload(online_test::Recorder& owner, const std::string& url, const std::string& path,
                const CString& accountId = CString()) {
        CHttpPostSocket socket;
        if (!accountId.IsEmpty()) socket.SetAccountId(accountId);
        socket.SetPageOpener(Recording());
        ASSERT_TRUE(socket.SetUrl(CString(url))) << url;
        socket.SetOwner(owner.hwnd);
        ASSERT_TRUE(socket.ConnectServer());
        EXPECT_EQ(socket.AddFile(CString(path)), 0);
        PumpUntilWorkerEnds(socket);
    }
    static void PumpUntilWorkerEnds(CHttpPostSocket& socket) {
        HANDLE worker = socket.GetWorker();
        ASSERT_NE(worker, nullptr);
        for (;;) {
            const DWORD woke = MsgWaitForMultipleObjects(1, &worker, FALSE, 30000, QS_ALLINPUT);
            if (woke == WAIT_OBJECT_0) break;
            ASSERT_EQ(woke, WAIT_OBJECT_0 + 1) << "the upload did not end";
            online_test::DispatchWaiting();
        }
        online_test::DispatchWaiting();
    }
    // The error texts the owner received (the receiver frees them).
    static std::vector<std::string> Errors(const online_test::Recorder& owner) {
        std::vector<std::string> out;
        for (const online_test::Received& r : owner.Of(WM_USER_UPLOAD_ERROR)) {
            out.push_back(ui::AdoptPayload<CString>(r.wParam)->ToUtf8());
        }
        return out;
    }
    std::vector<std::string> Opened() {
        std::lock_guard lock(m_openedMutex);
        return m_opened;
    }
    std::string ResultBase() const { return m_service.Url("/") + "vmessage.aspx?vpath="; }

    testing_support::TempDir m_dir;
    FakeService m_service;
    std::mutex m_replyMutex;
    std::string m_reply = "0-imgUrl=/upload/v1.flv";
    std::mutex m_openedMutex;
    std::vector<std::string> m_opened;
};

}  // namespace upload_test
