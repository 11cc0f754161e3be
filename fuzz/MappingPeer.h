// A peer of the same user writing into a named mapping of the program: the input's bytes become the
// mapping's content from its start; when asked, the object is first cut to the input's length, as a peer
// that shrinks the mapping under the program does.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/sys/NamedObjects.h"

namespace fuzz {

inline void WriteAsPeer(const char* name, const std::uint8_t* data, std::size_t size, std::size_t mappingSize,
                        bool shrink) {
    const std::wstring wide(name, name + std::char_traits<char>::length(name));
    const std::string shared = sys::SharedObjectName(wide.c_str());
    const int fd = ::shm_open(shared.c_str(), O_RDWR, 0);
    if (fd < 0) return;
    if (shrink && size < mappingSize) (void)!::ftruncate(fd, static_cast<off_t>(size));
    const std::size_t count = size < mappingSize ? size : mappingSize;
    if (count > 0) (void)!::pwrite(fd, data, count, 0);
    ::close(fd);
}

}  // namespace fuzz
