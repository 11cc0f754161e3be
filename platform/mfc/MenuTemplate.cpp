#include "platform/mfc/MenuTemplate.h"

#include <map>
#include <mutex>

#include "platform/base/TextConv.h"
#include "platform/mfc/ResourceScript.h"

namespace mfc::detail {
extern const unsigned char kMenuTemplatesText[];
extern const std::size_t kMenuTemplatesTextSize;  // generated from res/Menus.rc
}  // namespace mfc::detail

using mfc::detail::Lexer;
using mfc::detail::Tok;
using mfc::detail::Token;

namespace {

// Pop-ups nest; a text deeper than this is refused rather than followed.
constexpr int kMaxDepth = 16;

class MenuParser {
public:
    MenuParser(std::string_view text, std::string_view source) : m_lexer(text), m_source(source) {}

    bool Parse(std::vector<MenuTemplate>* out, std::string* error) {
        bool ok = Advance();
        while (ok && m_tok.kind != Tok::End) {
            MenuTemplate menu;
            ok = ParseMenu(&menu);
            if (ok) out->push_back(std::move(menu));
        }
        if (!ok) *error = std::string(m_source) + ":" + std::to_string(m_errorLine) + ": " + m_error;
        return ok;
    }

private:
    bool Error(const std::string& reason) {
        if (m_error.empty()) {
            m_error = reason;
            m_errorLine = m_tok.line;
        }
        return false;
    }
    bool Advance() {
        std::string reason;
        if (m_lexer.Next(&m_tok, &reason)) return true;
        m_errorLine = m_lexer.Line();
        m_error = reason;
        return false;
    }
    bool IsName(const char* name) const { return m_tok.kind == Tok::Name && m_tok.text == name; }

    bool ParseMenu(MenuTemplate* menu) {
        if (m_tok.kind != Tok::Number || m_tok.number <= 0 || m_tok.number > 0xFFFF)
            return Error("expected a menu id (1 to 65535)");
        menu->id = static_cast<UINT>(m_tok.number);
        if (!Advance()) return false;
        if (!IsName("MENU")) return Error("expected MENU");
        if (!Advance()) return false;
        return ParseItems(&menu->items, 0);
    }

    bool ParseItems(std::vector<MenuItemTemplate>* items, int depth) {
        if (depth > kMaxDepth) return Error("pop-ups nested too deeply");
        if (m_tok.kind != Tok::Open) return Error("expected BEGIN");
        if (!Advance()) return false;
        while (m_tok.kind != Tok::Close) {
            if (m_tok.kind == Tok::End) return Error("missing END");
            MenuItemTemplate item;
            if (IsName("MENUITEM")) {
                if (!Advance()) return false;
                if (IsName("SEPARATOR")) {
                    item.separator = true;
                    if (!Advance()) return false;
                } else {
                    if (!Text(&item.text)) return false;
                    if (m_tok.kind != Tok::Comma) return Error("expected ','");
                    if (!Advance()) return false;
                    if (m_tok.kind != Tok::Number || m_tok.number < 0 || m_tok.number > 0xFFFF)
                        return Error("expected a command id (0 to 65535)");
                    item.id = static_cast<UINT>(m_tok.number);
                    if (!Advance() || !Options(&item)) return false;
                }
            } else if (IsName("POPUP")) {
                if (!Advance() || !Text(&item.text)) return false;
                item.popup = true;
                if (!Options(&item) || !ParseItems(&item.items, depth + 1)) return false;
            } else {
                return Error("expected MENUITEM or POPUP");
            }
            items->push_back(std::move(item));
        }
        return Advance();
    }

    bool Text(std::wstring* text) {
        if (m_tok.kind != Tok::String) return Error("expected a string");
        *text = text::Utf8ToWide(m_tok.text);
        return Advance();
    }

    bool Options(MenuItemTemplate* item) {
        while (m_tok.kind == Tok::Comma) {
            if (!Advance()) return false;
            if (IsName("CHECKED"))
                item->checked = true;
            else if (IsName("GRAYED"))
                item->grayed = true;
            else if (IsName("INACTIVE"))
                item->inactive = true;
            else
                return Error("unknown menu option");
            if (!Advance()) return false;
        }
        return true;
    }

    Lexer m_lexer;
    std::string_view m_source;
    Token m_tok;
    std::string m_error;
    int m_errorLine = 0;
};

std::mutex g_mutex;
std::map<UINT, MenuTemplate>& Registry() {
    static std::map<UINT, MenuTemplate> registry;
    return registry;
}

}  // namespace

bool ParseMenuTemplates(std::string_view text, std::string_view source, std::vector<MenuTemplate>* out,
                        std::string* error) {
    std::vector<MenuTemplate> parsed;
    std::string reason;
    if (!MenuParser(text, source).Parse(&parsed, &reason)) {
        if (error != nullptr) *error = reason;
        return false;
    }
    if (out != nullptr)
        for (MenuTemplate& m : parsed) out->push_back(std::move(m));
    return true;
}

bool RegisterMenuTemplates(std::string_view text, std::string_view source, std::string* error) {
    std::vector<MenuTemplate> parsed;
    if (!ParseMenuTemplates(text, source, &parsed, error)) return false;
    std::lock_guard lock(g_mutex);
    for (MenuTemplate& m : parsed) Registry()[m.id] = std::move(m);
    return true;
}

bool LoadProgramMenuTemplates(std::string* error) {
    static std::once_flag once;
    static std::string loadError;
    std::call_once(once, [] {
        const std::string_view text(reinterpret_cast<const char*>(mfc::detail::kMenuTemplatesText),
                                    mfc::detail::kMenuTemplatesTextSize);
        std::vector<MenuTemplate> parsed;
        if (!ParseMenuTemplates(text, "res/Menus.rc", &parsed, &loadError)) return;
        std::lock_guard lock(g_mutex);
        for (MenuTemplate& m : parsed) Registry().try_emplace(m.id, std::move(m));
    });
    if (error != nullptr) *error = loadError;
    return loadError.empty();
}

bool FindMenuTemplate(UINT id, MenuTemplate* out) {
    (void)LoadProgramMenuTemplates(nullptr);
    std::lock_guard lock(g_mutex);
    const auto it = Registry().find(id);
    if (it == Registry().end()) return false;
    if (out != nullptr) *out = it->second;
    return true;
}
