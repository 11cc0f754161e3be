// The resumable effect download and the song download against the local double: side files after every
// block, resumes with a range, answers that ignore the range, cut bodies, error statuses, the panel's stop
// answer, the quit and stop events, and targets outside the allowed folders.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "online/KtvDownloadSong.h"
#include "online/ResumeDownload.h"
#include "platform/sys/Thread.h"
#include "tests/common/FakeService.h"
#include "tests/common/TestSupport.h"
#include "tests/online/OnlineTestSupport.h"

using testing_support::FakeService;

namespace {

namespace fs = std::filesystem;

// The bytes run through the alphabet with a period of 26, so a piece written at the wrong offset
// shows up when the file is compared. At 51200, where the stop test resumes, 51200 % 26 is 6 and
// the right byte is 'g'; a body started over from its beginning would put an 'a' there.
std::string Pattern(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}
// A file that is missing or cannot be opened reads as an empty string, so a comparison with a
// non-empty body fails instead of throwing. Binary mode matters because the side files hold NUL
// bytes that are compared too.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
// The stream is a temporary: it is flushed and closed at the end of the statement, so the bytes
// are on the disk before a download thread starts. An existing file is truncated; a missing folder
// is not created.
void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The effect folder and the song folder are the same subfolder, which leaves m_dir itself
        // as the place outside of both that the refusal tests aim at.
        m_folder = m_dir / "Effect";
        fs::create_directories(m_folder);
        m_neighbours.effectFolders = {CString(m_folder.string().c_str())};
        m_neighbours.songFolder = CString(m_folder.string().c_str());
        m_neighbours.panel = m_panel.hwnd;
    }
    void TearDown() override { ui::DestroyThreadMessageQueue(); }

    // Runs the effect download of a record (no thumbnail) for target <- path on the double.
    DWORD RunEffect(const fs::path& target, const std::string& path, const std::string& thumbTarget = {},
                    const std::string& thumbPath = {}) {
        // The record goes to the thread as its start parameter, and nothing here reads or frees it
        // after CreateThread.
        auto* record = new EffectItemRecord;
        SetRecordText(record->FilePath, CString(target.string().c_str()));
        SetRecordText(record->Text1, CString(m_service.Url(path).c_str()));
        // Without a thumbnail path both thumbnail texts stay as the new record has them, and the
        // run is about the effect file alone.
        if (!thumbPath.empty()) {
            SetRecordText(record->ThumbPath, CString(thumbTarget.c_str()));
            SetRecordText(record->Text4, CString(m_service.Url(thumbPath).c_str()));
        }
        DWORD exitCode = 0;
        HANDLE thread = CreateThread(nullptr, 0, ResumeDownloadThreadProc, record, 0, nullptr);
        EXPECT_NE(thread, nullptr);
        HANDLE copy = thread;
        // The panel's handler answers the worker from this thread, so the thread has to keep
        // dispatching while it waits; a plain wait on the handle would leave the worker without
        // its answer. A result of WAIT_OBJECT_0 + 1 means messages are waiting, WAIT_OBJECT_0 that
        // the thread has ended. After 30 s without either the loop gives up, and the exit code
        // then reads STILL_ACTIVE (259), which is not the 0 of a success.
        for (;;) {
            const DWORD woke = MsgWaitForMultipleObjects(1, &copy, FALSE, 30000, QS_ALLINPUT);
            if (woke != WAIT_OBJECT_0 + 1) break;
            online_test::DispatchWaiting();
        }
        GetExitCodeThread(thread, &exitCode);
        // When the thread ends while messages are still queued, the wait reports the handle first,
        // as it has the lower index. This last round delivers what is left, so that the recorder
        // is complete before the checks.
        online_test::DispatchWaiting();
        CloseHandle(thread);
        return exitCode;
    }

    // The thread works on the caller's own task, so the task must live until the thread has ended,
    // which PumpUntilEnded waits for. The ASSERT leaves this helper alone, not the test that
    // called it.
    void RunSong(SongDownloadTask& task) {
        HANDLE thread = CreateThread(nullptr, 0, KtvDownloadSongThread, &task, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        online_test::PumpUntilEnded(thread);
    }

    // Members are destroyed in reverse order, so the temporary folder goes last, after the
    // service, the recorder and the neighbours that were set up around it.
    testing_support::TempDir m_dir;
    fs::path m_folder;
    FakeService m_service;
    online_test::Recorder m_panel;
    online_test::TestNeighbours m_neighbours;
};

TEST_F(DownloadTest, EffectFileArrivesInBlocksWithTheSideFileAfterEach) {
    const std::string body = Pattern(120000);
    m_service.On("/e.efc", FakeService::Reply::Ok(body));
    // SetUp does not create "sub": the download has to make the folder of its target.
    const fs::path target = m_folder / "sub" / "e.efc";
    std::vector<std::string> sideFiles;
    // The side file is read inside the handler, while the worker waits for the answer, so each
    // entry is the state on the disk at that progress message. This shows that the count is
    // written before the progress is reported.
    m_panel.answer = [&](UINT message, WPARAM) -> LRESULT {
        if (message == WM_USER_EFFECT_DL_PROGRESS) sideFiles.push_back(ReadAll(target.string() + ".cfg"));
        return 0;
    };
    EXPECT_EQ(RunEffect(target, "/e.efc"), 0u);
    EXPECT_EQ(ReadAll(target), body);
    EXPECT_FALSE(fs::exists(target.string() + ".cfg"));
    // Blocks are 51200 bytes: 120000 bytes give counts of 51200, 102400 and, with the short last
    // block of 17600, 120000. It is an ASSERT because the lines below index three entries.
    ASSERT_EQ(sideFiles.size(), 3u);
    // The count is decimal text filled up with NULs to 10 bytes. The length is passed explicitly,
    // since a string built from the literal alone would end at the first NUL.
    EXPECT_EQ(sideFiles[0], std::string("51200\0\0\0\0\0", 10));
    EXPECT_EQ(sideFiles[1], std::string("102400\0\0\0\0", 10));
    EXPECT_EQ(sideFiles[2], std::string("120000\0\0\0\0", 10));
    const auto progress = m_panel.Of(WM_USER_EFFECT_DL_PROGRESS);
    EXPECT_EQ(progress.back().wParam, 100u);
    EXPECT_EQ(m_panel.Messages().front(), WM_USER_EFFECT_DL_STARTED);
    EXPECT_EQ(m_panel.Messages().back(), WM_USER_EFFECT_DL_FINISHED);
    const auto request = m_service.Requests().at(0);
    // A fresh download also sends a range, starting at 0.
    EXPECT_EQ(request.Header("Range"), "bytes=0-");
    EXPECT_EQ(request.Header("User-Agent"), "WinXHttpDownload");
}

TEST_F(DownloadTest, AStopAnswerLeavesBothFilesAndTheNextRunResumes) {
    const std::string body = Pattern(120000);
    m_service.On("/e.efc", FakeService::Reply::Ok(body));
    const fs::path target = m_folder / "e.efc";
    // Any answer but 0 to a progress message stops the download. The first one comes after the
    // first block, so exactly 51200 bytes are on the disk.
    m_panel.answer = [](UINT message, WPARAM) -> LRESULT {
        return message == WM_USER_EFFECT_DL_PROGRESS ? 1 : 0;
    };
    EXPECT_NE(RunEffect(target, "/e.efc"), 0u);
    EXPECT_EQ(ReadAll(target), body.substr(0, 51200));
    EXPECT_TRUE(m_panel.Of(WM_USER_EFFECT_DL_FAILED).empty()) << "a stop by the page is silent";

    // The recorder is emptied along with the answer, so that the checks below see the second run
    // alone.
    m_panel.answer = nullptr;
    m_panel.received.clear();
    EXPECT_EQ(RunEffect(target, "/e.efc"), 0u);
    EXPECT_EQ(m_service.Requests().back().Header("Range"), "bytes=51200-");
    EXPECT_EQ(ReadAll(target), body);
    // The percentage counts the whole file, not the 68800 bytes that the second run fetched.
    EXPECT_EQ(m_panel.Of(WM_USER_EFFECT_DL_PROGRESS).back().wParam, 100u);
}

TEST_F(DownloadTest, ARangeIgnoredRestartsTheTarget) {
    const std::string body = Pattern(60000);
    m_service.On("/e.efc", FakeService::Reply::Ok(body).IgnoringRange());
    const fs::path target = m_folder / "e.efc";
    // "old bytes" is 9 characters long, matching the count in the side file, so the pair looks
    // like a genuine unfinished download and the request asks for the rest from 9.
    WriteAll(target, "old bytes");
    WriteAll(target.string() + ".cfg", std::string("9\0\0\0\0\0\0\0\0\0", 10));
    EXPECT_EQ(RunEffect(target, "/e.efc"), 0u);
    EXPECT_EQ(m_service.Requests().back().Header("Range"), "bytes=9-");
    // The answer is the whole body, so it has to replace the target from offset 0. Appending it
    // would give 60009 bytes that begin with the old ones.
    EXPECT_EQ(ReadAll(target), body);
}

TEST_F(DownloadTest, EffectFailuresCarryTheirCodes) {
    const std::string body = Pattern(70000);
    // The answer announces 70000 bytes and ends after 60000: one full block of 51200 and 8800
    // bytes of the next.
    m_service.On("/cut", FakeService::Reply::Ok(body).CutAfter(60000));
    m_service.On("/gone", FakeService::Reply::Status(404));
    // A chunked answer carries no length. The effect download fails on that with its own code,
    // whereas the song download accepts the same kind of answer, as SongOutcomes shows.
    m_service.On("/chunked", FakeService::Reply::Ok(body).Chunked());
    m_service.On("/empty", FakeService::Reply::Ok("").IgnoringRange());
    struct Case {
        const char* path;
        int code;
        bool sideFileKept;
    } cases[] = {{"/cut", EFFECT_DL_TRANSFER, true},
                 {"/gone", EFFECT_DL_HTTP_ERROR, true},
                 {"/chunked", EFFECT_DL_NO_LENGTH, true},
                 {"/empty", EFFECT_DL_TRANSFER, true}};
    for (const Case& c : cases) {
        m_panel.received.clear();
        // Skipping the slash turns "/cut" into "cut.efc", so each case has its own target and no
        // side file of an earlier case is resumed.
        const fs::path target = m_folder / (std::string(c.path + 1) + ".efc");
        EXPECT_NE(RunEffect(target, c.path), 0u) << c.path;
        const auto failed = m_panel.Of(WM_USER_EFFECT_DL_FAILED);
        ASSERT_EQ(failed.size(), 1u) << c.path;
        EXPECT_EQ(static_cast<int>(failed[0].wParam), c.code) << c.path;
        EXPECT_EQ(fs::exists(target.string() + ".cfg"), c.sideFileKept) << c.path;
    }
    EXPECT_EQ(ReadAll(m_folder / "cut.efc"), body.substr(0, 60000)) << "what arrived is kept for the resume";
    // The count covers the partial second block too; were it 51200, it would disagree with the
    // 60000 bytes kept in the target.
    EXPECT_EQ(ReadAll(m_folder / "cut.efc.cfg"), std::string("60000\0\0\0\0\0", 10));
}

// Thumbnails and effect files have caps: an answer that announces more (a whole body, or the rest of a
// resumed one) is refused before its body, and the target goes with its side file, so that nothing is left to
// resume into the same refusal. A thumbnail of exactly its cap still arrives.
TEST_F(DownloadTest, ThumbnailsAndEffectFilesBeyondTheirCapsAreRefusedAndNotKept) {
    const std::string atCap(static_cast<std::size_t>(kThumbnailMaxBytes), 't');
    // 10 GiB does not fit in 32 bits, so a length kept in a 32-bit number would not compare
    // correctly with the cap. The body is tiny because the announced length alone must bring the
    // refusal.
    m_service.On("/huge.png", FakeService::Reply::Ok("tiny").Announcing(10ull << 30));
    m_service.On("/big.png", FakeService::Reply::Ok(atCap + "t"));
    m_service.On("/cap.png", FakeService::Reply::Ok(atCap));
    m_service.On("/huge.efc", FakeService::Reply::Ok("tiny").Announcing(kEffectFileMaxBytes + 1));
    // The rest after 100 bytes: together one byte over the cap.
    m_service.On("/rest.png", FakeService::Reply::Status(206, "rest").Announcing(kThumbnailMaxBytes - 99));
    m_service.On("/e.efc", FakeService::Reply::Ok(Pattern(1000)));
    struct Case {
        const char* name;
        const char* thumbPath;  // null: the effect file alone
        const char* effectPath;
        std::int64_t resumedThumbBytes;  // a thumbnail left unfinished by an earlier run
        bool ok;
    } cases[] = {
        {"a thumbnail announcing 10 GiB", "/huge.png", "/e.efc", 0, false},
        {"a thumbnail one byte over its cap", "/big.png", "/e.efc", 0, false},
        {"a resumed thumbnail whose rest passes the cap", "/rest.png", "/e.efc", 100, false},
        {"an effect file over its cap", nullptr, "/huge.efc", 0, false},
        {"a thumbnail of exactly its cap", "/cap.png", "/e.efc", 0, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        m_panel.received.clear();
        const fs::path target = m_folder / ("e" + std::to_string(n) + ".efc");
        const fs::path thumb = m_folder / ("t" + std::to_string(n++) + ".png");
        if (c.resumedThumbBytes > 0) {
            WriteAll(thumb, std::string(static_cast<std::size_t>(c.resumedThumbBytes), 'r'));
            std::string side = std::to_string(c.resumedThumbBytes);
            // The side file has a fixed size: "100" is filled up with NULs, in the same form that
            // the download writes itself.
            side.resize(kEffectSideFileBytes, '\0');
            WriteAll(thumb.string() + ".cfg", side);
        }
        const DWORD exit = c.thumbPath ? RunEffect(target, c.effectPath, thumb.string(), c.thumbPath)
                                       : RunEffect(target, c.effectPath);
        EXPECT_EQ(exit == 0, c.ok) << c.name;
        // The thumbnail comes before the effect file, so in a case that has one it is the
        // thumbnail that is refused; otherwise it is the effect file.
        const fs::path refused = c.thumbPath ? thumb : target;
        if (c.ok) {
            EXPECT_EQ(fs::file_size(thumb), atCap.size()) << c.name;
            continue;
        }
        EXPECT_FALSE(fs::exists(refused)) << c.name;
        EXPECT_FALSE(fs::exists(refused.string() + ".cfg")) << c.name;
        const auto failed = m_panel.Of(WM_USER_EFFECT_DL_FAILED);
        // One failure message per run: a refused thumbnail ends the run, and the effect file does
        // not add a second.
        ASSERT_EQ(failed.size(), 1u) << c.name;
        EXPECT_EQ(static_cast<int>(failed[0].wParam), EFFECT_DL_TRANSFER) << c.name;
    }
}

// A server that drips its answer (a byte every 0.9 s: above a stall limit of one byte a second) cannot hold
// a song, an effect file or a thumbnail: each has a minimum speed over its window (shortened here to 2 s) and
// fails when the transfer stays below it. The bytes that came are kept for a resume where the kind resumes.
TEST_F(DownloadTest, AServerThatDripsCannotHoldADownload) {
    const online_test::ShortStallWindow shortWindow(2000);
    // At one byte every 0.9 s about two bytes arrive within the 2 s window, and the whole body
    // would take 75 minutes. Data keeps coming, so a limit that looks for silence alone would not
    // end it.
    m_service.On("/drip", FakeService::Reply::Ok(Pattern(5000)).Dripping(1, std::chrono::milliseconds(900)));
    m_service.On("/e.efc", FakeService::Reply::Ok(Pattern(100)));
    enum class Kind { Song, Effect, Thumbnail };
    struct Case {
        const char* name;
        Kind kind;
    } cases[] = {{"a song", Kind::Song}, {"an effect file", Kind::Effect}, {"a thumbnail", Kind::Thumbnail}};
    for (const Case& c : cases) {
        m_panel.received.clear();
        // Two characters are skipped to drop the article. "an effect file" keeps a leading space
        // this way, which does no harm, as the name has to be distinct and nothing more.
        const fs::path target = m_folder / (std::string(c.name + 2) + ".bin");
        switch (c.kind) {
            case Kind::Song: {
                SongDownloadTask task{CString(m_service.Url("/drip").c_str()),
                                      CString(target.string().c_str()), m_panel.hwnd, 0};
                RunSong(task);
                ASSERT_FALSE(m_panel.received.empty()) << c.name;
                EXPECT_EQ(m_panel.received.back().message, WM_USER_SONG_DL_FAILED) << c.name;
                break;
            }
            case Kind::Effect:
                EXPECT_NE(RunEffect(target, "/drip"), 0u) << c.name;
                EXPECT_EQ(m_panel.Of(WM_USER_EFFECT_DL_FAILED).size(), 1u) << c.name;
                break;
            case Kind::Thumbnail:
                // Here the effect file is the quick answer and the thumbnail drips, so the failure
                // can come from the thumbnail alone.
                EXPECT_NE(RunEffect(m_folder / "e.efc", "/e.efc", target.string(), "/drip"), 0u) << c.name;
                EXPECT_EQ(m_panel.Of(WM_USER_EFFECT_DL_FAILED).size(), 1u) << c.name;
                EXPECT_FALSE(fs::exists(m_folder / "e.efc")) << "the effect file waits for its thumbnail";
                break;
        }
    }
}

TEST_F(DownloadTest, CompleteFilesEndAtOnceAndOutsideTargetsAreRefused) {
    const fs::path target = m_folder / "e.efc";
    const fs::path thumb = m_folder / "e.png";
    // A target without a side file counts as complete, whatever it holds. Neither path is
    // registered with the service, and the request count of 0 confirms that nothing was asked for.
    WriteAll(target, "done");
    WriteAll(thumb, "done");
    EXPECT_EQ(RunEffect(target, "/e.efc", thumb.string(), "/e.png"), 0u);
    EXPECT_EQ(m_panel.Messages(), (std::vector<UINT>{WM_USER_EFFECT_DL_STARTED, WM_USER_EFFECT_DL_FINISHED}));
    EXPECT_EQ(m_service.RequestCount(), 0u);

    m_panel.received.clear();
    const fs::path outside = m_dir / "elsewhere.efc";
    EXPECT_NE(RunEffect(outside, "/e.efc"), 0u);
    // The path begins with the allowed folder but leads out of it through "..", and joining paths
    // with / does not resolve that. A check that compared just the beginning of the text would let
    // it pass.
    EXPECT_NE(RunEffect(m_folder / ".." / "escape.efc", "/e.efc"), 0u);
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(m_dir / "escape.efc"));
    EXPECT_EQ(m_panel.Of(WM_USER_EFFECT_DL_FAILED).size(), 2u);
    EXPECT_EQ(m_service.RequestCount(), 0u);
}

TEST_F(DownloadTest, SongResumesFromItsSideFile) {
    const std::string body = Pattern(50000);
    m_service.On("/song.mp3", FakeService::Reply::Ok(body));
    const fs::path target = m_folder / "song.mp3";
    WriteAll(target, body.substr(0, 1000));
    // The song's side file differs from the effect's: a 4-byte binary number with the low byte
    // first. E8 03 00 00 is 0x3E8, which is 1000, the length of the piece already written.
    WriteAll(target.string() + ".cfg", std::string("\xE8\x03\0\0", 4));
    SongDownloadTask task{CString(m_service.Url("/song.mp3").c_str()), CString(target.string().c_str()),
                          m_panel.hwnd, 0};
    RunSong(task);
    const auto request = m_service.Requests().at(0);
    EXPECT_EQ(request.Header("Range"), "bytes=1000-");
    EXPECT_EQ(request.Header("User-Agent"), "NSPlayer/11.0.5721.5251 WMFSDK/11.0");
    // The count and the range are offsets into the file's own bytes; a compressed answer would not
    // line up with the 1000 bytes on the disk.
    EXPECT_FALSE(request.HasHeader("Accept-Encoding"));
    EXPECT_EQ(ReadAll(target), body);
    EXPECT_FALSE(fs::exists(target.string() + ".cfg"));
    const auto done = m_panel.Of(WM_USER_SONG_DL_DONE);
    ASSERT_EQ(done.size(), 1u);
    // The done message carries the address of the task itself, so its receiver can tell which song
    // has ended. The song's percentage travels in lParam, the effect's in wParam.
    EXPECT_EQ(done[0].wParam, reinterpret_cast<WPARAM>(&task));
    EXPECT_EQ(m_panel.Of(WM_USER_SONG_DL_PROGRESS).back().lParam, 100);
}

TEST_F(DownloadTest, SongOutcomes) {
    const std::string body = Pattern(30000);
    m_service.On("/chunked", FakeService::Reply::Ok(body).Chunked());
    // The error answers have bodies, and those must not end up in a file that would later pass for
    // a song; hence the check that no target was made.
    m_service.On("/error", FakeService::Reply::Status(500, "server error page"));
    m_service.On("/gone", FakeService::Reply::Status(404, "missing"));
    m_service.On("/empty", FakeService::Reply::Ok(""));
    struct Case {
        const char* path;
        UINT message;
        bool fileMade;
    } cases[] = {{"/chunked", WM_USER_SONG_DL_DONE, true},
                 {"/error", WM_USER_SONG_DL_FAILED, false},
                 {"/gone", WM_USER_SONG_DL_FAILED, false},
                 {"/empty", WM_USER_SONG_DL_FAILED, false}};
    for (const Case& c : cases) {
        m_panel.received.clear();
        const fs::path target = m_folder / (std::string(c.path + 1) + ".mp3");
        SongDownloadTask task{CString(m_service.Url(c.path).c_str()), CString(target.string().c_str()),
                              m_panel.hwnd, 0};
        RunSong(task);
        // The ASSERT guards the call to back(), which is undefined on an empty list.
        ASSERT_FALSE(m_panel.received.empty()) << c.path;
        EXPECT_EQ(m_panel.received.back().message, c.message) << c.path;
        EXPECT_EQ(fs::exists(target), c.fileMade) << c.path;
    }
    EXPECT_EQ(ReadAll(m_folder / "chunked.mp3"), body);

    // A side file without its target is a stale count.
    m_panel.received.clear();
    // The stale count is 16 (0x10). If it were believed, the request would ask for "bytes=16-" and
    // the song would lack its beginning.
    WriteAll(m_folder / "chunked2.mp3.cfg", std::string("\x10\0\0\0", 4));
    m_service.On("/chunked2", FakeService::Reply::Ok(body));
    SongDownloadTask fresh{CString(m_service.Url("/chunked2").c_str()),
                           CString((m_folder / "chunked2.mp3").string().c_str()), m_panel.hwnd, 0};
    RunSong(fresh);
    EXPECT_FALSE(m_service.Requests().back().HasHeader("Range"));
    EXPECT_EQ(ReadAll(m_folder / "chunked2.mp3"), body);

    // A song folder that is not there yet is made for the song.
    m_panel.received.clear();
    // Two levels are missing here, "new" and "songs", so creating just the last folder would not
    // be enough.
    const fs::path later = m_folder / "new" / "songs";
    SongDownloadTask intoNewFolder{CString(m_service.Url("/chunked").c_str()),
                                   CString((later / "a.mp3").string().c_str()), m_panel.hwnd, 0};
    RunSong(intoNewFolder);
    EXPECT_EQ(m_panel.received.back().message, WM_USER_SONG_DL_DONE);
    EXPECT_EQ(ReadAll(later / "a.mp3"), body);

    // Outside the song folder nothing is fetched.
    m_panel.received.clear();
    // Earlier cases have already made requests, so the check compares the count before and after
    // instead of expecting 0.
    const std::size_t before = m_service.RequestCount();
    SongDownloadTask outside{CString(m_service.Url("/chunked").c_str()),
                             CString((m_dir / "x.mp3").string().c_str()), m_panel.hwnd, 0};
    RunSong(outside);
    EXPECT_EQ(m_service.RequestCount(), before);
    EXPECT_EQ(m_panel.received.back().message, WM_USER_SONG_DL_FAILED);
}

TEST_F(DownloadTest, SongStopAndQuitEvents) {
    auto gate = m_service.MakeGate();
    // The service stops 30000 bytes into a body of 100000, so the download is surely unfinished
    // when the event is set, without relying on timing.
    m_service.On("/held", FakeService::Reply::Ok(Pattern(100000)).HoldAfter(30000, gate));
    for (const bool quit : {false, true}) {
        m_panel.received.clear();
        // An event still set from the round before would end the new download before its first
        // piece.
        ResetEvent(m_neighbours.quit);
        ResetEvent(m_neighbours.stop);
        const fs::path target = m_folder / (quit ? "quit.mp3" : "stop.mp3");
        SongDownloadTask task{CString(m_service.Url("/held").c_str()), CString(target.string().c_str()),
                              m_panel.hwnd, 0};
        HANDLE thread = CreateThread(nullptr, 0, KtvDownloadSongThread, &task, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        // The gate counts arrivals over both rounds: the stop round is the first and the quit
        // round the second.
        ASSERT_TRUE(gate->WaitForArrivals(quit ? 2 : 1));
        // The server holds after its first bytes; the event comes once a piece of them is on the disk, so
        // that there is a count to keep (before the answer arrives there is none).
        for (int waits = 0; m_panel.Of(WM_USER_SONG_DL_PROGRESS).empty(); ++waits) {
            ASSERT_LT(waits, 30) << "no piece of the song arrived";
            // With no handles to wait for, this returns on a message or after one second. The 30
            // rounds therefore bound the wait, and a song that never starts fails the test instead
            // of hanging it.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT);
            online_test::DispatchWaiting();
        }
        SetEvent(quit ? m_neighbours.quit : m_neighbours.stop);
        online_test::PumpUntilEnded(thread);
        const auto failed = m_panel.Of(WM_USER_SONG_DL_FAILED);
        if (quit) {
            EXPECT_TRUE(failed.empty()) << "the quit event ends the thread without a word";
            EXPECT_TRUE(m_panel.Of(WM_USER_SONG_DL_DONE).empty());
        } else {
            ASSERT_EQ(failed.size(), 1u);
            // A stop is reported as a failure whose wParam is 0, and not the task's address that a
            // finished song sends.
            EXPECT_EQ(failed[0].wParam, 0u);
        }
        EXPECT_TRUE(fs::exists(target.string() + ".cfg")) << "the count stays for a later resume";
    }
    // The gate opens after both threads have ended, so that neither download could run to its end
    // before its event was set.
    gate->Open();
}

}  // namespace
