#include "shell/ServiceAddress.h"

#include <cwchar>

#include "core/Logger.h"
#include "core/StringTable.h"
#include "online/UrlConfig.h"
#include "platform/base/TextConv.h"
#include "skin/MessageBoxEx.h"
#include "skin/StaticLink.h"
#include "video/FrameNeighbours.h"

namespace shell {

namespace {

AddressOpener& OpenerSlot() {
    static AddressOpener opener;
    return opener;
}

bool StartsWithNoCase(const CString& text, const wchar_t* prefix) {
    const int n = static_cast<int>(std::wcslen(prefix));
    return text.GetLength() > n && text.Left(n).CompareNoCase(prefix) == 0;
}

}  // namespace

bool IsWebAddress(const CString& address) {
    return StartsWithNoCase(address, L"http://") || StartsWithNoCase(address, L"https://");
}

OpenAddressResult OpenServiceAddress(HWND owner, const CString& address) {
    if (address.IsEmpty()) {
        const CString text = LoadResString(IDS_SERVICE_NOT_CONFIGURED);
        const CString caption = LoadResString(637);
        CMessageBoxEx::Show(owner, text, caption, MB_OK | MB_ICONINFORMATION);
        return OpenAddressResult::NotConfigured;
    }
    if (!IsWebAddress(address)) {
        LOG_AT(LOG_WARNING, "Not opening \"%s\": only http and https addresses are opened.",
               text::WideToUtf8(address.GetString()).c_str());
        return OpenAddressResult::Refused;
    }
    const AddressOpener opener = OpenerSlot();
    const bool opened = opener ? opener(address) : CStaticLink::ShellOpen(address) != FALSE;
    return opened ? OpenAddressResult::Opened : OpenAddressResult::Failed;
}

void SetAddressOpener(AddressOpener opener) {
    OpenerSlot() = std::move(opener);
}

CString DecoderPageAddress() {
    const CString& configured = UrlConfig::Global().DownloadDecoderURL;
    return configured.IsEmpty() ? FrameNeighbours::DownloadDecoderUrl() : configured;
}

void LoadServiceAddresses(UrlConfig& config) {
    config.Load();
    FrameNeighbours::SetServiceAddresses(config.EXCLUDEDEVICES, config.DownloadDecoderURL);
}

}  // namespace shell
