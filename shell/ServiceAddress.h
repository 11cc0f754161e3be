// The service's web addresses in the shell: read at start-up, the frame loop's two handed on, and opened
// (home page, help, feedback and the like) from the shell's windows. The addresses come from UrlConfig and
// are empty when no service is configured: the user then gets the skinned box "service not configured" in
// place of a silent nothing. Only http and https addresses reach the desktop's opener. UI thread.
#pragma once

#include <functional>

#include "online/ServiceNotConfigured.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class UrlConfig;

namespace shell {

// True for "http://" or "https://" (any case) followed by at least one character.
bool IsWebAddress(const CString& address);

enum class OpenAddressResult {
    Opened,         // handed to the opener, which took it
    NotConfigured,  // empty: the box was shown
    Refused,        // not a web address: a Warning line, nothing opened
    Failed,         // the opener refused it
};

// Opens address, or tells why not (the box is owned by owner, which may be null; without a display and a
// scripted answer its text goes to the log).
OpenAddressResult OpenServiceAddress(HWND owner, const CString& address);

// The decoder's download page: the configured one, else the one the frame loop was handed.
CString DecoderPageAddress();

// Reads the address configuration beside the executable into config and hands the frame loop the two
// addresses its source modules take: the devices never offered as cameras and the decoder's download page.
// Once at start-up, before the first source opens.
void LoadServiceAddresses(UrlConfig& config);

// The opener the addresses are handed to; null restores the desktop's (CStaticLink::ShellOpen). Tests.
using AddressOpener = std::function<bool(const CString& address)>;
void SetAddressOpener(AddressOpener opener);

}  // namespace shell
