// The one-key setup links of the web panel (CIEDialog2): a page asks the downloader program to fetch and run
// an installer by navigating to an address holding "VexaVirtualCameraOneKeySetup=" and five ","-separated
// fields. What crosses to the downloader is a fixed 884-byte record (or, when the downloader does not run
// yet, one argument of its argument vector); nothing of the page becomes a shell command. Pure functions
// except StartOneKeySetup; UI thread.
#pragma once

#include <array>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/UiTypes.h"

inline constexpr wchar_t kOneKeySetupMarker[] = L"VexaVirtualCameraOneKeySetup=";
inline constexpr std::size_t kOneKeySetupRecordSize = 884;
// The data id of the WM_COPYDATA block that carries the record.
inline constexpr ULONG_PTR kOneKeySetupDataId = 1;
// The downloader's window title in the string table.
inline constexpr UINT IDS_ONE_KEY_DOWNLOADER_TITLE = 862;
// The downloader program in the program folder, started only when present.
inline constexpr wchar_t kOneKeyDownloaderProgram[] = L"Fetchel";

struct OneKeySetupLink {
    int field1 = 0;
    CString field2;  // a name
    CString field3;  // the address's prefix
    CString field4;  // the file name (the end of the address)
    int field5 = 0;
};

// The fields of a one-key setup link; false for an ordinary address: no marker, fewer than four commas
// behind it, or a field 5 of 0 (empty counts as 0).
bool ParseOneKeySetupLink(const CString& url, OneKeySetupLink* link);

// What the link asks for, checked: the download address (field 3 + field 4, http or https only) and the
// local path (the Download folder of the program folder + field 4's last path element, one safe file name
// inside that folder). False when either is refused.
bool OneKeySetupTarget(const OneKeySetupLink& link, const CString& programFolder, CString* address,
                       CString* path);

using OneKeySetupRecord = std::array<BYTE, kOneKeySetupRecordSize>;

// The record, little-endian: 0 u32 1; 4 u32 field 1; 8 u32 the dialog's window handle; 12 u32 field 5;
// 16 char[100] field 2; 116 char[256] the address; 372 char[512] the path; the texts in the GBK code page,
// zero-terminated, cut to fit at a character boundary; empty texts leave their fields zero.
OneKeySetupRecord BuildOneKeySetupRecord(DWORD window, const OneKeySetupLink& link, const CString& address,
                                         const CString& path);

// How StartOneKeySetup reached the downloader.
enum class OneKeySetupResult { SentToWindow, StartedProgram, Nothing };

// Sends the record to the top-level window titled string 862 (in this or another process, through the
// published windows) as WM_COPYDATA with data id 1; when no such window exists, starts the downloader
// program of programFolder when present, with one argument: "<title>,<window>,<field 1>,<field 5>,<field 2>,
// <address>,<path>".
OneKeySetupResult StartOneKeySetup(HWND dialog, const OneKeySetupLink& link, const CString& address,
                                   const CString& path, const CString& programFolder);
