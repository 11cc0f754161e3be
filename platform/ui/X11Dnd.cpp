/*
 * Runs the receiving half of a drag as a small state machine kept in one Drag record. An enter
 * message starts the record, position messages update the point and the answer, and a leave clears
 * it. A drop only asks for the data: the files are delivered later, when the SelectionNotify
 * arrives, so the record has to survive between the two events. Finish closes a drop by answering
 * the source and clearing the record.
 */
#include "platform/ui/DragDrop.h"

// Xlib after the window system's headers.
#include "platform/ui/X11ClientMessage.h"
#include "platform/ui/X11Dnd.h"
#include "platform/ui/X11Property.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace ui::x11 {

namespace {

constexpr long kVersion = 5;

struct DndAtoms {
    Atom aware, enter, position, status, leave, drop, finished, selection, typeList, actionCopy, uriList,
        data;
};

DndAtoms AtomsOf(Display* display) {
    auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
    // Filled by position, so the order here must match the order of the members in DndAtoms.
    return DndAtoms{atom("XdndAware"),      atom("XdndEnter"),     atom("XdndPosition"),
                    atom("XdndStatus"),     atom("XdndLeave"),     atom("XdndDrop"),
                    atom("XdndFinished"),   atom("XdndSelection"), atom("XdndTypeList"),
                    atom("XdndActionCopy"), atom("text/uri-list"), atom("VEXA_XDND_DROP")};
}

// The drag in progress over one of our windows. Only the event thread reads or writes it.
struct Drag {
    Window source = 0;
    Window target = 0;
    long version = 0;
    bool offersUris = false;
    bool accepted = false;
    POINT point{};
    // Set from the request for the data until Finish; a SelectionNotify that comes while it is
    // false is not taken.
    bool dropping = false;
};

Drag& Current() {
    static Drag drag;
    return drag;
}

bool OffersUris(Display* display, const DndAtoms& atoms, const XClientMessageEvent& e) {
    // Bit 0 clear means the types, three at most, are in the message itself, in l[2] to l[4].
    if (!(e.data.l[1] & 1)) {
        for (int i = 2; i < 5; ++i) {
            if (static_cast<Atom>(e.data.l[i]) == atoms.uriList) return true;
        }
        return false;
    }
    // More than three types: the source lists them on its window.
    return PropertyHolds(display, static_cast<Window>(e.data.l[0]), atoms.typeList, XA_ATOM, atoms.uriList,
                         256);
}

void SendToSource(Display* display, Window source, Atom type, const std::array<long, 5>& values) {
    SendClientMessage(display, source, NoEventMask, source, type, values);
    // Without the flush the answer could stay in Xlib's output buffer while the source waits for
    // it.
    XFlush(display);
}

void Finish(Display* display, const DndAtoms& atoms, bool delivered) {
    Drag& drag = Current();
    // XdndFinished exists only from protocol version 2 on; an older source gets no answer, but the
    // record is cleared all the same.
    if (drag.source && drag.version >= 2) {
        const std::array<long, 5> values = {static_cast<long>(drag.target), delivered ? 1 : 0,
                                            delivered ? static_cast<long>(atoms.actionCopy) : 0, 0, 0};
        SendToSource(display, drag.source, atoms.finished, values);
    }
    drag = Drag{};
}

std::string ReadDropped(Display* display, Window window, Atom property) {
    std::string bytes;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // At most 4 MiB of URI list: far beyond any real file list.
    if (XGetWindowProperty(display, window, property, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                           &items, &after, &data) == Success &&
        data) {
        // Data of another format gives an empty string, yet the buffer still has to be freed.
        if (format == 8) bytes.assign(reinterpret_cast<const char*>(data), items);
        XFree(data);
    }
    return bytes;
}

}  // namespace

void MarkDropTarget(Display* display, Window window) {
    const Atom aware = XInternAtom(display, "XdndAware", False);
    // Xlib takes format 32 data as an array of long, even where long has 64 bits.
    const long version = kVersion;
    XChangeProperty(display, window, aware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
}

bool HandleDndEvent(Display* display, const XEvent& event) {
    const DndAtoms atoms = AtomsOf(display);
    Drag& drag = Current();
    if (event.type == SelectionNotify) {
        const XSelectionEvent& e = event.xselection;
        // A leave or a new enter resets dropping, so a late reply to an abandoned drop ends here.
        if (e.selection != atoms.selection || !drag.dropping || e.requestor != drag.target) return false;
        bool delivered = false;
        // None means the source could not convert the data; Finish then reports the drop as
        // failed.
        if (e.property != None) {
            std::vector<CString> files = FilesFromUriList(ReadDropped(display, e.requestor, e.property));
            delivered = !files.empty() && DropFiles(drag.point, std::move(files));
        }
        Finish(display, atoms, delivered);
        return true;
    }
    if (event.type != ClientMessage || event.xclient.format != 32) return false;
    const XClientMessageEvent& e = event.xclient;
    const auto source = static_cast<Window>(e.data.l[0]);
    if (e.message_type == atoms.enter) {
        drag = Drag{};
        drag.source = source;
        drag.target = e.window;
        // The top byte holds the source's version: 0x05000001 gives 5, with bit 0 set for a longer
        // type list.
        drag.version = (e.data.l[1] >> 24) & 0xFF;
        drag.offersUris = OffersUris(display, atoms, e);
        return true;
    }
    // Messages that don't belong to the current drag are swallowed without touching it. Other
    // client messages, such as WM_PROTOCOLS, return false so that the caller goes on with them.
    if (source != drag.source || e.window != drag.target) {
        return e.message_type == atoms.position || e.message_type == atoms.leave ||
               e.message_type == atoms.drop;
    }
    if (e.message_type == atoms.position) {
        // Root coordinates packed as x in the high and y in the low 16 bits: 0x012C0050 is (300,
        // 80).
        drag.point =
            POINT{static_cast<int>((e.data.l[2] >> 16) & 0xFFFF), static_cast<int>(e.data.l[2] & 0xFFFF)};
        drag.accepted = drag.offersUris && DropTargetAt(drag.point) != nullptr;
        // Bit 1: send every position, as the accepting window may change under the pointer.
        const std::array<long, 5> values = {static_cast<long>(e.window), drag.accepted ? 3 : 2, 0, 0,
                                            drag.accepted ? static_cast<long>(atoms.actionCopy) : 0};
        // Bit 0 is the acceptance, so 3 accepts and 2 refuses.
        SendToSource(display, source, atoms.status, values);
        return true;
    }
    if (e.message_type == atoms.leave) {
        drag = Drag{};
        return true;
    }
    if (e.message_type == atoms.drop) {
        // Judged by the last position message; a drop without one is refused, as enter left
        // accepted false.
        if (!drag.accepted) {
            Finish(display, atoms, false);
            return true;
        }
        drag.dropping = true;
        // Version 0 sources send no timestamp with the drop.
        const Time time = drag.version >= 1 ? static_cast<Time>(e.data.l[2]) : CurrentTime;
        XConvertSelection(display, atoms.selection, atoms.uriList, atoms.data, e.window, time);
        XFlush(display);
        return true;
    }
    return false;
}

}  // namespace ui::x11
