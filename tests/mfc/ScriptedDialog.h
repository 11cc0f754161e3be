// Test support for the common dialogs: runs a list of steps from inside a dialog's own modal loop. Each step
// runs from a posted message, so the input an earlier step posted has been handled when the next one runs. A
// dialog still open once the steps ran out ends with kStepsRanOut, so a test never waits for ever. UI thread.
#pragma once

#include <functional>
#include <vector>

#include "platform/mfc/CDialog.h"
#include "platform/sys/Clock.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"

namespace mfctest {

inline constexpr UINT kScriptStep = WM_APP + 0x3A7;
inline constexpr int kStepsRanOut = 4242;

template <class Base>
class CScripted : public Base {
public:
    using Base::Base;
    std::vector<std::function<void(CScripted&)>> steps;

protected:
    static const CMessageTable& MessageTable() {
        static const CMessageTable table = CMessageTable::Builder<CScripted>(&Base::MessageTable())
                                               .Message(kScriptStep, &CScripted::OnStep)
                                               .Build();
        return table;
    }
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }

    BOOL OnInitDialog() override {
        const BOOL result = Base::OnInitDialog();
        this->PostMessage(kScriptStep);
        return result;
    }

private:
    LRESULT OnStep(WPARAM, LPARAM) {
        if (m_next >= steps.size()) {
            this->EndDialog(kStepsRanOut);
            return 0;
        }
        const auto step = steps[m_next++];
        step(*this);
        this->PostMessage(kScriptStep);
        return 0;
    }
    size_t m_next = 0;
};

// Clicks the centre of a rectangle given in a window's client coordinates; the clock moves on first so that
// clicks never join into double clicks.
inline void ClickAt(HWND hwnd, const RECT& clientRect) {
    POINT point{(clientRect.left + clientRect.right) / 2, (clientRect.top + clientRect.bottom) / 2};
    ClientToScreen(hwnd, &point);
    sys::Clock::Advance(5000);
    ui::headless::MouseMove(point.x, point.y);
    ui::headless::Click();
}

}  // namespace mfctest
