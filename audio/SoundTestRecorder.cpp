/*
 * Filters the mixed blocks so that only those of the running test's song step reach the MP3
 * writer.
 */
#include "audio/SoundTestRecorder.h"

void CSoundTestRecorder::TakeBlock(const BYTE* data, int size) {
    if (data == nullptr || size <= 0) return;
    // Each pointer is loaded once, so the null check and the later read use the same one.
    const std::atomic<bool>* running = m_running.load();
    const std::atomic<int>* step = m_step.load();
    if (running == nullptr || step == nullptr) return;
    if (!running->load() || step->load() != kSongStep) return;
    (void)m_writer.EncodeMp3(data, static_cast<DWORD>(size));
}
