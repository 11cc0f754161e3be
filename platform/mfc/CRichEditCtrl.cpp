#include "platform/mfc/CRichEditCtrl.h"

#include <vector>

long CRichEditCtrl::GetTextLength() const {
    return GetTextLengthEx(GTL_DEFAULT);
}

long CRichEditCtrl::GetTextLengthEx(DWORD flags, UINT codepage) const {
    GETTEXTLENGTHEX request;
    request.flags = flags;
    request.codepage = codepage;
    return static_cast<long>(SendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&request)));
}

int CRichEditCtrl::GetTextRange(int first, int last, CString& text) const {
    text.Empty();
    if (last < 0) last = static_cast<int>(GetTextLength());
    if (first < 0 || last <= first) return 0;
    std::vector<wchar_t> buffer(static_cast<size_t>(last - first) + 1, L'\0');
    TEXTRANGE range;
    range.chrg = {first, last};
    range.lpstrText = buffer.data();
    const int count = static_cast<int>(SendMessage(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)));
    text = CString(buffer.data(), count < 0 ? 0 : count);
    return text.GetLength();
}

namespace {

DWORD AppendChunk(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) {
    auto* out = reinterpret_cast<std::string*>(cookie);
    out->append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(cb > 0 ? cb : 0));
    if (pcb != nullptr) *pcb = cb;
    return 0;
}

}  // namespace

std::string CRichEditCtrl::StreamOutToString(int format) {
    std::string out;
    EDITSTREAM stream;
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&out);
    stream.pfnCallback = &AppendChunk;
    StreamOut(format, stream);
    return out;
}
