// The product's fixed names and version, as they appear in file names, object names and messages.
#pragma once

namespace product {
// The product name used for the dialog window class, the registry key and the log's base name.
inline constexpr wchar_t kName[] = L"ZAQOVI";
// The version text carried by crash-report names and passed to the crash reporter.
inline constexpr char kVersion[] = "6.2.0.2";
// The executable's file name.
inline constexpr wchar_t kExeName[] = L"VexaVirtualCamera";
}  // namespace product
