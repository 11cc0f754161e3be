#include "tests/common/AllocatedBytes.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool counting = false;
thread_local std::size_t bytesSeen = 0;
}  // namespace

// Not inlined, so that the compiler sees neither side of the pair it would call mismatched.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (counting) bytesSeen += size;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) bytesSeen += size;
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace testing_support {

std::size_t AllocatedBytesDuring(const std::function<void()>& work) {
    bytesSeen = 0;
    counting = true;
    work();
    counting = false;
    return bytesSeen;
}

}  // namespace testing_support
