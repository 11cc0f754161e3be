// CMessageTable: the handlers a window class registers for messages that have no virtual handler of their
// own: WM_COMMAND by id (or id range) and notification code, WM_NOTIFY by id and code, notifications a
// control handles itself when its parent reflects them, and any other message by number (WM_USER+n) or by
// registered name. Each class builds its table once (a function-local static) on top of its base class's
// table, so subclasses inherit the entries and their own entries come first:
//
//     const CMessageTable& CMyDialog::MessageTable() {
//         static const CMessageTable table = CMessageTable::Builder<CMyDialog>(&CDialog::MessageTable())
//                                                .Command(IDC_PLAY, &CMyDialog::OnPlay)
//                                                .Message(WM_USER + 5, &CMyDialog::OnFrameReady)
//                                                .Build();
//         return table;
//     }
//
// Tables are immutable once built; lookups from any thread, handlers run on the window's thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/mfc/DialogDefs.h"

class CWnd;

// A control's table handles a notification its parent reflects to it (WM_DRAWITEM, WM_MEASUREITEM,
// WM_CTLCOLOR*, WM_HSCROLL, WM_VSCROLL) as Message(kReflectedMessageBase + message, ...).
constexpr UINT kReflectedMessageBase = 0xBC00;

class CMessageTable {
public:
    enum class Kind {
        Command,         // WM_COMMAND from a menu, an accelerator or a control's code-0 notification
        Control,         // WM_COMMAND with a control's notification code
        CommandRange,    // Command for an id range; the handler gets the id
        Notify,          // WM_NOTIFY by id and code
        NotifyRange,     // WM_NOTIFY by id range and code; the handler gets the id
        ReflectCommand,  // a control's own WM_COMMAND notification, reflected by its parent
        ReflectNotify,   // a control's own WM_NOTIFY, reflected by its parent
        Message,         // any message by number
    };

    // Handlers take the window, the message's wParam and lParam and return the message's result.
    using Invoke = std::function<LRESULT(CWnd& wnd, WPARAM wParam, LPARAM lParam)>;

    struct Entry {
        Kind kind = Kind::Message;
        UINT message = 0;  // Message
        UINT code = 0;     // notification code (Control, Notify, NotifyRange, Reflect*)
        UINT firstId = 0;
        UINT lastId = 0;
        Invoke invoke;
    };

    // The table of a class with no entries and no base.
    CMessageTable() = default;

    const CMessageTable* Base() const { return m_base; }

    // The first matching entry, this class's own before its bases'; null when none.
    const Entry* FindCommand(UINT id, UINT code, bool fromControl) const;
    const Entry* FindNotify(UINT id, UINT code) const;
    const Entry* FindReflectCommand(UINT code) const;
    const Entry* FindReflectNotify(UINT code) const;
    const Entry* FindMessage(UINT message) const;

    template <class T>
    class Builder;

private:
    template <class Match>
    const Entry* Find(Match match) const {
        for (const CMessageTable* table = this; table != nullptr; table = table->m_base)
            for (const Entry& entry : table->m_entries)
                if (match(entry)) return &entry;
        return nullptr;
    }

    const CMessageTable* m_base = nullptr;
    std::vector<Entry> m_entries;
};

// Builds the table of class T (a CWnd subclass). Member functions of T or of its bases may be given.
template <class T>
class CMessageTable::Builder {
public:
    explicit Builder(const CMessageTable* base) { m_table.m_base = base; }

    // WM_COMMAND from a menu item, an accelerator or a control's code-0 notification (a button click).
    Builder& Command(UINT id, void (T::*fn)()) {
        return Add(Kind::Command, 0, 0, id, id, [fn](CWnd& w, WPARAM, LPARAM) -> LRESULT {
            (static_cast<T&>(w).*fn)();
            return 0;
        });
    }
    Builder& CommandRange(UINT firstId, UINT lastId, void (T::*fn)(UINT id)) {
        return Add(Kind::CommandRange, 0, 0, firstId, lastId,
                   [fn](CWnd& w, WPARAM wParam, LPARAM) -> LRESULT {
                       (static_cast<T&>(w).*fn)(LOWORD(wParam));
                       return 0;
                   });
    }
    // A control's WM_COMMAND notification with this code (EN_CHANGE, CBN_SELCHANGE ...).
    Builder& Control(UINT code, UINT id, void (T::*fn)()) {
        return Add(Kind::Control, 0, code, id, id, [fn](CWnd& w, WPARAM, LPARAM) -> LRESULT {
            (static_cast<T&>(w).*fn)();
            return 0;
        });
    }
    // WM_NOTIFY; the handler may set *result (0 beforehand), which becomes the message's result.
    Builder& Notify(UINT code, UINT id, void (T::*fn)(NMHDR* header, LRESULT* result)) {
        return Add(Kind::Notify, 0, code, id, id, [fn](CWnd& w, WPARAM, LPARAM lParam) -> LRESULT {
            LRESULT result = 0;
            (static_cast<T&>(w).*fn)(reinterpret_cast<NMHDR*>(lParam), &result);
            return result;
        });
    }
    Builder& NotifyRange(UINT code, UINT firstId, UINT lastId,
                         void (T::*fn)(UINT id, NMHDR* header, LRESULT* result)) {
        return Add(Kind::NotifyRange, 0, code, firstId, lastId,
                   [fn](CWnd& w, WPARAM, LPARAM lParam) -> LRESULT {
                       LRESULT result = 0;
                       auto* header = reinterpret_cast<NMHDR*>(lParam);
                       (static_cast<T&>(w).*fn)(static_cast<UINT>(header->idFrom), header, &result);
                       return result;
                   });
    }
    // Notifications of this control that its parent passes back to it before handling them itself.
    Builder& ReflectCommand(UINT code, void (T::*fn)()) {
        return Add(Kind::ReflectCommand, 0, code, 0, 0, [fn](CWnd& w, WPARAM, LPARAM) -> LRESULT {
            (static_cast<T&>(w).*fn)();
            return 0;
        });
    }
    Builder& ReflectNotify(UINT code, void (T::*fn)(NMHDR* header, LRESULT* result)) {
        return Add(Kind::ReflectNotify, 0, code, 0, 0, [fn](CWnd& w, WPARAM, LPARAM lParam) -> LRESULT {
            LRESULT result = 0;
            (static_cast<T&>(w).*fn)(reinterpret_cast<NMHDR*>(lParam), &result);
            return result;
        });
    }
    // Any message by number: WM_USER+n, WM_APP+n, or a standard message without a virtual handler.
    Builder& Message(UINT message, LRESULT (T::*fn)(WPARAM wParam, LPARAM lParam)) {
        Entry entry;
        entry.kind = Kind::Message;
        entry.message = message;
        entry.invoke = [fn](CWnd& w, WPARAM wParam, LPARAM lParam) -> LRESULT {
            return (static_cast<T&>(w).*fn)(wParam, lParam);
        };
        m_table.m_entries.push_back(std::move(entry));
        return *this;
    }
    // A message registered by name (RegisterWindowMessage); the number is looked up when the table is built.
    Builder& RegisteredMessage(LPCWSTR name, LRESULT (T::*fn)(WPARAM wParam, LPARAM lParam));

    CMessageTable Build() { return std::move(m_table); }

private:
    Builder& Add(Kind kind, UINT message, UINT code, UINT firstId, UINT lastId, Invoke invoke) {
        Entry entry;
        entry.kind = kind;
        entry.message = message;
        entry.code = code;
        entry.firstId = firstId;
        entry.lastId = lastId;
        entry.invoke = std::move(invoke);
        m_table.m_entries.push_back(std::move(entry));
        return *this;
    }

    CMessageTable m_table;
};

namespace mfc::detail {
UINT RegisteredMessageNumber(LPCWSTR name);
}

template <class T>
CMessageTable::Builder<T>& CMessageTable::Builder<T>::RegisteredMessage(LPCWSTR name,
                                                                        LRESULT (T::*fn)(WPARAM, LPARAM)) {
    const UINT number = mfc::detail::RegisteredMessageNumber(name);
    if (number == 0) return *this;  // an empty name registers nothing
    return Message(number, fn);
}
