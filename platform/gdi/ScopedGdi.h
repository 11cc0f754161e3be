// Scope owners for GDI resources that an operation needs for its own length: a memory DC with a bitmap
// selected into it (the old selection is put back and the DC deleted at the end), a DC made by CreateDC, and
// any GDI object deleted at the end. One thread per owner, like the objects they hold.
#pragma once

#include "platform/gdi/Gdi.h"

namespace gdi {

class ScopedBitmapDC {
public:
    explicit ScopedBitmapDC(HBITMAP bitmap) : m_dc(CreateCompatibleDC(nullptr)) {
        if (m_dc != nullptr) m_old = SelectObject(m_dc, bitmap);
    }
    ~ScopedBitmapDC() {
        if (m_dc == nullptr) return;
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
    }
    ScopedBitmapDC(const ScopedBitmapDC&) = delete;
    ScopedBitmapDC& operator=(const ScopedBitmapDC&) = delete;
    HDC Get() const { return m_dc; }

private:
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

// A DC over the screen ("DISPLAY"), deleted at the end.
class ScopedDisplayDC {
public:
    ScopedDisplayDC() : m_dc(CreateDC(L"DISPLAY", nullptr, nullptr, nullptr)) {}
    ~ScopedDisplayDC() {
        if (m_dc != nullptr) DeleteDC(m_dc);
    }
    ScopedDisplayDC(const ScopedDisplayDC&) = delete;
    ScopedDisplayDC& operator=(const ScopedDisplayDC&) = delete;
    HDC Get() const { return m_dc; }

private:
    HDC m_dc = nullptr;
};

template <typename Handle>
class ScopedObject {
public:
    explicit ScopedObject(Handle handle) : m_handle(handle) {}
    ~ScopedObject() {
        if (m_handle != nullptr) DeleteObject(m_handle);
    }
    ScopedObject(const ScopedObject&) = delete;
    ScopedObject& operator=(const ScopedObject&) = delete;
    Handle Get() const { return m_handle; }

private:
    Handle m_handle;
};

}  // namespace gdi
