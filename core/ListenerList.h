// CListenerList: a list of listeners borrowed until removed, told in the order they came. One rule holds
// while the list is being told (ForEach), inside a listener's call or a call it makes:
// - a listener removed is not told again, not even in the walk under way;
// - a listener added is first told in the next walk (one that starts after it came);
// - a walk started from inside a listener's call follows the same rule, and the list is compacted when the
//   outermost walk ends.
// Adding null or a listener already there, or removing one that is not there, changes nothing. Each listener
// outlives its place in the list. One thread: the one that owns the list (the UI thread for the program's
// lists).
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

template <typename T>
class CListenerList {
public:
    void Add(T* listener) {
        if (listener == nullptr || Has(listener)) return;
        m_items.push_back(listener);
    }
    void Remove(T* listener) {
        const auto found = std::find(m_items.begin(), m_items.end(), listener);
        if (found == m_items.end()) return;
        // During a walk the place stays, empty, so that the walk's positions hold.
        if (m_walking > 0) {
            *found = nullptr;
        } else {
            m_items.erase(found);
        }
    }
    [[nodiscard]] bool Has(const T* listener) const {
        return listener != nullptr && std::find(m_items.begin(), m_items.end(), listener) != m_items.end();
    }
    [[nodiscard]] bool Empty() const {
        return std::none_of(m_items.begin(), m_items.end(), [](const T* item) { return item != nullptr; });
    }

    // Calls call(listener) for each listener, by the rule above.
    template <typename Call>
    void ForEach(Call&& call) {
        ++m_walking;
        // By index, up to the size as the walk began: the list may grow under a call.
        const std::size_t count = m_items.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (T* listener = m_items[i]) call(*listener);
        }
        if (--m_walking == 0) std::erase(m_items, nullptr);
    }

private:
    std::vector<T*> m_items;
    int m_walking = 0;  // walks under way
};
