#include "core/RingBuffer.h"

#include <cstddef>
#include <cstring>

namespace {

// A position is checked against the ring as well: it may come from shared memory that another process writes.
bool ValidArguments(const void* ring, int size, const int* position, const void* data, int count) {
    return ring != nullptr && position != nullptr && data != nullptr && size > 0 && count >= 0 &&
           count <= size && *position >= 0 && *position <= size;
}

}  // namespace

int RingBufferWrite(void* ring, int size, int* position, const void* source, int count) {
    if (!ValidArguments(ring, size, position, source, count)) return -1;
    auto* bytes = static_cast<unsigned char*>(ring);
    const int start = *position;
    const long long end = static_cast<long long>(start) + count;
    if (end > size) {
        const int first = size - start;
        std::memcpy(bytes + start, source, static_cast<std::size_t>(first));
        std::memcpy(bytes, static_cast<const unsigned char*>(source) + first,
                    static_cast<std::size_t>(count - first));
        *position = static_cast<int>(end - size);
    } else {
        std::memcpy(bytes + start, source, static_cast<std::size_t>(count));
        *position = static_cast<int>(end % size);
    }
    return start;
}

int RingBufferRead(const void* ring, int size, int* position, void* destination, int count) {
    if (!ValidArguments(ring, size, position, destination, count)) return -1;
    const auto* bytes = static_cast<const unsigned char*>(ring);
    const int start = *position;
    const long long end = static_cast<long long>(start) + count;
    if (end > size) {
        const int first = size - start;
        std::memcpy(destination, bytes + start, static_cast<std::size_t>(first));
        std::memcpy(static_cast<unsigned char*>(destination) + first, bytes,
                    static_cast<std::size_t>(count - first));
        *position = static_cast<int>(end - size);
    } else {
        std::memcpy(destination, bytes + start, static_cast<std::size_t>(count));
        *position = static_cast<int>(end % size);
    }
    return 0;
}
