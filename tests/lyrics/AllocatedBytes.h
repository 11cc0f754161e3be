// Counts the bytes the current thread asks of operator new while a piece of work runs, so that a test can
// bound what a parser costs in memory. The lyric test program replaces the global operator new for it.
#pragma once

#include <cstddef>
#include <functional>

namespace lyric_test {

// The bytes requested from operator new on this thread while work ran, freed or not.
std::size_t AllocatedBytesDuring(const std::function<void()>& work);

}  // namespace lyric_test
