// The class library's collections that the program names: CArray<T> and CStringArray (indexed, growable), and
// CList<T> with CPtrList (linked, walked with a POSITION). Value types; not synchronised.
#pragma once

#include <algorithm>
#include <list>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

template <typename T>
class CArray {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_items.empty(); }
    void SetSize(INT_PTR size) { m_items.resize(static_cast<std::size_t>(std::max<INT_PTR>(size, 0))); }

    const T& GetAt(INT_PTR i) const { return m_items.at(static_cast<std::size_t>(i)); }
    T& ElementAt(INT_PTR i) { return m_items.at(static_cast<std::size_t>(i)); }
    void SetAt(INT_PTR i, const T& v) { m_items.at(static_cast<std::size_t>(i)) = v; }
    const T& operator[](INT_PTR i) const { return GetAt(i); }
    T& operator[](INT_PTR i) { return ElementAt(i); }
    T* GetData() { return m_items.data(); }
    const T* GetData() const { return m_items.data(); }

    INT_PTR Add(const T& v) {
        m_items.push_back(v);
        return GetUpperBound();
    }
    INT_PTR Append(const CArray& other) {
        const INT_PTR first = GetSize();
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
        return first;
    }
    void Copy(const CArray& other) { m_items = other.m_items; }
    void InsertAt(INT_PTR i, const T& v, INT_PTR count = 1) {
        i = std::clamp<INT_PTR>(i, 0, GetSize());
        m_items.insert(m_items.begin() + i, static_cast<std::size_t>(std::max<INT_PTR>(count, 0)), v);
    }
    void RemoveAt(INT_PTR i, INT_PTR count = 1) {
        if (i < 0 || i >= GetSize() || count <= 0) return;
        const INT_PTR end = std::min(GetSize(), i + count);
        m_items.erase(m_items.begin() + i, m_items.begin() + end);
    }
    void RemoveAll() { m_items.clear(); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<T> m_items;
};

class CStringArray : public CArray<CString> {};

// An opaque place in a CList; null past the end.
struct PositionTag;
using POSITION = PositionTag*;

template <typename T>
class CList {
public:
    CList() = default;
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() { RemoveAll(); }

    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_size); }
    INT_PTR GetSize() const { return GetCount(); }
    bool IsEmpty() const { return m_size == 0; }

    POSITION AddTail(const T& v) { return Link(new Node{v, m_tail, nullptr}, m_tail, nullptr); }
    POSITION AddHead(const T& v) { return Link(new Node{v, nullptr, m_head}, nullptr, m_head); }
    T& GetHead() { return m_head->value; }
    T& GetTail() { return m_tail->value; }
    T RemoveHead() { return Unlink(m_head); }
    T RemoveTail() { return Unlink(m_tail); }
    void RemoveAt(POSITION pos) { Unlink(AsNode(pos)); }
    void RemoveAll() {
        while (m_head) Unlink(m_head);
    }

    POSITION GetHeadPosition() const { return AsPos(m_head); }
    POSITION GetTailPosition() const { return AsPos(m_tail); }
    // Returns the element at pos and moves pos to the next one (null after the last).
    T& GetNext(POSITION& pos) const {
        Node* n = AsNode(pos);
        pos = AsPos(n->next);
        return n->value;
    }
    T& GetPrev(POSITION& pos) const {
        Node* n = AsNode(pos);
        pos = AsPos(n->prev);
        return n->value;
    }
    T& GetAt(POSITION pos) const { return AsNode(pos)->value; }
    void SetAt(POSITION pos, const T& v) { AsNode(pos)->value = v; }
    POSITION Find(const T& v, POSITION after = nullptr) const {
        for (Node* n = after ? AsNode(after)->next : m_head; n; n = n->next) {
            if (n->value == v) return AsPos(n);
        }
        return nullptr;
    }
    POSITION FindIndex(INT_PTR index) const {
        if (index < 0) return nullptr;
        Node* n = m_head;
        while (n && index-- > 0) n = n->next;
        return AsPos(n);
    }

private:
    struct Node {
        T value;
        Node* prev;
        Node* next;
    };
    static Node* AsNode(POSITION p) { return reinterpret_cast<Node*>(p); }
    static POSITION AsPos(Node* n) { return reinterpret_cast<POSITION>(n); }

    POSITION Link(Node* n, Node* prev, Node* next) {
        if (prev)
            prev->next = n;
        else
            m_head = n;
        if (next)
            next->prev = n;
        else
            m_tail = n;
        ++m_size;
        return AsPos(n);
    }
    T Unlink(Node* n) {
        if (n->prev)
            n->prev->next = n->next;
        else
            m_head = n->next;
        if (n->next)
            n->next->prev = n->prev;
        else
            m_tail = n->prev;
        --m_size;
        T value = std::move(n->value);
        delete n;
        return value;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    std::size_t m_size = 0;
};

// A list of untyped pointers; the list never owns what they point to.
class CPtrList : public CList<void*> {
public:
    explicit CPtrList(INT_PTR blockSize = 10) { (void)blockSize; }
};

class CStringList : public CList<CString> {};
