// The client audio channel while a peer writes any content into its audio and package mappings (and cuts
// them to the content's length when the input's last byte is odd): writing audio blocks, packages and the
// score never reads or writes past what the mappings hold.
#include <cstdlib>
#include <vector>

#include "audio/CSharedMemory.h"
#include "audio/CVCCommWnd.h"
#include "core/Logger.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MappingPeer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzz::Scratch(), CLogger::Instance()->SetSinks(0), true);
    (void)quiet;
    CVCCommWnd channel;
    if (!channel.Init(48000, 2, 0, 0, 0)) std::abort();
    const bool shrink = size > 0 && (data[size - 1] & 1) != 0;
    fuzz::WriteAsPeer(kAudioMappingName, data, size, kAudioMappingSize, shrink);
    fuzz::WriteAsPeer(kPackageMappingName, data, size, kPackageMappingSize, shrink);

    static const std::vector<BYTE> block(kAudioBlockBytes, 0x5A);
    for (int i = 0; i < 3; ++i) {
        (void)channel.WriteAudioBlock(block.data(), i);
        if (channel.GetAudioWriteOffset() >= kAudioRingSize) std::abort();
    }
    const BYTE first[64] = {1};
    const BYTE second[16] = {2};
    (void)channel.WritePackage(first, sizeof first, second, sizeof second);
    (void)channel.WriteTotalGrade(1, 2, 3, 4, 5, 6, "fuzz");
    channel.UnInit();
    return 0;
}
