#include "platform/sys/GlobalMemory.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/base/LastError.h"

namespace {

struct Block {
    std::unique_ptr<BYTE[]> bytes;
    std::size_t size = 0;
    int locks = 0;
};

struct BlockTable {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, Block> blocks;
    // Handles count up from a base far from kernel handles and small numbers.
    std::uintptr_t next = 0x6C0000;
};

BlockTable& Table() {
    static BlockTable table;
    return table;
}

Block* Find(BlockTable& table, HGLOBAL memory) {
    const auto it = table.blocks.find(reinterpret_cast<std::uintptr_t>(memory));
    if (it == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &it->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, std::size_t size) {
    Block block;
    if (size > 0) {
        block.bytes.reset(new (std::nothrow) BYTE[size]);
        if (!block.bytes) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        if (flags & GMEM_ZEROINIT) std::memset(block.bytes.get(), 0, size);
    }
    block.size = size;
    BlockTable& table = Table();
    std::lock_guard lock(table.mutex);
    const std::uintptr_t handle = table.next++;
    table.blocks.emplace(handle, std::move(block));
    return reinterpret_cast<HGLOBAL>(handle);
}

LPVOID GlobalLock(HGLOBAL memory) {
    BlockTable& table = Table();
    std::lock_guard lock(table.mutex);
    Block* block = Find(table, memory);
    if (!block || block->size == 0) return nullptr;
    ++block->locks;
    return block->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL memory) {
    BlockTable& table = Table();
    std::lock_guard lock(table.mutex);
    Block* block = Find(table, memory);
    if (!block) return FALSE;
    if (block->locks > 0) --block->locks;
    SetLastError(ERROR_SUCCESS);
    return block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    Block freed;
    {
        BlockTable& table = Table();
        std::lock_guard lock(table.mutex);
        const auto it = table.blocks.find(reinterpret_cast<std::uintptr_t>(memory));
        if (it == table.blocks.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return memory;
        }
        freed = std::move(it->second);
        table.blocks.erase(it);
    }
    return nullptr;
}

std::size_t GlobalSize(HGLOBAL memory) {
    BlockTable& table = Table();
    std::lock_guard lock(table.mutex);
    Block* block = Find(table, memory);
    return block ? block->size : 0;
}
