// Names and lifetime of the objects shared between processes (events, mutexes, file mappings).
//
// Names: a Windows namespace prefix ("Global\", "Local\") is dropped and every other "/" or "\" becomes "_";
// when the environment variable VEXA_NS is set its value is put in front, so parallel test runs never meet;
// ".u" and the user's id end it, so users of one machine never meet. The object itself is the POSIX
// shared-memory object "/" + that name. Only objects of the user are used: one under the name that belongs
// to another user is refused (ERROR_ACCESS_DENIED), one of ours open to others is narrowed to the user.
//
// Lifetime: as on Windows, an object lives while some process holds a handle to it. Beside each object lies a
// small lock object ("/" + name + ".lck") that every holder locks shared; the holder that closes last (it
// alone can take the lock exclusively) removes both, and a creator that finds the object with no live holder
// (its processes died) starts it afresh. A process that ends normally or by ExitProcess with handles still
// open removes what it held last; one that is killed leaves its objects in the shared-memory folder until the
// name is next created (or opened: an open that finds no live holder removes them and fails). The lock object
// also records the kind of the object, so an event and a mapping can never share a name. Within one process,
// every create or open of a name reaches the same object. Any thread.
//
// A file mapping that a program outside this layer made (a peer written from a protocol alone: plain
// shm_open, no lock object) is opened as it stands, by create or open alike, and never removed here: its
// maker owns it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/WinTypes.h"
#include "platform/sys/OsHandles.h"

namespace sys {

// The POSIX shared-memory name (with its leading "/") for a program-level object name; empty when the name is
// empty, "." or "..", or too long for a shared-memory name.
std::string SharedObjectName(LPCWSTR name);

// The namespace prefix in force (VEXA_NS, read once per process; empty when unset).
const std::string& NamespacePrefix();

// Whether the shared-memory name names the object open on fd now: false when the name is gone, or when
// another process removed it and made a new object under it.
bool NameRefersTo(const std::string& sharedName, int fd);

namespace detail {

// One process's hold on a named shared object: the object's file, and a shared lock on its lock object that
// keeps it alive. Used by the platform layer's events, mutexes and mappings, one hold per process and name.
class SharedObjectHold {
public:
    enum class Kind : std::uint32_t { Event = 1, Mutex = 2, FileMapping = 3 };

    // Opens the object, or (create) makes it when no process holds it: a fresh object of size bytes that
    // start with initialBytes, the rest zero; *created then tells which happened. An existing object must be
    // of the kind and at least size bytes, except that a create of a file mapping grows a smaller one to size
    // (zero-filled; the other holders' views stay as they are). Null with the last error set:
    // ERROR_FILE_NOT_FOUND (nothing to open), ERROR_INVALID_HANDLE (another kind), ERROR_INVALID_DATA (too
    // small), ERROR_ACCESS_DENIED (another user's), ERROR_NOT_ENOUGH_MEMORY (no room to grow).
    static std::unique_ptr<SharedObjectHold> Open(const std::string& sharedName, Kind kind, bool create,
                                                  std::uint64_t size, std::string_view initialBytes,
                                                  bool* created);
    // The last holder to let go removes the object and its lock object.
    ~SharedObjectHold();
    // The object's size now (a peer may have changed it since it was opened); 0 when it cannot be read.
    std::uint64_t CurrentSize() const;
    SharedObjectHold(const SharedObjectHold&) = delete;
    SharedObjectHold& operator=(const SharedObjectHold&) = delete;

    int Fd() const { return m_object.Get(); }
    std::uint64_t Size() const { return m_size; }

    // A named mutex's ownership: an exclusive lock on the object that the system drops when the holding
    // process dies. TryLockObject does not wait.
    bool TryLockObject();
    void UnlockObject();

    // Removes the object and its lock object when no other process holds them. The destructor does this; so
    // does a normal exit, for the holds still open then (the files stay open until the process is gone).
    void RemoveIfLast();

private:
    SharedObjectHold(std::string name, UniqueFd object, UniqueFd lock, std::uint64_t size);
    static std::unique_ptr<SharedObjectHold> OpenForeignMapping(const std::string& sharedName,
                                                                const std::string& lockName,
                                                                std::uint64_t size, bool* failed);

    std::string m_name;
    UniqueFd m_object;
    UniqueFd m_lock;
    std::uint64_t m_size;
    pid_t m_process;
};

// What the end of the process does to its handles, as far as other processes can see: every object it was the
// last to hold is removed. Runs at a normal exit and in ExitProcess.
void RemoveHeldObjectsForExit();

}  // namespace detail
}  // namespace sys
