#include "webpages/WebDialogNeighbours.h"

#include "core/Logger.h"
#include "platform/sys/ShellOpen.h"
#include "platform/web/CExplorer.h"

namespace {

IWebDialogNeighbours g_standIn;
IWebDialogNeighbours* g_installed = nullptr;

}  // namespace

void IWebDialogNeighbours::OpenInBrowser(const CString& url) {
    // Addresses come from downloaded configuration: nothing but a web page is handed to the desktop.
    if (!web::IsWebAddress(url.ToUtf8())) {
        LOG_AT(LOG_ERROR, "Refused to open a non-web address: %s", url.ToUtf8().c_str());
        return;
    }
    (void)sys::ShellOpen(url);
}

IWebDialogNeighbours& WebDialogNeighbours::Get() {
    return g_installed != nullptr ? *g_installed : g_standIn;
}

void WebDialogNeighbours::Install(IWebDialogNeighbours* neighbours) {
    g_installed = neighbours;
}
