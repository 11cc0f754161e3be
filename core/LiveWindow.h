// The one instance of a single-instance window class (Exists / Instance), when it is there and has its
// window; null otherwise. Asking never creates the object. UI thread.
#pragma once

template <typename T>
T* LiveWindow() {
    if (!T::Exists()) return nullptr;
    T* window = T::Instance();
    return window->m_hWnd != nullptr ? window : nullptr;
}
