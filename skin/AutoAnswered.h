// CAutoAnswered<Dlg>: the automatic answer of a modal dialog class, for tests and scripted runs, and the
// dialog's own answer where no user can give one (no display). A dialog derives from it beside its window
// base, maps kAutoAnswerMessage to its handler, asks for the answer at the end of OnInitDialog
// (RequestAutoAnswer) and runs it from the handler (RunAutoAnswer), answering itself when none is set. One
// answer per dialog class, process-wide. UI thread: the answer is set, and runs, on the thread of the
// dialogs.
#pragma once

#include <functional>
#include <utility>

#include "platform/base/WinTypes.h"
#include "platform/ui/Backend.h"
#include "platform/ui/WindowMessages.h"

template <typename Dlg>
class CAutoAnswered {
public:
    // Called with every dialog of the class once it is up and placed, inside its modal loop; it may inspect
    // the dialog and answer it (press a button, close it). Null: the dialog waits for its user.
    using AutoAnswer = std::function<void(Dlg& dlg)>;
    static void SetAutoAnswer(AutoAnswer answer) { Slot() = std::move(answer); }
    static bool HasAutoAnswer() { return static_cast<bool>(Slot()); }

protected:
    // The dialog's own message that runs the answer inside its modal loop.
    static constexpr UINT kAutoAnswerMessage = WM_USER + 1;

    // From the end of OnInitDialog: posts kAutoAnswerMessage to dlg when an answer is set, and with
    // withoutUser also when no user can answer (a backend that is not interactive).
    static void RequestAutoAnswer(Dlg& dlg, bool withoutUser) {
        if (HasAutoAnswer() || (withoutUser && !ui::CurrentBackend().IsInteractive()))
            dlg.PostMessage(kAutoAnswerMessage);
    }
    // Runs the answer set for the class on dlg; false when none is set (the dialog then answers itself).
    static bool RunAutoAnswer(Dlg& dlg) {
        // A copy: the answer may set another one.
        const AutoAnswer answer = Slot();
        if (!answer) return false;
        answer(dlg);
        return true;
    }

private:
    static AutoAnswer& Slot() {
        static AutoAnswer answer;
        return answer;
    }
};
