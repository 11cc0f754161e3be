// The recording: one video file of the frame loop's pictures and the sound module's mix at a time. A start
// picks a free name in the output folder, makes the video-writer module's session (CMyVideoWriterDll) at
// 480 x 360 and 15 frames a second, and subscribes as an output of the frame output (pictures) and, while the
// sound module's base part runs, as the listener of its mixed output (blocks); the writer's thumbnail is
// written beside the file from the fourth picture on. A stop takes the listener off the mix first, then
// leaves the frame output and ends and releases the writer; the file's path and the name prefix stay for the
// after-recording prompt. A picture the writer refuses ends the recording from inside the tick, and the
// listener hears it. The shell's frame loop owns the recording and hands it to the window that starts it.
//
// When the program ends, whichever way, FinishRunning finishes the running recording's file at once, from any
// thread (also one that found the display gone while the UI thread may never come back from it): the writer
// is stopped and closed, so the file gets its index and its true length, and nothing more is written to it;
// the listener, the frame output and the writer's module stay until the UI thread's Stop.
//
// Threads: everything on the UI thread, except OnSoftMixOutput, which the sound module calls on its delivery
// thread and never after the listener's removal returned, and FinishRunning (any thread).
#pragma once

#include <atomic>

#include "interfaces/ISoftMixOutputListener.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "video/FrameLoopOutput.h"
#include "video/IRecordingListener.h"

class CMyVideoWriterDll;
class IPartSoftMixOutput;

class CRecording final : public IFrameLoopOutput, public ISoftMixOutputListener {
public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 360;
    static constexpr int kFramesPerSecond = 15;
    static constexpr int kQuality = 1;
    // A recording stops once it has run this long (the starting window's clock asks PastLimit).
    static constexpr DWORD kLimitMs = 10u * 3'600'000u;

    // How a start ended: running, or why not (nothing runs then and the writer is released).
    enum class StartResult {
        Started,
        // Every name tried exists: nothing is handed to the writer, which would write over a recording.
        NoFreeName,
        // The writer module or one of its exports is missing.
        WriterUnusable,
        // The writer could not open the file: -1 a codec is missing, -2 the sound device is off, any other
        // negative result a failure of its own.
        OpenNeedsDecoder,
        OpenNoSoundDevice,
        OpenFailed,
    };

    CRecording() = default;
    // Stops a recording that still runs.
    ~CRecording();
    CRecording(const CRecording&) = delete;
    CRecording& operator=(const CRecording&) = delete;

    // Hears a recording that ended on its own (borrowed; null: nobody).
    void SetListener(IRecordingListener* listener) { m_listener = listener; }

    [[nodiscard]] StartResult Start();
    // Listener off the mix, off the frame output, writer stopped, closed and released. Nothing when not
    // recording.
    void Stop();
    bool IsRunning() const { return m_running; }
    // Stops and closes the writer of the recording that runs, if any, so that its file is whole; true when a
    // file was finished. Touches neither the display, the frame output nor the sound module, and waits at
    // most for a picture being handed to the writer. Any thread.
    static bool FinishRunning();

    // The file of the last start (kept after the stop), and the name prefix the after-recording prompt
    // offers (the song's name while one is loaded; the starting window sets it).
    const CString& GetFilePath() const { return m_filePath; }
    const CString& GetNamePrefix() const { return m_namePrefix; }
    void SetNamePrefix(const CString& prefix) { m_namePrefix = prefix; }

    // Milliseconds since the start on the program's tick count (a wrap between does no harm).
    DWORD GetElapsedMs() const;
    bool PastLimit() const { return m_running && GetElapsedMs() >= kLimitMs; }

    // IFrameLoopOutput: the tick's picture to the writer, then the thumbnail once.
    void TakeFrame(const BYTE* picture, int length) override;
    // ISoftMixOutputListener: a mixed block to the writer (the delivery thread).
    void OnSoftMixOutput(int first, int second, const BYTE* data, int size) override;

private:
    StartResult Fail(StartResult result, const char* logLine);
    // Removes what a start set up, in the order Stop gives.
    void Release();

    // The writer stopped and closed; under the lock of the running recording (Recording.cpp).
    void FinishLocked();

    IRecordingListener* m_listener = nullptr;
    bool m_running = false;
    // The file was finished (FinishRunning) while the recording still runs: nothing more goes to the writer.
    // Written under the running recording's lock.
    bool m_finished = false;
    CString m_filePath;
    CString m_thumbPath;
    CString m_namePrefix;
    DWORD m_startTick = 0;
    int m_frameCounter = 0;
    bool m_thumbWritten = false;
    // The soft-mix output part the listener is registered with (null when it is not).
    IPartSoftMixOutput* m_listenedOutput = nullptr;
    // The writer the mix's blocks go to, read on the delivery thread.
    std::atomic<CMyVideoWriterDll*> m_audioWriter{nullptr};
};
