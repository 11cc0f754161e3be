// The song store's host answering as if no panel were there, for a test that overrides only what it
// watches: every question answered No, nothing shown, no download started, nothing playing.
#pragma once

#include "karaoke/SongStoreHost.h"

namespace testing_support {

class NullSongStoreHost : public ISongStoreHost {
public:
    int AskYesNo(const CString&, const CString&) override { return 7; }
    void ShowPlaylist(const CString&) override {}
    void ClearSongList() override {}
    void PlaylistsChanged() override {}
    bool IsSongPlaying() override { return false; }
    void ShowMessage(const CString&, const CString&, UINT) override {}
    bool StartSongDownload(int) override { return false; }
    void AddPendingDownload() override {}
    void EnablePlayerButtons(int, bool) override {}
    void PlayNextSong() override {}
};

}  // namespace testing_support
