// The sound test's recording of the mix: an MP3 (through the program folder's encoder library) of the mixed
// blocks the client feed hands on, taken only while the test's song plays. The test's run flag and step are
// the song player's; the recorder watches them through two borrowed flags.
//
// Threads: WatchTestState, Open and Close on the UI thread; TakeBlock on the sound module's delivery thread.
// The writer takes its own lock in every operation, so the UI thread may open or close the file while a
// block is being encoded; a block that comes after the close finds it closed.
#pragma once

#include <atomic>

#include "audio/CAudioFileWriter.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CSoundTestRecorder {
public:
    // The test's step during which its song plays and the mix is recorded.
    static constexpr int kSongStep = 3;

    // The test runs and its step, borrowed for the recorder's life; until both are given nothing
    // is recorded.
    void WatchTestState(const std::atomic<bool>* running, const std::atomic<int>* step) {
        m_running.store(running);
        m_step.store(step);
    }
    // The writer's results: 0 on success.
    [[nodiscard]] int Open(const CString& path) { return m_writer.OpenMp3(path.GetString()); }
    int Close() { return m_writer.CloseMp3(); }

    // A block of the mix (the delivery thread): encoded while the test's song plays and the file is open.
    void TakeBlock(const BYTE* data, int size);

private:
    CAudioFileWriter m_writer;
    std::atomic<const std::atomic<bool>*> m_running{nullptr};
    std::atomic<const std::atomic<int>*> m_step{nullptr};
};
