// The up-down (spin) window class ("msctls_updown32"): two arrows that step a position within a range. Each
// step asks the parent first (UDN_DELTAPOS with the proposed delta; non-zero refuses it), then moves, writes
// the number into the buddy window with UDS_SETBUDDYINT, and tells the parent with WM_VSCROLL (WM_HSCROLL
// with UDS_HORZ) SB_THUMBPOSITION; letting go ends with SB_ENDSCROLL. The up arrow moves towards the upper
// end of the range, whichever way round the range is (100 to 0 until one is set). Holding an arrow repeats.
// Constants and records; the window runs on its creating thread.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/controls/CommonControls.h"
#include "platform/ui/WindowMessages.h"

inline constexpr const wchar_t* UPDOWN_CLASS = L"msctls_updown32";

constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_ALIGNLEFT = 0x0008;
constexpr DWORD UDS_AUTOBUDDY = 0x0010;
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_HORZ = 0x0040;
constexpr DWORD UDS_NOTHOUSANDS = 0x0080;
constexpr DWORD UDS_HOTTRACK = 0x0100;

constexpr UINT UDM_SETRANGE = WM_USER + 101;
constexpr UINT UDM_GETRANGE = WM_USER + 102;
constexpr UINT UDM_SETPOS = WM_USER + 103;
constexpr UINT UDM_GETPOS = WM_USER + 104;
constexpr UINT UDM_SETBUDDY = WM_USER + 105;
constexpr UINT UDM_GETBUDDY = WM_USER + 106;
constexpr UINT UDM_SETACCEL = WM_USER + 107;
constexpr UINT UDM_GETACCEL = WM_USER + 108;
constexpr UINT UDM_SETBASE = WM_USER + 109;
constexpr UINT UDM_GETBASE = WM_USER + 110;
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
constexpr UINT UDM_SETPOS32 = WM_USER + 113;
constexpr UINT UDM_GETPOS32 = WM_USER + 114;

constexpr UINT UDN_FIRST = 0u - 721u;
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;

struct NMUPDOWN {
    NMHDR hdr;
    int iPos = 0;
    int iDelta = 0;
};
using LPNMUPDOWN = NMUPDOWN*;

struct UDACCEL {
    UINT nSec = 0;
    UINT nInc = 1;
};
