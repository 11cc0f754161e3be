// A template dialog of the stacking and window-manager tests, placed at a given point as it initialises.
// UI thread only.
#pragma once

#include "platform/mfc/CDialog.h"
#include "platform/ui/WindowGeometry.h"

namespace uitest {

// The template: a text, a check box, OK and Cancel.
constexpr UINT kPromptTemplate = 324;

class PlacedDialog : public CDialog {
public:
    PlacedDialog(CWnd* parent, POINT at) : CDialog(kPromptTemplate, parent), m_at(at) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        ::SetWindowPos(m_hWnd, nullptr, m_at.x, m_at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }

private:
    POINT m_at;
};

}  // namespace uitest
