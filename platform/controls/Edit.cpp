/*
 * Runs the edit box: the text lives in one string, and positions in it (the caret, the anchor,
 * line starts) are plain indexes into that string. Handle sends each message to a small method;
 * typing, pasting, cutting and deleting all end in ReplaceRange, which applies the text rules,
 * takes the undo snapshot, edits and then notifies the parent. Line layout is computed on demand
 * and cached, so whatever changes the text, font, size or margins has to call LinesChanged before
 * anything asks for lines again. Painting, hit-testing and scrolling share the same line list and
 * per-character offsets, which keeps the caret and the mouse in agreement.
 */
#include "platform/controls/Edit.h"

#include <algorithm>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/ClipboardText.h"
#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlProcs.h"
#include "platform/controls/ScrollBar.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"

namespace ui::controls {
namespace {

// The limit holds for text that passes through ReplaceRange; text given at creation or by
// WM_SETTEXT is not cut to it.
constexpr int kDefaultLimit = 32767;
constexpr int kNoLimit = 0x7FFFFFFE;
constexpr int kDefaultMargin = 1;
// A multiline edit box scrolls by lines and pages and to either end, but has no thumb to follow.
constexpr ScrollCodes kEditScrollCodes = kScrollLines | kScrollPages | kScrollEnds;

// One displayed row as a range of m_text. A wrapped row is followed directly by the next one,
// while a row ended by a line break leaves a gap of one or two characters before the next start.
struct Line {
    size_t start;
    size_t length;  // without the line break
};

// Decides where Ctrl+arrow stops and what a double-click selects. Characters above 0x2E7F count as
// word characters whatever iswalnum says, so a run of them is taken as one word.
bool IsWordChar(wchar_t c) {
    return std::iswalnum(static_cast<wint_t>(c)) || c == L'_' || c > 0x2E7F;
}

// A DC of the window with the control font selected, for measuring text.
class MeasureDc {
public:
    MeasureDc(HWND hwnd, HFONT font) : m_hwnd(hwnd), m_dc(GetDC(hwnd)) {
        // GetDC can fail; Get() then returns null, and the measuring methods of Edit test for that
        // and fall back to a fixed or zero size.
        if (m_dc != nullptr) m_old = SelectObject(m_dc, font);
    }
    ~MeasureDc() {
        if (m_dc == nullptr) return;
        // The control font must be out of the DC before the DC is given back, since the font
        // belongs to whoever sent WM_SETFONT.
        SelectObject(m_dc, m_old);
        ReleaseDC(m_hwnd, m_dc);
    }
    MeasureDc(const MeasureDc&) = delete;
    MeasureDc& operator=(const MeasureDc&) = delete;
    HDC Get() const { return m_dc; }

private:
    HWND m_hwnd;
    HDC m_dc;
    HGDIOBJ m_old = nullptr;
};

// m_anchor is the fixed end of the selection and m_caret the moving one; either may be the larger,
// and equal values mean no selection. Both must stay within 0..m_text.size(), because the
// substring and line arithmetic below does not check them again.
class Edit final : public ControlBase {
public:
    explicit Edit(HWND hwnd) : ControlBase(hwnd, kFontMessages | kRedrawsOnEnable | kPaintsOwnBackground) {}

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_NCCREATE: {
                const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
                if (create != nullptr && create->lpszName != nullptr) m_text = create->lpszName;
                // A single-line box keeps its text only up to the first line break, the same rule
                // SetText and ReplaceRange apply later.
                if (!Multiline()) StripBreaks(m_text);
                if (Style() & ES_PASSWORD) m_passwordChar = L'*';
                LinesChanged();
                return Default(message, wParam, lParam);
            }
            case WM_GETDLGCODE: {
                LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
                // With ES_WANTRETURN the box claims every key, so a dialog leaves Enter to it;
                // without the style Enter stays with the dialog's default button.
                if (Multiline() && (Style() & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
                return code;
            }
            case WM_PAINT:
                Paint();
                return 0;
            case WM_SETTEXT:
                SetText(lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"");
                // DefWindowProc gets the message too, so the window's own copy of its text follows
                // m_text.
                Default(message, wParam, lParam);
                return TRUE;
            case WM_GETTEXT: {
                if (wParam == 0 || lParam == 0) return 0;
                auto* out = reinterpret_cast<LPWSTR>(lParam);
                // wParam counts the terminator: with "hello" and wParam 4, three characters are
                // copied and out[3] takes the zero.
                const size_t count = std::min(m_text.size(), static_cast<size_t>(wParam) - 1);
                std::copy_n(m_text.begin(), count, out);
                out[count] = L'\0';
                return static_cast<LRESULT>(count);
            }
            case WM_GETTEXTLENGTH:
                return static_cast<LRESULT>(m_text.size());
            case WM_SETFONT:
                Default(message, wParam, lParam);
                // Zero marks the height as unmeasured; LineHeight measures again with the new
                // font, which Default has stored by now.
                m_lineHeight = 0;
                LinesChanged();
                return 0;
            case WM_SIZE:
                LinesChanged();
                // A box with a rectangle set by EM_SETRECT keeps its scroll position on resizing,
                // as that rectangle does not follow the window size.
                if (!m_hasFormatRect) ScrollCaretIntoView();
                return 0;
            case WM_SETFOCUS:
                m_focused = true;
                // The caret is drawn by Paint while m_focused is set, so gaining or losing focus
                // needs a repaint to show or remove it.
                Redraw();
                Command(EN_SETFOCUS);
                return 0;
            case WM_KILLFOCUS:
                m_focused = false;
                Redraw();
                Command(EN_KILLFOCUS);
                return 0;
            case WM_LBUTTONDOWN:
                OnPress(lParam);
                return 0;
            case WM_LBUTTONDBLCLK:
                SelectWordAt(CharFromPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
                return 0;
            case WM_MOUSEMOVE:
                if (m_selecting) MoveCaret(CharFromPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), true);
                return 0;
            case WM_LBUTTONUP:
                if (m_selecting) {
                    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back into this
                    // same handler.
                    m_selecting = false;
                    ReleaseCapture();
                }
                return 0;
            case WM_CAPTURECHANGED:
                // lParam is the window that gains the capture. Losing it to another window ends
                // the drag, otherwise later mouse moves would go on changing the selection.
                if (reinterpret_cast<HWND>(lParam) != Hwnd()) m_selecting = false;
                return 0;
            case WM_KEYDOWN:
                OnKeyDown(static_cast<int>(wParam));
                return 0;
            case WM_CHAR:
                OnChar(static_cast<wchar_t>(wParam));
                return 0;
            case WM_CUT:
                Cut();
                return 0;
            case WM_COPY:
                Copy();
                return 0;
            case WM_PASTE:
                Paste();
                return 0;
            case WM_CLEAR:
                if (!ReadOnly()) ReplaceSelection(L"", true);
                return 0;
            case WM_UNDO:
            case EM_UNDO:
                return Undo() ? TRUE : FALSE;
            case EM_CANUNDO:
                return m_canUndo ? TRUE : FALSE;
            case EM_EMPTYUNDOBUFFER:
                m_canUndo = false;
                return 0;
            case EM_GETSEL: {
                const auto [from, to] = Selection();
                // The pointers receive the full positions; the packed return value has 16 bits for
                // each and stops at 65535, so long texts need the pointers.
                if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(from);
                if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(to);
                return MAKELONG(static_cast<WORD>(std::min<size_t>(from, 0xFFFF)),
                                static_cast<WORD>(std::min<size_t>(to, 0xFFFF)));
            }
            case EM_SETSEL:
                // The cast through INT_PTR keeps the sign, so that -1 reaches SetSelection as -1
                // and not as a huge index.
                SetSelection(static_cast<long long>(static_cast<INT_PTR>(wParam)),
                             static_cast<long long>(lParam));
                return 0;
            case EM_REPLACESEL:
                // The read-only style is not tested here, so a program can still replace text in a
                // box the user cannot edit.
                ReplaceSelection(lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"", wParam != 0);
                return 0;
            case EM_LIMITTEXT: {
                const long long limit = static_cast<long long>(wParam);
                // Zero, a negative value or one above kNoLimit all mean kNoLimit. Text already
                // longer than a new limit is kept; it just leaves no room for more.
                m_limit = (limit <= 0 || limit > kNoLimit) ? kNoLimit : static_cast<int>(limit);
                return 0;
            }
            case EM_GETLIMITTEXT:
                return m_limit;
            case EM_GETMODIFY:
                return m_modified ? TRUE : FALSE;
            case EM_SETMODIFY:
                m_modified = wParam != 0;
                return 0;
            case EM_SETREADONLY: {
                const DWORD style = wParam ? (Style() | ES_READONLY) : (Style() & ~ES_READONLY);
                // The style bit is the only record of the read-only state; ReadOnly() reads it
                // afresh on each call.
                SetWindowLong(Hwnd(), GWL_STYLE, static_cast<LONG>(style));
                Redraw();
                return TRUE;
            }
            case EM_SETPASSWORDCHAR: {
                m_passwordChar = static_cast<wchar_t>(wParam);
                // The character in m_passwordChar is what Password() tests; the style bit is only
                // kept in step with it for those who read the style.
                const DWORD style = m_passwordChar ? (Style() | ES_PASSWORD) : (Style() & ~ES_PASSWORD);
                SetWindowLong(Hwnd(), GWL_STYLE, static_cast<LONG>(style));
                Redraw();
                return 0;
            }
            case EM_GETPASSWORDCHAR:
                return m_passwordChar;
            case EM_GETLINECOUNT:
                return static_cast<LRESULT>(Lines().size());
            case EM_LINEINDEX: {
                const std::vector<Line> lines = Lines();
                const long long line =
                    static_cast<INT_PTR>(wParam) < 0 ? LineOf(m_caret) : static_cast<long long>(wParam);
                if (line < 0 || line >= static_cast<long long>(lines.size())) return -1;
                return static_cast<LRESULT>(lines[static_cast<size_t>(line)].start);
            }
            case EM_LINELENGTH: {
                const std::vector<Line> lines = Lines();
                const size_t index = static_cast<INT_PTR>(wParam) < 0 ? m_caret : static_cast<size_t>(wParam);
                // wParam is a character index, not a line number. Clamping it to the text length
                // makes an index past the end give the length of the last line.
                return static_cast<LRESULT>(lines[LineOf(std::min(index, m_text.size()))].length);
            }
            case EM_LINEFROMCHAR: {
                const size_t index = static_cast<INT_PTR>(wParam) < 0 ? m_caret : static_cast<size_t>(wParam);
                return static_cast<LRESULT>(LineOf(std::min(index, m_text.size())));
            }
            case EM_GETLINE:
                return GetLine(static_cast<size_t>(wParam), reinterpret_cast<LPWSTR>(lParam));
            case EM_GETFIRSTVISIBLELINE:
                return Multiline() ? m_firstLine : 0;
            case EM_LINESCROLL:
                if (!Multiline()) return FALSE;
                ScrollLines(static_cast<int>(lParam));
                // wParam counts characters, turned into pixels by the width of "x"; the left end
                // is a hard stop, while the right side has none.
                m_scrollX = std::max(0, m_scrollX + static_cast<int>(wParam) * AverageCharWidth());
                Redraw();
                return TRUE;
            case EM_SCROLL:
            case WM_VSCROLL:
                return ScrollCommand(LOWORD(wParam), message == EM_SCROLL);
            case EM_SCROLLCARET:
                ScrollCaretIntoView();
                return TRUE;
            case EM_GETRECT:
                if (lParam != 0) *reinterpret_cast<RECT*>(lParam) = FormatRect();
                return 0;
            case EM_SETRECT:
            case EM_SETRECTNP:
                // A null rectangle returns to the one computed from the client area, border and
                // margins.
                if (lParam == 0) {
                    m_hasFormatRect = false;
                } else {
                    m_formatRect = *reinterpret_cast<const RECT*>(lParam);
                    m_hasFormatRect = true;
                }
                LinesChanged();
                // EM_SETRECTNP differs from EM_SETRECT only in that it leaves the repaint to the
                // caller.
                if (message == EM_SETRECT) Redraw();
                return 0;
            case EM_SETMARGINS:
                // The flags in wParam choose which sides change; a side without its flag keeps its
                // margin even if lParam carries a value for it.
                if (wParam & EC_LEFTMARGIN) m_leftMargin = LOWORD(lParam);
                if (wParam & EC_RIGHTMARGIN) m_rightMargin = HIWORD(lParam);
                LinesChanged();
                Redraw();
                return 0;
            case EM_GETMARGINS:
                return MAKELONG(static_cast<WORD>(m_leftMargin), static_cast<WORD>(m_rightMargin));
            case EM_POSFROMCHAR: {
                const size_t index = std::min(static_cast<size_t>(wParam), m_text.size());
                const POINT p = PointOf(index);
                // A character scrolled out of view has negative coordinates, so the caller must
                // read both words as signed 16-bit numbers.
                return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
            }
            case EM_CHARFROMPOS: {
                const size_t index = CharFromPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
                return MAKELONG(static_cast<WORD>(std::min<size_t>(index, 0xFFFF)),
                                static_cast<WORD>(LineOf(index)));
            }
            default:
                return Default(message, wParam, lParam);
        }
    }

private:
    bool Multiline() const { return (Style() & ES_MULTILINE) != 0; }
    bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }
    // A multiline box never masks its text, even with a password character set.
    bool Password() const { return m_passwordChar != 0 && !Multiline(); }

    static void StripBreaks(std::wstring& text) {
        const size_t cut = text.find_first_of(L"\r\n");
        if (cut != std::wstring::npos) text.resize(cut);
    }

    std::pair<size_t, size_t> Selection() const {
        return {std::min(m_anchor, m_caret), std::max(m_anchor, m_caret)};
    }

    // The lines as shown: a multi-line box breaks at its line breaks and, unless it scrolls sideways
    // (ES_AUTOHSCROLL), wraps at the last blank that fits (or anywhere in a word longer than the box). Kept
    // until the text, the size or the font changes.
    const std::vector<Line>& Lines() {
        if (!m_linesValid) {
            m_lines = ComputeLines();
            m_linesValid = true;
        }
        return m_lines;
    }
    void LinesChanged() { m_linesValid = false; }

    // Splits m_text at line feeds, then wraps each piece if wrapping is on. The result always has
    // at least one line, even for empty text, and LineOf and the callers that index it rely on
    // that. "ab\r\ncd" gives {0,2} and {4,2}.
    std::vector<Line> ComputeLines() {
        std::vector<Line> lines;
        if (!Multiline()) {
            lines.push_back({0, m_text.size()});
            return lines;
        }
        const bool wrap = !(Style() & ES_AUTOHSCROLL);
        const int width = FormatRect().Width();
        MeasureDc dc(Hwnd(), Font());
        // Adds one stretch of text between line breaks as one or more rows. With 10-pixel
        // characters and a width of 50, "one two three" overflows at 'w', goes back to the blank
        // at 3 and cuts after it, giving {0,4}, {4,4} and {8,5}; the blanks stay at the end of
        // their rows.
        auto addLogical = [&](size_t start, size_t end) {
            if (!wrap || width <= 0 || dc.Get() == nullptr) {
                lines.push_back({start, end - start});
                return;
            }
            size_t segment = start;
            int x = 0;
            size_t lastBlank = std::wstring::npos;
            for (size_t i = start; i < end; ++i) {
                SIZE size{};
                GetTextExtentPoint32(dc.Get(), &m_text[i], 1, &size);
                // The test i > segment puts at least one character on each row, so a box narrower
                // than a character still moves forward.
                if (x + size.cx > width && i > segment) {
                    const size_t cut =
                        (lastBlank != std::wstring::npos && lastBlank >= segment) ? lastBlank + 1 : i;
                    lines.push_back({segment, cut - segment});
                    segment = cut;
                    lastBlank = std::wstring::npos;
                    x = 0;
                    // Characters between the cut and i have moved to the new row, so their widths
                    // are added up again before character i is counted.
                    for (size_t j = segment; j < i; ++j) {
                        SIZE again{};
                        GetTextExtentPoint32(dc.Get(), &m_text[j], 1, &again);
                        x += again.cx;
                    }
                }
                if (m_text[i] == L' ' || m_text[i] == L'\t') lastBlank = i;
                x += size.cx;
            }
            lines.push_back({segment, end - segment});
        };
        size_t start = 0;
        for (size_t i = 0; i < m_text.size(); ++i) {
            if (m_text[i] != L'\n') continue;
            // A carriage return just before the line feed is part of the break and not of the
            // line. The check against start also keeps m_text[i - 1] from being read when i is 0.
            const size_t end = (i > start && m_text[i - 1] == L'\r') ? i - 1 : i;
            addLogical(start, end);
            start = i + 1;
        }
        addLogical(start, m_text.size());
        return lines;
    }

    // Finds the last row whose start is not beyond index. An index at a wrap point belongs to the
    // lower row, and one inside a line break to the row before it.
    size_t LineOf(size_t index) {
        const std::vector<Line> lines = Lines();
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            if (index < lines[i + 1].start) return i;
        }
        return lines.size() - 1;
    }

    // The text as drawn: the password character in place of each character of a password box.
    std::wstring Shown(const Line& line) const {
        if (Password()) return std::wstring(line.length, m_passwordChar);
        return m_text.substr(line.start, line.length);
    }

    int LineHeight() {
        if (m_lineHeight <= 0) {
            MeasureDc dc(Hwnd(), Font());
            // 16 stands in when no DC can be had; any positive value is then kept until the next
            // WM_SETFONT.
            m_lineHeight = dc.Get() != nullptr ? TextHeight(dc.Get()) : 16;
        }
        return m_lineHeight;
    }
    int AverageCharWidth() {
        MeasureDc dc(Hwnd(), Font());
        SIZE size{};
        if (dc.Get() == nullptr || !GetTextExtentPoint32(dc.Get(), L"x", 1, &size)) return 8;
        return std::max<int>(1, size.cx);
    }

    // Offsets of every character boundary of a shown line from its start: offsets[i] is where character i
    // begins, offsets[length] where the line ends.
    std::vector<int> Offsets(const std::wstring& shown) {
        // One element more than there are characters, so back() is valid for an empty line and
        // gives 0. The widths are of the shown text, which in a password box means those of the
        // password character.
        std::vector<int> offsets(shown.size() + 1, 0);
        MeasureDc dc(Hwnd(), Font());
        int x = 0;
        for (size_t i = 0; i < shown.size(); ++i) {
            SIZE size{};
            if (dc.Get() != nullptr) GetTextExtentPoint32(dc.Get(), &shown[i], 1, &size);
            x += size.cx;
            offsets[i + 1] = x;
        }
        return offsets;
    }

    CRect FormatRect() const {
        if (m_hasFormatRect) return m_formatRect;
        CRect rect = Client();
        if (HasBorder()) rect.DeflateRect(1, 1);
        rect.left += m_leftMargin;
        rect.right -= m_rightMargin;
        return rect;
    }
    bool HasBorder() const {
        return (Style() & WS_BORDER) || (GetWindowLong(Hwnd(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    }

    // Where a line's text starts horizontally (alignment, then the horizontal scroll).
    int LineLeft(int width) const {
        const CRect format = FormatRect();
        int left = format.left;
        // Aligned text shifts only when it is narrower than the rectangle: 40 pixels of text
        // centred in 100 start 30 in, while text of 120 starts at the left edge and is reached by
        // scrolling.
        if (Style() & ES_CENTER) left += std::max(0, (format.Width() - width) / 2);
        if (Style() & ES_RIGHT) left += std::max(0, format.Width() - width);
        return left - m_scrollX;
    }

    POINT PointOf(size_t index) {
        const std::vector<Line> lines = Lines();
        const size_t lineIndex = LineOf(index);
        const Line& line = lines[lineIndex];
        const std::vector<int> offsets = Offsets(Shown(line));
        // An index inside the line break lies past line.length, so it is placed at the end of the
        // line.
        const size_t column = std::min(index - line.start, line.length);
        // Rows above m_firstLine get a y above the rectangle: with top 1, height 16 and
        // m_firstLine 3, row 5 lies at 33 and row 2 at -15.
        const int y = FormatRect().top + (static_cast<int>(lineIndex) - m_firstLine) * LineHeight();
        return {LineLeft(offsets.back()) + offsets[column], y};
    }

    // The nearest character boundary to a point in client coordinates. Points below the last row
    // or beside the text go to the closest row and its nearer end, so a drag outside the box still
    // gives a valid index.
    size_t CharFromPoint(int x, int y) {
        const std::vector<Line> lines = Lines();
        int lineIndex = m_firstLine + (y - FormatRect().top) / std::max(1, LineHeight());
        // Integer division rounds toward zero, so a point slightly above the rectangle would count
        // as the first visible row; naming the row above instead lets a drag or the up key scroll
        // upwards.
        if (y < FormatRect().top) lineIndex = m_firstLine - 1;
        lineIndex = std::clamp(lineIndex, 0, static_cast<int>(lines.size()) - 1);
        const Line& line = lines[static_cast<size_t>(lineIndex)];
        const std::vector<int> offsets = Offsets(Shown(line));
        // Comparing with the middle of each character picks the closer side: for a character from
        // 0 to 10, an x of 4 gives the boundary before it and 6 the one after it.
        const int rel = x - LineLeft(offsets.back());
        size_t column = 0;
        while (column < line.length && rel > (offsets[column] + offsets[column + 1]) / 2) ++column;
        return line.start + column;
    }

    // Replaces the whole text and starts afresh: caret and scrolling go to the beginning, and the
    // modified flag and the undo step are dropped. The notifications go out last, when a parent
    // that reads the box finds it complete.
    void SetText(const std::wstring& text) {
        m_text = text;
        if (!Multiline()) StripBreaks(m_text);
        LinesChanged();
        m_anchor = m_caret = 0;
        m_scrollX = 0;
        m_firstLine = 0;
        m_modified = false;
        m_canUndo = false;
        UpdateScrollInfo();
        Redraw();
        Command(EN_UPDATE);
        Command(EN_CHANGE);
    }

    void SetSelection(long long start, long long end) {
        const long long size = static_cast<long long>(m_text.size());
        // A start of -1 drops the selection and leaves the caret where it is, whatever end says.
        // Start 0 with end -1 selects the whole text.
        if (start == -1) {
            m_anchor = m_caret;
        } else {
            if (end < 0 || end > size) end = size;
            start = std::clamp(start, 0LL, size);
            m_anchor = static_cast<size_t>(start);
            m_caret = static_cast<size_t>(end);
            // A caret between the two halves of a line break goes after it.
            SkipInsideBreak(m_anchor);
            SkipInsideBreak(m_caret);
        }
        ScrollCaretIntoView();
        Redraw();
    }

    // In "a\r\nb" index 2 becomes 3, so that typing or deleting there cannot part the two
    // characters.
    void SkipInsideBreak(size_t& index) const {
        if (index > 0 && index < m_text.size() && m_text[index - 1] == L'\r' && m_text[index] == L'\n')
            ++index;
    }

    // Replaces the selection with text typed, pasted or sent. Characters the box does not take are dropped
    // and the text is cut to the limit (EN_MAXTEXT then). False when nothing changed.
    bool ReplaceSelection(std::wstring text, bool canUndo) {
        const auto [from, to] = Selection();
        return ReplaceRange(from, to, std::move(text), canUndo);
    }

    // The one place where user edits change the text. Needs from <= to <= m_text.size(). It tests
    // neither the read-only nor the digits-only style, so callers that act for the user must do so
    // first.
    bool ReplaceRange(size_t from, size_t to, std::wstring text, bool canUndo) {
        if (!Multiline()) StripBreaks(text);
        if (Style() & ES_UPPERCASE) {
            for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
        }
        if (Style() & ES_LOWERCASE) {
            for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
        }
        // The replaced characters free their room first: with a limit of 10, 8 characters and 3 of
        // them selected, 5 are kept and 5 may come in. A text already over the limit has no room
        // at all.
        const size_t kept = m_text.size() - (to - from);
        const size_t room = kept >= static_cast<size_t>(m_limit) ? 0 : static_cast<size_t>(m_limit) - kept;
        bool truncated = false;
        if (text.size() > room) {
            text.resize(room);
            // Never leave half of a line break at the cut.
            if (!text.empty() && text.back() == L'\r') text.pop_back();
            truncated = true;
        }
        if (text.empty() && from == to) {
            // The parent hears that the box is full even when nothing at all could be inserted.
            if (truncated) Command(EN_MAXTEXT);
            return false;
        }
        if (canUndo) {
            // A single undo step that holds the whole earlier text with its selection; it has to
            // be taken before the replacement below.
            m_undoText = m_text;
            m_undoAnchor = m_anchor;
            m_undoCaret = m_caret;
            m_canUndo = true;
        }
        m_text.replace(from, to - from, text);
        // The order matters from here on: the cached lines must be dropped before
        // ScrollCaretIntoView looks up the caret's line, and the first visible line must be
        // settled before UpdateScrollInfo reports it.
        LinesChanged();
        m_anchor = m_caret = from + text.size();
        m_modified = true;
        ScrollCaretIntoView();
        UpdateScrollInfo();
        Redraw();
        // The parent's handlers may call back into this box, so they run only after text, caret
        // and scrolling agree.
        Command(EN_UPDATE);
        Command(EN_CHANGE);
        if (truncated) Command(EN_MAXTEXT);
        return true;
    }

    // Swaps the current state with the saved one instead of discarding it, so a second undo brings
    // the undone edit back.
    bool Undo() {
        if (!m_canUndo) return false;
        std::swap(m_text, m_undoText);
        LinesChanged();
        std::swap(m_anchor, m_undoAnchor);
        std::swap(m_caret, m_undoCaret);
        m_modified = true;
        ScrollCaretIntoView();
        UpdateScrollInfo();
        Redraw();
        Command(EN_UPDATE);
        Command(EN_CHANGE);
        return true;
    }

    void Copy() const {
        // A password box keeps its text to itself.
        if (Password()) return;
        const auto [from, to] = Selection();
        if (from == to) return;
        (void)WriteClipboardText(m_text.substr(from, to - from));
    }
    void Cut() {
        if (Password() || ReadOnly()) return;
        const auto [from, to] = Selection();
        if (from == to) return;
        // The selection is deleted only once the clipboard has taken it; otherwise a failed write
        // would lose the text.
        if (!WriteClipboardText(m_text.substr(from, to - from))) return;
        ReplaceSelection(L"", true);
    }
    void Paste() {
        if (ReadOnly()) return;
        std::wstring text;
        if (!ReadClipboardText(&text)) return;
        if (Style() & ES_NUMBER) {
            // One character that is not a digit refuses the whole paste; nothing is filtered out.
            if (!std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
                return;
        }
        ReplaceSelection(text, true);
    }

    // With extend the anchor stays and the selection grows or shrinks; without it both ends meet
    // at the new place.
    void MoveCaret(size_t index, bool extend) {
        index = std::min(index, m_text.size());
        m_caret = index;
        if (!extend) m_anchor = index;
        ScrollCaretIntoView();
        Redraw();
    }

    // PreviousBoundary and NextBoundary step over a "\r\n" pair as one character: in "ab\r\n"
    // index 4 goes back to 2, and 2 goes on to 4. Backspace and Delete use them too and so remove
    // whole breaks.
    size_t PreviousBoundary(size_t index) const {
        if (index == 0) return 0;
        if (index >= 2 && m_text[index - 1] == L'\n' && m_text[index - 2] == L'\r') return index - 2;
        return index - 1;
    }
    size_t NextBoundary(size_t index) const {
        if (index >= m_text.size()) return m_text.size();
        if (m_text[index] == L'\r' && index + 1 < m_text.size() && m_text[index + 1] == L'\n')
            return index + 2;
        return index + 1;
    }
    // Skips blanks and punctuation first, then the word: in "one two" index 7 goes to 4 and index
    // 4 to 0. NextWord does it the other way round, so 0 goes to 4, the start of the next word.
    size_t PreviousWord(size_t index) const {
        while (index > 0 && !IsWordChar(m_text[index - 1])) --index;
        while (index > 0 && IsWordChar(m_text[index - 1])) --index;
        return index;
    }
    size_t NextWord(size_t index) const {
        while (index < m_text.size() && IsWordChar(m_text[index])) ++index;
        while (index < m_text.size() && !IsWordChar(m_text[index])) ++index;
        return index;
    }

    void SelectWordAt(size_t index) {
        size_t from = index;
        size_t to = index;
        // A password box selects everything, so that a double-click does not show where the words
        // of the hidden text lie.
        if (Password()) {
            from = 0;
            to = m_text.size();
        } else {
            while (from > 0 && IsWordChar(m_text[from - 1])) --from;
            while (to < m_text.size() && IsWordChar(m_text[to])) ++to;
        }
        m_anchor = from;
        m_caret = to;
        ScrollCaretIntoView();
        Redraw();
    }

    // The index on a line above or below keeping the caret's horizontal place.
    size_t VerticalMove(int lines) {
        const POINT p = PointOf(m_caret);
        // Aims at the middle of the target row to stay clear of its edges: with rows of 16 pixels,
        // one row down is p.y + 24 and one row up p.y - 8.
        return CharFromPoint(p.x, p.y + lines * LineHeight() + LineHeight() / 2);
    }

    void OnPress(LPARAM lParam) {
        if (GetFocus() != Hwnd()) SetFocus(Hwnd());
        const bool extend = GetKeyState(VK_SHIFT) < 0;
        MoveCaret(CharFromPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), extend);
        // From now until the button is released or the capture is lost, mouse moves extend the
        // selection from the anchor set by this press.
        m_selecting = true;
        SetCapture(Hwnd());
    }

    void OnKeyDown(int key) {
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        const bool control = GetKeyState(VK_CONTROL) < 0;
        const auto [from, to] = Selection();
        const std::vector<Line> lines = Lines();
        const Line& line = lines[LineOf(m_caret)];
        switch (key) {
            case VK_LEFT:
                // A plain arrow with text selected only drops the selection, with the caret at the
                // end the arrow points to; it does not move a character further.
                if (!shift && from != to && !control) {
                    MoveCaret(from, false);
                } else {
                    MoveCaret(control ? PreviousWord(m_caret) : PreviousBoundary(m_caret), shift);
                }
                break;
            case VK_RIGHT:
                if (!shift && from != to && !control) {
                    MoveCaret(to, false);
                } else {
                    MoveCaret(control ? NextWord(m_caret) : NextBoundary(m_caret), shift);
                }
                break;
            case VK_UP:
                if (Multiline()) MoveCaret(VerticalMove(-1), shift);
                break;
            case VK_DOWN:
                if (Multiline()) MoveCaret(VerticalMove(1), shift);
                break;
            case VK_PRIOR:
                if (Multiline()) MoveCaret(VerticalMove(-std::max(1, VisibleLines())), shift);
                break;
            case VK_NEXT:
                if (Multiline()) MoveCaret(VerticalMove(std::max(1, VisibleLines())), shift);
                break;
            case VK_HOME:
                MoveCaret(control ? 0 : line.start, shift);
                break;
            case VK_END:
                MoveCaret(control ? m_text.size() : line.start + line.length, shift);
                break;
            case VK_DELETE:
                if (shift) {
                    Cut();
                } else if (!ReadOnly()) {
                    // At the end of the text NextBoundary returns the caret's own index, the range
                    // is empty and ReplaceRange changes nothing.
                    ReplaceRange(from, from == to ? NextBoundary(m_caret) : to, L"", true);
                }
                break;
            case VK_INSERT:
                if (control) Copy();
                if (shift) Paste();
                break;
            default:
                break;
        }
    }

    void OnChar(wchar_t ch) {
        switch (ch) {
            case 0x01:  // Ctrl+A
                m_anchor = 0;
                m_caret = m_text.size();
                ScrollCaretIntoView();
                Redraw();
                return;
            case 0x03:  // Ctrl+C
                Copy();
                return;
            case 0x16:  // Ctrl+V
                Paste();
                return;
            case 0x18:  // Ctrl+X
                Cut();
                return;
            case 0x1A:  // Ctrl+Z
                Undo();
                return;
            case L'\b': {
                if (ReadOnly()) return;
                const auto [from, to] = Selection();
                ReplaceRange(from == to ? PreviousBoundary(m_caret) : from, to, L"", true);
                return;
            }
            case L'\r':
            case L'\n':
                // Enter is stored as the pair "\r\n" whichever character arrives, the form the
                // boundary methods treat as one unit.
                if (Multiline() && !ReadOnly()) ReplaceSelection(L"\r\n", true);
                return;
            case L'\t':
                if (Multiline() && !ReadOnly()) ReplaceSelection(L"\t", true);
                return;
            default:
                break;
        }
        // Drops control characters not handled above and 0x7F, which Ctrl+Backspace sends.
        // Read-only is tested this late because copying and selecting all must work in such a box
        // too.
        if (ch < 0x20 || ch == 0x7F || ReadOnly()) return;
        // The two halves of a character beyond the 16-bit range may come one message each.
        if (ch >= 0xD800 && ch <= 0xDBFF) {
            m_pendingHigh = ch;
            return;
        }
        if (ch >= 0xDC00 && ch <= 0xDFFF) {
            // A second half with no first half waiting for it is dropped.
            if (m_pendingHigh == 0) return;
            ch = static_cast<wchar_t>(0x10000 + ((m_pendingHigh - 0xD800) << 10) + (ch - 0xDC00));
            m_pendingHigh = 0;
        } else {
            m_pendingHigh = 0;
        }
        if ((Style() & ES_NUMBER) && (ch < L'0' || ch > L'9')) return;
        ReplaceSelection(std::wstring(1, ch), true);
    }

    // Whole rows only, and at least one: a height of 50 with rows of 16 gives 3.
    int VisibleLines() { return std::max(1, FormatRect().Height() / std::max(1, LineHeight())); }

    int LastLine() { return std::max(0, static_cast<int>(Lines().size()) - 1); }

    void ScrollLines(int delta) {
        m_firstLine = std::clamp(m_firstLine + delta, 0, LastLine());
        UpdateScrollInfo();
    }

    LRESULT ScrollCommand(int code, bool fromMessage) {
        if (!Multiline()) return fromMessage ? FALSE : 0;
        const int before = m_firstLine;
        // The range ends at the last line, so a box can scroll until that line stands at the top.
        // The thumb position passed below is 0 because kEditScrollCodes leaves the thumb group
        // out.
        const ScrollMetrics lines{m_firstLine, 1, VisibleLines(), 0, LastLine()};
        if (const std::optional<int> line = ScrollTarget(code, 0, lines, kEditScrollCodes)) {
            ScrollLines(*line - m_firstLine);
        }
        if (m_firstLine != before) {
            Redraw();
            Command(EN_VSCROLL);
        }
        // EM_SCROLL reports the lines actually moved in the low word, negative upwards, so a
        // caller can tell when the end was reached; WM_VSCROLL has no result to report.
        return fromMessage ? MAKELONG(static_cast<WORD>(m_firstLine - before), TRUE) : 0;
    }

    // Moves m_firstLine and m_scrollX just far enough to show the caret; it does not repaint by
    // itself.
    void ScrollCaretIntoView() {
        const CRect format = FormatRect();
        if (Multiline()) {
            const int line = static_cast<int>(LineOf(m_caret));
            if (line < m_firstLine) m_firstLine = line;
            if (line >= m_firstLine + VisibleLines()) m_firstLine = line - VisibleLines() + 1;
        }
        const std::vector<Line> lines = Lines();
        const Line& line = lines[LineOf(m_caret)];
        const std::vector<int> offsets = Offsets(Shown(line));
        // Single-line text that fits needs no scrolling, so an offset left from longer text is
        // taken back here.
        if (offsets.back() <= format.Width() && !Multiline()) {
            m_scrollX = 0;
            return;
        }
        const int caretX = offsets[std::min(m_caret - line.start, line.length)];
        if (caretX < m_scrollX) m_scrollX = std::max(0, caretX - format.Width() / 3);
        // Scrolls a third of the width further than needed, so typing does not scroll at each
        // character. With width 90 and the caret at 200 the offset becomes 140 and the caret
        // stands at 60; going back to 100 makes it 70.
        if (caretX >= m_scrollX + format.Width()) m_scrollX = caretX - format.Width() + format.Width() / 3;
    }

    void UpdateScrollInfo() {
        if (!Multiline() || !(Style() & WS_VSCROLL)) return;
        SCROLLINFO info;
        info.fMask = SIF_ALL & ~SIF_TRACKPOS;
        info.nMin = 0;
        // The maximum is the last line's index, not the count: 12 lines give a range of 0 to 11.
        info.nMax = static_cast<int>(Lines().size()) - 1;
        info.nPage = static_cast<UINT>(VisibleLines());
        info.nPos = m_firstLine;
        SetScrollInfo(Hwnd(), SB_VERT, &info, FALSE);
    }

    size_t GetLine(size_t lineIndex, LPWSTR buffer) {
        if (buffer == nullptr) return 0;
        const std::vector<Line> lines = Lines();
        if (lineIndex >= lines.size()) return 0;
        // The first WORD of the buffer gives its size in characters; the copy is not terminated.
        const size_t room = static_cast<WORD>(buffer[0]);
        const Line& line = lines[lineIndex];
        const size_t count = std::min(room, line.length);
        std::copy_n(m_text.begin() + static_cast<std::ptrdiff_t>(line.start), count, buffer);
        return count;
    }

    void Paint() {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(Hwnd(), &ps);
        if (hdc == nullptr) return;
        const CRect client = Client();
        const bool enabled = IsWindowEnabled(Hwnd());
        const bool grey = ReadOnly() || !enabled;
        DcTextScope font(hdc, Font());
        HBRUSH back =
            CtlColor(grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, hdc, grey ? COLOR_BTNFACE : COLOR_WINDOW);
        // The whole client area is filled, margins included, because WM_ERASEBKGND leaves it
        // untouched.
        FillRect(hdc, &client, back);
        if (HasBorder()) DrawEdge3d(hdc, client, true);
        // Read after CtlColor, since the parent may have chosen its own text colour while
        // answering.
        const COLORREF textColour = GetTextColor(hdc);
        SetBkMode(hdc, TRANSPARENT);

        const CRect format = FormatRect();
        const int saved = SaveDC(hdc);
        // Keeps scrolled or long text out of the border and margins; RestoreDC below lifts the
        // clipping again.
        IntersectClipRect(hdc, format.left, format.top, format.right, format.bottom);
        const std::vector<Line> lines = Lines();
        const auto [from, to] = Selection();
        const bool showSelection = from != to && (m_focused || (Style() & ES_NOHIDESEL));
        const int height = LineHeight();
        for (size_t i = static_cast<size_t>(m_firstLine); i < lines.size(); ++i) {
            const int y = format.top + (static_cast<int>(i) - m_firstLine) * height;
            if (y >= format.bottom) break;
            const Line& line = lines[i];
            const std::wstring shown = Shown(line);
            const std::vector<int> offsets = Offsets(shown);
            const int left = LineLeft(offsets.back());
            if (!shown.empty()) {
                SetTextColor(hdc, textColour);
                TextOut(hdc, left, y, shown.c_str(), static_cast<int>(shown.size()));
            }
            // Selected text is drawn a second time over the plain line. For a line at 10 with
            // length 5 and a selection of 12 to 20, a is 2 and b is 5. A selection that starts
            // exactly at the line's end gives a == b, and no text is drawn.
            if (showSelection && to > line.start && from <= line.start + line.length) {
                const size_t a = std::max(from, line.start) - line.start;
                const size_t b = std::min(to, line.start + line.length) - line.start;
                const CRect mark(left + offsets[a], y, left + offsets[b], y + height);
                gdi::FillSolidRect(hdc, mark, GetSysColor(COLOR_HIGHLIGHT));
                SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
                if (b > a) TextOut(hdc, mark.left, y, shown.c_str() + a, static_cast<int>(b - a));
            }
        }
        if (m_focused) {
            const POINT caret = PointOf(m_caret);
            // The caret is a bar one pixel wide painted with the text, so each caret move has to
            // call Redraw to be seen.
            gdi::FillSolidRect(hdc, {caret.x, caret.y, caret.x + 1, caret.y + height}, textColour);
        }
        RestoreDC(hdc, saved);
        EndPaint(Hwnd(), &ps);
    }

    std::wstring m_text;
    std::vector<Line> m_lines;
    // Must be false whenever m_lines may no longer match the text, font or format rectangle;
    // Lines() rebuilds the list then.
    bool m_linesValid = false;
    size_t m_anchor = 0;
    size_t m_caret = 0;
    int m_limit = kDefaultLimit;
    wchar_t m_passwordChar = 0;
    // The first half of a two-part character, waiting for its second WM_CHAR; 0 when none waits.
    wchar_t m_pendingHigh = 0;
    bool m_modified = false;
    bool m_focused = false;
    bool m_selecting = false;
    // Pixels by which the text is shifted left; it is subtracted from each line's start, after
    // alignment.
    int m_scrollX = 0;
    // Index of the top visible row. It counts wrapped rows, so a new width can put different text
    // at the same index.
    int m_firstLine = 0;
    int m_lineHeight = 0;
    int m_leftMargin = kDefaultMargin;
    int m_rightMargin = kDefaultMargin;
    bool m_hasFormatRect = false;
    CRect m_formatRect;
    // After an undo these three hold the undone state, ready to be swapped back.
    std::wstring m_undoText;
    size_t m_undoAnchor = 0;
    size_t m_undoCaret = 0;
    bool m_canUndo = false;
};

}  // namespace

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProc<Edit>(hwnd, message, wParam, lParam);
}

}  // namespace ui::controls
