// The lyric manager with its worker running, for the tests of lyric loads that must leave the UI thread:
// a lyric file big enough that parsing it takes a while, and a manager that has an owner window, as playing a
// song gives it.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "lyrics/LyricMgr.h"
#include "tests/ui/UiTestSupport.h"

namespace lyrictest {

// Two timed lines and then untagged lines up to 4 MB.
inline void WriteBigLyric(const std::filesystem::path& file) {
    std::string lyric = "[00:01.00]first\r\n[00:03.00]second\r\n";
    while (lyric.size() < 4 * 1024 * 1024) lyric += "no tag on this line, only words to read past\r\n";
    std::ofstream(file, std::ios::binary) << lyric;
}

// Starts the manager's worker with an owner window, and at the end of the test closes both.
class RunningLyricManager {
public:
    RunningLyricManager() : m_started(CLyricMgr::Instance()->Create(THREAD_NO_WATCHDOG) != 0) {
        // A lyric load for a window makes it the manager's owner, as playing a song does; this one finds no
        // file.
        if (!m_started) return;
        m_owner = uitest::MakeWindow();
        CLyricMgr::Instance()->LoadLyricFile(L"/no/such/lyric.ksc", m_owner, LYRIC_FORMAT_KSC);
    }
    ~RunningLyricManager() {
        if (!m_started) return;
        DestroyWindow(m_owner);
        CLyricMgr::Instance()->Stop();
        CLyricMgr::Release();
    }
    RunningLyricManager(const RunningLyricManager&) = delete;
    RunningLyricManager& operator=(const RunningLyricManager&) = delete;

    bool Started() const { return m_started; }

private:
    bool m_started;
    HWND m_owner = nullptr;
};

}  // namespace lyrictest
