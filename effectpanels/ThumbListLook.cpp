/*
 * Loads the list's skin, then sets the cell spacing, one grey for the background and the text
 * background, and last creates the scroll bars.
 */
#include "effectpanels/ThumbListLook.h"

#include "platform/base/WinTypes.h"

namespace {

constexpr COLORREF kListBack = RGB(245, 245, 245);
constexpr COLORREF kCornerColor = RGB(244, 251, 255);

}  // namespace

void SetUpThumbList(CSkinListCtrl& list, const CString& skinFile, int cellWidth, int cellHeight) {
    list.LoadSkin(skinFile);
    list.SetIconSpacing(cellWidth, cellHeight);
    list.SetBkColor(kListBack);
    list.SetTextBkColor(kListBack);
    list.CreateScrollBars(kCornerColor);
}
