// Writes a song's pitch file from a note list, for tests and the service double.
//
//   MakePitchFile <note list> <pitch file>
//
// The note list is UTF-8 text, one note a line: "<start ms> <end ms> <MIDI pitch> [word]"; a blank line ends
// a row, '#' starts a comment line. A note with a word gives the row that word over the same time. Each row
// spans its notes. Exit status 0 when the file was written, 1 for a usage or input error (named on stderr).
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "modules/SoundModule/PitchFile.h"

namespace {

bool ParseNote(const std::string& line, soundmodule::PitchRowSpec& row) {
    std::istringstream in(line);
    long long start = -1, end = -1;
    double pitch = -1;
    if (!(in >> start >> end >> pitch)) return false;
    if (start < 0 || end < start || end > soundmodule::kPitchMaxTimeMs || !std::isfinite(pitch) ||
        pitch < 0 || pitch > 127)
        return false;
    std::string word;
    std::getline(in >> std::ws, word);
    const auto s = static_cast<std::uint32_t>(start), e = static_cast<std::uint32_t>(end);
    if (row.notes.empty() && row.words.empty()) row.start = s, row.end = e;
    row.start = std::min(row.start, s);
    row.end = std::max(row.end, e);
    row.notes.push_back({s, e, pitch});
    if (!word.empty()) row.words.push_back({s, e, word});
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: MakePitchFile <note list> <pitch file>\n");
        return 1;
    }
    std::ifstream list(argv[1]);
    if (!list) {
        std::fprintf(stderr, "MakePitchFile: cannot open %s\n", argv[1]);
        return 1;
    }
    std::vector<soundmodule::PitchRowSpec> rows;
    soundmodule::PitchRowSpec row{};
    std::string line;
    int number = 0;
    auto endRow = [&] {
        if (!row.notes.empty()) rows.push_back(row);
        row = soundmodule::PitchRowSpec{};
    };
    while (std::getline(list, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) {
            endRow();
            continue;
        }
        if (line[line.find_first_not_of(" \t")] == '#') continue;
        if (!ParseNote(line, row)) {
            std::fprintf(stderr,
                         "MakePitchFile: %s line %d: expected <start ms> <end ms> <MIDI pitch> [word]\n",
                         argv[1], number);
            return 1;
        }
    }
    endRow();
    const std::string text = soundmodule::WritePitchText(rows);
    // The file is checked as the module will read it, so that the tool never writes one the module refuses.
    soundmodule::PitchParseError error;
    if (!soundmodule::ParsePitchText(text, error)) {
        std::fprintf(stderr, "MakePitchFile: the notes make a file that would be refused (line %d: %s)\n",
                     error.line, error.reason.c_str());
        return 1;
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (out && std::fclose(out) != 0) written = false;
    if (!written) {
        std::fprintf(stderr, "MakePitchFile: cannot write %s: %s\n", argv[2], std::strerror(errno));
        return 1;
    }
    return 0;
}
