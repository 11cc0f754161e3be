// The product's fixed names and version, as they appear in file names, object names and messages.
#pragma once

namespace product {
// The product name used for the dialog window class, the registry key and the log's base name.
inline constexpr wchar_t kName[] = L"ZAQOVI";
// The program's one version: the four numbers and their text, which the title bar, the about box, the
// crash-report names and the crash reporter all show.
inline constexpr unsigned kVersionNumbers[4] = {6, 2, 0, 1};
inline constexpr char kVersion[] = "6.2.0.1";
// The executable's file name.
inline constexpr wchar_t kExeName[] = L"VexaVirtualCamera";
}  // namespace product
