// The video upload's progress dialog against the service double: its start timer, progress bar, the result
// page on success, the error file and the opener's message box on each failure, and closing it ending the
// upload. The dialog is saved as a PNG under the build folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/controls/Progress.h"
#include "platform/sys/Clock.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowState.h"
#include "tests/common/BuildPaths.h"
#include "tests/online/OnlineTestSupport.h"
#include "tests/online/VideoUploadFixture.h"
#include "webpages/UpVideoDlg.h"

namespace {

using upload_test::Bytes;
using upload_test::FakeService;
using upload_test::kHandler;
using upload_test::VideoUploadTest;

// Fixture for the dialog tests. It puts the clock under the test's control, so the dialog's start
// timer fires when a test advances time and dispatches the waiting messages. The results are then
// read from three places: the pages opened, the boxes recorded and the lines of the error file.
class UpVideoDlgTest : public VideoUploadTest {
protected:
    // The opener's message box: recorded as "text|caption" and answered OK at once.
    UploadMessageBox Box() {
        // The lambda keeps a pointer to the fixture, so a dialog holding it must not outlive the
        // test; the dialogs here are locals of the test bodies. Returning IDOK straight away means
        // no modal loop holds up the message pump.
        return [this](HWND, const CString& text, const CString& caption, UINT) {
            m_boxes.push_back(text.ToUtf8() + "|" + caption.ToUtf8());
            return IDOK;
        };
    }
    void SetUp() override {
        VideoUploadTest::SetUp();
        // Driven time stands still between calls to Advance, which is what lets Stamp() reproduce
        // a time the dialog wrote earlier.
        sys::Clock::SetDriven(1700000000000);
    }
    void TearDown() override {
        sys::Clock::SetReal();
        VideoUploadTest::TearDown();
    }
    // Opens the dialog on path, lets the start timer fire and returns once the upload ended.
    void RunDialog(CUpVideoDlg& dialog, const std::string& path) {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(dialog.Create(IDD_UP_VIDEO));
        dialog.ShowWindow(SW_SHOW);
        EXPECT_TRUE(dialog.SetFilePath(CString(path)));
        // Set before the clock moves, so the opener is in place by the time the timer starts the
        // upload.
        dialog.GetSocket().SetPageOpener(Recording());
        // The start is pinned from both sides: at 999 ms there must be no worker yet, and 1 ms
        // more completes the second and lets it start.
        sys::Clock::Advance(999);
        online_test::DispatchWaiting();
        EXPECT_EQ(dialog.GetSocket().GetWorker(), nullptr) << "started before its second";
        sys::Clock::Advance(1);
        online_test::DispatchWaiting();
        PumpUntilWorkerEnds(dialog.GetSocket());
    }
    // The error line's time stamp for the clock's present time.
    static std::string Stamp() {
        // Call this before advancing the clock again, or the stamp no longer matches the logged
        // line. The numbers are not zero-padded, and the trailing space belongs to the format.
        SYSTEMTIME now{};
        GetLocalTime(&now);
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, "OnError: %d:%d:%d:%d ", now.wHour, now.wMinute, now.wSecond,
                      now.wMilliseconds);
        return stamp;
    }
    static int BarPos(const CUpVideoDlg& dialog) {
        HWND bar = ::GetDlgItem(dialog.m_hWnd, IDC_UP_VIDEO_PROGRESS);
        EXPECT_NE(bar, nullptr);
        return static_cast<int>(::SendMessage(bar, PBM_GETPOS, 0, 0));
    }
    std::vector<std::string> ErrorFileLines() const {
        std::vector<std::string> lines;
        // A file that does not exist yields no lines, so an empty result covers both "never
        // written" and "written empty".
        std::ifstream in(CUpVideoDlg::GetErrorFilePath().ToUtf8());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::vector<std::string> m_boxes;
};

TEST_F(UpVideoDlgTest, SuccessOpensTheResultPageAndCloses) {
    CUpVideoDlg dialog(Box());
    RunDialog(dialog, MakeFile("clip.avi", Bytes(60000)));
    EXPECT_EQ(Opened(), std::vector<std::string>{ResultBase() + "imgUrl=/upload/v1.flv"});
    EXPECT_FALSE(dialog.IsWindowVisible());
    // The finished dialog is hidden but its window still exists, so the bar can be read until
    // DestroyWindow below.
    EXPECT_EQ(BarPos(dialog), 100);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(ErrorFileLines().empty());
    dialog.DestroyWindow();
}

TEST_F(UpVideoDlgTest, ErrorsAreLoggedToTheErrorFileShownAndClose) {
    SetReply("1-refused");
    std::vector<std::string> stamps;
    {
        CUpVideoDlg dialog(Box());
        RunDialog(dialog, MakeFile("clip.avi", "abc"));
        stamps.push_back(Stamp());
        EXPECT_FALSE(dialog.IsWindowVisible());
        dialog.DestroyWindow();
    }
    // A refused connection is an error too, not a dialog left at 0.
    SetIni("[Service]\nUpload=http://127.0.0.1:1/\n");
    {
        CUpVideoDlg dialog(Box());
        RunDialog(dialog, MakeFile("clip.avi", "abc"));
        stamps.push_back(Stamp());
        EXPECT_FALSE(dialog.IsWindowVisible());
        dialog.DestroyWindow();
    }
    // Each run advances the clock by 1000 ms, so the stamps differ in their seconds; this makes
    // sure the two log lines can be told apart.
    EXPECT_NE(stamps[0], stamps[1]);
    EXPECT_EQ(m_boxes, (std::vector<std::string>{"下载错误|", "下载错误|"}));
    const std::vector<std::string> lines = ErrorFileLines();
    ASSERT_EQ(lines.size(), 2u);
    // The reply is logged whole, including its leading "1-". Two lines in the file also show that
    // the second dialog appended to the first one's log.
    EXPECT_EQ(lines[0], stamps[0] + "错误信息:1-refused");
    // rfind with position 0 is a prefix test: the text after the opening bracket is left
    // unchecked.
    EXPECT_EQ(lines[1].rfind(stamps[1] + "错误信息:连接服务器失败 (", 0), 0u) << lines[1];
    EXPECT_EQ(std::filesystem::path(CUpVideoDlg::GetErrorFilePath().ToUtf8()).parent_path(),
              m_dir / "bin" / "Log");
}

TEST_F(UpVideoDlgTest, WithoutAnUploadServerTheUserIsTold) {
    SetIni("");
    CUpVideoDlg dialog(Box());
    ASSERT_TRUE(dialog.Create(IDD_UP_VIDEO));
    dialog.ShowWindow(SW_SHOW);
    dialog.SetFilePath(CString(MakeFile("clip.avi", "abc")));
    sys::Clock::Advance(1000);
    online_test::DispatchWaiting();
    // The failure is reported from the timer itself without a worker, so there is nothing to wait
    // for before checking the box and the log.
    EXPECT_EQ(dialog.GetSocket().GetWorker(), nullptr);
    EXPECT_EQ(m_boxes, std::vector<std::string>{"下载错误|"});
    EXPECT_EQ(ErrorFileLines().size(), 1u);
    EXPECT_FALSE(dialog.IsWindowVisible());
    dialog.DestroyWindow();
}

TEST_F(UpVideoDlgTest, ClosingTheDialogEndsTheUpload) {
    // Holding the reply keeps the upload unfinished, so the close below surely meets a running
    // worker.
    auto gate = m_service.MakeGate();
    m_service.On(kHandler, FakeService::Reply::Ok("0-imgUrl=x").HoldUntil(gate));
    CUpVideoDlg dialog(Box());
    ASSERT_TRUE(dialog.Create(IDD_UP_VIDEO));
    dialog.ShowWindow(SW_SHOW);
    dialog.SetFilePath(CString(MakeFile("clip.avi", Bytes(1000))));
    dialog.GetSocket().SetPageOpener(Recording());
    sys::Clock::Advance(1000);
    online_test::DispatchWaiting();
    ASSERT_TRUE(gate->WaitForArrivals(1));
    // SendMessage returns only after the command is handled, so the worker must be gone by the
    // next line. The gate is still shut, so no reply can have ended it.
    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(dialog.GetSocket().GetWorker(), nullptr) << "the worker still runs";
    // Delivers whatever was still queued at the close; even then no page may open and no error may
    // be shown or logged.
    online_test::DispatchWaiting();
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_TRUE(Opened().empty());
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(ErrorFileLines().empty());
    dialog.DestroyWindow();
    gate->Open();
}

// The dialog as the user sees it while the service has not answered yet: the bar full, inside the client
// area.
TEST_F(UpVideoDlgTest, RendersTheBarInsideItsClientArea) {
    // With the reply held the dialog stays open, which leaves time to measure and draw it.
    auto gate = m_service.MakeGate();
    m_service.On(kHandler, FakeService::Reply::Ok("0-imgUrl=x").HoldUntil(gate));
    CUpVideoDlg dialog(Box());
    ASSERT_TRUE(dialog.Create(IDD_UP_VIDEO));
    dialog.ShowWindow(SW_SHOW);
    dialog.SetFilePath(CString(MakeFile("clip.avi", Bytes(60000))));
    dialog.GetSocket().SetPageOpener(Recording());
    sys::Clock::Advance(1000);
    online_test::DispatchWaiting();
    ASSERT_TRUE(gate->WaitForArrivals(1));
    // Everything the worker posted before the request arrived whole is queued by now.
    online_test::DispatchWaiting();
    // The bar reaches 100 on the data sent, before any answer has come.
    EXPECT_EQ(BarPos(dialog), 100);
    CRect client, barRect;
    dialog.GetClientRect(&client);
    ::GetWindowRect(::GetDlgItem(dialog.m_hWnd, IDC_UP_VIDEO_PROGRESS), &barRect);
    dialog.ScreenToClient(&barRect);
    // A rectangle's right and bottom edges lie outside it, hence the -1: a bar ending at 200 in a
    // client area 200 wide has its last pixel at 199, which PtInRect accepts, while 200 would
    // fail.
    EXPECT_TRUE(client.PtInRect(CPoint(barRect.left, barRect.top)) &&
                client.PtInRect(CPoint(barRect.right - 1, barRect.bottom - 1)));
    CString caption;
    dialog.GetWindowText(caption);
    EXPECT_EQ(caption, CString(L"上传文件"));
    // Carries out any pending paint before the picture is saved.
    UpdateWindow(dialog.m_hWnd);
    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(ui::headless::SaveWindowPng(dialog.m_hWnd, (dir / "UpVideoDlg.png").string()));
    // Only now can the upload finish, and the dialog must then close by itself.
    gate->Open();
    PumpUntilWorkerEnds(dialog.GetSocket());
    EXPECT_FALSE(dialog.IsWindowVisible());
    dialog.DestroyWindow();
}

}  // namespace
