// What the beauty, double-image and multi-channel pages need of windows and services outside the effect
// panels: the tab bar's source pages, the desktop's folder opener and the short sounds. The defaults open the
// folder through the shell, play the sound with PlaySound and leave the tab bar alone (it lives above this
// library; the right-hand panel installs the real call). Tests install a recorder. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/GdiTypes.h"

class IPageServices {
public:
    virtual ~IPageServices() = default;
    // WM_USER_PRESS_SOURCE_TAB with page to the tab bar, when it exists.
    virtual void PressSourceTab(int /*page*/) {}
    // The shell's "open" on a folder, shown normally.
    virtual void OpenFolder(const CString& folder);
    // A WAV file played once without waiting for it.
    virtual void PlaySoundAsync(const CString& file);
};

struct PageServices {
    static IPageServices& Get();
    // Null restores the defaults; the installer keeps ownership.
    static void Install(IPageServices* services);
};

// The preview request of the effect pages to the right-hand panel: wParam the page's template, lParam 0.
constexpr unsigned PAGE_WM_SHOW_EFFECT_PREVIEW = 0x0400 + 12;

// Posts the preview request for the page to the right-hand panel's window, when there is one.
void PostEffectPreview(int pageTemplate);

class CDC;
class CSkinDialog;
// Gives a label of a skinned page its text colour: the page draws its labels through its own static
// wrappers, which keep their colour themselves.
void SetLabelColour(CSkinDialog& page, int id, COLORREF colour);
// The colours of a page's "效果预览" link: link-blue text on the pages' surface grey.
HBRUSH PreviewLinkColours(CDC* dc);
