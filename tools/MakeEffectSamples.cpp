// Writes the program folder's sample effects below the given bin folder (run by the build).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/EffectSamples.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeEffectSamples <bin folder>\n");
        return 2;
    }
    std::vector<std::string> written;
    if (!samples::WriteSampleSet(argv[1], &written)) {
        std::fprintf(stderr, "MakeEffectSamples: could not write the samples below %s\n", argv[1]);
        return 1;
    }
    return 0;
}
