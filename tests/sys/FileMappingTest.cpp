// File mappings: named and unnamed, views and their bounds, the bytes as an outside reader sees them, and the
// lifetime that views extend.
#include "platform/sys/FileMapping.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "platform/base/LastError.h"
#include "platform/sys/NamedObjects.h"
#include "platform/sys/Sync.h"
#include "tests/sys/PeerProcess.h"

namespace {

constexpr DWORD kSize = 10'000;  // not a multiple of the page size

HANDLE CreateNamed(const wchar_t* name, DWORD size = kSize, DWORD protect = PAGE_READWRITE) {
    return CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, protect, 0, size, name);
}

bool SharedObjectExists(const wchar_t* name) {
    const int fd = shm_open(sys::SharedObjectName(name).c_str(), O_RDONLY, 0);
    if (fd < 0) return false;
    close(fd);
    return true;
}

TEST(FileMappingTest, ViewsOfOneMappingShareTheirBytes) {
    HANDLE mapping = CreateNamed(L"Global\\views.mem");
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(sys::GetMappingSize(mapping), kSize);
    auto* whole = static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(whole, nullptr);
    for (DWORD i = 0; i < kSize; ++i) EXPECT_EQ(whole[i], 0) << "zero-filled at " << i;
    for (DWORD i = 0; i < kSize; ++i) whole[i] = static_cast<unsigned char>(i * 7);

    HANDLE opened = OpenFileMapping(FILE_MAP_READ, FALSE, L"Global\\views.mem");
    ASSERT_NE(opened, nullptr);
    const struct {
        DWORD offset;
        std::size_t bytes;
    } parts[] = {{4096, 100}, {5001, 17}, {kSize - 1, 0}};
    for (const auto& part : parts) {
        auto* view = static_cast<const unsigned char*>(
            MapViewOfFile(opened, FILE_MAP_READ, 0, part.offset, part.bytes));
        ASSERT_NE(view, nullptr) << part.offset;
        EXPECT_EQ(view[0], static_cast<unsigned char>(part.offset * 7)) << part.offset;
        EXPECT_TRUE(UnmapViewOfFile(view));
    }
    whole[kSize - 1] = 0xAB;
    auto* last = static_cast<const unsigned char*>(MapViewOfFile(opened, FILE_MAP_READ, 0, kSize - 1, 1));
    EXPECT_EQ(*last, 0xAB) << "a change through one view shows in another";
    UnmapViewOfFile(last);
    UnmapViewOfFile(whole);
    CloseHandle(opened);
    CloseHandle(mapping);
}

TEST(FileMappingTest, CreatingAnExistingMappingOpensItWithItsOwnSize) {
    HANDLE mapping = CreateNamed(L"sized.mem");
    ASSERT_NE(mapping, nullptr);
    HANDLE smaller = CreateNamed(L"sized.mem", 100);
    ASSERT_NE(smaller, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(sys::GetMappingSize(smaller), kSize);
    SetLastError(0);
    EXPECT_EQ(CreateNamed(L"sized.mem", kSize + 1), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
    CloseHandle(smaller);
    CloseHandle(mapping);
}

// A peer that comes back asking for a larger mapping than the one this process still holds gets its size;
// the holder's views and size stay as they were until it opens the name anew. A mapping made outside this
// layer is its maker's and is not grown.
TEST(FileMappingTest, CreateInAnotherProcessGrowsAMappingHeldHere) {
    HANDLE mapping = CreateNamed(L"grow.mem");
    ASSERT_NE(mapping, nullptr);
    auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    std::memcpy(view, "held", 4);

    const std::string larger = std::to_string(3 * kSize);
    EXPECT_EQ(peer::Run({"create-mapping:grow.mem:" + larger, "expect-error:183", "expect:grow.mem:0:held",
                         "write:grow.mem:" + std::to_string(3 * kSize - 4) + ":tail"}),
              0u);
    EXPECT_EQ(sys::GetMappingSize(mapping), kSize) << "this process keeps the size it opened";
    view[kSize - 1] = 'x';  // every byte of the view is still there
    EXPECT_EQ(CreateNamed(L"grow.mem", 2 * kSize), nullptr) << "held here: not grown under our own views";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);

    // A later process opens the grown mapping, with what the first one wrote at its end.
    EXPECT_EQ(
        peer::Run({"open-mapping:grow.mem", "expect:grow.mem:" + std::to_string(3 * kSize - 4) + ":tail",
                   "expect:grow.mem:0:held"}),
        0u);
    UnmapViewOfFile(view);
    CloseHandle(mapping);

    const std::string name = sys::SharedObjectName(L"foreign-small.mem");
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, kSize), 0);
    EXPECT_EQ(peer::Run({"create-mapping:foreign-small.mem:" + larger}), 101u);
    struct stat info {};
    ASSERT_EQ(fstat(fd, &info), 0);
    EXPECT_EQ(info.st_size, kSize);
    close(fd);
    shm_unlink(name.c_str());
}

TEST(FileMappingTest, ViewsMustLieInsideTheMapping) {
    HANDLE mapping = CreateNamed(L"bounds.mem");
    ASSERT_NE(mapping, nullptr);
    const struct {
        DWORD offsetHigh;
        DWORD offsetLow;
        std::size_t bytes;
        bool fits;
    } cases[] = {
        {0, 0, 0, true},
        {0, 0, kSize, true},
        {0, 0, kSize + 1, false},
        {0, kSize - 1, 1, true},
        {0, kSize - 1, 2, false},
        {0, kSize, 0, false},
        {1, 0, 0, false},
        {0, 4096, std::numeric_limits<std::size_t>::max(), false},
        {0xFFFFFFFF, 0xFFFFFFFF, 2, false},
    };
    for (const auto& c : cases) {
        void* view = MapViewOfFile(mapping, FILE_MAP_READ, c.offsetHigh, c.offsetLow, c.bytes);
        EXPECT_EQ(view != nullptr, c.fits) << c.offsetHigh << ":" << c.offsetLow << " + " << c.bytes;
        if (view) UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
}

TEST(FileMappingTest, OutsideReaderMapsTheBytesAsWritten) {
    HANDLE mapping = CreateNamed(L"Global\\outside.mem");
    ASSERT_NE(mapping, nullptr);
    auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    std::memcpy(view, "frame", 5);

    // What a program that is not ours does: the plain shared-memory name, no header, no lock object.
    const std::string name = "/" + sys::NamespacePrefix() + "outside.mem.u" + std::to_string(geteuid());
    const int fd = shm_open(name.c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    struct stat info {};
    ASSERT_EQ(fstat(fd, &info), 0);
    EXPECT_EQ(info.st_size, kSize);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_uid, geteuid());
    void* outside = mmap(nullptr, kSize, PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    ASSERT_NE(outside, MAP_FAILED);
    EXPECT_EQ(std::memcmp(outside, "frame", 5), 0);
    view[0] = 'F';
    EXPECT_EQ(static_cast<const char*>(outside)[0], 'F');
    munmap(outside, kSize);
    UnmapViewOfFile(view);
    CloseHandle(mapping);
}

TEST(FileMappingTest, ViewKeepsTheMappingAfterItsHandleIsClosed) {
    HANDLE mapping = CreateNamed(L"kept.mem");
    auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(CloseHandle(mapping));
    view[0] = 'k';
    HANDLE reopened = OpenFileMapping(FILE_MAP_READ, FALSE, L"kept.mem");
    ASSERT_NE(reopened, nullptr) << "the view holds the mapping";
    CloseHandle(reopened);
    EXPECT_TRUE(SharedObjectExists(L"kept.mem"));
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_FALSE(SharedObjectExists(L"kept.mem")) << "the last view held it";
}

TEST(FileMappingTest, UnnamedMappingIsSharedByItsViews) {
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, nullptr);
    ASSERT_NE(mapping, nullptr);
    auto* first = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    auto* second = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    first[63] = 'x';
    EXPECT_EQ(second[63], 'x');
    UnmapViewOfFile(first);
    UnmapViewOfFile(second);
    CloseHandle(mapping);
}

TEST(FileMappingTest, BadCallsFail) {
    SetLastError(0);
    EXPECT_EQ(CreateFileMapping(nullptr, nullptr, PAGE_READWRITE, 0, 64, L"file.mem"), nullptr)
        << "only memory";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(CreateNamed(L"empty.mem", 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    HANDLE readOnly = CreateNamed(L"readonly.mem", 64, PAGE_READONLY);
    ASSERT_NE(readOnly, nullptr);
    SetLastError(0);
    EXPECT_EQ(MapViewOfFile(readOnly, FILE_MAP_WRITE, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    void* view = MapViewOfFile(readOnly, FILE_MAP_READ, 0, 0, 0);
    EXPECT_NE(view, nullptr);
    UnmapViewOfFile(view);
    HANDLE writable = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, L"readonly.mem");
    view = MapViewOfFile(readOnly, FILE_MAP_WRITE, 0, 0, 0);
    EXPECT_NE(view, nullptr) << "write access is granted per process";
    UnmapViewOfFile(view);
    CloseHandle(writable);
    CloseHandle(readOnly);

    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    SetLastError(0);
    EXPECT_EQ(MapViewOfFile(event, FILE_MAP_READ, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(sys::GetMappingSize(event), 0u);
    CloseHandle(event);

    int local = 0;
    EXPECT_FALSE(UnmapViewOfFile(&local));
}

// A peer written from a protocol alone makes its mapping with plain shm_open and no lock object: both create
// and open reach its bytes, closing leaves it to its maker, and a shrink by the peer shows in the size at
// once.
// A peer may remove a mapping's name while it is held here, and perhaps make a new mapping under it. The
// holder can tell (and a fresh open reaches the new one); letting go of the old one leaves the new one be.
TEST(FileMappingTest, AHolderTellsWhenItsNameWasRemovedOrMadeAnewAndLeavesTheNewOneBe) {
    const struct {
        const char* name;
        bool removed;
        bool madeAnew;
    } cases[] = {
        {"the name kept", false, false},
        {"the name removed", true, false},
        {"a new mapping under the name", true, true},
    };
    const std::string shared = sys::SharedObjectName(L"replaced.mem");
    for (const auto& c : cases) {
        HANDLE mapping = CreateNamed(L"replaced.mem");
        ASSERT_NE(mapping, nullptr) << c.name;
        auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        ASSERT_NE(view, nullptr) << c.name;
        std::memcpy(view, "old", 3);
        EXPECT_TRUE(sys::IsMappingNameCurrent(mapping)) << c.name;
        int madeFd = -1;
        if (c.removed) {
            ASSERT_EQ(shm_unlink(shared.c_str()), 0) << c.name;
            ASSERT_EQ(shm_unlink((shared + ".lck").c_str()), 0) << c.name;
        }
        if (c.madeAnew) {
            madeFd = shm_open(shared.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
            ASSERT_GE(madeFd, 0) << c.name;
            ASSERT_EQ(ftruncate(madeFd, kSize), 0) << c.name;
            ASSERT_EQ(pwrite(madeFd, "new", 3, 0), 3) << c.name;
        }
        EXPECT_EQ(sys::IsMappingNameCurrent(mapping), !c.removed) << c.name;
        UnmapViewOfFile(view);
        CloseHandle(mapping);
        // The last holder removes its own mapping, never one that another process made under the name.
        EXPECT_EQ(SharedObjectExists(L"replaced.mem"), c.madeAnew) << c.name;
        if (c.madeAnew) {
            HANDLE reopened = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, L"replaced.mem");
            ASSERT_NE(reopened, nullptr) << c.name;
            EXPECT_TRUE(sys::IsMappingNameCurrent(reopened)) << c.name;
            auto* fresh = static_cast<char*>(MapViewOfFile(reopened, FILE_MAP_READ, 0, 0, 0));
            ASSERT_NE(fresh, nullptr) << c.name;
            EXPECT_EQ(std::string(fresh, 3), "new") << c.name;
            UnmapViewOfFile(fresh);
            CloseHandle(reopened);
            close(madeFd);
            shm_unlink(shared.c_str());
        }
    }
    EXPECT_FALSE(sys::IsMappingNameCurrent(nullptr));
}

TEST(FileMappingTest, MappingMadeOutsideThisLayerIsUsedAsItStands) {
    const std::string name = sys::SharedObjectName(L"peer.mem");
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, kSize), 0);
    // Made open to every user: the program narrows it to its user before it uses it.
    ASSERT_EQ(fchmod(fd, 0666), 0);
    auto* peer = static_cast<unsigned char*>(mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ASSERT_NE(peer, MAP_FAILED);
    peer[7] = 0x5A;

    for (const bool create : {false, true}) {
        HANDLE mapping =
            create ? CreateNamed(L"peer.mem") : OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, L"peer.mem");
        ASSERT_NE(mapping, nullptr) << "create=" << create;
        if (create) {
            EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
        }
        auto* view = static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view[7], 0x5A);
        view[8] = 0xA5;
        EXPECT_EQ(peer[8], 0xA5);
        EXPECT_EQ(sys::GetMappingSize(mapping), kSize);
        struct stat info {};
        ASSERT_EQ(fstat(fd, &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << "create=" << create;
        if (create) {
            ASSERT_EQ(ftruncate(fd, kSize / 2), 0);
            EXPECT_EQ(sys::GetMappingSize(mapping), kSize / 2u);
        }
        UnmapViewOfFile(view);
        CloseHandle(mapping);
        EXPECT_TRUE(SharedObjectExists(L"peer.mem")) << "create=" << create;
        EXPECT_FALSE(SharedObjectExists(L"peer.mem.lck")) << "create=" << create;
    }
    munmap(peer, kSize);
    close(fd);
    shm_unlink(name.c_str());
}

TEST(FileMappingTest, APeerThatShrinksTheObjectUnderAViewDoesNotFaultThisProcess) {
    const DWORD size = 4 * 4096;
    HANDLE mapping = CreateNamed(L"cut.mem", size);
    ASSERT_NE(mapping, nullptr);
    auto* view = static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    std::memset(view, 0x11, size);
    EXPECT_TRUE(sys::IsViewWhole(view));

    // The peer keeps the first page and cuts the rest away.
    const int fd = shm_open(sys::SharedObjectName(L"cut.mem").c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 4096), 0);
    EXPECT_EQ(sys::GetMappingSize(mapping), 4096u);

    // Writes and reads past the new end land in private pages instead of raising SIGBUS.
    std::memset(view, 0x22, size);
    EXPECT_EQ(view[size - 1], 0x22);
    EXPECT_FALSE(sys::IsViewWhole(view));
    // What is left of the object still shares its bytes.
    auto* peer = static_cast<unsigned char*>(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
    ASSERT_NE(peer, MAP_FAILED);
    EXPECT_EQ(peer[100], 0x22);
    munmap(peer, 4096);
    close(fd);

    // A new view of the same handle is refused where the object no longer reaches; one inside it is whole.
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, size), nullptr);
    void* small = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 4096);
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(sys::IsViewWhole(small));
    EXPECT_TRUE(UnmapViewOfFile(small));
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_FALSE(sys::IsViewWhole(view)) << "no view any more";
    CloseHandle(mapping);
}

TEST(FileMappingDeathTest, ABusErrorOutsideTheSharedViewsStillEndsTheProcess) {
    // A shared view exists, so this process's own bus-error handling is in place.
    HANDLE mapping = CreateNamed(L"guarded.mem");
    ASSERT_NE(mapping, nullptr);
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_DEATH(
        {
            // A file mapped past its end, outside this layer.
            FILE* file = std::tmpfile();
            auto* bytes = static_cast<volatile unsigned char*>(
                mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fileno(file), 0));
            bytes[0] = 1;
        },
        "");
    UnmapViewOfFile(view);
    CloseHandle(mapping);
}

}  // namespace
