// The create-on-first-use single instance used by the program's managers, module wrappers and dialogs:
// `Instance` creates the object on first use, `Release` destroys it and clears the pointer (so a later
// `Instance` builds a fresh one), `Exists` tells without creating. Any thread: when two threads ask first at
// once, one builds the object and the other waits for it. Releasing an object another thread still uses is
// the caller's business, as before.
//
// A class derives from Singleton<Itself> and makes the base a friend when its constructor is private.
#pragma once

#include <atomic>
#include <mutex>

template <typename T>
class Singleton {
public:
    static T* Instance() {
        if (T* existing = s_instance.load(std::memory_order_acquire)) return existing;
        std::lock_guard lock(s_createLock);
        T* instance = s_instance.load(std::memory_order_relaxed);
        if (instance == nullptr) {
            // Should the constructor throw, the storage is freed by the new-expression and the class stays
            // absent.
            instance = new T();
            s_instance.store(instance, std::memory_order_release);
        }
        return instance;
    }

    // The pointer is cleared only after the destructor has run, so code inside the destructor still sees the
    // object through Instance and Exists (without taking the lock, which Release holds).
    static void Release() {
        std::lock_guard lock(s_createLock);
        if (T* instance = s_instance.load(std::memory_order_relaxed)) {
            delete instance;
            s_instance.store(nullptr, std::memory_order_release);
        }
    }

    static int Exists() { return s_instance.load(std::memory_order_acquire) != nullptr ? 1 : 0; }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static inline std::atomic<T*> s_instance{nullptr};
    static inline std::mutex s_createLock;
};
