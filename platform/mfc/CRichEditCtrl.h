// CRichEditCtrl: the class library's object over a rich edit control (platform/controls/RichEdit.h, class
// "RichEdit20W"): selections by position, character and paragraph formats, and streaming the content in and
// out. Appending coloured text is: select the end, replace the selection, select the new range, format it.
// UI thread of the control only.
#pragma once

#include <string>

#include "platform/controls/Edit.h"
#include "platform/controls/RichEdit.h"
#include "platform/mfc/CWnd.h"

class CRichEditCtrl : public CWnd {
public:
    CRichEditCtrl() = default;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(RICHEDIT_CLASS, nullptr, style, rect, parent, id);
    }
    using CWnd::Create;

    void GetSel(CHARRANGE& range) const { SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
    void GetSel(long& start, long& end) const {
        CHARRANGE range;
        GetSel(range);
        start = range.cpMin;
        end = range.cpMax;
    }
    void SetSel(CHARRANGE& range) { SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
    // (0, -1) selects everything; (-1, -1) puts the caret at the end.
    void SetSel(long start, long end) {
        CHARRANGE range{static_cast<LONG>(start), static_cast<LONG>(end)};
        SetSel(range);
    }
    void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE) {
        SendMessage(EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text));
    }
    void HideSelection(BOOL hide, BOOL permanent) { SendMessage(EM_HIDESELECTION, hide, permanent); }

    // The content's length in positions (a paragraph end counts one).
    long GetTextLength() const;
    long GetTextLengthEx(DWORD flags, UINT codepage = 1200) const;
    long LineFromChar(long charIndex) const {
        return static_cast<long>(SendMessage(EM_EXLINEFROMCHAR, 0, charIndex));
    }
    int GetTextRange(int first, int last, CString& text) const;
    void LimitText(long maxChars = 0) { SendMessage(EM_EXLIMITTEXT, 0, maxChars); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return SendMessage(EM_SETREADONLY, readOnly) != 0; }

    BOOL SetSelectionCharFormat(CHARFORMAT& format) {
        return SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)) != 0;
    }
    BOOL SetDefaultCharFormat(CHARFORMAT& format) {
        return SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)) != 0;
    }
    DWORD GetSelectionCharFormat(CHARFORMAT& format) const {
        return static_cast<DWORD>(
            SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
    }
    DWORD GetDefaultCharFormat(CHARFORMAT& format) const {
        return static_cast<DWORD>(
            SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)));
    }
    BOOL SetParaFormat(PARAFORMAT& format) {
        return SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format)) != 0;
    }
    DWORD GetParaFormat(PARAFORMAT& format) const {
        return static_cast<DWORD>(SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format)));
    }
    // The previous background colour.
    COLORREF SetBackgroundColor(BOOL sysColor, COLORREF colour) {
        return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, sysColor, static_cast<LPARAM>(colour)));
    }
    // The previous mask.
    DWORD SetEventMask(DWORD mask) { return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, mask)); }
    DWORD GetEventMask() const { return static_cast<DWORD>(SendMessage(EM_GETEVENTMASK)); }

    // format: SF_RTF or SF_TEXT (with SFF_SELECTION for the selection only). The bytes or characters handed
    // over, as the control counts them.
    long StreamOut(int format, EDITSTREAM& stream) {
        return static_cast<long>(
            SendMessage(EM_STREAMOUT, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&stream)));
    }
    long StreamIn(int format, EDITSTREAM& stream) {
        return static_cast<long>(
            SendMessage(EM_STREAMIN, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&stream)));
    }
    // The whole content streamed out at once (format as StreamOut); the bytes as the control gives them.
    std::string StreamOutToString(int format);

    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }
    void Clear() { SendMessage(WM_CLEAR); }
};
