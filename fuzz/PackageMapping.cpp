// The package mapping of the client channel with any content a peer writes into it (and cut to the
// content's length when the input's last byte is odd): a reader opening it and the program writing packages
// and the score block read only what lies inside the mapping, and a ring they accept lies inside it.
#include <cstdlib>
#include <cstring>

#include "audio/CSharedMemory.h"
#include "core/Logger.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MappingPeer.h"

namespace {

constexpr char kName[] = "FuzzPackages";
constexpr DWORD kSize = 8192;

void CheckRing(const CSharedMemory& memory) {
    if (!memory.GetInfo()) return;
    if (memory.Ring() < memory.View() + CSharedMemory::kRingOffset ||
        memory.Ring() + memory.RingSize() != memory.View() + memory.Size()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzz::Scratch(), CLogger::Instance()->SetSinks(0), true);
    (void)quiet;
    BYTE info[CSharedMemory::kHeaderLength] = {};
    CSharedMemory writer;
    if (!writer.CreateWithHeader(kName, kSize, info)) std::abort();
    const bool shrink = size > 0 && (data[size - 1] & 1) != 0;
    fuzz::WriteAsPeer(kName, data, size, kSize, shrink);

    CSharedMemory reader;
    if (reader.OpenForRead(kName, kSize)) {
        CheckRing(reader);
        (void)reader.ReadHeader();
    }

    const BYTE first[300] = {1, 2, 3};
    const BYTE second[40] = {4, 5, 6};
    for (int i = 0; i < 4; ++i) {
        const int written = writer.WritePackage(first, 100 + 50 * i, second, 20 + 5 * i);
        if (written > 0 && !writer.ReadHeader()) std::abort();
        CheckRing(writer);
    }
    if (BYTE* header = writer.ReadHeader()) {
        std::memset(header + CSharedMemory::kInfoScore, 0, CSharedMemory::kScoreBytes);
        (void)writer.WriteHeader(header);
    }
    if (reader.GetInfo()) (void)reader.ReadHeader();
    return 0;
}
