// Frames and their counted handles, and a frame's journey inside a window message: the receiver adopts the
// posted handle; a failed post or a dropped message releases it. LeakSanitizer checks that nothing is left.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/ui/UiError.h"
#include "tests/ui/UiTestSupport.h"
#include "video/FramePost.h"
#include "video/PreviewMessages.h"
#include "video/VideoFrame.h"

using namespace uitest;

namespace {

// Builds a 24-bit header with rows packed to width x 3 bytes. DIB rows are padded to a multiple of
// 4 bytes, so this size matches the padded layout when width x 3 divides by 4, as for 4 x 2: 12
// bytes a row, 24 in all.
BITMAPINFO Header(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(width * height * 3);
    return info;
}

}  // namespace

// The setters return the frame, so they chain; 120 - 40 gives the delay of 80.
TEST(VideoFrame, StartsClearWithAWhiteKey) {
    VideoFrame frame(true);
    EXPECT_EQ(frame.GetData(), nullptr);
    EXPECT_EQ(frame.GetDataSize(), 0u);
    EXPECT_EQ(frame.GetHeader()->bmiHeader.biSize, 0u);
    EXPECT_FALSE(frame.GetUseColorKey());
    EXPECT_EQ(frame.GetColorKey(), 0xFFFFFFu);
    EXPECT_EQ(frame.GetHeader(), frame.GetBitmapInfo());
    frame.SetStartTime(40).SetEndTime(120).SetDelay(80).SetColorKey(0x00FF00).SetUseColorKey(true);
    EXPECT_EQ(frame.GetEndTime() - frame.GetStartTime(), frame.GetDelay());
}

// The constructor's flag decides who frees the pixels: true hands the buffer to the frame, so it
// must come from new[]; false leaves it with the caller.
TEST(VideoFrameRef, LastHandleFreesOnlyOwnedPixels) {
    // Owned: the pixel buffer goes with the last handle (LeakSanitizer would report it otherwise).
    {
        auto* owning = new VideoFrame(true);
        owning->SetData(new BYTE[12]).SetDataSize(12);
        VideoFrameRef a(owning);
        VideoFrameRef b;
        b = a;
        EXPECT_EQ(a.UseCount(), 2);
        a.Release();
        EXPECT_TRUE(a.IsEmpty());
        EXPECT_EQ(b.UseCount(), 1);
    }
    // Borrowed: the buffer is left as it was.
    std::vector<BYTE> pixels(12, 0x5A);
    {
        // Were this buffer freed with the frame, the vector would free the same storage again at
        // the end of the test.
        auto* borrowing = new VideoFrame(false);
        borrowing->SetData(pixels.data()).SetDataSize(12);
        VideoFrameRef ref(borrowing);
    }
    EXPECT_EQ(pixels, std::vector<BYTE>(12, 0x5A));
}

TEST(VideoFrameRef, AssignmentKeepsTheRightFrameAlive) {
    VideoFrameRef a(new VideoFrame(true));
    VideoFrame* first = a.Get();
    VideoFrameRef& alias = a;
    // The frame has a single share here, so an assignment that dropped the old share before taking
    // the new one would destroy the frame it is about to hold.
    a = alias;  // self-assignment
    ASSERT_EQ(a.Get(), first);
    EXPECT_EQ(a.UseCount(), 1);

    VideoFrameRef b(new VideoFrame(true));
    VideoFrameRef sameFrame = b;
    // One share is gained and one given up on the same frame, so the count stays at 2.
    sameFrame = b;  // another handle of the same frame
    EXPECT_EQ(b.UseCount(), 2);

    a.Release();
    a = b;  // released, then assigned: holds only the new frame
    EXPECT_EQ(a.Get(), b.Get());
    // The three shares are b, sameFrame and a.
    EXPECT_EQ(b.UseCount(), 3);

    a = VideoFrameRef();  // from an empty handle
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(b.UseCount(), 2);
}

// Each round takes two shares and drops both when the scope ends. The lambdas capture root by
// reference and hold no share themselves, so after the joins a count other than 1 means an update
// was lost between threads.
TEST(VideoFrameRef, HandlesCopiedAndReleasedOnManyThreads) {
    VideoFrameRef root(new VideoFrame(true));
    root->SetData(new BYTE[4]).SetDataSize(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&root] {
            for (int i = 0; i < 10000; ++i) {
                VideoFrameRef copy = root;
                VideoFrameRef other;
                other = copy;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(root.UseCount(), 1);
}

class FramePostTest : public UiTest {};

TEST_F(FramePostTest, ReceiverAdoptsThePostedShare) {
    HWND preview = MakeWindow();
    VideoFrameRef received;
    // The message carries one share in its WPARAM, and the handler must adopt it exactly once:
    // never adopting leaks the frame, adopting twice releases it too often.
    Recorder::Get().On(preview, WM_USER_PREVIEW_FRAME, [&](HWND, WPARAM w, LPARAM l) -> LRESULT {
        EXPECT_EQ(l, 0);
        received = AdoptFrameRef(w);
        return 0;
    });
    std::vector<BYTE> pixels(4 * 2 * 3, 7);
    VideoFrameRef sent = MakeOwnedFrameCopy(Header(4, 2), pixels.data(), static_cast<DWORD>(pixels.size()));
    ASSERT_FALSE(sent.IsEmpty());
    EXPECT_NE(sent->GetData(), pixels.data());
    ASSERT_TRUE(PostFrameRef(preview, WM_USER_PREVIEW_FRAME, sent));
    // One share is held by sent, the other travels in the queued message until Pump delivers it.
    EXPECT_EQ(sent.UseCount(), 2);
    Pump();
    EXPECT_EQ(received.Get(), sent.Get());
    EXPECT_EQ(sent.UseCount(), 2);  // the posted handle is gone, the receiver's remains
    received.Release();
    EXPECT_EQ(sent.UseCount(), 1);
    EXPECT_EQ(std::memcmp(sent->GetData(), pixels.data(), pixels.size()), 0);
}

// Each case ends the message's journey at a different point: the post itself fails, the window
// goes with the message queued, or the thread's queue is torn down. In all three the count must
// return from 2 to 1, the share of photo.
TEST_F(FramePostTest, UndeliveredShareIsReleased) {
    struct Case {
        const char* name;
        bool postFails;
        std::function<void(HWND)> afterPost;
    };
    const std::vector<Case> cases = {
        {"window already destroyed", true, [](HWND) {}},
        {"window destroyed while queued", false, [](HWND hwnd) { DestroyWindow(hwnd); }},
        {"queue ended before dispatch", false, [](HWND) { ui::DestroyThreadMessageQueue(); }},
    };
    for (const Case& c : cases) {
        HWND preview = MakeWindow();
        bool delivered = false;
        Recorder::Get().On(preview, WM_USER_PREVIEW_PHOTO, [&](HWND, WPARAM w, LPARAM) -> LRESULT {
            delivered = true;
            // The adopted handle is a temporary that drops its share at once, so an unexpected
            // delivery fails the test without also leaking the frame.
            AdoptFrameRef(w);
            return 0;
        });
        if (c.postFails) DestroyWindow(preview);
        VideoFrameRef photo(new VideoFrame(true));
        EXPECT_EQ(PostFrameRef(preview, WM_USER_PREVIEW_PHOTO, photo), c.postFails ? FALSE : TRUE) << c.name;
        c.afterPost(preview);
        Pump();
        EXPECT_FALSE(delivered) << c.name;
        EXPECT_EQ(photo.UseCount(), 1) << c.name;
        // The queue case leaves its window standing; the other two have already destroyed theirs.
        if (IsWindow(preview)) DestroyWindow(preview);
    }
}
