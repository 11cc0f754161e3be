// The frame output's list of what subscribed to its ticks (the outputs, the overlays), borrowed until
// removed. A subscriber may add another, or remove itself or another, while the list is being walked: a
// removed one gets no later call, even in the same walk, and one added during a walk is called in it too. UI
// thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

template <typename T>
class CTickSubscribers {
public:
    // Adding null or one that is there already does nothing.
    void Add(T* subscriber) {
        if (subscriber == nullptr || Has(subscriber)) return;
        m_items.push_back(subscriber);
    }
    // Removing one that is not there does nothing.
    void Remove(T* subscriber) {
        const auto found = std::find(m_items.begin(), m_items.end(), subscriber);
        if (found == m_items.end()) return;
        if (m_walking > 0) {
            *found = nullptr;
        } else {
            m_items.erase(found);
        }
    }
    bool Has(const T* subscriber) const {
        return subscriber != nullptr &&
               std::find(m_items.begin(), m_items.end(), subscriber) != m_items.end();
    }
    bool Empty() const { return m_items.empty(); }

    template <typename Call>
    void ForEach(Call&& call) {
        ++m_walking;
        // By index: the list may grow under the call.
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i] != nullptr) call(*m_items[i]);
        }
        if (--m_walking == 0) std::erase(m_items, nullptr);
    }

private:
    std::vector<T*> m_items;
    int m_walking = 0;  // walks under way (a tick run from inside a subscriber's call walks again)
};
