// A client program on the program's audio and score channel, as another program on the desktop runs it: the
// client tool of the program folder (bin/ClientAudioReader) started in the world's environment, told what to
// do by lines on its standard input, its lines of what it received read from its log, and the 48 kHz sound
// it took written to a WAV file when it ends. Test thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/journeys/ChildProcess.h"

namespace journeys {

class Studio;

// One score block as the client printed it.
struct ClientScore {
    int values[6] = {};
    std::string name;
};

class ClientReader {
public:
    explicit ClientReader(Studio& studio, const std::string& tag);
    ~ClientReader();
    ClientReader(const ClientReader&) = delete;
    ClientReader& operator=(const ClientReader&) = delete;

    // Starts the client, which registers and asks for the audio; false (with the reason) when it did not
    // come up ("ready").
    bool Start(std::string* failure);
    // Posts one of its commands ("showsource", "showsoundtest", ...) and waits for its "done" line.
    bool Command(const std::string& command);
    std::string Output() const { return m_process.Output(); }
    // The lines of that kind ("score", "block", "soundtest") received so far.
    std::vector<std::string> Lines(const std::string& kind) const;
    std::vector<ClientScore> Scores() const;
    // Waits until at least count score blocks arrived.
    bool WaitForScores(std::size_t count, std::chrono::milliseconds limit);
    // Waits until the client printed exactly this line.
    bool WaitForLine(const std::string& line, std::chrono::milliseconds limit);
    // Ends its input, so that it unregisters and writes its WAV file; the first channel's samples at 48 kHz.
    std::vector<std::int16_t> Finish();

private:
    Studio& m_studio;
    std::filesystem::path m_wav;
    std::filesystem::path m_log;
    ChildProcess m_process;
};

}  // namespace journeys
