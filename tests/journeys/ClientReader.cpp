/*
 * Drives the client tool through its standard input and reads its answers back out of its log.
 * Start must succeed before commands are sent; Command, Scores and the waits then parse the log
 * anew from its beginning at each look. Finish closes the input, which ends the conversation, and
 * turns the WAV file into samples.
 */
#include "tests/journeys/ClientReader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "tests/journeys/Studio.h"

namespace journeys {

// The tag names both files in the studio's home, so readers living side by side need different
// tags. The studio must outlive the reader.
ClientReader::ClientReader(Studio& studio, const std::string& tag)
    : m_studio(studio),
      m_wav(studio.Home() / ("client-" + tag + ".wav")),
      m_log(studio.Home() / ("client-" + tag + ".log")) {}

// Closing the input lets the client end by itself; if it still runs after ten seconds, the
// destructor of m_process kills it.
ClientReader::~ClientReader() {
    m_process.CloseInput();
    (void)m_process.WaitForExit(std::chrono::seconds(10));
}

bool ClientReader::Start(std::string* failure) {
    if (!m_process.Start(m_studio.App().bin() / "ClientAudioReader", {"--wav", m_wav.string()},
                         m_studio.ProgramEnvironment(), m_studio.App().bin(), m_log, true)) {
        *failure = "the client did not start: " + m_process.Failure();
        return false;
    }
    if (!m_process.WaitForOutput("ready", std::chrono::seconds(30))) {
        *failure = "the client found no channel: " + m_process.Output();
        return false;
    }
    return true;
}

bool ClientReader::Command(const std::string& command) {
    // Counted before sending, so that an earlier "done" line for the same command is not taken for
    // this answer: with three such lines before, a fourth must arrive.
    const std::size_t before = Lines("done").size();
    if (!m_process.Send(command)) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::vector<std::string> done = Lines("done");
        if (done.size() > before && done.back() == "done " + command) return true;
        if (!m_process.Running()) return false;
        // The client writes a plain log file: looked at again after a short pause.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::vector<std::string> ClientReader::Lines(const std::string& kind) const {
    std::vector<std::string> lines;
    std::istringstream text(m_process.Output());
    for (std::string line; std::getline(text, line);)
        if (line.rfind(kind + " ", 0) == 0) lines.push_back(line);
    return lines;
}

std::vector<ClientScore> ClientReader::Scores() const {
    std::vector<ClientScore> scores;
    for (const std::string& line : Lines("score")) {
        // Skips the six characters of "score ". From "score 1 2 3 4 5 6 My Song" come the values 1
        // to 6, and the rest of the line, spaces included, is the name.
        std::istringstream fields(line.substr(6));
        ClientScore score;
        for (int& value : score.values) fields >> value;
        std::getline(fields >> std::ws, score.name);
        scores.push_back(score);
    }
    return scores;
}

// Counts all score lines since the log began, not just those that arrive during the call.
bool ClientReader::WaitForScores(std::size_t count, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (Lines("score").size() < count) {
        if (std::chrono::steady_clock::now() > deadline || !m_process.Running()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool ClientReader::WaitForLine(const std::string& line, std::chrono::milliseconds limit) {
    // The newlines on both sides keep "done a" from matching inside "done ab".
    return m_process.WaitForOutput("\n" + line + "\n", limit);
}

std::vector<std::int16_t> ClientReader::Finish() {
    m_process.CloseInput();
    // A wait that ran out yields an empty optional, which also differs from 0, so both a timeout
    // and a failed exit give no samples.
    if (m_process.WaitForExit(std::chrono::seconds(30)) != 0) return {};
    std::ifstream file(m_wav, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // 44 bytes is the length of a plain PCM WAV header, which holds the channel count at offset
    // 22.
    if (bytes.size() < 44) return {};
    std::uint16_t channels = 0;
    std::memcpy(&channels, bytes.data() + 22, 2);
    if (channels == 0) return {};
    std::vector<std::int16_t> samples;
    // A frame is one 16-bit sample per channel. In a stereo file of 54 bytes, frames of 4 start at
    // 44 and 48; the 2 bytes left at 52 are no whole frame and are dropped.
    const std::size_t frame = 2u * channels;
    for (std::size_t at = 44; at + frame <= bytes.size(); at += frame) {
        std::int16_t sample = 0;
        std::memcpy(&sample, bytes.data() + at, 2);
        samples.push_back(sample);
    }
    return samples;
}

}  // namespace journeys
