// The steps of start-up taken one by one: the start switches, the pending installer and its safety rules,
// the installed version, the decoder version against a local double of the service, the prerequisite flags,
// the capture filter's keys and the process killer's stand-in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/RegistryFunctions.h"
#include "core/UserSettings.h"
#include "platform/base/CString.h"
#include "platform/sys/Process.h"
#include "platform/sys/Profile.h"
#include "platform/sys/Sync.h"
#include "shell/CaptureRegistrar.h"
#include "shell/PendingInstaller.h"
#include "shell/Prerequisites.h"
#include "shell/ProcessKiller.h"
#include "shell/StartFlags.h"
#include "tests/common/FakeService.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::AppFolder;
using testing_support::FakeService;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

constexpr DWORD kProcessTimeoutMs = 60000;
constexpr int kFifoTimeoutMs = 60000;

CString Wide(const fs::path& path) {
    return CString(path.string());
}

TEST(StartSwitches, AreReadOnlyFromShortCommandLinesEachWithItsOwnDash) {
    const struct {
        const char* line;
        bool ktv, softMixing, camera, soundTest, skipChecks;
    } cases[] = {
        {"", false, false, false, false, false},       {"-m", true, false, false, false, false},
        {"-M-S", true, true, false, false, false},  // read without case
        {"-ms", true, false, false, false, false},  // "s" without its dash is nothing
        {"-v-t", false, false, true, true, false},     {"-o", false, false, false, false, true},
        {"-o -t", false, false, false, false, false},  // five characters: nothing is read
        {"-m-s-v", false, false, false, false, false}, {"x-tx", false, false, false, true, false},
        {"m s", false, false, false, false, false},
    };
    for (const auto& c : cases) {
        const StartSwitches s = ParseStartSwitches(CString(c.line));
        EXPECT_EQ(s.ktvMode, c.ktv) << '"' << c.line << '"';
        EXPECT_EQ(s.softMixing, c.softMixing) << '"' << c.line << '"';
        EXPECT_EQ(s.cameraSource, c.camera) << '"' << c.line << '"';
        EXPECT_EQ(s.soundTest, c.soundTest) << '"' << c.line << '"';
        EXPECT_EQ(s.skipChecks, c.skipChecks) << '"' << c.line << '"';
    }
    ApplyStartSwitches(ParseStartSwitches(L"-s-t"));
    EXPECT_EQ(startKtvMode, 0);
    EXPECT_EQ(startSoftMixing, 1);
    EXPECT_EQ(startCameraSource, 0);
    EXPECT_EQ(startSoundTest, 1);
    ApplyStartSwitches(StartSwitches{});
    EXPECT_EQ(startSoftMixing + startSoundTest, 0) << "a later start with no switches clears them";
}

TEST(InstalledVersion, IsTheFirstFourBytesLittleEndianAndZeroForAShorterFile) {
    const struct {
        const char* name;
        bool present;
        std::string bytes;
        std::uint32_t expected;
    } cases[] = {
        {"missing", false, "", 0},
        {"empty", true, "", 0},
        {"three bytes", true, std::string("\x01\x02\x03", 3), 0},
        {"four bytes", true, std::string("\x01\x02\x03\x04", 4), 0x04030201u},
        {"longer", true, std::string("\xff\x00\x00\x80\x55\x66", 6), 0x800000ffu},
    };
    for (const auto& c : cases) {
        TempDir folder;
        if (c.present) WriteFileBytes(folder / "Ver.dat", c.bytes);
        EXPECT_EQ(ReadInstalledVersion(Wide(folder.path())), c.expected) << c.name;
    }
}

// A FIFO that a started script writes to: the test learns that the script ran without polling a clock.
class RunMarker {
public:
    explicit RunMarker(const fs::path& path) : m_path(path) {
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        m_fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    }
    ~RunMarker() {
        if (m_fd >= 0) close(m_fd);
    }
    // What the script wrote, once it has closed its end; empty when nothing came within the limit.
    std::string Read() {
        std::string text;
        pollfd waiting{m_fd, POLLIN, 0};
        while (poll(&waiting, 1, kFifoTimeoutMs) > 0) {
            char buffer[64];
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n <= 0) {
                if (!text.empty()) break;
                // No writer has opened it yet: a hang-up without data; wait for the writer.
                if (n == 0 && (waiting.revents & POLLHUP)) {
                    close(m_fd);
                    m_fd = open(m_path.c_str(), O_RDONLY | O_NONBLOCK);
                    waiting.fd = m_fd;
                    continue;
                }
                break;
            }
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

private:
    fs::path m_path;
    int m_fd = -1;
};

void WriteScript(const fs::path& path, const fs::path& marker, mode_t mode) {
    WriteFileBytes(path, "#!/bin/sh\necho installer ran > '" + marker.string() + "'\n");
    chmod(path.c_str(), mode);
}

TEST(PendingInstaller, RunsOnlyARegularExecutableOfTheUserThatOthersCannotWrite) {
    enum class Kind { Script, Missing, Folder, Link, RelativeName };
    const struct {
        const char* name;
        int value;
        Kind kind;
        mode_t mode;
        PendingInstaller expected;
        bool resetsValue;
    } cases[] = {
        {"not pending", 0, Kind::Script, 0700, PendingInstaller::None, false},
        {"another value", 2, Kind::Script, 0700, PendingInstaller::None, false},
        {"missing path", 1, Kind::Missing, 0, PendingInstaller::PathMissing, true},
        {"script", 1, Kind::Script, 0700, PendingInstaller::Started, true},
        {"script others may read", 1, Kind::Script, 0755, PendingInstaller::Started, true},
        {"writable by others", 1, Kind::Script, 0703, PendingInstaller::Refused, true},
        {"writable by the group", 1, Kind::Script, 0770, PendingInstaller::Refused, true},
        {"not executable", 1, Kind::Script, 0600, PendingInstaller::Refused, true},
        {"a folder", 1, Kind::Folder, 0700, PendingInstaller::Refused, true},
        {"a link to a script", 1, Kind::Link, 0700, PendingInstaller::Refused, true},
        {"a bare name: the file beside the program", 1, Kind::RelativeName, 0700, PendingInstaller::Started,
         true},
    };
    for (const auto& c : cases) {
        TempDir bin;
        const fs::path installer = bin / "Setup.sh";
        const fs::path ini = bin / "DlgSign.ini";
        std::unique_ptr<RunMarker> marker;
        switch (c.kind) {
            case Kind::Script:
                marker = std::make_unique<RunMarker>(bin / "ran");
                WriteScript(installer, bin / "ran", c.mode);
                break;
            case Kind::Missing:
                break;
            case Kind::Folder:
                fs::create_directory(installer);
                break;
            case Kind::RelativeName:
                marker = std::make_unique<RunMarker>(bin / "ran");
                WriteScript(installer, bin / "ran", c.mode);
                break;
            case Kind::Link:
                marker = std::make_unique<RunMarker>(bin / "ran");
                WriteScript(bin / "Real.sh", bin / "ran", c.mode);
                fs::create_symlink(bin / "Real.sh", installer);
                break;
        }
        const std::string path = c.kind == Kind::RelativeName ? "Setup.sh" : installer.string();
        WriteFileBytes(ini, "[Upadedata]\r\nValue=" + std::to_string(c.value) + "\r\nPath=" + path + "\r\n");
        CString reason;
        EXPECT_EQ(RunPendingInstaller(Wide(bin.path()), &reason), c.expected) << c.name;
        profile::FlushCache();
        const UINT value = GetPrivateProfileInt(L"Upadedata", L"Value", -1, Wide(ini));
        EXPECT_EQ(value, c.resetsValue ? 0u : static_cast<UINT>(c.value)) << c.name;
        if (c.expected == PendingInstaller::Started) {
            EXPECT_EQ(marker->Read(), "installer ran\n") << c.name;
        }
        if (c.expected == PendingInstaller::Refused) {
            EXPECT_FALSE(reason.IsEmpty()) << c.name;
        }
    }
}

TEST(DecoderVersion, IsTheThreeCharactersAfterTheFirstVer) {
    const struct {
        const wchar_t* text;
        const wchar_t* expected;
    } cases[] = {
        {L"[Codec]\r\nVer=105\r\n", L"105"},
        {L"Ver=1234", L"123"},
        {L"Ver=12", L"12"},
        {L"Ver=", L""},
        {L"no version", L""},
        {L"Ver=7\r\nVer=999", L"7\r\n"},
        {L"ver=105", L""},
        {L"xVer=0042", L"004"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractDecoderVersion(c.text), CString(c.expected)) << CString(c.text).ToUtf8();
    }
}

TEST(DecoderVersion, IsReadFromTheServiceWithinItsCapAndIsEmptyOnAnyFailure) {
    FakeService service;
    const std::string filler(kDecoderVersionReplyCap, 'x');
    service.On("/plain", FakeService::Reply::Ok("[Codec]\r\nVer=106\r\n", "text/plain"));
    service.On("/none", FakeService::Reply::Ok("[Codec]\r\nVersion missing\r\n"));
    service.On("/gone", FakeService::Reply::Status(404, "Ver=999"));
    service.On("/late", FakeService::Reply::Ok(filler + "Ver=321"));
    service.On("/early", FakeService::Reply::Ok("Ver=654" + filler + filler));
    service.On("/chunked", FakeService::Reply::Ok("Ver=777" + filler + filler).Chunked());
    const struct {
        const char* path;
        const wchar_t* expected;
    } cases[] = {
        {"/plain", L"106"}, {"/none", L""},     {"/gone", L""},
        {"/late", L""},     {"/early", L"654"}, {"/chunked", L"777"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FetchOnlineDecoderVersion(service.Url(c.path)), CString(c.expected)) << c.path;
    }

    // No service configured: nothing is asked.
    const std::size_t asked = service.RequestCount();
    EXPECT_EQ(FetchOnlineDecoderVersion(""), CString());
    EXPECT_EQ(service.RequestCount(), asked);

    // A service that refuses the connection.
    std::string closedUrl;
    {
        FakeService gone;
        closedUrl = gone.Url("/config/DowmCodecActive6.2.ini");
    }
    EXPECT_EQ(FetchOnlineDecoderVersion(closedUrl), CString());
}

// A machine whose answers the test chooses.
class FakeProbe : public IPrerequisiteProbe {
public:
    bool FlashPlayerPresent() override { return flash; }
    bool MediaPlayerPresent() override { return mediaPlayer; }
    bool SecondFontPresent() override { return font; }
    bool ProgramDecodersPresent() override { return decoders; }
    CString PackFolder() override { return packFolder; }
    CString BinFolder() override { return binFolder; }
    CString OnlineDecoderVersion() override {
        ++onlineAsked;
        return online;
    }

    bool flash = true;
    bool mediaPlayer = true;
    bool font = true;
    bool decoders = false;
    CString packFolder;
    CString binFolder;
    CString online;
    int onlineAsked = 0;
};

class PrerequisitesTest : public ::testing::Test {
protected:
    void TearDown() override { UserSettings::Release(); }
    AppFolder m_app;
};

TEST_F(PrerequisitesTest, DecoderPackCountsWhenDownloadedInstalledAndNotOlderThanTheService) {
    const struct {
        const char* name;
        bool pack, sideFile, verIni;
        const char* installed;
        const wchar_t* online;
        int expected;
        bool asksOnline;
        bool decoders = false;
    } cases[] = {
        {"no pack", false, false, true, "105", L"", 0, false},
        {"download unfinished", true, true, true, "105", L"", 0, false},
        {"no ver.ini", true, false, false, "105", L"", 0, false},
        {"no online version", true, false, true, "105", L"", 1, true},
        {"same version", true, false, true, "105", L"105", 1, true},
        {"older online", true, false, true, "105", L"104", 1, true},
        {"newer online", true, false, true, "105", L"106", 0, true},
        {"numbers, not text", true, false, true, "99", L"100", 0, true},
        {"installed unreadable", true, false, true, "", L"1", 0, true},
        // Without an installed pack the program's own decoders are the decoder, and nothing is asked; an
        // installed pack is still kept current.
        {"own decoders, no pack", false, false, false, "", L"", 1, false, true},
        {"own decoders, download unfinished", true, true, true, "105", L"", 1, false, true},
        {"own decoders, installed pack outdated", true, false, true, "105", L"106", 0, true, true},
    };
    for (const auto& c : cases) {
        TempDir packs, bin;
        if (c.pack) WriteFileBytes(packs / "VideoDecoder62.7z", "pack");
        if (c.sideFile) WriteFileBytes(packs / "VideoDecoder62.7z.cfg", "partial");
        if (c.verIni) {
            fs::create_directories(bin / "Codec");
            WriteFileBytes(bin / "Codec" / "ver.ini", std::string("[Codec]\r\nver=") + c.installed + "\r\n");
        }
        FakeProbe probe;
        probe.packFolder = Wide(packs.path());
        probe.binFolder = Wide(bin.path());
        probe.online = c.online;
        probe.decoders = c.decoders;
        UserSettings* settings = UserSettings::Instance();
        settings->SetDowmCodecDlgShow(7);
        CheckPrerequisites(probe, *settings);
        EXPECT_EQ(settings->GetDowmCodecDlgShow(), c.expected) << c.name;
        EXPECT_EQ(probe.onlineAsked > 0, c.asksOnline) << c.name;
    }
}

// Only a component the self-check can repair opens it at start: the Flash player cannot exist here and the
// media player is the program's own decoders, which no repair brings back.
TEST_F(PrerequisitesTest, SelfCheckOpensOnlyWithoutAutocheckWhenARepairableComponentIsMissing) {
    TempDir packs;
    WriteFileBytes(packs / "VideoDecoder62.7z", "pack");
    fs::create_directories(m_app.bin() / "Codec");
    WriteFileBytes(m_app.bin() / "Codec" / "ver.ini", "[Codec]\r\nver=105\r\n");
    const struct {
        const char* name;
        bool flash, mediaPlayer, font;
        int autoCheck;
        bool expected;
    } cases[] = {
        {"all present", true, true, true, 0, false},      {"no flash", false, true, true, 0, false},
        {"no media player", true, false, true, 0, false}, {"no font", true, true, false, 0, true},
        {"autocheck off", false, false, false, 1, false},
    };
    for (const auto& c : cases) {
        FakeProbe probe;
        probe.flash = c.flash;
        probe.mediaPlayer = c.mediaPlayer;
        probe.font = c.font;
        probe.packFolder = Wide(packs.path());
        probe.binFolder = Wide(m_app.bin());
        UserSettings* settings = UserSettings::Instance();
        settings->SetAUTOCHECK(c.autoCheck);
        CheckPrerequisites(probe, *settings);
        EXPECT_EQ(settings->GetFlashFlugShow(), c.flash ? 1 : 0) << c.name;
        EXPECT_EQ(settings->GetMediaPlayerShow(), c.mediaPlayer ? 1 : 0) << c.name;
        EXPECT_EQ(settings->GetXFontShow(), c.font ? 1 : 0) << c.name;
        EXPECT_EQ(settings->GetDowmCodecDlgShow(), 1) << c.name;
        EXPECT_EQ(NeedsSelfCheck(*settings), c.expected) << c.name;
    }
}

TEST(PackDownloaded, NeedsThePackWithoutItsSideFile) {
    const struct {
        const char* name;
        const char* pack;
        std::vector<const char*> files;
        bool expected;
    } cases[] = {
        {"decoder", "VideoDecoder62.7z", {"VideoDecoder62.7z"}, true},
        {"decoder unfinished", "VideoDecoder62.7z", {"VideoDecoder62.7z", "VideoDecoder62.7z.cfg"}, false},
        {"decoder with the font's side file",
         "VideoDecoder62.7z",
         {"VideoDecoder62.7z", "XFont.7z.cfg"},
         true},
        {"font", "XFont.7z", {"XFont.7z"}, true},
        {"font unfinished", "XFont.7z", {"XFont.7z", "XFont.7z.cfg"}, false},
        {"missing", "XFont.7z", {}, false},
        {"another pack: the folder stands for its side file", "Other.7z", {"Other.7z"}, false},
    };
    for (const auto& c : cases) {
        TempDir packs;
        for (const char* file : c.files) WriteFileBytes(packs / file, "x");
        EXPECT_EQ(IsPackDownloaded(Wide(packs.path()), CString(c.pack)), c.expected) << c.name;
    }
}

TEST(CaptureRegistrar, WritesTheCameraKeysOnlyWhenTheyAreMissing) {
    AppFolder app;
    char name[64] = "none";
    ReadCameraFriendlyName(name, sizeof name);
    ASSERT_STREQ(name, "none") << "a fresh program folder has no camera";

    EXPECT_TRUE(RegisterCaptureFilterIfMissing());
    ReadCameraFriendlyName(name, sizeof name);
    EXPECT_STREQ(name, "ZAQOVI");

    // The user renamed the camera: a later start keeps the name.
    WriteCameraFriendlyName("Studio Cam");
    EXPECT_FALSE(RegisterCaptureFilterIfMissing());
    ReadCameraFriendlyName(name, sizeof name);
    EXPECT_STREQ(name, "Studio Cam");
}

// A stand-in helper program: a copy of sleep under the helper's name, which only a signal ends early.
class DummyProcess {
public:
    DummyProcess(const TempDir& folder, const std::string& name, const char* ns = nullptr) {
        const fs::path program = folder / name;
        if (!fs::exists(program)) fs::copy_file("/bin/sleep", program);
        std::string saved;
        const char* current = std::getenv("VEXA_NS");
        if (current) saved = current;
        if (ns) setenv("VEXA_NS", ns, 1);
        sys::ProcessStart start;
        start.program = Wide(program);
        start.arguments = {CString(L"600")};
        m_handle = sys::StartProcess(start);
        if (ns) setenv("VEXA_NS", saved.c_str(), 1);
        EXPECT_NE(m_handle, nullptr) << name;
    }
    ~DummyProcess() {
        if (m_handle) {
            if (WaitForSingleObject(m_handle, 0) == WAIT_TIMEOUT) TerminateProcess(m_handle, 9);
            CloseHandle(m_handle);
        }
    }
    // True once the process ended by SIGTERM.
    bool EndedByTerm() {
        if (WaitForSingleObject(m_handle, kProcessTimeoutMs) != WAIT_OBJECT_0) return false;
        DWORD code = 0;
        GetExitCodeProcess(m_handle, &code);
        return code == 128 + 15;
    }
    bool Running() const { return WaitForSingleObject(m_handle, 0) == WAIT_TIMEOUT; }

private:
    HANDLE m_handle = nullptr;
};

TEST(ProcessKiller, EndsTheNamedProcessesOfItsNamespaceAndSparesItsCaller) {
    AppFolder app;
    CProcessKiller killer;
    ASSERT_TRUE(killer.Load(Wide(app.bin())));
    TempDir folder;
    DummyProcess protector(folder, "QProtect");
    DummyProcess otherProtector(folder, "QoviProtect");
    DummyProcess foreign(folder, "QProtect", "another_ns_");
    DummyProcess unrelated(folder, "QProtectX");

    // The caller asks for its own name: it is still here to go on.
    const std::string self = fs::read_symlink("/proc/self/exe").filename().string();
    killer.Kill((self + ".exe").c_str());

    killer.EndProtectors();
    EXPECT_TRUE(protector.EndedByTerm());
    EXPECT_TRUE(otherProtector.EndedByTerm());
    // Ended after the two above were asked: had they been asked too, they would be gone by now.
    DummyProcess last(folder, "QProtect");
    killer.Kill("qprotect.EXE");
    EXPECT_TRUE(last.EndedByTerm());
    EXPECT_TRUE(foreign.Running()) << "another namespace is another run";
    EXPECT_TRUE(unrelated.Running());
}

TEST(ProcessKiller, DoesNothingWithoutItsLibrary) {
    TempDir empty;
    CProcessKiller killer;
    EXPECT_FALSE(killer.Load(Wide(empty.path())));
    EXPECT_FALSE(killer.Loaded());
    TempDir folder;
    DummyProcess protector(folder, "QProtect");
    killer.EndProtectors();
    killer.EndStaleProcesses();
    EXPECT_TRUE(protector.Running());
}

}  // namespace
