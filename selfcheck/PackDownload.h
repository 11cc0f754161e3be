// The first two steps of a component repair: fetch the pack configuration from the service's configuration
// folder (keeping a copy beside the executable) and download the pack into the pack folder, resuming an
// interrupted download from its side file ("<pack>.cfg": the count of stored bytes as decimal digits padded
// with zero bytes to 10). Both run on a repair thread and report by posting step messages to the task's
// dialog; neither touches a window.
#pragma once

#include <string>

#include "platform/base/CString.h"
#include "selfcheck/AutoCheckTask.h"

// Bytes read and stored per block; one progress message per block.
constexpr std::size_t kPackBlockBytes = 10240;
constexpr std::size_t kPackSideFileBytes = 10;

// The configuration section of a pack kind: "Main", "MainXFont", "MainFlashPlug", "MainMedPl", else empty.
CString GetConfigSection(int kind);

// The pack folder of the user: the application-data folder followed by "/ZAQOVI".
CString GetPackFolder();

// True for an https address (the client verifies every certificate), or an http one on the loopback host.
bool IsTrustedPackAddress(const std::string& url);

// Fetches the configuration, keeps the copy and reads the pack's entry into the task. Posts
// WM_USER_PACK_CONFIG_READY when the pack has a size and the component is missing, WM_USER_PACK_FAILED when
// the request failed; an answer without "[Main]" ends the step without touching the disk.
void RunPackConfigStep(AutoCheckTask& task, SelfCheckRun& run);

// Downloads the pack (or finds it complete). True when the pack is complete and WM_USER_PACK_DL_DONE was
// posted; false after a failure (posted) or a stop (silent, both files kept for a later resume).
bool DownloadPackResumable(AutoCheckTask& task, SelfCheckRun& run);
