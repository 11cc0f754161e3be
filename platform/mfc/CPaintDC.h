// CPaintDC and CClientDC: device contexts that belong to one window for the life of the object. CPaintDC
// wraps BeginPaint/EndPaint (in OnPaint handlers), CClientDC GetDC/ReleaseDC. UI thread of the window.
#pragma once

#include "platform/mfc/CDC.h"
#include "platform/mfc/CWnd.h"
#include "platform/ui/Painting.h"

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
        Attach(::BeginPaint(m_hWnd, &m_ps));
    }
    ~CPaintDC() override {
        Detach();
        ::EndPaint(m_hWnd, &m_ps);
    }
    PAINTSTRUCT m_ps{};

private:
    HWND m_hWnd;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }
    ~CClientDC() override {
        if (HDC hdc = Detach()) ::ReleaseDC(m_hWnd, hdc);
    }

private:
    HWND m_hWnd;
};

class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetWindowDC(m_hWnd)); }
    ~CWindowDC() override {
        if (HDC hdc = Detach()) ::ReleaseDC(m_hWnd, hdc);
    }

private:
    HWND m_hWnd;
};
