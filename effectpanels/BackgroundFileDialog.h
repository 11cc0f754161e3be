// The open-file dialog behind the background buttons of the effect pages: one file, owned by the desktop,
// titled with the add-background caption and filtered by the page's own filter string. UI thread (modal).
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The chosen file's full path; empty when the dialog is cancelled.
CString AskBackgroundFile(UINT filterTextId);
