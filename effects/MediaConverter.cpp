#include "effects/MediaConverter.h"

#include <atomic>

namespace {

std::atomic<MediaConverterFactory> g_factory{nullptr};

}  // namespace

std::unique_ptr<IMediaConverter> CreateConvertObject() {
    const MediaConverterFactory factory = g_factory.load();
    return factory != nullptr ? factory() : nullptr;
}

void InstallMediaConverterFactory(MediaConverterFactory factory) {
    g_factory.store(factory);
}
