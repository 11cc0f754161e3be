/*
 * Hands out picture serials from one atomic counter; fetch_add returns the old value, so the first
 * serial is 0 + 1 = 1.
 */
#include "video/PictureStamp.h"

#include <atomic>

std::uint64_t NextPictureSerial() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
