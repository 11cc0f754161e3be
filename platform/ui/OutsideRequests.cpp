#include "platform/ui/OutsideRequests.h"

#include "platform/base/PlatformLog.h"

namespace {

// Whether the innermost message this thread handles came from another process.
thread_local bool t_fromOutside = false;
// Modal UI opened for requests from outside that is up on this thread now, and the requests refused theirs
// meanwhile.
thread_local unsigned t_outsideModals = 0;
thread_local unsigned t_refused = 0;

}  // namespace

namespace ui {

bool HandlingOutsideRequest() {
    return t_fromOutside;
}

ModalUiScope::ModalUiScope() {
    if (!t_fromOutside) return;
    if (t_outsideModals > 0) {
        m_admitted = false;
        if (t_refused++ == 0) {
            platform_log::Write(platform_log::Level::Warning,
                                "A request of another program asked for a box while one that such a request "
                                "opened is up: it is answered without one.");
        }
        return;
    }
    m_forOutside = true;
    ++t_outsideModals;
}

ModalUiScope::~ModalUiScope() {
    if (!m_forOutside) return;
    if (--t_outsideModals == 0 && t_refused > 0) {
        if (t_refused > 1) {
            platform_log::Write(platform_log::Level::Warning,
                                "%u requests of other programs were answered without a box while one was up.",
                                t_refused);
        }
        t_refused = 0;
    }
}

}  // namespace ui

namespace ui::detail {

MessageOriginScope::MessageOriginScope(bool fromOutside) : m_outer(t_fromOutside) {
    t_fromOutside = fromOutside;
}

MessageOriginScope::~MessageOriginScope() {
    t_fromOutside = m_outer;
}

}  // namespace ui::detail
