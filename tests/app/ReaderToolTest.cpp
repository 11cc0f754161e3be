// The virtual-camera reader as a newcomer meets it: --help lists its options on stdout and succeeds, and a
// wrong argument is said in words (which argument, and what it wants) with the usage line, exit status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;

struct ReaderRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the reader with the arguments (quoted for the shell; the tests' own constants only).
ReaderRun RunReader(const fs::path& reader, const std::vector<std::string>& arguments, const fs::path& temp) {
    std::string command = "'" + reader.string() + "'";
    for (const std::string& a : arguments) command += " '" + a + "'";
    const fs::path out = temp / "out.txt", err = temp / "err.txt";
    command += " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
    ReaderRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = testing_support::ReadFileBytes(out);
    run.err = testing_support::ReadFileBytes(err);
    return run;
}

TEST(ReaderTool, HelpListsEveryOptionOnStdoutAndSucceeds) {
    testing_support::AppFolder app;
    testing_support::TempDir temp;
    for (const char* flag : {"--help", "-h"}) {
        const ReaderRun run = RunReader(app.bin() / "VirtualCameraReader", {flag}, temp.path());
        EXPECT_EQ(run.status, 0) << flag;
        EXPECT_EQ(run.err, "") << flag;
        for (const char* option : {"--frames N", "--seconds S", "--size WxH", "--save FOLDER", "--help"})
            EXPECT_NE(run.out.find(option), std::string::npos) << flag << " lists " << option << ":\n"
                                                               << run.out;
    }
}

TEST(ReaderTool, WrongArgumentsAreSaidInWords) {
    testing_support::AppFolder app;
    testing_support::TempDir temp;
    const struct {
        std::vector<std::string> arguments;
        const char* says;
    } cases[] = {
        {{"--fps", "30"}, "unknown argument \"--fps\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "many"}, "--frames wants a whole number of frames, not \"many\""},
        {{"--seconds", "-4"}, "--seconds wants a whole number of seconds, not \"-4\""},
        {{"--size", "2000x10"}, "--size wants WxH with each side 1-1023, not \"2000x10\""},
        {{"--size", "640"}, "--size wants WxH"},
    };
    for (const auto& c : cases) {
        const ReaderRun run = RunReader(app.bin() / "VirtualCameraReader", c.arguments, temp.path());
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_EQ(run.out, "") << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: VirtualCameraReader"), std::string::npos) << run.err;
    }
}

}  // namespace
