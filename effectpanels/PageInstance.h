// PageInstance: the one object of a page (or dialog) that the right-hand panel shows. A page class derives
// from PageInstance<itself> and so has static Instance, Exists and Release: Instance makes the object on
// first use with the given parent (the caller creates its window; later calls return the same object whatever
// parent they pass), Release destroys it, its window with it. UI thread.
#pragma once

#include <memory>

class CWnd;

template <class Page>
class PageInstance {
public:
    static Page* Instance(CWnd* pParent) {
        std::unique_ptr<Page>& page = Slot();
        if (!page) page = std::make_unique<Page>(pParent);
        return page.get();
    }
    static bool Exists() { return Slot() != nullptr; }
    static void Release() { Slot().reset(); }

private:
    static std::unique_ptr<Page>& Slot() {
        static std::unique_ptr<Page> page;
        return page;
    }
};
