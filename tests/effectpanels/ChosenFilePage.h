// A page under test whose background button asks a stand-in instead of the open-file dialog: the stand-in
// counts the questions and answers with the test's chosen path (empty: the dialog was cancelled). Page is
// the page class. Test thread only.
#pragma once

#include "platform/base/CString.h"

namespace paneltest {

template <class Page>
class ChosenFilePage : public Page {
public:
    using Page::Page;
    CString chosen;
    int dialogs = 0;

protected:
    CString ChooseBackgroundFile() override {
        ++dialogs;
        return chosen;
    }
};

}  // namespace paneltest
