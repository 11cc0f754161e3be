// CSkinListCell and CSkinCellStore: the per-row cells of the skinned report lists. The list object owns every
// cell array in its store; a row's item data only points at the first cell of its array. Anything may
// overwrite a row's item data through the plain list interface, so a lookup accepts only pointers the store
// handed out: a foreign pointer reads as a row without cells, is never freed, and the array it displaced
// stays in the store until the row or the list goes. The extended list keeps richer cells in the same store.
// UI thread of the owning list.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <unordered_map>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The cell types.
constexpr int SKIN_CELL_TEXT = 0;
constexpr int SKIN_CELL_PROGRESS = 1;
constexpr int SKIN_CELL_SANDGLASS = 2;

class CMyBitmap;

struct CSkinListCell {
    COLORREF textColor = 0x666666;
    COLORREF selectedColor = 0xFFFFFF;
    COLORREF playingColor = 0x009F78;
    int percent = 0;
    const void* userData = nullptr;
    CString text;
    int type = SKIN_CELL_TEXT;
    BOOL playing = FALSE;
    unsigned int frame = 0;
    // Used by the extended list only: an icon strip of five frames (owned by that list's icon cache) and a
    // tool-tip text.
    BOOL showIcon = FALSE;
    CMyBitmap* icon = nullptr;
    CString tip;
};

template <class Cell>
class CSkinCellStore {
public:
    // A new array of count default cells (at least one); null when the allocation fails.
    Cell* Allocate(int count) {
        if (count < 1) count = 1;
        std::unique_ptr<Cell[]> cells(new (std::nothrow) Cell[static_cast<std::size_t>(count)]);
        if (cells == nullptr) return nullptr;
        Cell* first = cells.get();
        m_arrays[Key(first)] = Entry{std::move(cells), count};
        return first;
    }

    // The cells behind a row's item data and their number; null (count 0) for anything the store did not hand
    // out.
    Cell* Find(std::uintptr_t data, int* count = nullptr) const {
        const auto it = m_arrays.find(data);
        if (count != nullptr) *count = it == m_arrays.end() ? 0 : it->second.count;
        return it == m_arrays.end() ? nullptr : it->second.cells.get();
    }

    // Frees the array behind data when the store owns it; FALSE otherwise.
    bool Release(std::uintptr_t data) { return m_arrays.erase(data) != 0; }
    void Clear() { m_arrays.clear(); }
    int ArrayCount() const { return static_cast<int>(m_arrays.size()); }

    static std::uintptr_t Key(const Cell* cells) { return reinterpret_cast<std::uintptr_t>(cells); }

private:
    struct Entry {
        std::unique_ptr<Cell[]> cells;
        int count = 0;
    };
    std::unordered_map<std::uintptr_t, Entry> m_arrays;
};
