/*
 * Turns resource-script dialog text into DialogTemplate values and keeps them in a registry keyed
 * by dialog id. Text flows from the Lexer through Parser, a recursive-descent reader that looks up
 * style names in Symbols and control keywords in Shorthands, into a local vector that is handed on
 * only when the whole text parsed. The registry is one map shared by all callers under g_mutex;
 * parsing runs before that lock is taken. The program's own text is parsed once, at the first
 * lookup or explicit load, and adds only ids not yet held.
 */
#include "platform/mfc/DialogTemplate.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/base/TextConv.h"
#include "platform/mfc/DialogDefs.h"
#include "platform/mfc/ResourceScript.h"
#include "platform/ui/WindowStyles.h"

namespace mfc::detail {
// Raw bytes with no terminator relied on: the loader pairs them with the size below to form a
// string_view.
extern const unsigned char kDialogTemplatesText[];
extern const std::size_t kDialogTemplatesTextSize;  // generated from res/Dialogs.rc
}  // namespace mfc::detail

using mfc::detail::Lexer;
using mfc::detail::Tok;
using mfc::detail::Token;

namespace {

// Names a template may use for style bits and ids.
const std::unordered_map<std::string, std::int64_t>& Symbols() {
    // Built on the first call; the language makes that initialization thread-safe, and the map is
    // only read afterwards, so parsers on several threads can share it. Values are 64-bit so that
    // WS_POPUP (0x80000000) stays positive while IDC_STATIC stays -1. Lookup is case-sensitive,
    // and a name absent here makes the parse fail, so a new style used in a template needs an
    // entry.
    static const std::unordered_map<std::string, std::int64_t> symbols = {
        {"WS_OVERLAPPED", WS_OVERLAPPED},
        {"WS_POPUP", WS_POPUP},
        {"WS_CHILD", WS_CHILD},
        {"WS_MINIMIZE", WS_MINIMIZE},
        {"WS_VISIBLE", WS_VISIBLE},
        {"WS_DISABLED", WS_DISABLED},
        {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
        {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
        {"WS_MAXIMIZE", WS_MAXIMIZE},
        {"WS_CAPTION", WS_CAPTION},
        {"WS_BORDER", WS_BORDER},
        {"WS_DLGFRAME", WS_DLGFRAME},
        {"WS_VSCROLL", WS_VSCROLL},
        {"WS_HSCROLL", WS_HSCROLL},
        {"WS_SYSMENU", WS_SYSMENU},
        {"WS_THICKFRAME", WS_THICKFRAME},
        {"WS_GROUP", WS_GROUP},
        {"WS_TABSTOP", WS_TABSTOP},
        {"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
        {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
        {"WS_OVERLAPPEDWINDOW", WS_OVERLAPPEDWINDOW},
        {"WS_POPUPWINDOW", WS_POPUPWINDOW},
        {"WS_EX_DLGMODALFRAME", WS_EX_DLGMODALFRAME},
        {"WS_EX_NOPARENTNOTIFY", WS_EX_NOPARENTNOTIFY},
        {"WS_EX_TOPMOST", WS_EX_TOPMOST},
        {"WS_EX_ACCEPTFILES", WS_EX_ACCEPTFILES},
        {"WS_EX_TRANSPARENT", WS_EX_TRANSPARENT},
        {"WS_EX_TOOLWINDOW", WS_EX_TOOLWINDOW},
        {"WS_EX_WINDOWEDGE", WS_EX_WINDOWEDGE},
        {"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE},
        {"WS_EX_CONTEXTHELP", WS_EX_CONTEXTHELP},
        {"WS_EX_CONTROLPARENT", WS_EX_CONTROLPARENT},
        {"WS_EX_STATICEDGE", WS_EX_STATICEDGE},
        {"WS_EX_APPWINDOW", WS_EX_APPWINDOW},
        {"WS_EX_LAYERED", WS_EX_LAYERED},
        {"WS_EX_NOACTIVATE", WS_EX_NOACTIVATE},
        {"DS_ABSALIGN", DS_ABSALIGN},
        {"DS_SYSMODAL", DS_SYSMODAL},
        {"DS_3DLOOK", DS_3DLOOK},
        {"DS_FIXEDSYS", DS_FIXEDSYS},
        {"DS_NOFAILCREATE", DS_NOFAILCREATE},
        {"DS_LOCALEDIT", DS_LOCALEDIT},
        {"DS_SETFONT", DS_SETFONT},
        {"DS_MODALFRAME", DS_MODALFRAME},
        {"DS_NOIDLEMSG", DS_NOIDLEMSG},
        {"DS_SETFOREGROUND", DS_SETFOREGROUND},
        {"DS_CONTROL", DS_CONTROL},
        {"DS_CENTER", DS_CENTER},
        {"DS_CENTERMOUSE", DS_CENTERMOUSE},
        {"DS_CONTEXTHELP", DS_CONTEXTHELP},
        {"DS_SHELLFONT", DS_SHELLFONT},
        {"BS_PUSHBUTTON", BS_PUSHBUTTON},
        {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
        {"BS_CHECKBOX", BS_CHECKBOX},
        {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
        {"BS_RADIOBUTTON", BS_RADIOBUTTON},
        {"BS_3STATE", BS_3STATE},
        {"BS_AUTO3STATE", BS_AUTO3STATE},
        {"BS_GROUPBOX", BS_GROUPBOX},
        {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
        {"BS_OWNERDRAW", BS_OWNERDRAW},
        {"BS_LEFTTEXT", BS_LEFTTEXT},
        {"BS_ICON", BS_ICON},
        {"BS_BITMAP", BS_BITMAP},
        {"BS_LEFT", BS_LEFT},
        {"BS_RIGHT", BS_RIGHT},
        {"BS_CENTER", BS_CENTER},
        {"BS_TOP", BS_TOP},
        {"BS_BOTTOM", BS_BOTTOM},
        {"BS_VCENTER", BS_VCENTER},
        {"BS_MULTILINE", BS_MULTILINE},
        {"BS_NOTIFY", BS_NOTIFY},
        {"BS_FLAT", BS_FLAT},
        {"SS_LEFT", SS_LEFT},
        {"SS_CENTER", SS_CENTER},
        {"SS_RIGHT", SS_RIGHT},
        {"SS_ICON", SS_ICON},
        {"SS_BLACKRECT", SS_BLACKRECT},
        {"SS_GRAYRECT", SS_GRAYRECT},
        {"SS_WHITERECT", SS_WHITERECT},
        {"SS_BLACKFRAME", SS_BLACKFRAME},
        {"SS_GRAYFRAME", SS_GRAYFRAME},
        {"SS_WHITEFRAME", SS_WHITEFRAME},
        {"SS_SIMPLE", SS_SIMPLE},
        {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP},
        {"SS_OWNERDRAW", SS_OWNERDRAW},
        {"SS_BITMAP", SS_BITMAP},
        {"SS_ETCHEDFRAME", SS_ETCHEDFRAME},
        {"SS_NOPREFIX", SS_NOPREFIX},
        {"SS_NOTIFY", SS_NOTIFY},
        {"SS_CENTERIMAGE", SS_CENTERIMAGE},
        {"SS_SUNKEN", SS_SUNKEN},
        {"ES_LEFT", ES_LEFT},
        {"ES_CENTER", ES_CENTER},
        {"ES_RIGHT", ES_RIGHT},
        {"ES_MULTILINE", ES_MULTILINE},
        {"ES_UPPERCASE", ES_UPPERCASE},
        {"ES_LOWERCASE", ES_LOWERCASE},
        {"ES_PASSWORD", ES_PASSWORD},
        {"ES_AUTOVSCROLL", ES_AUTOVSCROLL},
        {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
        {"ES_NOHIDESEL", ES_NOHIDESEL},
        {"ES_READONLY", ES_READONLY},
        {"ES_WANTRETURN", ES_WANTRETURN},
        {"ES_NUMBER", ES_NUMBER},
        {"CBS_SIMPLE", CBS_SIMPLE},
        {"CBS_DROPDOWN", CBS_DROPDOWN},
        {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
        {"CBS_OWNERDRAWFIXED", CBS_OWNERDRAWFIXED},
        {"CBS_OWNERDRAWVARIABLE", CBS_OWNERDRAWVARIABLE},
        {"CBS_AUTOHSCROLL", CBS_AUTOHSCROLL},
        {"CBS_SORT", CBS_SORT},
        {"CBS_HASSTRINGS", CBS_HASSTRINGS},
        {"CBS_NOINTEGRALHEIGHT", CBS_NOINTEGRALHEIGHT},
        {"LBS_NOTIFY", LBS_NOTIFY},
        {"LBS_SORT", LBS_SORT},
        {"LBS_OWNERDRAWFIXED", LBS_OWNERDRAWFIXED},
        {"LBS_OWNERDRAWVARIABLE", LBS_OWNERDRAWVARIABLE},
        {"LBS_HASSTRINGS", LBS_HASSTRINGS},
        {"LBS_NOINTEGRALHEIGHT", LBS_NOINTEGRALHEIGHT},
        {"LBS_EXTENDEDSEL", LBS_EXTENDEDSEL},
        {"SBS_HORZ", SBS_HORZ},
        {"SBS_VERT", SBS_VERT},
        // Common controls, by value (their classes come with the controls themselves).
        {"TBS_AUTOTICKS", 0x0001},
        {"TBS_VERT", 0x0002},
        {"TBS_HORZ", 0x0000},
        {"TBS_TOP", 0x0004},
        {"TBS_BOTTOM", 0x0000},
        {"TBS_LEFT", 0x0004},
        {"TBS_RIGHT", 0x0000},
        {"TBS_BOTH", 0x0008},
        {"TBS_NOTICKS", 0x0010},
        {"TBS_ENABLESELRANGE", 0x0020},
        {"TBS_FIXEDLENGTH", 0x0040},
        {"TBS_NOTHUMB", 0x0080},
        {"TBS_TOOLTIPS", 0x0100},
        {"PBS_SMOOTH", 0x0001},
        {"PBS_VERTICAL", 0x0004},
        {"LVS_ICON", 0x0000},
        {"LVS_REPORT", 0x0001},
        {"LVS_SMALLICON", 0x0002},
        {"LVS_LIST", 0x0003},
        {"LVS_SINGLESEL", 0x0004},
        {"LVS_SHOWSELALWAYS", 0x0008},
        {"LVS_SORTASCENDING", 0x0010},
        {"LVS_SORTDESCENDING", 0x0020},
        {"LVS_SHAREIMAGELISTS", 0x0040},
        {"LVS_NOLABELWRAP", 0x0080},
        {"LVS_AUTOARRANGE", 0x0100},
        {"LVS_EDITLABELS", 0x0200},
        {"LVS_OWNERDATA", 0x1000},
        {"LVS_NOSCROLL", 0x2000},
        {"LVS_ALIGNTOP", 0x0000},
        {"LVS_ALIGNLEFT", 0x0800},
        {"LVS_OWNERDRAWFIXED", 0x0400},
        {"LVS_NOCOLUMNHEADER", 0x4000},
        {"LVS_NOSORTHEADER", 0x8000},
        {"TVS_HASBUTTONS", 0x0001},
        {"TVS_HASLINES", 0x0002},
        {"TVS_LINESATROOT", 0x0004},
        {"TVS_SHOWSELALWAYS", 0x0020},
        {"UDS_WRAP", 0x0001},
        {"UDS_SETBUDDYINT", 0x0002},
        {"UDS_ALIGNRIGHT", 0x0004},
        {"UDS_ALIGNLEFT", 0x0008},
        {"UDS_AUTOBUDDY", 0x0010},
        {"UDS_ARROWKEYS", 0x0020},
        {"UDS_HORZ", 0x0040},
        {"UDS_NOTHOUSANDS", 0x0080},
        {"IDOK", IDOK},
        {"IDCANCEL", IDCANCEL},
        {"IDABORT", IDABORT},
        {"IDRETRY", IDRETRY},
        {"IDIGNORE", IDIGNORE},
        {"IDYES", IDYES},
        {"IDNO", IDNO},
        {"IDCLOSE", IDCLOSE},
        {"IDHELP", IDHELP},
        {"IDC_STATIC", -1},
    };
    return symbols;
}

// A shorthand control statement: its class, default style and whether it starts with a text.
struct Shorthand {
    // Points at a string literal, so it stays valid for the whole run.
    const wchar_t* className;
    // Combined with WS_CHILD | WS_VISIBLE when the control is parsed, so those two bits are not
    // repeated in the table.
    DWORD style;
    // Decides whether a string and a comma are read before the id: LTEXT "Name", 10, ... against
    // EDITTEXT 10, ...
    bool hasText;
};

// Keyword table for every control statement except CONTROL, which names its class and style itself
// and is handled directly in ParseControl.
const std::map<std::string, Shorthand>& Shorthands() {
    static const std::map<std::string, Shorthand> table = {
        {"PUSHBUTTON", {L"Button", BS_PUSHBUTTON | WS_TABSTOP, true}},
        {"DEFPUSHBUTTON", {L"Button", BS_DEFPUSHBUTTON | WS_TABSTOP, true}},
        {"LTEXT", {L"Static", SS_LEFT | WS_GROUP, true}},
        {"CTEXT", {L"Static", SS_CENTER | WS_GROUP, true}},
        {"RTEXT", {L"Static", SS_RIGHT | WS_GROUP, true}},
        {"GROUPBOX", {L"Button", BS_GROUPBOX, true}},
        {"CHECKBOX", {L"Button", BS_CHECKBOX | WS_TABSTOP, true}},
        {"AUTOCHECKBOX", {L"Button", BS_AUTOCHECKBOX | WS_TABSTOP, true}},
        {"RADIOBUTTON", {L"Button", BS_RADIOBUTTON, true}},
        {"AUTORADIOBUTTON", {L"Button", BS_AUTORADIOBUTTON, true}},
        {"EDITTEXT", {L"Edit", ES_LEFT | WS_BORDER | WS_TABSTOP, false}},
        {"COMBOBOX", {L"ComboBox", CBS_SIMPLE | WS_TABSTOP, false}},
        {"LISTBOX", {L"ListBox", LBS_NOTIFY | WS_BORDER, false}},
        {"SCROLLBAR", {L"ScrollBar", SBS_HORZ, false}},
    };
    return table;
}

// Works with one token of lookahead: each parsing method starts with m_tok on the first token of
// its construct and, on success, leaves it on the first token after it. A false return means
// m_error and m_errorLine are set, so callers just pass the false upward. One object serves one
// text, since neither the lexer position nor the error is reset.
class Parser {
public:
    // Only a view of the source name is kept, so its characters must outlive the parser.
    Parser(std::string_view text, std::string_view source) : m_lexer(text), m_source(source) {}

    // Appends each finished template to out as it goes, so after a failure out may hold the
    // templates before the faulty one; ParseDialogTemplates hides that by passing a local vector.
    // Text without any tokens succeeds and yields no templates.
    bool Parse(std::vector<DialogTemplate>* out, std::string* error) {
        // Loads the first token; until then m_tok holds nothing from the text.
        if (!Advance()) return Fail(error);
        while (m_tok.kind != Tok::End) {
            DialogTemplate t;
            if (!ParseTemplate(&t)) return Fail(error);
            out->push_back(std::move(t));
        }
        return true;
    }

private:
    // Builds the message from the recorded error, for example "res/Dialogs.rc:12: expected BEGIN".
    // It writes through error unconditionally, so Parse needs a non-null pointer.
    bool Fail(std::string* error) {
        *error = std::string(m_source) + ":" + std::to_string(m_errorLine) + ": " + m_error;
        return false;
    }
    // line: where the faulty value began (0: the current token's line).
    bool Error(const std::string& reason, int line = 0) {
        // The first reason wins, so a later failure on the way out cannot hide the original cause.
        if (m_error.empty()) {
            m_error = reason;
            m_errorLine = line != 0 ? line : m_tok.line;
        }
        return false;
    }
    // Replaces m_tok with the next token, so a caller that still needs the old text or line must
    // copy it first. A lexer failure is recorded with the lexer's own line, because m_tok may not
    // describe the faulty spot.
    bool Advance() {
        std::string reason;
        if (!m_lexer.Next(&m_tok, &reason)) {
            m_errorLine = m_lexer.Line();
            m_error = reason;
            return false;
        }
        return true;
    }
    // An exact, case-sensitive match: "dialogex" is not taken for DIALOGEX.
    bool IsName(const char* name) const { return m_tok.kind == Tok::Name && m_tok.text == name; }
    // Checks before it moves, so a mismatch is reported at the line of the unexpected token.
    bool Expect(Tok kind, const char* what) {
        if (m_tok.kind != kind) return Error(std::string("expected ") + what);
        return Advance();
    }
    bool Comma() { return Expect(Tok::Comma, "','"); }

    // A number, a known name, or a "|" expression of them (NOT clears bits).
    bool Value(std::int64_t* value, std::int64_t start = 0) {
        // The start value carries default bits into the expression, which is how NOT can clear
        // something the text never set. Terms apply from left to right: with start 0, "5 | NOT 1"
        // goes 0, 5, 4.
        std::int64_t v = start;
        while (true) {
            // Reset for each term, so a NOT affects only the number or name right after it.
            bool invert = false;
            if (IsName("NOT")) {
                invert = true;
                if (!Advance()) return false;
            }
            std::int64_t term = 0;
            if (m_tok.kind == Tok::Number) {
                term = m_tok.number;
            } else if (m_tok.kind == Tok::Name) {
                const auto it = Symbols().find(m_tok.text);
                if (it == Symbols().end()) return Error("unknown name " + m_tok.text);
                term = it->second;
            } else {
                return Error("expected a number or a name");
            }
            if (!Advance()) return false;
            if (invert)
                v &= ~term;
            else
                v |= term;
            // Anything but a bar ends the expression and stays in m_tok for the caller, typically
            // a comma or the next statement's keyword.
            if (m_tok.kind != Tok::Bar) break;
            if (!Advance()) return false;
        }
        *value = v;
        return true;
    }
    // Accepts the same expressions as a style, so names such as IDOK or IDC_STATIC work wherever a
    // number is read through here.
    bool Int(int* value) {
        std::int64_t v = 0;
        if (!Value(&v)) return false;
        // Covers both the signed and the unsigned 32-bit range: 4294967295 passes and becomes -1,
        // the same value as IDC_STATIC.
        if (v < INT32_MIN || v > UINT32_MAX) return Error("number out of range");
        *value = static_cast<int>(v);
        return true;
    }
    // Has no range check, unlike Int: the cast keeps the low 32 bits. A non-zero start supplies
    // default styles that the expression can extend or clear.
    bool Bits(DWORD* value, DWORD start = 0) {
        std::int64_t v = 0;
        if (!Value(&v, start)) return false;
        *value = static_cast<DWORD>(v);
        return true;
    }
    bool String(std::wstring* value) {
        if (m_tok.kind != Tok::String) return Error("expected a string");
        *value = text::Utf8ToWide(m_tok.text);
        return Advance();
    }
    // Reads four comma-separated values and stops after the last one, so a following comma is left
    // for the caller to read as the start of an optional field.
    bool Rect(int* x, int* y, int* cx, int* cy) {
        return Int(x) && Comma() && Int(y) && Comma() && Int(cx) && Comma() && Int(cy);
    }
    // Units are 16-bit in a compiled template.
    bool CheckSize(int x, int y, int cx, int cy, int line) {
        // The line is passed in because m_tok has already moved past the rectangle, possibly onto
        // a later line.
        for (int v : {x, y, cx, cy})
            if (v < -32768 || v > 32767) return Error("coordinate out of range", line);
        if (cx < 0 || cy < 0) return Error("negative size", line);
        return true;
    }

    // Reads one dialog: id, keyword, rectangle, optional help id, option statements in any order,
    // then the controls between BEGIN and END. t must be freshly constructed, since statements
    // that are absent leave its defaults in place.
    bool ParseTemplate(DialogTemplate* t) {
        int id = 0;
        // The id must be a literal number; names are not looked up here.
        if (m_tok.kind != Tok::Number || m_tok.number <= 0 || m_tok.number > 0xFFFF)
            return Error("expected a dialog id (1 to 65535)");
        id = static_cast<int>(m_tok.number);
        if (!Advance()) return false;
        if (!IsName("DIALOGEX") && !IsName("DIALOG")) return Error("expected DIALOGEX");
        if (!Advance()) return false;
        t->id = static_cast<UINT>(id);
        const int rectLine = m_tok.line;
        if (!Rect(&t->x, &t->y, &t->cx, &t->cy) || !CheckSize(t->x, t->y, t->cx, t->cy, rectLine))
            return false;
        // The help id is read only to get past it; its value is not stored in the template.
        if (m_tok.kind == Tok::Comma) {  // help id
            int help = 0;
            if (!Advance() || !Int(&help)) return false;
        }
        // The style of a dialog that has no STYLE statement.
        t->style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        bool styleGiven = false;
        // The loop relies on the lexer giving BEGIN as Tok::Open and not as a name; otherwise
        // BEGIN would be rejected below as an unknown statement.
        while (m_tok.kind == Tok::Name) {
            // Copied, because the next Advance overwrites m_tok.
            const std::string keyword = m_tok.text;
            if (!Advance()) return false;
            if (keyword == "STYLE") {
                // Bits starts from 0 here, so STYLE replaces the default style instead of adding
                // to it.
                if (!Bits(&t->style)) return false;
                styleGiven = true;
            } else if (keyword == "EXSTYLE") {
                if (!Bits(&t->exStyle)) return false;
            } else if (keyword == "CAPTION") {
                if (!String(&t->caption)) return false;
                // Only a dialog still on its default style gains a title bar from its caption; an
                // explicit STYLE decides for itself.
                if (!styleGiven) t->style |= WS_CAPTION;
            } else if (keyword == "CLASS") {
                if (!String(&t->className)) return false;
            } else if (keyword == "MENU") {
                if (m_tok.kind == Tok::Number)
                    t->menu = std::to_wstring(m_tok.number);
                else if (m_tok.kind == Tok::Name || m_tok.kind == Tok::String)
                    t->menu = text::Utf8ToWide(m_tok.text);
                else
                    return Error("expected a menu name");
                if (!Advance()) return false;
            } else if (keyword == "FONT") {
                const int fontLine = m_tok.line;
                if (!Int(&t->pointSize) || !Comma() || !String(&t->faceName)) return false;
                if (t->pointSize <= 0 || t->pointSize > 400) return Error("font size out of range", fontLine);
                // Defaults for weight, italic and character set, filled in order until a comma is
                // missing. FONT 9, "Arial" keeps 0, 0, 1, while FONT 9, "Arial", 700 gives 700, 0,
                // 1. A fourth extra value is not consumed and fails as "expected BEGIN".
                int extra[3] = {0, 0, 1};
                for (int& e : extra) {
                    if (m_tok.kind != Tok::Comma) break;
                    if (!Advance() || !Int(&e)) return false;
                }
                t->weight = extra[0];
                t->italic = extra[1] != 0;
                t->charSet = static_cast<BYTE>(extra[2]);
                // Marks the font fields as meaningful even when the style did not name the bit.
                t->style |= DS_SETFONT;
            } else {
                return Error("unknown statement " + keyword);
            }
        }
        if (!Expect(Tok::Open, "BEGIN")) return false;
        while (m_tok.kind != Tok::Close) {
            // ParseControl would also fail at the end of the text, but this names the real cause,
            // an unclosed dialog.
            if (m_tok.kind == Tok::End) return Error("missing END");
            DialogControlTemplate c;
            if (!ParseControl(&c)) return false;
            t->controls.push_back(std::move(c));
        }
        // Steps over END, leaving m_tok on the next dialog's id or on the end of the text.
        return Advance();
    }

    // Two layouts share this method. CONTROL gives text, id, class, style, rectangle; a shorthand
    // gives an optional text, id, rectangle and then an optional style. Both may end with an
    // extended style, and both have their rectangle checked last.
    bool ParseControl(DialogControlTemplate* c) {
        if (m_tok.kind != Tok::Name) return Error("expected a control statement");
        const std::string keyword = m_tok.text;
        // Kept so that a bad rectangle is reported at the line where the statement begins.
        const int line = m_tok.line;
        if (!Advance()) return false;
        // Every control starts as a visible child window; a template hides one with NOT
        // WS_VISIBLE.
        const DWORD base = WS_CHILD | WS_VISIBLE;
        if (keyword == "CONTROL") {
            if (m_tok.kind == Tok::String) {
                if (!String(&c->text)) return false;
            } else if (m_tok.kind == Tok::Number) {
                // A picture resource by number: kept as "#n", as the resource compiler names it.
                c->text = L"#" + std::to_wstring(m_tok.number);
                if (!Advance()) return false;
            } else {
                return Error("expected the control's text");
            }
            if (!Comma() || !Int(&c->id) || !Comma() || !String(&c->className) || !Comma()) return false;
            // The style is mandatory in this form and starts from base, so BS_AUTOCHECKBOX |
            // WS_TABSTOP also yields WS_CHILD and WS_VISIBLE.
            if (!Bits(&c->style, base)) return false;
            if (!Comma() || !Rect(&c->x, &c->y, &c->cx, &c->cy)) return false;
        } else {
            const auto it = Shorthands().find(keyword);
            if (it == Shorthands().end()) return Error("unknown control statement " + keyword);
            const Shorthand& s = it->second;
            c->className = s.className;
            if (s.hasText && (!String(&c->text) || !Comma())) return false;
            if (!Int(&c->id) || !Comma() || !Rect(&c->x, &c->y, &c->cx, &c->cy)) return false;
            c->style = base | s.style;
            // The first comma after a shorthand's rectangle introduces styles, applied on top of
            // the defaults: a PUSHBUTTON ending in ", NOT WS_TABSTOP" keeps its other bits and
            // loses only the tab stop.
            if (m_tok.kind == Tok::Comma) {
                if (!Advance() || !Bits(&c->style, c->style)) return false;
            }
        }
        // For a shorthand this is the second comma after the rectangle, so an extended style can
        // be given only after a style.
        if (m_tok.kind == Tok::Comma) {
            if (!Advance() || !Bits(&c->exStyle)) return false;
        }
        return CheckSize(c->x, c->y, c->cx, c->cy, line);
    }

    Lexer m_lexer;
    std::string_view m_source;
    // The single token of lookahead that all the parsing methods share.
    Token m_tok;
    // Empty until something fails; Error tests this to keep the first reason.
    std::string m_error;
    int m_errorLine = 0;
};

// Guards the registry map. Registry() itself takes no lock, so every use of it must hold this
// mutex.
std::mutex g_mutex;
std::map<UINT, DialogTemplate>& Registry() {
    // Created on first use, so registering a template from another file's static initializer does
    // not depend on initialization order.
    static std::map<UINT, DialogTemplate> registry;
    return registry;
}

}  // namespace

// Collects into a local vector and moves the results to out only after complete success. A null
// out turns the call into a pure syntax check; error may be null too, and is left untouched on
// success.
bool ParseDialogTemplates(std::string_view text, std::string_view source, std::vector<DialogTemplate>* out,
                          std::string* error) {
    std::vector<DialogTemplate> parsed;
    std::string reason;
    Parser parser(text, source);
    if (!parser.Parse(&parsed, &reason)) {
        if (error != nullptr) *error = reason;
        return false;
    }
    if (out != nullptr)
        for (DialogTemplate& t : parsed) out->push_back(std::move(t));
    return true;
}

// All or nothing: a syntax error anywhere registers none of the text's templates. If an id occurs
// twice in the text, the later template wins.
bool RegisterDialogTemplates(std::string_view text, std::string_view source, std::string* error) {
    std::vector<DialogTemplate> parsed;
    if (!ParseDialogTemplates(text, source, &parsed, error)) return false;
    std::lock_guard lock(g_mutex);
    // Reading t.id beside std::move(t) is well defined: the move is only a cast, and the contents
    // leave t when the assignment runs, after the key has been found.
    for (DialogTemplate& t : parsed) Registry()[t.id] = std::move(t);
    return true;
}

// Stores a copy as given, without the id, size or font checks the parser applies, and replaces a
// template already held under that id.
void RegisterDialogTemplate(const DialogTemplate& dialogTemplate) {
    std::lock_guard lock(g_mutex);
    Registry()[dialogTemplate.id] = dialogTemplate;
}

// An unknown id is ignored. Removing a program template lasts only if the program's text has
// already been loaded, since a later first load adds the id again.
void UnregisterDialogTemplate(UINT id) {
    std::lock_guard lock(g_mutex);
    Registry().erase(id);
}

bool LoadProgramDialogTemplates(std::string* error) {
    static std::once_flag once;
    // Written only inside call_once and read after it returns, which orders the accesses between
    // threads without g_mutex. Empty means the load succeeded.
    static std::string loadError;
    std::call_once(once, [] {
        const std::string_view text(reinterpret_cast<const char*>(mfc::detail::kDialogTemplatesText),
                                    mfc::detail::kDialogTemplatesTextSize);
        std::vector<DialogTemplate> parsed;
        // A failed parse registers nothing and is final: call_once counts the normal return as
        // done, so later calls report the same error without another try.
        if (!ParseDialogTemplates(text, "res/Dialogs.rc", &parsed, &loadError)) return;
        // Locked only after the parse, so other registry users wait just for the insertion. Within
        // the program's text the first of two equal ids is kept, the reverse of
        // RegisterDialogTemplates.
        std::lock_guard lock(g_mutex);
        // Templates a caller registered before first use stay as they are.
        for (DialogTemplate& t : parsed) Registry().try_emplace(t.id, std::move(t));
    });
    // Assigned on success as well, which clears any earlier text in the caller's string.
    if (error != nullptr) *error = loadError;
    return loadError.empty();
}

bool FindDialogTemplate(UINT id, DialogTemplate* out) {
    (void)LoadProgramDialogTemplates(nullptr);
    // Must come after the load, which locks g_mutex itself; std::mutex is not recursive, so
    // holding it across the first load would deadlock. A failed load does not stop the search, so
    // templates registered by callers are still found.
    std::lock_guard lock(g_mutex);
    const auto it = Registry().find(id);
    if (it == Registry().end()) return false;
    // Copied while the lock is held, so later replacement or removal does not affect the caller's
    // template. With a null out the call only tests whether the id exists.
    if (out != nullptr) *out = it->second;
    return true;
}
