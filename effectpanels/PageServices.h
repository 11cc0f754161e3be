// What the beauty, double-image and multi-channel pages need of windows and services outside the effect
// panels: the tab bar's source pages, the desktop's folder opener and the short sounds. Every call is pure:
// the program's answers are the right-hand panel's, installed when it makes its pages (the tab bar lives
// above this library); until then, and after the panel went, Get() answers with an absent class that does
// nothing and logs each kind of call once at Error. Tests install a recorder. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/GdiTypes.h"

class IPageServices {
public:
    virtual ~IPageServices() = default;
    // WM_USER_PRESS_SOURCE_TAB with page to the tab bar, when it exists.
    virtual void PressSourceTab(int page) = 0;
    // The shell's "open" on a folder, shown normally.
    virtual void OpenFolder(const CString& folder) = 0;
    // A WAV file played once without waiting for it.
    virtual void PlaySoundAsync(const CString& file) = 0;
};

struct PageServices {
    static IPageServices& Get();
    // Null restores the absent class; the installer keeps ownership.
    static void Install(IPageServices* services);
};

// The preview request of the effect pages to the right-hand panel: wParam the page's template, lParam 0.
constexpr unsigned PAGE_WM_SHOW_EFFECT_PREVIEW = 0x0400 + 12;

// Posts the preview request for the page to the right-hand panel's window, when there is one.
void PostEffectPreview(int pageTemplate);

class CToolTipCtrl;
class CWnd;
struct MSG;
// A page's look at a message before it is dispatched, for the pages with a formats label and a preview link:
// a mouse move or release over the label goes to the label's tool tip (when it has one); a press on the link,
// which carries no address, only asks the panel for the preview of pageTemplate.
void RelayFormatsTipAndPreview(CWnd& page, CToolTipCtrl& tip, int formatsId, int previewId, int pageTemplate,
                               MSG* msg);

class CDC;
class CSkinDialog;
// Gives a label of a skinned page its text colour: the page draws its labels through its own static
// wrappers, which keep their colour themselves.
void SetLabelColour(CSkinDialog& page, int id, COLORREF colour);
// The colours of a page's "效果预览" link: link-blue text on the pages' surface grey.
HBRUSH PreviewLinkColours(CDC* dc);
