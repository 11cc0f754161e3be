// The render panel's answer to the hot-key page: suspending and resuming its hot keys, and the global keys'
// watched combinations taken from the stored settings.
#include "core/UserSettings.h"
#include "platform/ui/MessageQueue.h"
#include "renderpanel/RenderDlg.h"

namespace {

// The modifiers a stored text names: the longest modifier prefix the page writes that the text starts with.
void ModifiersOf(const CString& text, bool* ctrl, bool* alt, bool* shift) {
    int best = 0;
    *ctrl = *alt = *shift = false;
    for (int held = 1; held < 8; ++held) {
        const bool c = (held & 1) != 0, a = (held & 2) != 0, s = (held & 4) != 0;
        const CString prefix = CRenderDlg::ModifierPrefix(c, a, s);
        if (prefix.GetLength() > best && text.Left(prefix.GetLength()) == prefix) {
            best = prefix.GetLength();
            *ctrl = c;
            *alt = a;
            *shift = s;
        }
    }
}

}  // namespace

std::vector<ui::KeyCombination> CRenderDlg::StoredHotKeys() {
    UserSettings* settings = UserSettings::Instance();
    const std::pair<CString, int> stored[] = {
        {settings->GetRecordScreenShortCutKey(), settings->GetRecordScreenKeyValue()},
        {settings->GetExitFullScreenShortCutKey(), settings->GetExitFullScreenKeyValue()},
    };
    std::vector<ui::KeyCombination> keys;
    for (const auto& [text, value] : stored) {
        bool ctrl = false, alt = false, shift = false;
        ModifiersOf(text, &ctrl, &alt, &shift);
        const UINT modifiers = (ctrl ? MOD_CONTROL : 0) | (alt ? MOD_ALT : 0) | (shift ? MOD_SHIFT : 0);
        const int key = value - ModifierSum(ctrl, alt, shift);
        // A value that does not match its text names no key the display could report.
        if (key <= 0 || key > 255) continue;
        keys.push_back({key, modifiers});
    }
    return keys;
}

// The key message carries the state to OnKeyStartMsg in the order it arrives, behind any key already queued.
// While suspended nothing is owned on the display, so the page's fields get every combination.
LRESULT CRenderDlg::OnHotKeysChanged(WPARAM wParam, LPARAM) {
    if (wParam != 1 && wParam != 3) return 0;
    if (wParam == 1) {
        ui::SuspendGlobalKeys(true);
    } else {
        (void)ui::WatchGlobalKeys(StoredHotKeys());
        ui::SuspendGlobalKeys(false);
        (void)ui::RenewGlobalKeys();
    }
    ::PostMessage(m_hWnd, KeyStartMessage(), wParam, 0);
    return 0;
}
