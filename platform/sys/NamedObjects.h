// Names and lifetime of the objects shared between processes (events, mutexes, file mappings).
//
// Names: a Windows namespace prefix ("Global\", "Local\") is dropped and every other "/" or "\" becomes "_";
// when the environment variable VEXA_NS is set its value is put in front, so parallel test runs never meet. The
// object itself is the POSIX shared-memory object "/" + that name.
//
// Lifetime: as on Windows, an object lives while some process holds a handle to it. Beside each object lies a
// small lock object ("/" + name + ".lck") that every holder locks shared; the holder that closes last (it alone can
// take the lock exclusively) removes both, and a creator that finds the object with no live holder (its processes
// died) starts it afresh. The lock object also records the kind of the object, so an event and a mapping can
// never share a name. Any thread.
#pragma once

#include <string>

#include "platform/base/WinTypes.h"

namespace sys {

// The POSIX shared-memory name (with its leading "/") for a program-level object name.
std::string SharedObjectName(LPCWSTR name);

// The namespace prefix in force (VEXA_NS, read once per process; empty when unset).
const std::string& NamespacePrefix();

}  // namespace sys
