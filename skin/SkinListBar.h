// ISkinListBar: what the skinned lists need of each bitmap scroll bar they place beside themselves on their
// parent: a window the list creates, the list to follow, the skin, the room the bar needs now and thumb
// upkeep. The lists get the picture-drawn bars of SkinScrollStatic unless another factory is registered
// with SetSkinListBarFactory (tests do). UI thread.
#pragma once

#include <memory>

#include "platform/mfc/CListCtrl.h"
#include "platform/mfc/CWnd.h"

class ISkinListBar {
public:
    virtual ~ISkinListBar() = default;
    // The bar's window object; the list creates its window on the list's parent.
    virtual CWnd& GetBarWindow() = 0;
    virtual void SetList(CListCtrl* list) = 0;
    virtual BOOL LoadSkin(const wchar_t* iniFile) = 0;
    // The width (vertical bar) or height (horizontal bar) the list leaves for the bar now; 0 when the list
    // cannot scroll that way.
    virtual int GetBarSize() = 0;
    virtual void ClampThumb() = 0;
    virtual void UpdateThumb() = 0;
    // Vertical bars only: as a press on the arrows or the track at (x, y), and the end of any repeat that
    // press started. The extended list's drag auto-scroll drives them.
    virtual void ClickAt(int, int) {}
    virtual void StopRepeat() {}
};

using SkinListBarFactory = std::unique_ptr<ISkinListBar> (*)(bool vertical);

// Replaces the factory every list made afterwards uses; null restores the picture-drawn bars.
void SetSkinListBarFactory(SkinListBarFactory factory);
std::unique_ptr<ISkinListBar> CreateSkinListBar(bool vertical);
