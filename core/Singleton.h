// The create-on-first-use single instance used by the program's managers, module wrappers and dialogs:
// `Instance` creates the object on first use, `Release` destroys it and clears the pointer (so a later `Instance`
// builds a fresh one), `Exists` tells without creating. No lock: the first `Instance` of a class is made on one
// thread (the UI thread, or the one worker that owns the class) before others use it.
//
// A class derives from Singleton<Itself> and makes the base a friend when its constructor is private.
#pragma once

template <typename T>
class Singleton {
public:
    static T* Instance() {
        if (s_instance == nullptr) {
            // Should the constructor throw, the storage is freed by the new-expression and the class stays absent.
            s_instance = new T();
        }
        return s_instance;
    }

    // The pointer is cleared only after the destructor has run, so code inside the destructor still sees the
    // object through Instance and Exists.
    static void Release() {
        if (s_instance != nullptr) {
            delete s_instance;
            s_instance = nullptr;
        }
    }

    static int Exists() { return s_instance != nullptr ? 1 : 0; }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static inline T* s_instance = nullptr;
};
