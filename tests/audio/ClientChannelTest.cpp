// The client audio and score channel. The mappings' bytes are checked here as a reader sees them; the
// registration, feed and score messages are played against the client tool (tools/ClientAudioReader) as a
// second process, which reads the rings through its own views and prints what it received.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/CSharedMemory.h"
#include "audio/CVCCommWnd.h"
#include "audio/IClientChannelNeighbours.h"
#include "platform/sys/FileMapping.h"
#include "platform/sys/NamedObjects.h"
#include "platform/sys/Sync.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/RemoteWindows.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/RawWindowConnection.h"
#include "tests/common/TestSupport.h"

extern char** environ;

namespace {

constexpr DWORD kRing = kPackageMappingSize - CSharedMemory::kRingOffset;

std::uint32_t Word(const BYTE* at) {
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}
void SetWord(BYTE* at, std::uint32_t value) {
    std::memcpy(at, &value, 4);
}

// The client tool (or another program of the tests), its standard output read line by line and its standard
// input held open until Finish.
class ClientProcess {
public:
    explicit ClientProcess(const std::vector<std::string>& arguments,
                           const char* program = "CLIENT_AUDIO_READER") {
        int out[2];
        int in[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        std::vector<char*> argv{const_cast<char*>(testing_support::BuildFile(program))};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, testing_support::BuildFile(program), &actions, nullptr, argv.data(),
                        environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(in[0]);
        m_out = ::fdopen(out[0], "r");
        m_in = in[1];
    }
    ~ClientProcess() {
        if (m_in >= 0) ::close(m_in);
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            Wait();
        }
        if (m_out) std::fclose(m_out);
    }
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    std::string ReadLine() {
        char line[4096];
        if (!m_out || !std::fgets(line, sizeof line, m_out)) return {};
        std::string text = line;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    void Tell(const std::string& command) {
        const std::string line = command + "\n";
        ASSERT_EQ(::write(m_in, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }
    // Ends its input; it unregisters, stops the feed and exits. Returns the exit status.
    int Finish() {
        ::close(m_in);
        m_in = -1;
        return Wait();
    }

private:
    int Wait() {
        int status = 0;
        if (m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid) m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t m_pid = -1;
    FILE* m_out = nullptr;
    int m_in = -1;
};

class ClientChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) m_oldRuntime = old;
        ASSERT_EQ(::chmod(m_runtime.path().c_str(), 0700), 0);
        ::setenv("XDG_RUNTIME_DIR", m_runtime.path().c_str(), 1);
    }
    void TearDown() override {
        m_channel.reset();
        ui::StopPublishingWindows();
        if (m_oldRuntime) {
            ::setenv("XDG_RUNTIME_DIR", m_oldRuntime->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
    }

    // A channel as the render panel sets it up for a 44.1 kHz stereo module, published for other programs.
    void Open(int firstLimit = 8192, int secondLimit = 16) {
        m_channel = std::make_unique<CVCCommWnd>();
        ASSERT_TRUE(m_channel->Init(44100, 2, 7, firstLimit, secondLimit));
        ASSERT_TRUE(ui::PublishWindows());
        m_packages = GetPackageMemory().View();
        ASSERT_NE(m_packages, nullptr);
    }

    // Runs this thread's messages until the channel's window has taken one with the given number.
    void PumpUntilChannelTakes(UINT message) {
        MSG msg{};
        while (GetMessage(&msg, nullptr, 0, 0) > 0) {
            DispatchMessage(&msg);
            if (msg.hwnd == m_channel->GetWindow() && msg.message == message) return;
        }
        ADD_FAILURE() << "the queue ended before message " << message;
    }

    // A client tool that has registered and asked for the audio, with its first answers read.
    std::unique_ptr<ClientProcess> StartClient(const std::vector<std::string>& arguments = {}) {
        auto client = std::make_unique<ClientProcess>(arguments);
        EXPECT_GT(client->Pid(), 0);
        EXPECT_EQ(client->ReadLine(), "ready");
        PumpUntilChannelTakes(VCCOMMWND_MSG_REGISTER);
        PumpUntilChannelTakes(VCCOMMWND_MSG_GETVCAUDIODATA_START);
        EXPECT_EQ(client->ReadLine(), "soundtest 0");
        EXPECT_EQ(client->ReadLine(), "blocksize 13824");
        return client;
    }

    testing_support::TempDir m_runtime;
    std::optional<std::string> m_oldRuntime;
    std::unique_ptr<CVCCommWnd> m_channel;
    BYTE* m_packages = nullptr;
};

TEST_F(ClientChannelTest, InitWritesTheHeaderAReaderExpects) {
    struct Case {
        const char* name;
        int firstLimit, secondLimit;
        std::uint32_t expectedFirst, expectedSecond;
    };
    const Case cases[] = {
        {"given limits", 8192, 16, 8192, 16},
        {"zero limits take their defaults", 0, 0, 8192, 255},
        {"negative limits take their defaults", -1, -5, 8192, 255},
    };
    for (const Case& c : cases) {
        CVCCommWnd channel;
        ASSERT_TRUE(channel.Init(44100, 2, 7, c.firstLimit, c.secondLimit)) << c.name;
        const BYTE* view = GetPackageMemory().View();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(GetPackageMemory().Size(), 882000u);
        // Length word, reserved word, the two ring offsets, WAVEFORMATEX and two zero bytes.
        const BYTE header[35] = {0x54, 0x03, 0,    0,    0,    0,    0, 0, 0,
                                 0,    0,    0,    0,    0,    0,    0,  // length, reserved, ring offsets
                                 0x01, 0,    0x02, 0,    0x44, 0xAC, 0, 0, 0x10,
                                 0xB1, 0x02, 0,    0x04, 0,    0x10, 0, 0, 0,  // PCM 44100 stereo
                                 0};
        EXPECT_EQ(std::memcmp(view, header, 35), 0) << c.name;
        EXPECT_EQ(Word(view + 320), c.expectedFirst) << c.name;
        EXPECT_EQ(Word(view + 324), c.expectedSecond) << c.name;
        for (int i = 328; i < 856; ++i) ASSERT_EQ(view[i], 0) << c.name << " byte " << i;
        EXPECT_EQ(channel.GetBlockSize(), 13824);

        // The audio mapping, opened by name as a reader does.
        HANDLE audio = OpenFileMapping(FILE_MAP_READ, FALSE, L"837C51A7-AD50-4c7e-A12C-9C2868F9F495");
        ASSERT_NE(audio, nullptr);
        const auto* bytes = static_cast<const BYTE*>(MapViewOfFile(audio, FILE_MAP_READ, 0, 0, 718204));
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(bytes[0] | bytes[1] << 8, 2);
        EXPECT_EQ(Word(bytes + 4), 48000u);
        EXPECT_EQ(bytes[8] | bytes[9] << 8, 7);
        UnmapViewOfFile(bytes);
        CloseHandle(audio);
        // A second Init is the first one's.
        EXPECT_TRUE(channel.Init(8000, 1, 0, 1, 1));
        EXPECT_EQ(Word(view + 20), 44100u);
    }
}

TEST_F(ClientChannelTest, PackagesAreLaidOutAndBoundedAsReadersExpect) {
    Open(8192, 0);  // second-part limit 255
    BYTE* ring = m_packages + 856;
    std::vector<BYTE> first(100), second(256);
    for (std::size_t i = 0; i < first.size(); ++i) first[i] = static_cast<BYTE>(i + 1);
    for (std::size_t i = 0; i < second.size(); ++i) second[i] = static_cast<BYTE>(0xA0 + i);

    // A second part above the limit is dropped, the package still written.
    EXPECT_EQ(m_channel->WritePackage(first.data(), 100, second.data(), 256), 116);
    EXPECT_EQ(std::memcmp(ring, "PIDAUDIO", 8), 0);
    EXPECT_EQ(Word(ring + 8), 100u);
    EXPECT_EQ(std::memcmp(ring + 12, first.data(), 100), 0);
    EXPECT_EQ(Word(ring + 112), 0u);
    EXPECT_EQ(Word(m_packages + 8), 0u);
    EXPECT_EQ(Word(m_packages + 12), 116u);
    // At the limit it is kept.
    EXPECT_EQ(m_channel->WritePackage(first.data(), 0, second.data(), 255), 16 + 255);
    EXPECT_EQ(Word(m_packages + 8), 116u);
    EXPECT_EQ(Word(ring + 116 + 8), 0u);
    EXPECT_EQ(Word(ring + 116 + 12), 255u);
    EXPECT_EQ(std::memcmp(ring + 116 + 16, second.data(), 255), 0);

    // Five bytes before the ring's end: the marker splits 5/3 and the rest follows at the start.
    SetWord(m_packages + 8, kRing - 200);
    SetWord(m_packages + 12, kRing - 5);
    EXPECT_EQ(m_channel->WritePackage(first.data(), 100, nullptr, 0), 116);
    EXPECT_EQ(std::memcmp(ring + kRing - 5, "PIDAU", 5), 0);
    EXPECT_EQ(std::memcmp(ring, "DIO", 3), 0);
    EXPECT_EQ(Word(ring + 3), 100u);
    EXPECT_EQ(std::memcmp(ring + 7, first.data(), 100), 0);
    EXPECT_EQ(Word(m_packages + 8), kRing - 5);
    EXPECT_EQ(Word(m_packages + 12), 111u);
}

TEST_F(ClientChannelTest, RefusalsLeaveTheRingAndItsOffsetsAlone) {
    Open();
    BYTE* ring = m_packages + 856;
    const std::vector<BYTE> block(1000, 0x5A);
    struct Case {
        const char* name;
        std::uint32_t start, write;
        const BYTE* first;
        int firstLength;
        const BYTE* second;
        int secondLength;
        int expected;
    };
    const Case cases[] = {
        // The writer stops one byte short of the most recent package.
        {"no room up to the most recent package", 5000, 4000, block.data(), 1000, nullptr, 0, -3},
        {"one byte too many", 1017, 0, block.data(), 1001, nullptr, 0, -3},
        {"no first part", 0, 0, nullptr, 0, nullptr, 0, -2},
        {"negative first length", 0, 0, block.data(), -1, nullptr, 0, -2},
        {"no second part with a length", 0, 0, block.data(), 10, nullptr, 4, -2},
        {"longer than the whole ring", 0, 0, block.data(), 0x7FFFFFFF, nullptr, 0, -3},
    };
    for (const Case& c : cases) {
        SetWord(m_packages + 8, c.start);
        SetWord(m_packages + 12, c.write);
        std::memset(ring, 0, kRing);
        EXPECT_EQ(m_channel->WritePackage(c.first, c.firstLength, c.second, c.secondLength), c.expected)
            << c.name;
        EXPECT_EQ(Word(m_packages + 8), c.start) << c.name;
        EXPECT_EQ(Word(m_packages + 12), c.write) << c.name;
        bool untouched = true;
        for (DWORD i = 0; i < kRing && untouched; ++i) untouched = ring[i] == 0;
        EXPECT_TRUE(untouched) << c.name;
    }
    // Exactly the room there is.
    SetWord(m_packages + 8, 1017);
    SetWord(m_packages + 12, 0);
    EXPECT_EQ(m_channel->WritePackage(block.data(), 1000, nullptr, 0), 1016);
}

TEST_F(ClientChannelTest, MappingsAPeerCutsShortAreRefusedWithoutAFault) {
    Open();
    const std::vector<BYTE> block(13824, 0x21), info(8, 0x42);
    ASSERT_TRUE(m_channel->WriteAudioBlock(block.data(), 1));
    ASSERT_GT(m_channel->WritePackage(block.data(), 100, info.data(), 8), 0);
    // Any program of the user may open the channel's objects by name and shrink them.
    for (const char* name : {kAudioMappingName, kPackageMappingName}) {
        const std::string shared =
            sys::SharedObjectName(std::wstring(name, name + std::strlen(name)).c_str());
        const int fd = ::shm_open(shared.c_str(), O_RDWR, 0);
        ASSERT_GE(fd, 0) << name;
        ASSERT_EQ(::ftruncate(fd, 0), 0) << name;
        ::close(fd);
    }
    EXPECT_FALSE(m_channel->WriteAudioBlock(block.data(), 2));
    EXPECT_EQ(m_channel->WritePackage(block.data(), 100, info.data(), 8), -1);
    EXPECT_EQ(m_channel->WriteTotalGrade(1, 2, 3, 4, 5, 6, "n"), 0);
}

TEST_F(ClientChannelTest, ACorruptedHeaderIsPutBackNotFollowed) {
    Open();
    BYTE* ring = m_packages + 856;
    const std::vector<BYTE> block(64, 0x11);
    // Offsets outside the ring, as a client could write them: the ring starts again at 0.
    const std::uint32_t wild[][2] = {{0xFFFFFFF0u, 10}, {10, kRing}, {kRing + 5, 0xFFFFFFFFu}};
    for (const auto& offsets : wild) {
        SetWord(m_packages + 8, offsets[0]);
        SetWord(m_packages + 12, offsets[1]);
        EXPECT_EQ(m_channel->WritePackage(block.data(), 64, nullptr, 0), 80);
        EXPECT_EQ(std::memcmp(ring, "PIDAUDIO", 8), 0);
        EXPECT_EQ(Word(m_packages + 8), 0u);
        EXPECT_EQ(Word(m_packages + 12), 80u);
    }
    // A length word rewritten by a client is not followed to another ring: the channel, whose header it is,
    // puts it back and the feed goes on at the ring it knows.
    for (std::uint32_t length : {0u, 851u, 900u, 881996u, 0xFFFFFFFFu}) {
        SetWord(m_packages, length);
        SetWord(m_packages + 8, 0);
        SetWord(m_packages + 12, 0);
        EXPECT_EQ(m_channel->WritePackage(block.data(), 64, nullptr, 0), 80) << length;
        EXPECT_EQ(Word(m_packages), 852u) << length;
        EXPECT_EQ(std::memcmp(ring, "PIDAUDIO", 8), 0) << length;
        SetWord(m_packages, length);
        EXPECT_EQ(m_channel->WriteTotalGrade(1, 2, 3, 4, 5, 6, "x"), 1) << length;
        EXPECT_EQ(Word(m_packages), 852u) << length;
    }
}

TEST(SharedMemory, ReadHeaderKeepsTheRingInsideTheMapping) {
    struct Case {
        const char* name;
        DWORD size;
        std::uint32_t length;
        bool expected;
    };
    const Case cases[] = {
        {"the channel's mapping", 882000, 852, true},
        {"smallest mapping with a ring", 857, 852, true},
        {"no room for a ring", 856, 852, false},
        {"below the header", 100, 852, false},
        {"length word below 852", 882000, 851, false},
        {"length word past the end", 882000, 881996, false},
        {"huge length word", 882000, 0xFFFFFFFCu, false},
        {"longer header, ring still inside", 2000, 1000, true},
    };
    for (const Case& c : cases) {
        CSharedMemory writer;
        ASSERT_TRUE(writer.Create("VexaHeaderBounds", c.size, false)) << c.name;
        SetWord(writer.View(), c.length);
        CSharedMemory reader;
        ASSERT_TRUE(reader.Create("VexaHeaderBounds", c.size, true)) << c.name;
        BYTE* info = reader.ReadHeader();
        EXPECT_EQ(info != nullptr, c.expected) << c.name;
        if (info) {
            EXPECT_EQ(info, reader.View() + 4) << c.name;
            EXPECT_EQ(reader.Ring(), reader.View() + 4 + c.length) << c.name;
            EXPECT_EQ(reader.RingSize(), c.size - 4 - c.length) << c.name;
        }
        // WriteHeader needs room for a ring behind the 856 header bytes.
        BYTE record[852] = {};
        EXPECT_EQ(writer.WriteHeader(record), c.size > 856 ? 856 : -1) << c.name;
    }
}

TEST_F(ClientChannelTest, TheNameInTheScoreBlockIsCutAtACharacter) {
    Open();
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const std::string ascii300(300, 'a');
    std::string chinese;  // three-byte characters: 259 falls inside the 87th
    for (int i = 0; i < 100; ++i) chinese += "\xe6\xad\x8c";
    const Case cases[] = {
        {"ASCII keeps 259 bytes", ascii300, ascii300.substr(0, 259)},
        {"UTF-8 keeps whole characters", chinese, chinese.substr(0, 258)},
        {"two-byte character across the cut", std::string(258, 'b') + "\xc3\xa9z", std::string(258, 'b')},
        {"a character ending at the cut", std::string(257, 'c') + "\xc3\xa9z",
         std::string(257, 'c') + "\xc3\xa9"},
        {"short name", "song", "song"},
    };
    for (const Case& c : cases) {
        std::memset(m_packages + 36, 0x7F, 284);
        EXPECT_EQ(m_channel->WriteTotalGrade(1, -2, 3, 4, 5, 96, c.text.c_str()), 1) << c.name;
        const std::int32_t values[6] = {1, -2, 3, 4, 5, 96};
        EXPECT_EQ(std::memcmp(m_packages + 36, values, 24), 0) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(m_packages + 60)), c.expected) << c.name;
        for (std::size_t i = 60 + c.expected.size(); i < 320; ++i)
            ASSERT_EQ(m_packages[i], 0) << c.name << " " << i;
        // The rest of the header stays as Init wrote it.
        EXPECT_EQ(Word(m_packages), 852u);
        EXPECT_EQ(Word(m_packages + 20), 44100u);
        EXPECT_EQ(Word(m_packages + 320), 8192u);
        EXPECT_EQ(Word(m_packages + 324), 16u);
    }
}

TEST_F(ClientChannelTest, AClientHearsOfEveryBlockAndTheScore) {
    Open();
    testing_support::TempDir temp;
    const std::string wav = (temp / "client.wav").string();
    auto client = StartClient({"--wav", wav});
    EXPECT_TRUE(m_channel->IsAudioWanted());

    // One package before the blocks, so that the client checks its marker with the first block.
    const std::vector<BYTE> mixed(4096, 0x21), info(8, 0x42);
    ASSERT_EQ(m_channel->WritePackage(mixed.data(), 4096, info.data(), 8), 4120);
    std::vector<BYTE> written;
    for (int b = 0; b < 28; ++b) {
        std::vector<BYTE> block(13824);
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<BYTE>(b * 7 + i * 13);
        const DWORD offset = m_channel->GetAudioWriteOffset();
        ASSERT_TRUE(m_channel->WriteAudioBlock(block.data(), 500 + b));
        written.insert(written.end(), block.begin(), block.end());
        EXPECT_EQ(client->ReadLine(), "block " + std::to_string(offset) + " " + std::to_string(500 + b));
        EXPECT_EQ(client->ReadLine(), "package 0 4096 8") << "block " << b;
        if (b == 27) {
            EXPECT_EQ(offset, 373248u);
        }
    }
    // The 28th block wrapped: 10752 bytes at the ring's end, 3072 at its start.
    EXPECT_EQ(m_channel->GetAudioWriteOffset(), 3072u);

    ASSERT_EQ(m_channel->WriteTotalGrade(80, 70, 60, 50, 40, 95, std::string(300, 'n').c_str()), 1);
    EXPECT_EQ(client->ReadLine(), "score 80 70 60 50 40 95 " + std::string(259, 'n'));

    EXPECT_EQ(client->Finish(), 0);
    PumpUntilChannelTakes(VCCOMMWND_MSG_GETVCAUDIODATA_STOP);
    EXPECT_TRUE(m_channel->Clients().empty());
    EXPECT_FALSE(m_channel->IsAudioWanted());

    // The client's file holds the blocks as they were written, across the wrap.
    const std::string file = testing_support::ReadFileBytes(wav);
    ASSERT_EQ(file.size(), 44 + written.size());
    EXPECT_EQ(file.substr(0, 4), "RIFF");
    EXPECT_EQ(std::memcmp(file.data() + 44, written.data(), written.size()), 0);
}

TEST_F(ClientChannelTest, TheFeedFollowsRegistrationsAndStops) {
    Open();
    // START with nobody registered still tells the block size but leaves the feed off.
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = L"VexaChannelAsker";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND asker =
        CreateWindowEx(0, L"VexaChannelAsker", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(asker, nullptr);
    SendMessage(m_channel->GetWindow(), VCCOMMWND_MSG_GETVCAUDIODATA_START, reinterpret_cast<WPARAM>(asker),
                0);
    EXPECT_FALSE(m_channel->IsAudioWanted());
    MSG reply{};
    ASSERT_TRUE(PeekMessage(&reply, asker, 0, 0, PM_REMOVE));
    EXPECT_EQ(reply.message, VCCOMMWND_MSG_BLOCKSIZE);
    EXPECT_EQ(reply.wParam, 0u);
    EXPECT_EQ(reply.lParam, 13824);

    auto first = StartClient();
    auto second = StartClient();
    EXPECT_EQ(m_channel->Clients().size(), 2u);
    // Every registration tells every client the sound test's state again.
    EXPECT_EQ(first->ReadLine(), "soundtest 0");

    // Registering again keeps one entry and tells both again.
    first->Tell("register");
    PumpUntilChannelTakes(VCCOMMWND_MSG_REGISTER);
    EXPECT_EQ(first->ReadLine(), "done register");
    EXPECT_EQ(first->ReadLine(), "soundtest 0");
    EXPECT_EQ(second->ReadLine(), "soundtest 0");
    EXPECT_EQ(m_channel->Clients().size(), 2u);

    // One client's STOP leaves the feed on for the other.
    first->Tell("stop");
    PumpUntilChannelTakes(VCCOMMWND_MSG_GETVCAUDIODATA_STOP);
    EXPECT_TRUE(m_channel->IsAudioWanted());
    // Unregistering alone does not end it either...
    first->Tell("unregister");
    PumpUntilChannelTakes(VCCOMMWND_MSG_UNREGISTER);
    second->Tell("unregister");
    PumpUntilChannelTakes(VCCOMMWND_MSG_UNREGISTER);
    EXPECT_TRUE(m_channel->Clients().empty());
    EXPECT_TRUE(m_channel->IsAudioWanted());
    // ...the first STOP after the last client left does.
    second->Tell("stop");
    PumpUntilChannelTakes(VCCOMMWND_MSG_GETVCAUDIODATA_STOP);
    EXPECT_FALSE(m_channel->IsAudioWanted());
    DestroyWindow(asker);
}

// Another program registers a window of its own whose window socket takes connections and never greets: the
// clients that greet still hear of every block, before and after the silent one's socket has been given up
// (the feed's thread never connects; the socket is tried once, elsewhere, and then passed over).
TEST_F(ClientChannelTest, ARegistrationWhoseSocketNeverGreetsLeavesTheOtherClientsFed) {
    Open();
    auto client = StartClient();
    const std::wstring wideClass = kChannelClassName;
    ClientProcess silent({"silent", testing_support::WindowSocketPath(::getpid()),
                          std::string(wideClass.begin(), wideClass.end()),
                          std::to_string(VCCOMMWND_MSG_REGISTER), "message-only"},
                         "UI_PEER");
    ASSERT_EQ(silent.ReadLine(), "asked");
    PumpUntilChannelTakes(VCCOMMWND_MSG_REGISTER);
    EXPECT_EQ(m_channel->Clients().size(), 2u);
    EXPECT_EQ(client->ReadLine(), "soundtest 0");

    const std::vector<BYTE> block(kAudioBlockBytes, 0x33);
    const auto feed = [&](int from, int to) {
        for (int b = from; b < to; ++b) {
            const DWORD offset = m_channel->GetAudioWriteOffset();
            ASSERT_TRUE(m_channel->WriteAudioBlock(block.data(), b));
            EXPECT_EQ(client->ReadLine(), "block " + std::to_string(offset) + " " + std::to_string(b));
        }
    };
    feed(0, 20);
    EXPECT_EQ(silent.ReadLine(), "accepted");
    // Given up once the answer time has passed without a greeting.
    EXPECT_EQ(silent.ReadLine(), "closed");
    feed(20, 40);
    EXPECT_EQ(silent.Finish(), 0);
    for (std::string line = silent.ReadLine(); !line.empty(); line = silent.ReadLine())
        EXPECT_NE(line, "accepted") << "connected again";
    EXPECT_EQ(client->Finish(), 0);
}

// Records what the channel's handlers asked of the program around it.
class RecordingNeighbours : public IClientChannelNeighbours {
public:
    bool rightPanel = true, menuBar = true, renderPanel = true, soundTestFlag = false, confirm = true;
    std::vector<std::string> calls;

    bool GetSoundTestStartFlag() override { return soundTestFlag; }
    void SetSoundTestStartFlag() override { calls.push_back("set soundtest flag"); }
    void SetKtvStartFlag() override { calls.push_back("set ktv flag"); }
    bool HasRightPanel() override { return rightPanel; }
    void SelectCameraPage(int flag) override { calls.push_back("camera page " + std::to_string(flag)); }
    void ShowSoundTestOnce() override { calls.push_back("sound test"); }
    bool HasMenuBar() override { return menuBar; }
    void ShowSourcePage() override { calls.push_back("source page"); }
    bool HasRenderPanel() override { return renderPanel; }
    void EnableSourceButton(int flag) override { calls.push_back("source button " + std::to_string(flag)); }
    void SetSoftwareMixing(int on) override { calls.push_back("soft mix " + std::to_string(on)); }
    bool ConfirmStopAll(int mode) override {
        calls.push_back("confirm " + std::to_string(mode));
        return confirm;
    }
    void ShowSettingsDialog() override { calls.push_back("settings"); }
};

TEST_F(ClientChannelTest, HandlersReachOnlyTheNeighboursThatExist) {
    Open();
    struct Case {
        const char* name;
        UINT message;
        LPARAM lParam;
        bool rightPanel, menuBar, renderPanel, soundTestFlag, confirm;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"sound test state",
         VCCOMMWND_MSG_SOUNDTEST_STATE,
         1,
         true,
         true,
         true,
         false,
         true,
         {"camera page 1", "source button 1"}},
        {"sound test state, no right panel",
         VCCOMMWND_MSG_SOUNDTEST_STATE,
         0,
         false,
         true,
         true,
         false,
         true,
         {"source button 0"}},
        {"soft mix", VCCOMMWND_MSG_SOFTMIX, 1, true, true, true, false, true, {"soft mix 1"}},
        {"soft mix, no render panel", VCCOMMWND_MSG_SOFTMIX, 1, true, true, false, false, true, {}},
        {"show source",
         VCCOMMWND_MSG_SHOW_SOURCE,
         0,
         true,
         true,
         true,
         false,
         true,
         {"set ktv flag", "source page"}},
        {"show source, no menu bar", VCCOMMWND_MSG_SHOW_SOURCE, 0, true, false, true, false, true, {}},
        {"show sound test",
         VCCOMMWND_MSG_SHOW_SOUNDTEST,
         0,
         true,
         true,
         true,
         false,
         true,
         {"set soundtest flag", "sound test"}},
        {"show sound test, already flagged",
         VCCOMMWND_MSG_SHOW_SOUNDTEST,
         0,
         true,
         true,
         true,
         true,
         true,
         {}},
        {"show settings",
         VCCOMMWND_MSG_SHOW_SETTINGS,
         0,
         true,
         true,
         true,
         false,
         true,
         {"confirm 0", "settings"}},
        {"show settings, cancelled",
         VCCOMMWND_MSG_SHOW_SETTINGS,
         0,
         true,
         true,
         true,
         false,
         false,
         {"confirm 0"}},
        {"outgoing number arriving", VCCOMMWND_MSG_AUDIODATA, 0, true, true, true, false, true, {}},
    };
    for (const Case& c : cases) {
        RecordingNeighbours neighbours;
        neighbours.rightPanel = c.rightPanel;
        neighbours.menuBar = c.menuBar;
        neighbours.renderPanel = c.renderPanel;
        neighbours.soundTestFlag = c.soundTestFlag;
        neighbours.confirm = c.confirm;
        m_channel->SetNeighbours(&neighbours);
        SendMessage(m_channel->GetWindow(), c.message, 0, c.lParam);
        EXPECT_EQ(neighbours.calls, c.expected) << c.name;
    }
    m_channel->SetNeighbours(nullptr);
    // With the absent neighbours nothing is there to reach; the window carries on.
    SendMessage(m_channel->GetWindow(), VCCOMMWND_MSG_SHOW_SETTINGS, 0, 0);
    // WM_CLOSE ends the window; the channel forgets it.
    SendMessage(m_channel->GetWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(m_channel->GetWindow(), nullptr);
}

}  // namespace
