// The audio page on a private Xvfb shows the same pixels inside its client area as its headless render: the
// page is drawn headless first, then again in a window of the X11 backend, and the server's pixels of that
// window are compared with the headless ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/X11Backend.h"
#include "tests/audioui/MixerTestSupport.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/XvfbServer.h"

// Xlib's macros clash with the window system's names: after every other header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace mixertest;
using namespace mixerid;

namespace {

class MixerXvfbTest : public MixerPageTest {
protected:
    void TearDown() override {
        CMixerDialog::Release();
        uitest::Pump();
        if (m_xHost != nullptr) ::DestroyWindow(m_xHost);
        uitest::Pump();
        MixerPageTest::TearDown();
        if (m_backend != nullptr) {
            m_backend->Close();
            ui::SetBackend(std::make_unique<ui::HeadlessBackend>());
        }
        if (m_peer != nullptr) XCloseDisplay(m_peer);
    }
    // The page's client pixels as 0x00RRGGBB, row by row, as the headless backend drew them.
    static std::vector<std::uint32_t> HeadlessPixels(CMixerDialog& page, int width, int height) {
        std::vector<std::uint32_t> out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const COLORREF c = ui::headless::WindowPixel(page.m_hWnd, x, y);
                out.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
            }
        return out;
    }
    void Settle() {
        for (int i = 0; i < 4; ++i) {
            uitest::Pump();
            m_backend->Sync();
        }
    }

    testing_support::XvfbServer m_server;
    Display* m_peer = nullptr;
    ui::X11Backend* m_backend = nullptr;
    HWND m_xHost = nullptr;
};

TEST_F(MixerXvfbTest, ThePageShowsItsHeadlessPixelsOnTheServer) {
    VEXA_NEED_INSTALLED(testing_support::XvfbServer::Installed(), "Xvfb");
    InstallParts();
    parts.capture.names = {"Microphone"};
    parts.playback.names = {"Speakers"};
    UserSettings::Instance()->SetMixerFirstType(2);
    CMixerDialog* page = &OpenPage();
    CRect client;
    page->GetClientRect(&client);
    const int width = client.Width(), height = client.Height();
    ::SetFocus(nullptr);
    ::RedrawWindow(page->m_hWnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    uitest::Pump();
    const std::vector<std::uint32_t> headless = HeadlessPixels(*page, width, height);
    // The render holds the page's pictures and texts, not one flat fill.
    EXPECT_GT(std::set<std::uint32_t>(headless.begin(), headless.end()).size(), 20u);
    CMixerDialog::Release();
    uitest::Pump();
    ::DestroyWindow(m_host);
    m_host = nullptr;
    uitest::Pump();

    XInitThreads();
    ASSERT_TRUE(m_server.Start("800x600x24")) << m_server.Failure();
    m_peer = XOpenDisplay(m_server.Display().c_str());
    ASSERT_NE(m_peer, nullptr);
    std::string failure;
    auto backend = ui::X11Backend::Open(m_server.Display(), ui::X11Backend::Options{}, &failure);
    ASSERT_NE(backend, nullptr) << failure;
    m_backend = backend.get();
    ui::SetBackend(std::move(backend));
    m_xHost = uitest::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE);
    ::SetWindowPos(m_xHost, nullptr, 20, 20, kHostWidth, kHostHeight, SWP_NOZORDER);
    parts = FakeParts{};
    parts.capture.names = {"Microphone"};
    parts.playback.names = {"Speakers"};
    page = CMixerDialog::Instance();
    ASSERT_TRUE(page->Create(CWnd::FromHandle(m_xHost)));
    page->SetWindowPos(nullptr, 0, 0, kHostWidth, kHostHeight, SWP_NOZORDER);
    page->ShowWindow(SW_SHOW);
    ::SetFocus(nullptr);
    ::RedrawWindow(page->m_hWnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Settle();

    const Window window = static_cast<Window>(m_backend->XWindowOf(m_xHost));
    XImage* image = XGetImage(m_peer, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    int differing = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t shown = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
            if (shown != headless[static_cast<std::size_t>(y) * width + x]) {
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    XDestroyImage(image);
    EXPECT_EQ(differing, 0) << "first at " << firstX << "," << firstY;
}

}  // namespace
