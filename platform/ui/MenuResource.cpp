#include "platform/ui/MenuResource.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "platform/base/TextConv.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiError.h"

namespace ui::detail {
extern const unsigned char kMenuResourceText[];
extern const std::size_t kMenuResourceTextSize;
}  // namespace ui::detail

namespace ui {

namespace {

// One line cut into words; a quoted text is one word (quoted set) with its escapes resolved.
struct Word {
    std::string text;
    bool quoted = false;
};

bool SplitWords(std::string_view line, std::vector<Word>& words, std::string& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        Word word;
        if (c == '"') {
            word.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d != '\\') {
                    word.text += d;
                    continue;
                }
                if (i >= line.size()) break;
                const char e = line[i++];
                switch (e) {
                    case 'n':
                        word.text += '\n';
                        break;
                    case 't':
                        word.text += '\t';
                        break;
                    case '"':
                    case '\\':
                        word.text += e;
                        break;
                    default:
                        error = std::string("unknown escape \\") + e;
                        return false;
                }
            }
            if (!closed) {
                error = "unterminated text";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word.text += line[i++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

bool ParseId(const Word& word, UINT& id) {
    if (word.quoted || word.text.empty() || word.text.size() > 5) return false;
    for (char c : word.text) {
        if (c < '0' || c > '9') return false;
    }
    const unsigned long value = std::strtoul(word.text.c_str(), nullptr, 10);
    if (value > 0xFFFF) return false;
    id = static_cast<UINT>(value);
    return true;
}

bool ParseFlags(const std::vector<Word>& words, std::size_t from, UINT& flags, std::string& error) {
    for (std::size_t i = from; i < words.size(); ++i) {
        const std::string& w = words[i].text;
        if (words[i].quoted) {
            error = "unexpected text";
            return false;
        }
        if (w == "CHECKED") {
            flags |= MF_CHECKED;
        } else if (w == "GRAYED") {
            flags |= MF_GRAYED;
        } else if (w == "DISABLED") {
            flags |= MF_DISABLED;
        } else if (w == "DEFAULT") {
            flags |= MF_DEFAULT;
        } else {
            error = "unknown flag " + w;
            return false;
        }
    }
    return true;
}

bool AppendItems(HMENU menu, const std::vector<MenuTemplateItem>& items) {
    for (const MenuTemplateItem& item : items) {
        switch (item.kind) {
            case MenuTemplateItem::Kind::Separator:
                if (!AppendMenu(menu, MF_SEPARATOR, 0, nullptr)) return false;
                break;
            case MenuTemplateItem::Kind::Command:
                if (!AppendMenu(menu, MF_STRING | item.flags, item.id, item.text.c_str())) return false;
                break;
            case MenuTemplateItem::Kind::Popup: {
                HMENU sub = CreatePopupMenu();
                if (!sub || !AppendItems(sub, item.items)) {
                    DestroyMenu(sub);
                    return false;
                }
                if (!AppendMenu(menu, MF_POPUP | item.flags, reinterpret_cast<UINT_PTR>(sub),
                                item.text.c_str())) {
                    DestroyMenu(sub);
                    return false;
                }
                break;
            }
        }
    }
    return true;
}

struct Compiled {
    std::map<UINT, MenuTemplate> menus;
    std::vector<MenuResourceProblem> problems;
};

const Compiled& CompiledTable() {
    static const Compiled compiled = [] {
        Compiled c;
        const std::string_view text(reinterpret_cast<const char*>(detail::kMenuResourceText),
                                    detail::kMenuResourceTextSize);
        c.menus = ParseMenuResources(text, &c.problems);
        return c;
    }();
    return compiled;
}

}  // namespace

std::map<UINT, MenuTemplate> ParseMenuResources(std::string_view text,
                                                std::vector<MenuResourceProblem>* problems) {
    std::map<UINT, MenuTemplate> menus;
    // The menu being read, and the open popups inside it (innermost last).
    std::optional<MenuTemplate> current;
    std::vector<MenuTemplateItem> open;
    bool broken = false;  // the current menu had a bad line and is dropped at its END
    int lineNo = 0;
    const auto report = [&](const std::string& reason) {
        if (problems) problems->push_back({lineNo, reason});
        if (current) broken = true;
    };
    const auto items = [&]() -> std::vector<MenuTemplateItem>& {
        return open.empty() ? current->items : open.back().items;
    };

    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        std::vector<Word> words;
        std::string error;
        if (!SplitWords(line, words, error)) {
            report(error);
            continue;
        }
        if (words.empty() || (!words[0].quoted && words[0].text[0] == '#')) continue;
        const std::string& keyword = words[0].text;
        if (keyword == "MENU") {
            UINT id = 0;
            if (current) {
                report("MENU inside a menu");
            } else if (words.size() != 2 || !ParseId(words[1], id)) {
                report("MENU needs a number");
                current = MenuTemplate{};  // read up to its END and drop it
                broken = true;
            } else {
                current = MenuTemplate{id, {}};
                broken = false;
            }
            continue;
        }
        if (!current) {
            report(keyword + " outside a menu");
            continue;
        }
        if (keyword == "END") {
            if (!open.empty()) {
                MenuTemplateItem done = std::move(open.back());
                open.pop_back();
                items().push_back(std::move(done));
                continue;
            }
            if (!broken) {
                if (menus.count(current->id)) {
                    report("menu " + std::to_string(current->id) + " given twice");
                } else {
                    menus.emplace(current->id, std::move(*current));
                }
            }
            current.reset();
            broken = false;
            continue;
        }
        MenuTemplateItem item;
        if (keyword == "SEPARATOR" && words.size() == 1) {
            item.kind = MenuTemplateItem::Kind::Separator;
        } else if (keyword == "ITEM" && words.size() >= 3 && ParseId(words[1], item.id) && words[2].quoted) {
            item.text = text::Utf8ToWide(words[2].text);
            if (!ParseFlags(words, 3, item.flags, error)) {
                report(error);
                continue;
            }
        } else if (keyword == "POPUP" && words.size() >= 2 && words[1].quoted) {
            item.kind = MenuTemplateItem::Kind::Popup;
            item.text = text::Utf8ToWide(words[1].text);
            if (!ParseFlags(words, 2, item.flags, error)) report(error);
            open.push_back(std::move(item));
            continue;
        } else {
            report("cannot read " + keyword);
            continue;
        }
        items().push_back(std::move(item));
    }
    if (current) {
        lineNo = 0;
        report("menu without END");
    }
    return menus;
}

HMENU BuildMenu(const MenuTemplate& menu) {
    HMENU handle = CreateMenu();
    if (!handle) return nullptr;
    if (!AppendItems(handle, menu.items)) {
        DestroyMenu(handle);
        return nullptr;
    }
    return handle;
}

std::vector<MenuResourceProblem> CompiledMenuResourceProblems() {
    return CompiledTable().problems;
}

}  // namespace ui

HMENU LoadMenu(HINSTANCE instance, UINT id) {
    const auto& menus = ui::CompiledTable().menus;
    const auto it = menus.find(id);
    if (it == menus.end()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    (void)instance;
    return ui::BuildMenu(it->second);
}

HMENU LoadMenu(HINSTANCE instance, LPCWSTR name) {
    if (!name || !ui::IsIntAtom(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return LoadMenu(instance, static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name)));
}
