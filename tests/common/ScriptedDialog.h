// A modal dialog under test with a script that runs once the dialog is up: the script is posted to the dialog
// at the end of OnInitDialog and runs inside its modal loop, where it can press buttons, read controls and
// end the dialog. Base is the dialog class; its constructor's arguments follow the script.
//
//   ScriptedDialog<CAutoCheckDlg> dlg([&](ScriptedDialog<CAutoCheckDlg>& d) { d.EndDialog(IDOK); });
//   dlg.DoModal();
#pragma once

#include <functional>
#include <utility>

#include "platform/mfc/MessageTable.h"
#include "platform/ui/WindowMessages.h"

namespace testing_support {

template <class Base>
class ScriptedDialog : public Base {
public:
    using Script = std::function<void(ScriptedDialog&)>;

    template <class... Args>
    explicit ScriptedDialog(Script script, Args&&... args)
        : Base(std::forward<Args>(args)...), m_script(std::move(script)) {}

    BOOL OnInitDialog() override {
        const BOOL result = Base::OnInitDialog();
        this->PostMessage(kScriptMessage);
        return result;
    }

protected:
    static constexpr UINT kScriptMessage = WM_USER + 77;
    static const CMessageTable& MessageTable() {
        static const CMessageTable table =
            typename CMessageTable::template Builder<ScriptedDialog>(&Base::MessageTable())
                .Message(kScriptMessage, &ScriptedDialog::OnScript)
                .Build();
        return table;
    }
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }

private:
    LRESULT OnScript(WPARAM, LPARAM) {
        m_script(*this);
        return 0;
    }
    Script m_script;
};

}  // namespace testing_support
