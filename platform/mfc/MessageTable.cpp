#include "platform/mfc/MessageTable.h"

const CMessageTable::Entry* CMessageTable::FindCommand(UINT id, UINT code, bool fromControl) const {
    return Find([&](const Entry& e) {
        switch (e.kind) {
            case Kind::Command:
                return (!fromControl || code == 0) && e.firstId == id;
            case Kind::CommandRange:
                return (!fromControl || code == 0) && id >= e.firstId && id <= e.lastId;
            case Kind::Control:
                return fromControl && e.code == code && e.firstId == id;
            default:
                return false;
        }
    });
}

const CMessageTable::Entry* CMessageTable::FindNotify(UINT id, UINT code) const {
    return Find([&](const Entry& e) {
        if (e.code != code) return false;
        if (e.kind == Kind::Notify) return e.firstId == id;
        if (e.kind == Kind::NotifyRange) return id >= e.firstId && id <= e.lastId;
        return false;
    });
}

const CMessageTable::Entry* CMessageTable::FindReflectCommand(UINT code) const {
    return Find([&](const Entry& e) { return e.kind == Kind::ReflectCommand && e.code == code; });
}

const CMessageTable::Entry* CMessageTable::FindReflectNotify(UINT code) const {
    return Find([&](const Entry& e) { return e.kind == Kind::ReflectNotify && e.code == code; });
}

const CMessageTable::Entry* CMessageTable::FindMessage(UINT message) const {
    return Find([&](const Entry& e) { return e.kind == Kind::Message && e.message == message; });
}
