// The media session's choice over the media-player source page's real list control: the rows' paths come out
// of their records, the list keeps the playing row and its marks, and the material list loops back to its
// first file behind the download item.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effectpanels/VorListCtrl.h"
#include "interfaces/SoundParts.h"
#include "karaoke/MediaSession.h"
#include "karaoke/MediaSessionHost.h"
#include "karaoke/SongPlayState.h"
#include "rightpanel/MediaLists.h"
#include "tests/effectpanels/EffectPanelTestSupport.h"
#include "tests/karaoke/MediaTestDoubles.h"
#include "video/MediaRoute.h"

namespace {

namespace fs = std::filesystem;

class PostingHost final : public IMediaSessionHost {
public:
    int GetMediaBarState() override { return MEDIA_STATE_STOPPED; }
    bool PostVideoTask(std::unique_ptr<CString> path) override {
        posted.push_back(*path);
        return true;
    }
    void PostMediaStopped(WPARAM) override {}
    void SetMediaBarMute(bool) override {}
    std::vector<CString> posted;
};

class MediaListTest : public paneltest::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON | LVS_SHOWSELALWAYS,
                                  CRect(10, 10, 410, 250), &m_parentWnd, 1006));
        m_list.LoadSkin(GetSkinFolder() + L"/GeneralRes/skin.ini");
        m_list.ResetItems(1, L"更多下载", L"");
        m_folder = m_app.root() / "视频素材";
        fs::create_directories(m_folder);
        soundModuleManager = &m_manager;
        partPlayerAdv = &m_player;
    }
    void TearDown() override {
        soundModuleManager = nullptr;
        partPlayerAdv = nullptr;
        if (m_list.m_hWnd != nullptr) m_list.DestroyWindow();
        PanelTest::TearDown();
    }
    CString AddClip(const std::string& name) {
        const fs::path path = m_folder / name;
        paneltest::WriteBytes(path, {0, 1, 2, 3});
        const CString wide = paneltest::Wide(path);
        EXPECT_GE(m_list.AddItem(CString(name.c_str()), wide, L"", L"", L"", 0, 0, 0, L""), 1) << name;
        return wide;
    }

    CVorListCtrl m_list;
    fs::path m_folder;
    feed_test::SoundManager m_manager;
    feed_test::RecordingPlayer m_player;
    PostingHost m_host;
    CSongPlayState m_state;
    CMediaRoute m_route;
    CMediaSession m_media{m_state, m_host, m_route};
};

TEST_F(MediaListTest, TheMaterialListPlaysItsFilesInALoop) {
    const CString first = AddClip("第一段.mp4");
    const CString second = AddClip("second.mp4");
    m_media.OnMediaLists(0, MakeVorMediaList(&m_list));
    ASSERT_NE(m_media.GetList(0), nullptr);
    EXPECT_EQ(m_media.GetList(0)->GetItemPath(0), CString()) << "the download item has no file";
    EXPECT_EQ(m_media.GetList(0)->GetItemPath(1), first);

    // The user plays the second file; at its end the loop comes back to the first file, not the download
    // item.
    ASSERT_EQ(m_list.SetPlayingItem(2), 1);
    m_media.OnMediaPlayRow(&m_list);
    m_state.mediaGate.store(true);  // the worker answered the first file's task
    m_media.PlayNextVideo();
    EXPECT_EQ(m_host.posted, (std::vector<CString>{second, first}));
    EXPECT_EQ(m_list.FindPlayingItem(), 1);
    EXPECT_EQ(m_list.GetItemState(1, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(m_list.GetItemState(2, LVIS_SELECTED), 0u);
}

}  // namespace
