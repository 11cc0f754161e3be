/*
 * Makes the song that the scoring tests sing to, and the voice that sings it. Offer writes a tone
 * MP3 into the scratch folder, reads it back, builds the matching pitch text in memory, puts both
 * on the service and returns the text holding their URLs. PitchHz turns the note number written
 * into that pitch text into the frequency SungTone needs, so voice and notes can agree.
 */
#include "tests/journeys/ScoringSong.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <thread>

#include "tests/journeys/SoundCheck.h"

namespace journeys {

std::string ScoringSong::Offer(testing_support::FakeService& service, const std::filesystem::path& scratch) {
    const std::filesystem::path mp3 = scratch / "scale.mp3";
    // Nothing is on the service yet here, so a caller that gets the empty text has no half-offered
    // song.
    if (!WriteToneSong(mp3, kAccompanimentHz, kSeconds)) return {};
    std::ifstream file(mp3, std::ios::binary);
    const std::string song((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Three rows of three one-second notes, a gap of half a second between the rows.
    std::ostringstream pitch;
    pitch << "VEXAPITCH 1\n";
    for (int row = 0; row < 3; ++row) {
        // In milliseconds: rows start at 2000, 5500 and 9000, and the last ends at 12000, inside
        // the 16-second song.
        const int start = 2000 + row * 3500;
        pitch << "row " << start << " " << start + 3000 << "\n";
        for (int note = 0; note < 3; ++note) {
            const int at = start + note * 1000;
            pitch << "word " << at << " " << at + 1000 << " la\n";
        }
        for (int note = 0; note < 3; ++note) {
            const int at = start + note * 1000;
            pitch << "note " << at << " " << at + 1000 << " " << kNotePitch << "\n";
        }
    }
    service.On("/songs/scale.mp3", testing_support::FakeService::Reply::Ok(song, "audio/mpeg"));
    service.On("/lyrics/scale.dat", testing_support::FakeService::Reply::Ok(pitch.str(), "text/plain"));
    // Tag; media; lyric; name; singer; vocal channel word; digest (none given); quality 3, a scoring song.
    return "#roziVUV;" + service.Url("/songs/scale.mp3") + ";" + service.Url("/lyrics/scale.dat") + ";" +
           kName + ";" + kSinger + ";英;;3";
}

bool WaitForWholeFile(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code ec;
        if (fs::exists(file) && !fs::exists(file.string() + ".cfg") && fs::file_size(file, ec) > 0)
            return true;
        // Files on disk: looked at again after a short pause.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Twelve steps double the frequency from 69 at 440 Hz: 60 gives about 261.6 Hz, 66 about 370.
double PitchHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<std::int16_t> SungTone(double hz, int seconds, double peak) {
    constexpr int kRate = 44100;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(kRate) * seconds);
    // The peak must stay within 32767 to fit the 16-bit cast.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            static_cast<std::int16_t>(peak * std::sin(2 * M_PI * hz * static_cast<double>(i) / kRate));
    return samples;
}

}  // namespace journeys
