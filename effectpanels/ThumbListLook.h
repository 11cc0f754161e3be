// The look the effect pages give their thumbnail icon lists: the list's skin, the cell spacing, the pages'
// light grey behind the items and their text, and the skinned scroll bars with a blue-white corner. UI
// thread, on a list whose window exists.
#pragma once

#include "platform/base/CString.h"
#include "skin/SkinListCtrl.h"

void SetUpThumbList(CSkinListCtrl& list, const CString& skinFile, int cellWidth, int cellHeight);
