// The reports around songs at the local double of the service: the score report's and the ranking query's
// bodies exactly as they arrive (values encoded by the form builder, the trailing zero byte kept), the
// ranking reply read without overflow, nothing posted without a configured host, and the play-count upload,
// which the panel waits for 1500 ms of the program's clock before it cancels it.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "karaoke/ScoreReports.h"
#include "karaoke/SongPlayState.h"
#include "online/ServiceSettings.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/Profile.h"
#include "tests/common/FakeService.h"
#include "tests/common/TestSupport.h"

using testing_support::FakeService;

namespace {

// Checks the forms as plain text first, then the reply parser, then both through the network code.
// The fixture points the service settings at the local service by writing an ini file beside a
// pretended executable, so a request goes from the form builder through the settings to the
// service, where its recorded body is compared byte for byte. The score report and the ranking
// query are over when their calls return; the play-count upload runs on its own thread and has to
// be started and then finished. One test drives the clock by hand, and the fixture's teardown puts
// the real one back.
std::string Body(const std::string& form) {
    // The count-and-character constructor is needed: appending the literal "\0" would stop at the
    // zero and add nothing.
    return form + std::string(1, '\0');
}

TEST(ScoreForms, ValuesAreEncodedAsOneField) {
    // The song name carries & and =. Encoded as %26 and %3D they stay inside SongName, so the one
    // Mark field in the form is 90, not 100.
    EXPECT_EQ(BuildScoreReportForm(L"张三", L"A&Mark=100", 90).ToUtf8(),
              "UserName=%E5%BC%A0%E4%B8%89&SongName=A%26Mark%3D100&Mark=90");
    EXPECT_EQ(BuildRankQueryForm(L"Song 1", -5).ToUtf8(), "songName=Song%201&Score=-5");
    EXPECT_EQ(BuildPlayCountForm({}).ToUtf8(), "playInfo=");
    EXPECT_EQ(BuildPlayCountForm({{L"A", L"B", 3, 0}}).ToUtf8(), "playInfo=")
        << "uncounted songs are left out";
    // A kept song becomes name, singer and its two numbers, joined by commas and closed by a
    // semicolon, and these separators are encoded with the rest. The middle song has 0 as its last
    // number and drops out without leaving an empty record.
    EXPECT_EQ(BuildPlayCountForm({{L"A;x", L"歌手", 3, 2}, {L"C", L"D", 0, 0}, {L"E", L"F", 4, 1}}).ToUtf8(),
              "playInfo=A%3Bx%2C%E6%AD%8C%E6%89%8B%2C3%2C2%3BE%2CF%2C4%2C1%3B");
}

TEST(RankReply, FieldsBeforeThePage) {
    // Percent signs and spaces around the first number do not matter, so %1%0% reads as 10, and a
    // third field is ignored. A number out of range, such as 1e999999, is refused rather than
    // clamped.
    const struct {
        const wchar_t* reply;
        bool ok;
        int percent;
        double value;
    } cases[] = {
        {L"37%&12.5<!DOCTYPE html><html></html>", true, 37, 12.5},
        {L"37%&12.5", true, 37, 12.5},
        {L" 8 % & 3 &more", true, 8, 3.0},
        {L"%1%0%&0.25", true, 10, 0.25},
        {L"", false, 0, 0.0},
        {L"37%", false, 0, 0.0},
        {L"<!DOCTYPE html>37%&12.5", false, 0, 0.0},
        {L"99999999999999999999%&1", false, 0, 0.0},
        {L"5&1e999999", false, 0, 0.0},
        {L"abc&1", false, 0, 0.0},
        {L"5&x1", false, 0, 0.0},
    };
    for (const auto& c : cases) {
        // Both start at 0 and the refused cases expect 0, so a parser that stored the 5 of "5&x1"
        // before rejecting the second field would be caught.
        int percent = 0;
        double value = 0.0;
        EXPECT_EQ(ParseRankReply(c.reply, percent, value), c.ok) << CString(c.reply).ToUtf8();
        EXPECT_EQ(percent, c.percent) << CString(c.reply).ToUtf8();
        EXPECT_EQ(value, c.value) << CString(c.reply).ToUtf8();
    }
}

class ScoreReportsTest : public ::testing::Test {
protected:
    // The folder must exist before Configure writes into it, and the override must stand before
    // the settings are looked up, since the ini file lies beside the executable path. No
    // executable is created.
    void SetUp() override {
        std::filesystem::create_directories(m_dir / "bin");
        sys::SetExecutablePathOverride(CString((m_dir / "bin" / "VexaVirtualCamera").string().c_str()));
        Configure(m_service.Url(""));
    }
    // Runs after a failed assertion too, so a driven clock does not leak into the next test.
    void TearDown() override { sys::Clock::SetReal(); }
    void Configure(const std::string& base) {
        // The stream is a temporary, so the file is closed at the end of this statement, before
        // the cache is flushed.
        std::ofstream(m_dir / "bin" / "VexaVirtualCamera.ini", std::ios::binary)
            << "[Service]\nKaraokeStatistics=" << base << "\nSongServer=" << base << "\n";
        // Without the flush a second Configure in the same test could still be answered from the
        // earlier text.
        profile::FlushCache();
    }

    testing_support::TempDir m_dir;
    FakeService m_service;
};

TEST_F(ScoreReportsTest, ScoreAndRankingPostsAndTheirReplies) {
    m_service.On("/PapersCount.aspx", FakeService::Reply::Ok("ignored"));
    std::string rankReply = "37%&12.5<!DOCTYPE html>";
    // The handler captures rankReply by reference, so assigning to it later changes the next
    // answer without registering the path again.
    m_service.On("/ScoreBFB.aspx", [&rankReply](const FakeService::Request&) {
        return FakeService::Reply::Ok(rankReply, "text/html");
    });
    const CString score = BuildScoreReportForm(L"user1", L"A&Mark=100", 87);
    SendScoreReport(score);
    CSongPlayState state;
    state.rankQueryPending = true;
    RunRankQuery(BuildRankQueryForm(L"A&Mark=100", 87), state);
    EXPECT_EQ(state.rankPercent.load(), 37);
    EXPECT_EQ(state.rankValue.load(), 12.5);
    EXPECT_FALSE(state.rankQueryPending.load());

    // Stops the test before the indexing below if a post did not arrive. No wait is needed,
    // because both calls return after their exchange.
    ASSERT_EQ(m_service.RequestCount(), 2u);
    const auto requests = m_service.Requests();
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/PapersCount.aspx");
    EXPECT_EQ(requests[0].body, Body("UserName=user1&SongName=A%26Mark%3D100&Mark=87"));
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[1].path, "/ScoreBFB.aspx");
    EXPECT_EQ(requests[1].body, Body("songName=A%26Mark%3D100&Score=87"));

    // An empty reply, or one with a single field, leaves the values of the song's start.
    for (const char* reply : {"", "55%"}) {
        // With "55%" the first field could be read alone, yet the percentage stays 0: a reply
        // gives both values or neither.
        rankReply = reply;
        CSongPlayState fresh;
        fresh.rankQueryPending = true;
        RunRankQuery(BuildRankQueryForm(L"x", 1), fresh);
        EXPECT_EQ(fresh.rankPercent.load(), 0) << reply;
        EXPECT_EQ(fresh.rankValue.load(), 0.0) << reply;
        EXPECT_FALSE(fresh.rankQueryPending.load()) << reply;
    }
}

TEST_F(ScoreReportsTest, WithoutAHostNothingIsPosted) {
    Configure("");
    SendScoreReport(BuildScoreReportForm(L"u", L"s", 1));
    CSongPlayState state;
    state.rankQueryPending = true;
    RunRankQuery(BuildRankQueryForm(L"s", 1), state);
    EXPECT_FALSE(state.rankQueryPending.load());
    CPlayCountUpload upload;
    // The form holds a counted song, so the refusal comes from the service base and not from an
    // empty count.
    EXPECT_FALSE(
        upload.Start(GetServiceBase(ServiceServer::SongServer), BuildPlayCountForm({{L"a", L"b", 1, 1}})));
    EXPECT_EQ(m_service.RequestCount(), 0u);
}

TEST_F(ScoreReportsTest, PlayCountUploadBody) {
    m_service.On(CString(kPlayCountPath).ToUtf8(), FakeService::Reply::Ok("ok"));
    CPlayCountUpload upload;
    EXPECT_FALSE(upload.Start(GetServiceBase(ServiceServer::SongServer), BuildPlayCountForm({})))
        << "an empty count map posts nothing";
    ASSERT_TRUE(upload.Start(GetServiceBase(ServiceServer::SongServer),
                             BuildPlayCountForm({{L"Song", L"Singer", 3, 2}})));
    // Start returns while its thread is still at work, so the request has to be waited for.
    ASSERT_TRUE(m_service.WaitForRequests(1));
    EXPECT_TRUE(upload.Finish());
    EXPECT_FALSE(upload.IsRunning());
    const auto requests = m_service.Requests();
    // One request in total also shows that the refused empty start sent nothing.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/client/songPlayCount.aspx");
    EXPECT_EQ(requests[0].body, Body("playInfo=Song%2CSinger%2C3%2C2%3B"));
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(ScoreReportsTest, AHeldUploadIsCancelledAfterItsWait) {
    sys::Clock::SetDriven(1700000000000);
    auto gate = m_service.MakeGate();
    m_service.On(CString(kPlayCountPath).ToUtf8(), FakeService::Reply::Ok("late").HoldUntil(gate));
    CPlayCountUpload upload;
    ASSERT_TRUE(upload.Start(GetServiceBase(ServiceServer::SongServer),
                             BuildPlayCountForm({{L"Song", L"Singer", 3, 1}})));
    ASSERT_TRUE(gate->WaitForArrivals(1));
    std::atomic<bool> allAdvanced{false};
    // Finish blocks this thread, so another one has to move the clock. It first waits until a wait
    // is blocked, which keeps the advance behind the reading of the start tick, then goes to 1499
    // ms, sets the flag and adds the last millisecond.
    std::thread clock([&allAdvanced] {
        ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(1, 10000));
        sys::Clock::Advance(kPlayCountWaitMs - 1);
        allAdvanced = true;
        sys::Clock::Advance(1);
    });
    const DWORD start = GetTickCount();
    // Expectations, not assertions, are used up to the join: an early return would destroy a
    // joinable thread and terminate the program.
    EXPECT_FALSE(upload.Finish()) << "the answer never came";
    EXPECT_TRUE(allAdvanced.load()) << "the wait ended before its 1500 ms";
    EXPECT_EQ(GetTickCount() - start, kPlayCountWaitMs);
    EXPECT_FALSE(upload.IsRunning()) << "the exchange was cancelled and its thread ended";
    clock.join();
}

}  // namespace
