/*
 * Implements a text edit control with per-character formats and paragraph indents. The text is one
 * string with a lone '\r' per paragraph break, and beside it runs an array with one cell per
 * character. Messages enter through Handle; edits from keys, clipboard, EM_REPLACESEL and
 * selection streaming meet in ReplaceSelection, which changes both arrays together, moves the
 * caret and notifies. WM_NCCREATE has to come first, because it creates format 0, which new text
 * refers to. Paint and CharAt both measure with Advances, so a click lands on the character drawn
 * there.
 */
#include "platform/controls/RichEdit.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/TextConv.h"
#include "platform/controls/ClipboardText.h"
#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlProcs.h"
#include "platform/controls/Edit.h"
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

constexpr LONG kDefaultLimit = 32767;
constexpr LONG kDefaultHeight = 180;  // twips: 9 points
constexpr size_t kStreamChunk = 4096;
constexpr int kMargin = 2;
// A rich edit box scrolls by lines and pages and follows the thumb, but takes no SB_TOP or SB_BOTTOM.
constexpr ScrollCodes kRichEditScrollCodes = kScrollLines | kScrollPages | kScrollThumb;

int TwipsToPixels(LONG twips) {
    // An inch is 1440 twips and is taken as 96 pixels. Adding 720, half the divisor, rounds
    // positive sizes to the nearest pixel: 180 twips give (17280 + 720) / 1440 = 12.
    return static_cast<int>((twips * 96 + 720) / 1440);
}

// One distinct character style. Intern compares all fields through the defaulted operator==, so a
// field added here also decides whether two styles are the same.
struct Format {
    DWORD effects = CFE_AUTOCOLOR;
    LONG height = kDefaultHeight;
    // Used for drawing and RTF output only while CFE_AUTOCOLOR is clear in effects; otherwise the
    // system text colour, or colour 0 in RTF, takes its place.
    COLORREF colour = 0;
    BYTE charSet = 0;
    BYTE pitchAndFamily = 0;
    // Empty means that no face was chosen; FontOf and Rtf each substitute a name of their own.
    std::wstring face;
    bool operator==(const Format&) const = default;
};

struct Cell {
    // Index into RichEdit::m_formats. Entries there are never removed, so a stored index stays
    // valid for the control's life.
    std::uint16_t format = 0;
    LONG indent = 0;  // the start indent of the cell's paragraph, in twips
};

class RichEdit final : public ControlBase {
public:
    explicit RichEdit(HWND hwnd) : ControlBase(hwnd, kFontMessages | kPaintsOwnBackground) {}
    ~RichEdit() override {
        // The map may hold nullptr for format 0, on which DeleteObject merely fails. The control's
        // own font is never put in the map, so it is not deleted here.
        for (auto& [index, font] : m_fonts) DeleteObject(font);
    }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_NCCREATE: {
                // Entry 0 must exist before SetText runs, since new cells and m_insertFormat are
                // set to index 0 and are later looked up without a bounds check.
                m_formats.push_back(Format{});
                const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
                if (create != nullptr && create->lpszName != nullptr) SetText(create->lpszName);
                return Default(message, wParam, lParam);
            }
            case WM_GETDLGCODE:
                return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
            case WM_PAINT:
                Paint();
                return 0;
            case WM_SETFOCUS:
            case WM_KILLFOCUS:
                m_focused = message == WM_SETFOCUS;
                Redraw();
                if (m_eventMask & ENM_CHANGE) Command(m_focused ? EN_SETFOCUS : EN_KILLFOCUS);
                return 0;
            case WM_SETTEXT:
                SetText(lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"");
                Default(message, wParam, lParam);
                Changed();
                return TRUE;
            case WM_GETTEXT: {
                if (wParam == 0 || lParam == 0) return 0;
                const std::wstring text = WithCrLf(0, m_text.size());
                // One place of the caller's buffer is kept for the terminator. With wParam 4 and
                // the text "ab\rcd", the expanded form has 6 characters, of which "ab\r" is copied
                // and 3 returned.
                const size_t count = std::min(text.size(), static_cast<size_t>(wParam) - 1);
                std::copy_n(text.begin(), count, reinterpret_cast<LPWSTR>(lParam));
                reinterpret_cast<LPWSTR>(lParam)[count] = L'\0';
                return static_cast<LRESULT>(count);
            }
            case WM_GETTEXTLENGTH:
                return static_cast<LRESULT>(WithCrLf(0, m_text.size()).size());
            case EM_GETTEXTLENGTHEX: {
                const auto* query = reinterpret_cast<const GETTEXTLENGTHEX*>(wParam);
                // With GTL_USECRLF each break counts as two characters, otherwise as one: "ab\rcd"
                // gives 6 or 5. Selection positions use the second way of counting.
                if (query != nullptr && (query->flags & GTL_USECRLF))
                    return static_cast<LRESULT>(WithCrLf(0, m_text.size()).size());
                return static_cast<LRESULT>(m_text.size());
            }
            case WM_LBUTTONDOWN:
                if (GetFocus() != Hwnd()) SetFocus(Hwnd());
                MoveCaret(CharAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), GetKeyState(VK_SHIFT) < 0);
                return 0;
            case WM_KEYDOWN:
                OnKey(static_cast<int>(wParam));
                return 0;
            case WM_CHAR:
                OnChar(static_cast<wchar_t>(wParam));
                return 0;
            case WM_COPY:
                Copy();
                return 0;
            case WM_CUT:
                if (!ReadOnly()) {
                    // The copy has to come first, because ReplaceSelection removes the selected
                    // text and collapses the selection.
                    Copy();
                    ReplaceSelection(L"", true);
                }
                return 0;
            case WM_PASTE:
                if (!ReadOnly()) {
                    std::wstring text;
                    if (ReadClipboardText(&text)) ReplaceSelection(text, true);
                }
                return 0;
            case WM_MOUSEWHEEL:
                // A full notch forward is a delta of 120 and gives -3, three lines towards the
                // start. Multiplying before dividing lets a partial delta of 40 still move one
                // line.
                ScrollLines(-3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
                return 0;
            case WM_VSCROLL:
                OnScroll(LOWORD(wParam), HIWORD(wParam));
                return 0;
            case EM_GETSEL: {
                const auto [from, to] = Selection();
                if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(from);
                if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(to);
                // The packed result has 16 bits per position, so larger ones are held at 0xFFFF
                // instead of wrapping round. The two output pointers receive the full values.
                return MAKELONG(static_cast<WORD>(std::min<size_t>(from, 0xFFFF)),
                                static_cast<WORD>(std::min<size_t>(to, 0xFFFF)));
            }
            case EM_SETSEL:
                SetSelection(static_cast<LONG>(static_cast<INT_PTR>(wParam)), static_cast<LONG>(lParam));
                return 0;
            case EM_EXGETSEL:
                if (lParam != 0) {
                    const auto [from, to] = Selection();
                    *reinterpret_cast<CHARRANGE*>(lParam) = {static_cast<LONG>(from), static_cast<LONG>(to)};
                }
                return 0;
            case EM_EXSETSEL: {
                if (lParam == 0) return 0;
                const CHARRANGE range = *reinterpret_cast<const CHARRANGE*>(lParam);
                SetSelection(range.cpMin, range.cpMax);
                // Returns the end really selected after clamping: asking for 0 to -1 in a text of
                // 5 characters returns 5.
                return static_cast<LRESULT>(Selection().second);
            }
            case EM_REPLACESEL:
                ReplaceSelection(lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"", false);
                return 0;
            case EM_SETCHARFORMAT:
                return lParam != 0 && SetCharFormat(wParam, *reinterpret_cast<const CHARFORMAT*>(lParam))
                           ? TRUE
                           : FALSE;
            case EM_GETCHARFORMAT:
                if (lParam != 0) GetCharFormat(wParam, *reinterpret_cast<CHARFORMAT*>(lParam));
                // GetCharFormat has filled in dwMask by now, so the result tells the caller which
                // fields were written.
                return lParam != 0 ? static_cast<LRESULT>(reinterpret_cast<CHARFORMAT*>(lParam)->dwMask) : 0;
            case EM_SETPARAFORMAT:
                return lParam != 0 && SetParaFormat(*reinterpret_cast<const PARAFORMAT*>(lParam)) ? TRUE
                                                                                                  : FALSE;
            case EM_GETPARAFORMAT:
                if (lParam != 0) {
                    auto* format = reinterpret_cast<PARAFORMAT*>(lParam);
                    // Reports the indent of the paragraph where the selection starts, even if
                    // later ones differ. Alignment is reported as left because no other alignment
                    // is stored.
                    format->dwMask = PFM_STARTINDENT | PFM_ALIGNMENT;
                    format->dxStartIndent = IndentAt(Selection().first);
                    format->wAlignment = PFA_LEFT;
                }
                return 0;
            case EM_STREAMOUT:
                return lParam != 0 ? StreamOut(wParam, *reinterpret_cast<EDITSTREAM*>(lParam)) : 0;
            case EM_STREAMIN:
                return lParam != 0 ? StreamIn(wParam, *reinterpret_cast<EDITSTREAM*>(lParam)) : 0;
            case EM_SETBKGNDCOLOR: {
                const COLORREF old = m_background;
                m_background = wParam ? CLR_DEFAULT : static_cast<COLORREF>(lParam);
                Redraw();
                // CLR_DEFAULT is an internal marker for "follow the system colour", so the caller
                // is given the actual window colour instead.
                return static_cast<LRESULT>(old == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : old);
            }
            case EM_SETEVENTMASK: {
                const LPARAM old = m_eventMask;
                m_eventMask = lParam;
                return old;
            }
            case EM_GETEVENTMASK:
                return m_eventMask;
            case EM_HIDESELECTION:
                m_hideSelection = wParam != 0;
                Redraw();
                return 0;
            case EM_EXLIMITTEXT:
                // Zero or a negative value lifts the limit to 0x7FFFFFFE characters, which still
                // fits the LONG that EM_GETLIMITTEXT returns.
                m_limit = lParam <= 0 ? 0x7FFFFFFE : static_cast<LONG>(lParam);
                return 0;
            case EM_LIMITTEXT:
                m_limit = wParam == 0 ? 0x7FFFFFFE : static_cast<LONG>(wParam);
                return 0;
            case EM_GETLIMITTEXT:
                return m_limit;
            case EM_SETREADONLY: {
                // The window style is the sole record of the read-only state, and ReadOnly reads
                // it afresh each time. It holds back typing, deleting, cutting and pasting;
                // EM_REPLACESEL and the stream messages do not consult it.
                const DWORD style = wParam ? (Style() | ES_READONLY) : (Style() & ~ES_READONLY);
                SetWindowLong(Hwnd(), GWL_STYLE, static_cast<LONG>(style));
                Redraw();
                return TRUE;
            }
            case EM_GETTEXTRANGE: {
                if (lParam == 0) return 0;
                auto* range = reinterpret_cast<TEXTRANGE*>(lParam);
                // Both ends are clamped to the text and a negative cpMax means its end. Breaks are
                // copied as a single '\r', unlike in WM_GETTEXT. The caller's buffer must have
                // room for to - from characters and the terminator.
                const size_t from = std::min<size_t>(
                    static_cast<size_t>(std::max<LONG>(0, range->chrg.cpMin)), m_text.size());
                const size_t to =
                    range->chrg.cpMax < 0
                        ? m_text.size()
                        : std::min<size_t>(static_cast<size_t>(range->chrg.cpMax), m_text.size());
                if (range->lpstrText == nullptr || to < from) return 0;
                std::copy(m_text.begin() + static_cast<std::ptrdiff_t>(from),
                          m_text.begin() + static_cast<std::ptrdiff_t>(to), range->lpstrText);
                range->lpstrText[to - from] = L'\0';
                return static_cast<LRESULT>(to - from);
            }
            case EM_GETLINECOUNT:
                return static_cast<LRESULT>(Lines().size());
            case EM_GETFIRSTVISIBLELINE:
                return m_firstLine;
            case EM_LINESCROLL:
                ScrollLines(static_cast<int>(lParam));
                return TRUE;
            case EM_SCROLLCARET:
                ScrollCaretIntoView();
                return 0;
            case EM_LINEINDEX: {
                const std::vector<std::pair<size_t, size_t>> lines = Lines();
                // A negative wParam asks for the line that holds the caret. A line number past the
                // last one gives -1.
                const LONG line = static_cast<INT_PTR>(wParam) < 0 ? static_cast<LONG>(LineOf(m_caret))
                                                                   : static_cast<LONG>(wParam);
                return line >= 0 && static_cast<size_t>(line) < lines.size()
                           ? static_cast<LRESULT>(lines[static_cast<size_t>(line)].first)
                           : -1;
            }
            case EM_LINEFROMCHAR:
            case EM_EXLINEFROMCHAR: {
                // The two messages carry the position in different parameters. For both, a
                // negative position stands for the caret, and one past the end is clamped to the
                // text length.
                const LONG at = message == EM_EXLINEFROMCHAR
                                    ? static_cast<LONG>(lParam)
                                    : static_cast<LONG>(static_cast<INT_PTR>(wParam));
                return static_cast<LRESULT>(
                    LineOf(at < 0 ? m_caret : std::min<size_t>(static_cast<size_t>(at), m_text.size())));
            }
            case EM_CANPASTE:
                return ReadOnly() ? FALSE : TRUE;
            default:
                return Default(message, wParam, lParam);
        }
    }

private:
    bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }
    // The anchor may lie after the caret when the selection was extended backwards, so the pair is
    // put in order here. Equal values mean that nothing is selected.
    std::pair<size_t, size_t> Selection() const {
        return {std::min(m_anchor, m_caret), std::max(m_anchor, m_caret)};
    }

    // Turns "\r\n" and a lone "\n" into a single '\r', the form m_text relies on: "a\r\nb\nc"
    // becomes "a\rb\rc". Text must pass through here before it is stored, or cells, line counts
    // and positions would see two characters for one break.
    static std::wstring Normalised(const std::wstring& text) {
        std::wstring out;
        out.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            // Drops the '\r' of a pair; the '\n' that follows is turned into '\r' on the next
            // round, so one break remains.
            if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
            out.push_back(text[i] == L'\n' ? L'\r' : text[i]);
        }
        return out;
    }

    // The reverse of Normalised, for text that leaves the control. The range is given in m_text
    // positions and must lie within the text, so the result can be longer than to - from.
    std::wstring WithCrLf(size_t from, size_t to) const {
        std::wstring out;
        for (size_t i = from; i < to; ++i) {
            if (m_text[i] == L'\r') {
                out += L"\r\n";
            } else {
                out.push_back(m_text[i]);
            }
        }
        return out;
    }

    // Paragraphs as (start, length without the "\r").
    std::vector<std::pair<size_t, size_t>> Lines() const {
        std::vector<std::pair<size_t, size_t>> lines;
        size_t start = 0;
        for (size_t i = 0; i < m_text.size(); ++i) {
            if (m_text[i] == L'\r') {
                lines.emplace_back(start, i - start);
                start = i + 1;
            }
        }
        // The last paragraph has no '\r' of its own, so it is added after the loop. The list is
        // therefore never empty: an empty text gives (0, 0), and "ab\r" gives (0, 2) and (3, 0).
        // CharAt and the Up and Down keys rely on having at least one line.
        lines.emplace_back(start, m_text.size() - start);
        return lines;
    }
    size_t LineOf(size_t index) const {
        size_t line = 0;
        for (size_t i = 0; i < std::min(index, m_text.size()); ++i) line += m_text[i] == L'\r' ? 1 : 0;
        return line;
    }
    size_t ParagraphStart(size_t index) const {
        while (index > 0 && m_text[index - 1] != L'\r') --index;
        return index;
    }
    size_t ParagraphEnd(size_t index) const {
        while (index < m_text.size() && m_text[index] != L'\r') ++index;
        return index;
    }
    // Finds the indent for a position that may have no cell. At the end of "ab" the last
    // character's indent is used; after a closing '\r', or in an empty text, the new paragraph has
    // no cell yet and m_pendingIndent answers for it.
    LONG IndentAt(size_t index) const {
        if (index < m_cells.size()) return m_cells[index].indent;
        if (index > 0 && index - 1 < m_cells.size() && m_text[index - 1] != L'\r')
            return m_cells[index - 1].indent;
        return m_pendingIndent;
    }

    // Returns the index of an equal format or adds a new one, so equal styles share one index and
    // one cached font.
    std::uint16_t Intern(const Format& format) {
        for (size_t i = 0; i < m_formats.size(); ++i) {
            if (m_formats[i] == format) return static_cast<std::uint16_t>(i);
        }
        // Cells store 16-bit indices. Once the table is full, a new style falls back to the
        // default format at index 0.
        if (m_formats.size() >= 0xFFFF) return 0;
        m_formats.push_back(format);
        return static_cast<std::uint16_t>(m_formats.size() - 1);
    }

    // The format new text takes at a position: that of the character before it.
    std::uint16_t FormatAt(size_t index) const {
        // At the very start there is no character before, so the first one's format is taken
        // instead. m_insertFormat is reached only when the text is empty.
        if (index > 0 && index - 1 < m_cells.size()) return m_cells[index - 1].format;
        if (index < m_cells.size()) return m_cells[index].format;
        return m_insertFormat;
    }

    // Replaces the whole text with unformatted text and puts caret and view back at the start. It
    // sends no notification, so callers that need one call Changed afterwards. The cells are
    // resized along with the text to keep one per character.
    void SetText(const std::wstring& text) {
        m_text = Normalised(text);
        m_cells.assign(m_text.size(), Cell{0, 0});
        m_anchor = m_caret = 0;
        m_firstLine = 0;
        m_insertFormat = 0;
        Redraw();
    }

    // EN_UPDATE goes out before EN_CHANGE, and each only if its bit is set in the event mask.
    void Changed() {
        Redraw();
        if (m_eventMask & ENM_UPDATE) Command(EN_UPDATE);
        if (m_eventMask & ENM_CHANGE) Command(EN_CHANGE);
    }

    // A negative start drops the selection and leaves the caret in place. Otherwise start becomes
    // the anchor and end the caret, so a start beyond end gives a backward selection.
    void SetSelection(LONG start, LONG end) {
        const LONG size = static_cast<LONG>(m_text.size());
        if (start < 0) {
            m_anchor = m_caret;
        } else {
            // A negative or too large end means the end of the text, so 0 and -1 select
            // everything.
            if (end < 0 || end > size) end = size;
            m_anchor = static_cast<size_t>(std::min(start, size));
            m_caret = static_cast<size_t>(end);
        }
        ScrollCaretIntoView();
        Redraw();
    }

    // Swaps the selection for the given text, or inserts at the caret when nothing is selected.
    // The new characters all take the format and indent found at the start of the selection, even
    // when they span several paragraphs.
    void ReplaceSelection(const std::wstring& input, bool byUser) {
        std::wstring text = Normalised(input);
        const auto [from, to] = Selection();
        // The selected characters are about to go, so they do not count against the limit. With 10
        // characters, 3 of them selected, and a limit of 12, 7 are kept and there is room for 5.
        const size_t kept = m_text.size() - (to - from);
        const size_t room = kept >= static_cast<size_t>(m_limit) ? 0 : static_cast<size_t>(m_limit) - kept;
        // Text that is too long is cut to fit, not refused. With no room at all, a selection is
        // still deleted.
        if (text.size() > room) {
            text.resize(room);
            if (m_eventMask & ENM_CHANGE) Command(EN_MAXTEXT);
        }
        if (text.empty() && from == to) return;
        // Both lookups must come before the text and cells change, because they read what
        // surrounds the old selection.
        const std::uint16_t format = FormatAt(from);
        const LONG indent = IndentAt(from);
        m_text.replace(from, to - from, text);
        // Cells are erased and inserted over exactly the same range as the characters, which keeps
        // the two arrays aligned.
        m_cells.erase(m_cells.begin() + static_cast<std::ptrdiff_t>(from),
                      m_cells.begin() + static_cast<std::ptrdiff_t>(to));
        m_cells.insert(m_cells.begin() + static_cast<std::ptrdiff_t>(from), text.size(),
                       Cell{format, indent});
        // Collapses the selection behind the new text. This must precede ScrollCaretIntoView,
        // which works from m_caret and the text as it now is.
        m_anchor = m_caret = from + text.size();
        (void)byUser;
        ScrollCaretIntoView();
        Changed();
    }

    bool SetCharFormat(WPARAM scope, const CHARFORMAT& in) {
        // Takes the format by value, so the caller's result does not refer into m_formats, which
        // Intern may reallocate as it grows.
        auto apply = [&](Format format) {
            if (in.dwMask & CFM_COLOR) {
                format.colour = in.crTextColor;
                // The automatic colour flag travels with CFM_COLOR: giving a colour without
                // CFE_AUTOCOLOR in dwEffects switches the explicit colour on.
                format.effects = (format.effects & ~CFE_AUTOCOLOR) | (in.dwEffects & CFE_AUTOCOLOR);
            }
            const DWORD effectBits = in.dwMask & (CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT |
                                                  CFM_PROTECTED | CFM_LINK);
            // Changes just the effects named in the mask, which works because the CFM_ and CFE_
            // bits match. With bold set, a mask of bold and italic and effects of italic, the
            // result is italic without bold.
            format.effects = (format.effects & ~effectBits) | (in.dwEffects & effectBits);
            if ((in.dwMask & CFM_SIZE) && in.yHeight > 0) format.height = in.yHeight;
            if (in.dwMask & CFM_FACE) format.face = in.szFaceName;
            if (in.dwMask & CFM_CHARSET) format.charSet = in.bCharSet;
            // This field has no mask bit, so zero is read as "leave unchanged".
            format.pitchAndFamily = in.bPitchAndFamily != 0 ? in.bPitchAndFamily : format.pitchAndFamily;
            return format;
        };
        if (scope & SCF_ALL) {
            for (Cell& cell : m_cells) cell.format = Intern(apply(m_formats[cell.format]));
            m_insertFormat = Intern(apply(m_formats[m_insertFormat]));
        } else if (scope & SCF_SELECTION) {
            const auto [from, to] = Selection();
            if (from == to) {
                m_insertFormat = Intern(apply(m_formats[FormatAt(from)]));
            }
            for (size_t i = from; i < to; ++i)
                m_cells[i].format = Intern(apply(m_formats[m_cells[i].format]));
        } else {
            // Without a scope flag the default format is edited in place, which restyles every
            // cell that holds index 0 without touching the cells.
            m_formats[0] = apply(m_formats[0]);
            m_fonts.erase(0);
        }
        Redraw();
        return true;
    }

    void GetCharFormat(WPARAM scope, CHARFORMAT& out) const {
        const auto [from, to] = Selection();
        // Reports one format, that of the first selected character; a mixed selection is not
        // marked as such. With nothing selected it reports what inserted text would take, and
        // without SCF_SELECTION the default format.
        const Format& format =
            m_formats[(scope & SCF_SELECTION) ? (from < to ? m_cells[from].format : FormatAt(from)) : 0];
        out.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR | CFM_FACE |
                     CFM_CHARSET;
        out.dwEffects = format.effects;
        out.yHeight = format.height;
        out.crTextColor = format.colour;
        out.bCharSet = format.charSet;
        out.bPitchAndFamily = format.pitchAndFamily;
        std::wcsncpy(out.szFaceName, format.face.c_str(), 31);
        // wcsncpy writes no terminator when the name has 31 characters or more, so it is set by
        // hand.
        out.szFaceName[31] = L'\0';
    }

    bool SetParaFormat(const PARAFORMAT& in) {
        // Only indents are kept per paragraph. A request for other attributes is accepted and
        // changes nothing.
        if (!(in.dwMask & (PFM_STARTINDENT | PFM_OFFSETINDENT))) return true;
        const auto [from, to] = Selection();
        const size_t start = ParagraphStart(from);
        // The range is widened to whole paragraphs, including the closing '\r', whose cell is all
        // that carries an empty paragraph's indent. In "ab\rcd\ref", selecting 1 to 4 covers cells
        // 0 to 5. The last paragraph has no '\r', hence the min.
        const size_t end = std::min(m_text.size(), ParagraphEnd(to) + 1);
        for (size_t i = start; i < end; ++i) {
            LONG& indent = m_cells[i].indent;
            indent = (in.dwMask & PFM_OFFSETINDENT) ? indent + in.dxStartIndent : in.dxStartIndent;
        }
        // The last paragraph may be empty and have no cell to hold the indent, so it is also
        // remembered for text added there later.
        if (ParagraphEnd(to) == m_text.size())
            m_pendingIndent =
                (in.dwMask & PFM_OFFSETINDENT) ? m_pendingIndent + in.dxStartIndent : in.dxStartIndent;
        Redraw();
        return true;
    }

    // ----- streaming -----

    std::string Rtf(size_t from, size_t to) const {
        // Font 0 is the \deff0 default, and formats without a face share it.
        std::vector<std::wstring> faces{L"Arial"};
        std::vector<COLORREF> colours;
        auto faceIndex = [&](const Format& f) {
            const std::wstring face = f.face.empty() ? L"Arial" : f.face;
            auto it = std::find(faces.begin(), faces.end(), face);
            if (it != faces.end()) return static_cast<int>(it - faces.begin());
            faces.push_back(face);
            return static_cast<int>(faces.size()) - 1;
        };
        auto colourIndex = [&](const Format& f) {
            // Index 0 is the empty first entry of the colour table, meaning the automatic colour.
            // Explicit colours therefore start at 1, one above their place in the vector.
            if (f.effects & CFE_AUTOCOLOR) return 0;
            auto it = std::find(colours.begin(), colours.end(), f.colour);
            if (it != colours.end()) return static_cast<int>(it - colours.begin()) + 1;
            colours.push_back(f.colour);
            return static_cast<int>(colours.size());
        };
        // The body is written first because the font and colour tables are filled while going
        // through it; the header that lists them is put in front at the end.
        std::string body;
        int lastFormat = -1;
        LONG lastIndent = -1;
        bool paragraphStart = true;
        for (size_t i = from; i < to; ++i) {
            const Cell& cell = m_cells[i];
            // The indent is written at the start of every paragraph and wherever it changes.
            // Clearing lastFormat then makes the character format be written again too.
            if (paragraphStart || cell.indent != lastIndent) {
                if (paragraphStart) body += "\\pard";
                body += "\\li" + std::to_string(cell.indent) + " ";
                lastIndent = cell.indent;
                paragraphStart = false;
                lastFormat = -1;
            }
            if (cell.format != lastFormat) {
                const Format& f = m_formats[cell.format];
                // \plain clears the previous character format, so only effects that are on need
                // writing. \fs counts half points of 10 twips each: a height of 180 gives \fs18,
                // or 9 points.
                body += "\\plain\\f" + std::to_string(faceIndex(f)) + "\\fs" + std::to_string(f.height / 10) +
                        "\\cf" + std::to_string(colourIndex(f));
                if (f.effects & CFE_BOLD) body += "\\b";
                if (f.effects & CFE_ITALIC) body += "\\i";
                if (f.effects & CFE_UNDERLINE) body += "\\ul";
                if (f.effects & CFE_STRIKEOUT) body += "\\strike";
                // The space ends the last control word and is not part of the text; without it a
                // following letter or digit would be read into that word.
                body += " ";
                lastFormat = cell.format;
            }
            const wchar_t c = m_text[i];
            if (c == L'\r') {
                body += "\\par\r\n";
                paragraphStart = true;
            } else if (c == L'\\' || c == L'{' || c == L'}') {
                body += '\\';
                body += static_cast<char>(c);
            } else if (c == L'\t') {
                body += "\\tab ";
            } else if (c >= 0x20 && c < 0x80) {
                body += static_cast<char>(c);
            } else {
                // Outside ASCII: \u with the signed 16-bit value of each UTF-16 unit, and "?" for old
                // readers.
                auto unit = [&](unsigned value) {
                    body += "\\u" + std::to_string(static_cast<int>(static_cast<std::int16_t>(value))) + "?";
                };
                const auto code = static_cast<std::uint32_t>(c);
                // Applies where wchar_t is wider than 16 bits: U+1F600 is split into 0xD83D and
                // 0xDE00. Where it is 16 bits wide, the two halves are already separate characters
                // and take the branch below. Other control characters are left out.
                if (code > 0xFFFF) {
                    unit(0xD800 + ((code - 0x10000) >> 10));
                    unit(0xDC00 + ((code - 0x10000) & 0x3FF));
                } else if (code >= 0x20) {
                    unit(code);
                }
            }
        }
        std::string rtf = "{\\rtf1\\ansi\\deff0\\uc1{\\fonttbl";
        for (size_t i = 0; i < faces.size(); ++i) {
            rtf += "{\\f" + std::to_string(i) + "\\fnil ";
            for (wchar_t c : faces[i]) {
                // A semicolon ends an entry in the font table, so inside a name it is escaped
                // along with braces and backslashes.
                if (c >= 0x20 && c < 0x80 && c != L'\\' && c != L'{' && c != L'}' && c != L';') {
                    rtf += static_cast<char>(c);
                } else {
                    rtf += "\\u" + std::to_string(static_cast<int>(static_cast<std::int16_t>(c))) + "?";
                }
            }
            rtf += ";}";
        }
        rtf += "}{\\colortbl ;";
        for (COLORREF c : colours) {
            rtf += "\\red" + std::to_string(GetRValue(c)) + "\\green" + std::to_string(GetGValue(c)) +
                   "\\blue" + std::to_string(GetBValue(c)) + ";";
        }
        rtf += "}\r\n" + body + "}\r\n";
        return rtf;
    }

    // Builds the whole output in memory, then hands it to the callback in pieces. RTF wins over
    // SF_UNICODE if both are set, and plain text goes out as UTF-8. The result counts the bytes
    // taken, not characters.
    LRESULT StreamOut(WPARAM format, EDITSTREAM& stream) {
        if (stream.pfnCallback == nullptr) return 0;
        size_t from = 0;
        size_t to = m_text.size();
        if (format & SFF_SELECTION) std::tie(from, to) = Selection();
        std::string bytes;
        if (format & SF_RTF) {
            bytes = Rtf(from, to);
        } else if (format & SF_UNICODE) {
            text::AppendWideAsUtf16LE(WithCrLf(from, to), bytes);
        } else {
            bytes = text::WideToUtf8(WithCrLf(from, to));
        }
        size_t done = 0;
        stream.dwError = 0;
        while (done < bytes.size()) {
            // The callback may take less than it is offered, and the rest is offered again. If all
            // is taken, 10000 bytes go out as 4096, 4096 and 1808.
            const LONG chunk = static_cast<LONG>(std::min(kStreamChunk, bytes.size() - done));
            LONG taken = 0;
            const DWORD error = stream.pfnCallback(
                stream.dwCookie, reinterpret_cast<BYTE*>(bytes.data() + done), chunk, &taken);
            if (error != 0) {
                stream.dwError = error;
                break;
            }
            // A callback that takes nothing ends the stream without an error; going on would offer
            // the same bytes for ever.
            if (taken <= 0) break;
            // Capped at the chunk size, so that an overstated count cannot carry done past the end
            // of the data.
            done += static_cast<size_t>(std::min(taken, chunk));
        }
        return static_cast<LRESULT>(done);
    }

    // Plain text only; an RTF stream is refused (0 characters) rather than shown as markup.
    LRESULT StreamIn(WPARAM format, EDITSTREAM& stream) {
        if (stream.pfnCallback == nullptr || (format & SF_RTF)) return 0;
        std::string bytes;
        std::vector<BYTE> buffer(kStreamChunk);
        stream.dwError = 0;
        for (;;) {
            LONG got = 0;
            const DWORD error =
                stream.pfnCallback(stream.dwCookie, buffer.data(), static_cast<LONG>(buffer.size()), &got);
            if (error != 0) {
                stream.dwError = error;
                break;
            }
            if (got <= 0) break;
            // Decoding waits until all pieces are joined, because a character's bytes may be split
            // between two calls. After a callback error, what was read before it is still decoded
            // and stored.
            bytes.append(reinterpret_cast<const char*>(buffer.data()),
                         static_cast<size_t>(std::min<LONG>(got, static_cast<LONG>(buffer.size()))));
        }
        const std::wstring decoded = (format & SF_UNICODE)
                                         ? text::Utf16LEBytesToWide(bytes.data(), bytes.size())
                                         : text::Utf8ToWide(bytes);
        // Selection streaming goes through ReplaceSelection, which applies the length limit and
        // notifies by itself. SetText does neither, so Changed is called here for a full
        // replacement.
        if (format & SFF_SELECTION) {
            ReplaceSelection(decoded, false);
        } else {
            SetText(decoded);
            Changed();
        }
        return static_cast<LRESULT>(Normalised(decoded).size());
    }

    // ----- view -----

    HFONT FontOf(std::uint16_t index) {
        auto it = m_fonts.find(index);
        if (it != m_fonts.end()) return it->second;
        const Format& f = m_formats[index];
        HFONT font = nullptr;
        // The control's font stands in only for format 0 with its face, size and effects
        // untouched. An automatic or explicit colour makes no difference, since colour is no part
        // of a font.
        if (f.face.empty() && index == 0 && f.height == kDefaultHeight && (f.effects & ~CFE_AUTOCOLOR) == 0) {
            font = nullptr;  // the control's own font
        } else {
            // A negative height asks GDI for the character height without internal leading, which
            // is how point sizes are measured.
            font = CreateFont(-TwipsToPixels(f.height), 0, 0, 0, (f.effects & CFE_BOLD) ? FW_BOLD : FW_NORMAL,
                              (f.effects & CFE_ITALIC) ? TRUE : FALSE,
                              (f.effects & CFE_UNDERLINE) ? TRUE : FALSE,
                              (f.effects & CFE_STRIKEOUT) ? TRUE : FALSE, f.charSet, 0, 0, 0,
                              f.pitchAndFamily, f.face.empty() ? L"SimSun" : f.face.c_str());
        }
        m_fonts[index] = font;
        return font;
    }

    // Every line has the same height, whatever fonts it holds: 12 pixels for the default size plus
    // 4 gives 16. Scrolling, hit testing and painting all turn lines into pixels with this one
    // number.
    int LineHeight() { return std::max(TwipsToPixels(kDefaultHeight), 12) + 4; }
    // Counts whole lines: a client height of 100 gives (100 - 4) / 16 = 6. At least 1 is returned,
    // so paging and caret scrolling still work in a tiny window.
    int VisibleLines() { return std::max(1, (Client().Height() - 2 * kMargin) / LineHeight()); }

    // The last first line: the one that shows the last line at the bottom.
    int LastFirstLine() { return std::max(0, static_cast<int>(Lines().size()) - VisibleLines()); }

    void ScrollLines(int delta) {
        const int next = std::clamp(m_firstLine + delta, 0, LastFirstLine());
        if (next == m_firstLine) return;
        m_firstLine = next;
        Redraw();
    }

    void OnScroll(int code, int thumbPos) {
        const ScrollMetrics lines{m_firstLine, 1, VisibleLines(), 0, LastFirstLine()};
        if (const std::optional<int> line = ScrollTarget(code, thumbPos, lines, kRichEditScrollCodes)) {
            // ScrollTarget yields an absolute line while ScrollLines expects a distance, hence the
            // subtraction. An empty result leaves the view where it is.
            ScrollLines(*line - m_firstLine);
        }
    }

    void ScrollCaretIntoView() {
        const int line = static_cast<int>(LineOf(m_caret));
        if (line < m_firstLine) m_firstLine = line;
        if (line >= m_firstLine + VisibleLines()) m_firstLine = line - VisibleLines() + 1;
    }

    // Widths of the characters of one paragraph as drawn, each in its own format.
    std::vector<int> Advances(HDC hdc, size_t start, size_t length) {
        std::vector<int> widths(length, 0);
        for (size_t i = 0; i < length; ++i) {
            HFONT font = FontOf(m_cells[start + i].format);
            // The previous font is put back after each character, so the caller finds its device
            // context as it was and no cached font stays selected.
            HGDIOBJ old = SelectObject(hdc, font != nullptr ? font : Font());
            SIZE size{};
            GetTextExtentPoint32(hdc, &m_text[start + i], 1, &size);
            SelectObject(hdc, old);
            widths[i] = size.cx;
        }
        return widths;
    }

    // Turns a client point into a text position. Points above, below or beside the text are
    // clamped to the nearest line and its ends, so the result is always usable as a caret
    // position.
    size_t CharAt(int x, int y) {
        const auto lines = Lines();
        const int line =
            std::clamp(m_firstLine + (y - kMargin) / LineHeight(), 0, static_cast<int>(lines.size()) - 1);
        const auto [start, length] = lines[static_cast<size_t>(line)];
        HDC dc = GetDC(Hwnd());
        const std::vector<int> widths = Advances(dc, start, length);
        ReleaseDC(Hwnd(), dc);
        int left = kMargin + TwipsToPixels(IndentAt(start));
        size_t column = 0;
        while (column < length && x > left + widths[column] / 2) left += widths[column++];
        return start + column;
    }

    void MoveCaret(size_t index, bool extend) {
        // Clamping here lets the Right key pass m_caret + 1 without checking for the end of the
        // text.
        m_caret = std::min(index, m_text.size());
        // When extending, the anchor stays put and the selection runs from it to the new caret.
        if (!extend) m_anchor = m_caret;
        ScrollCaretIntoView();
        Redraw();
    }

    void Copy() const {
        const auto [from, to] = Selection();
        // An empty selection leaves the clipboard as it was.
        if (from < to) (void)WriteClipboardText(WithCrLf(from, to));
    }

    void OnKey(int key) {
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        const bool control = GetKeyState(VK_CONTROL) < 0;
        switch (key) {
            case VK_LEFT:
                MoveCaret(m_caret > 0 ? m_caret - 1 : 0, shift);
                break;
            case VK_RIGHT:
                MoveCaret(m_caret + 1, shift);
                break;
            case VK_HOME:
                MoveCaret(control ? 0 : ParagraphStart(m_caret), shift);
                break;
            case VK_END:
                MoveCaret(control ? m_text.size() : ParagraphEnd(m_caret), shift);
                break;
            case VK_UP:
            case VK_DOWN: {
                const auto lines = Lines();
                const size_t line = LineOf(m_caret);
                // The column is counted in characters, not pixels, and taken from the present
                // caret. From column 5 of "abcdef\rxy", Down goes to 7 + min(5, 2) = 9, so passing
                // a short line loses the original column.
                const size_t column = m_caret - lines[line].first;
                const size_t target =
                    key == VK_UP ? (line == 0 ? 0 : line - 1) : std::min(lines.size() - 1, line + 1);
                MoveCaret(lines[target].first + std::min(column, lines[target].second), shift);
                break;
            }
            case VK_DELETE:
                if (!ReadOnly()) {
                    // With nothing selected, the character after the caret is selected first, so
                    // that ReplaceSelection with empty text removes it. At the end of the text
                    // nothing is selected and the call does nothing.
                    if (m_anchor == m_caret && m_caret < m_text.size()) m_anchor = m_caret + 1;
                    ReplaceSelection(L"", true);
                }
                break;
            default:
                break;
        }
    }

    void OnChar(wchar_t ch) {
        switch (ch) {
            case 0x01:
                m_anchor = 0;
                m_caret = m_text.size();
                Redraw();
                return;
            case 0x03:
                Copy();
                return;
            case 0x16:
                // Going back through Handle reuses the read-only check made in the WM_PASTE case;
                // WM_CUT below does the same.
                Handle(WM_PASTE, 0, 0);
                return;
            case 0x18:
                Handle(WM_CUT, 0, 0);
                return;
            case L'\b':
                if (ReadOnly()) return;
                // Selects the character before the caret, the mirror image of the Delete key.
                if (m_anchor == m_caret && m_caret > 0) m_anchor = m_caret - 1;
                ReplaceSelection(L"", true);
                return;
            default:
                break;
        }
        // Enter arrives as '\r', already the stored form of a paragraph break, so it is let
        // through with the tab while other control characters are dropped.
        if (ReadOnly() || (ch < 0x20 && ch != L'\r' && ch != L'\t')) return;
        ReplaceSelection(std::wstring(1, ch), true);
    }

    void Paint() {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(Hwnd(), &ps);
        if (hdc == nullptr) return;
        const CRect client = Client();
        const COLORREF background = m_background == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : m_background;
        gdi::FillSolidRect(hdc, client, background);
        SetBkMode(hdc, TRANSPARENT);
        const auto lines = Lines();
        const auto [selFrom, selTo] = Selection();
        // The hide setting matters only while the control lacks the focus; with the focus, a
        // selection is always shown.
        const bool showSelection = selFrom < selTo && (m_focused || !m_hideSelection);
        const int lineHeight = LineHeight();
        HGDIOBJ oldFont = SelectObject(hdc, Font());
        // Stays at -1 if the caret's line is not among those painted, and then no caret is drawn.
        POINT caret{-1, -1};
        for (size_t l = static_cast<size_t>(m_firstLine); l < lines.size(); ++l) {
            const int y = kMargin + static_cast<int>(l - static_cast<size_t>(m_firstLine)) * lineHeight;
            if (y >= client.bottom) break;
            const auto [start, length] = lines[l];
            int x = kMargin + TwipsToPixels(IndentAt(start));
            const std::vector<int> widths = Advances(hdc, start, length);
            // Runs one step past the last character, because the caret can stand at the end of a
            // line. The caret test comes before the break, and the break before m_cells[at], which
            // may not exist there.
            for (size_t i = 0; i <= length; ++i) {
                const size_t at = start + i;
                if (at == m_caret) caret = {x, y};
                if (i == length) break;
                const Format& f = m_formats[m_cells[at].format];
                const bool selected = showSelection && at >= selFrom && at < selTo;
                // The highlight goes down before the character, whose background is transparent.
                if (selected)
                    gdi::FillSolidRect(hdc, {x, y, x + widths[i], y + lineHeight},
                                       GetSysColor(COLOR_HIGHLIGHT));
                HFONT font = FontOf(m_cells[at].format);
                SelectObject(hdc, font != nullptr ? font : Font());
                SetTextColor(
                    hdc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                  : ((f.effects & CFE_AUTOCOLOR) ? GetSysColor(COLOR_WINDOWTEXT) : f.colour));
                TextOut(hdc, x, y + 2, &m_text[at], 1);
                x += widths[i];
            }
        }
        // The original font goes back before EndPaint, so none of the cached fonts stays selected
        // in the released context.
        SelectObject(hdc, oldFont);
        if (m_focused && caret.x >= 0)
            gdi::FillSolidRect(hdc, {caret.x, caret.y, caret.x + 1, caret.y + lineHeight},
                               GetSysColor(COLOR_WINDOWTEXT));
        EndPaint(Hwnd(), &ps);
    }

    std::wstring m_text;
    // Holds exactly one cell for each character of m_text, breaks included. Code that changes the
    // length of one must change the other in the same step.
    std::vector<Cell> m_cells;
    // Entry 0 is the default format. Others are added by Intern and not altered afterwards, which
    // keeps the fonts cached by index correct.
    std::vector<Format> m_formats;
    std::map<std::uint16_t, HFONT> m_fonts;
    std::uint16_t m_insertFormat = 0;
    // The indent, in twips, for a last paragraph that has no characters yet.
    LONG m_pendingIndent = 0;
    // The fixed end of the selection, while m_caret is the moving one. Both are positions in
    // m_text from 0 to its size, and equal when nothing is selected.
    size_t m_anchor = 0;
    size_t m_caret = 0;
    // Counted in stored characters, a break being one. ReplaceSelection enforces it; SetText
    // stores its text whole.
    LONG m_limit = kDefaultLimit;
    LPARAM m_eventMask = ENM_NONE;
    COLORREF m_background = CLR_DEFAULT;
    bool m_hideSelection = true;
    bool m_focused = false;
    int m_firstLine = 0;
};

}  // namespace

LRESULT RichEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProc<RichEdit>(hwnd, message, wParam, lParam);
}

}  // namespace ui::controls
