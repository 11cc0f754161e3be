// Counts the bytes the current thread asks of operator new while a piece of work runs, so that a test can
// bound what a parser costs in memory. A test program that lists AllocatedBytes.cpp among its sources has its
// global operator new replaced for it (the shared test library does not, so other programs keep the
// sanitizer's own).
#pragma once

#include <cstddef>
#include <functional>

namespace testing_support {

// The bytes requested from operator new on this thread while work ran, freed or not.
std::size_t AllocatedBytesDuring(const std::function<void()>& work);

}  // namespace testing_support
