// The one instance of a window class, for classes used on the UI thread only: `Instance` creates the object
// on first use (passing its arguments to the constructor), `Exists` tells without creating, `Release`
// destroys it. Release forgets the object before it goes, so that while its window is destroyed and it is
// deleted, Exists is false and a later Instance builds a fresh one; a window it still has is destroyed before
// the object is deleted. (Singleton is the variant for objects that any thread may ask for.)
//
// A class derives from WindowSingleton<Itself> and makes the base a friend when its constructor is not
// public. T has the window members m_hWnd and DestroyWindow().
#pragma once

#include <utility>

template <typename T>
class WindowSingleton {
public:
    template <typename... Args>
    static T* Instance(Args&&... args) {
        if (s_instance == nullptr) s_instance = new T(std::forward<Args>(args)...);
        return s_instance;
    }

    static bool Exists() { return s_instance != nullptr; }

    static void Release() {
        if (s_instance == nullptr) return;
        T* instance = s_instance;
        s_instance = nullptr;
        if (instance->m_hWnd != nullptr) instance->DestroyWindow();
        delete instance;
    }

protected:
    WindowSingleton() = default;
    ~WindowSingleton() = default;

private:
    static inline T* s_instance = nullptr;
};
