#include "online/ScrollLinkMgr.h"

#include <memory>
#include <vector>

#include "core/DownloadThread.h"
#include "core/Logger.h"
#include "platform/base/TextConv.h"
#include "platform/ui/MessageQueue.h"
#include "platform/xml/XmlDocument.h"

namespace {

// True when the document starts with an XML declaration that names its encoding.
bool DeclaresEncoding(const std::string& bytes) {
    std::size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (bytes.compare(start, 5, "<?xml") != 0) return false;
    const std::size_t end = bytes.find("?>", start);
    return end != std::string::npos && bytes.substr(start, end - start).find("encoding") != std::string::npos;
}

}  // namespace

CScrollLinkMgr::~CScrollLinkMgr() = default;

BOOL CScrollLinkMgr::Init() {
    return TRUE;
}

void CScrollLinkMgr::Uninit() {}

void CScrollLinkMgr::OnIdle() {}

int CScrollLinkMgr::OnCommand(const CCommand& command) {
    if (command.GetCode() != SCROLLLINK_CMD_FETCH) return 0;
    std::unique_ptr<CString> url(reinterpret_cast<CString*>(command.GetParam()));
    FetchLinks(url ? *url : CString(), static_cast<HWND>(command.GetData()));
    return 0;
}

void CScrollLinkMgr::OnDropCommand(const CCommand& command) {
    if (command.GetCode() == SCROLLLINK_CMD_FETCH) {
        delete reinterpret_cast<CString*>(command.GetParam());
        return;
    }
    CThreadMgr::OnDropCommand(command);
}

void CScrollLinkMgr::FetchLinks(const CString& url, HWND window) {
    std::vector<BYTE> bytes;
    if (url.IsEmpty()) LOG_AT(LOG_ERROR, "CScrollLinkMgr: no service is configured for the link list");
    if (url.IsEmpty() || !DownloadWithinTime(url, window, kScrollLinkWaitMs, bytes) || bytes.empty()) {
        PostMessage(window, WM_USER_SCROLLLINK_FETCHED, 0, 0);
        return;
    }
    PostMessage(window, WM_USER_SCROLLLINK_FETCHED, static_cast<WPARAM>(bytes.size()), 0);
    if (!ParseLinks(std::string(bytes.begin(), bytes.end()))) {
        LOG_AT(LOG_ERROR, "CScrollLinkMgr: the link list from %s is no readable XML", url.ToUtf8().c_str());
    }
    // Also after a failed parse, so that the main window releases the worker.
    PostMessage(window, WM_USER_SCROLLLINK_LINES, 0, 0);
}

bool CScrollLinkMgr::ParseLinks(const std::string& bytes) {
    xml::ReadOptions options;
    std::string source = bytes;
    if (!DeclaresEncoding(bytes)) {
        options.forceUtf8 = true;
        if (!text::IsValidUtf8(bytes)) source = text::WideToUtf8(text::GbkToWide(bytes));
    }
    std::string failure;
    const std::unique_ptr<xml::XmlDocument> document = xml::XmlDocument::Parse(source, options, &failure);
    if (!document) {
        LOG_AT(LOG_ERROR, "CScrollLinkMgr::ParseLinks: %s", failure.c_str());
        return false;
    }
    for (const xml::XmlNode& line : document->SelectNodes("//sample/line")) {
        const std::string title = document->SelectText("title", line).value_or(std::string());
        const std::string address = document->SelectText("address", line).value_or(std::string());
        m_titles.Add(CString(title));
        m_addresses.Add(CString(address));
    }
    return true;
}
