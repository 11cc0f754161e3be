// Effect packages (".efc") of any content: opening checks the header against the file, every block reads or
// is refused, and the thumbnail and the first picture of the image block decode or are refused.
#include "core/Logger.h"
#include "effects/EfcFile.h"
#include "fuzz/FuzzSupport.h"
#include "platform/image/ImageLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (CLogger::Instance()->SetSinks(0), true);
    (void)quiet;
    const CString path(fuzz::WriteScratch("effect.efc", data, size).c_str());
    CEfcFile package;
    if (!package.OpenRead(path.GetString())) return 0;
    (void)package.Header().Name();
    (void)package.Header().KeyColor();
    (void)package.ReadExtension();
    if (package.ReadThumb() && !package.Thumb().empty()) {
        image::Picture picture;
        (void)image::LoadFromMemory(package.Thumb().data(), package.Thumb().size(), picture);
    }
    if (package.ReadImg() && !package.Image().empty()) {
        image::LoadOptions options;
        options.firstFrameOnly = true;
        image::Picture picture;
        (void)image::LoadFromMemory(package.Image().data(), package.Image().size(), picture, options);
    }
    package.Close();
    return 0;
}
