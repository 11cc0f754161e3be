// The effect pages the right-hand panel shows beside its selected-effects list, by page id: the general
// (133), mask (175), text (210), colour (242), virtual-background (272), background-replacement (243),
// double-image (252), beauty (280) and multi-channel (314) pages of the effect panels. Each id has a slot
// that finds, makes and releases the page's single instance; a test replaces a slot with pages of its own,
// and an id without a slot has no page. UI thread.
#pragma once

#include <functional>

class CWnd;
class CSkinDialog;

// The effect page ids, which are also their dialog templates.
constexpr int PAGE_GENERAL = 133;
constexpr int PAGE_MASK = 175;
constexpr int PAGE_TEXT = 210;
constexpr int PAGE_COLOUR = 242;
constexpr int PAGE_DIGIMAGE = 243;
constexpr int PAGE_DOUBLEIMAGE = 252;
constexpr int PAGE_XRAY = 272;
constexpr int PAGE_BEAUTY = 280;
constexpr int PAGE_MULTICHANNEL = 314;

// One page's singleton: the page object when it exists, the object made (its window not yet created) and
// its release (which destroys the window). holdsText tells whether the text page holds text.
struct EffectPageSlot {
    std::function<CSkinDialog*()> find;
    std::function<CSkinDialog*(CWnd* parent)> make;
    std::function<void()> release;
    std::function<bool()> holdsText;
};

struct EffectPages {
    // The page when it exists; null otherwise or for an id without a page.
    static CSkinDialog* Find(int id);
    // The page's object, made when missing; its window is the caller's to create.
    static CSkinDialog* Make(int id, CWnd* parent);
    static void Release(int id);
    // Whether the page holds text (only the text page can).
    static bool HoldsText(int id);
    // Replaces one page's slot (an empty slot makes the page absent); Reset restores the effect panels'
    // pages.
    static void Register(int id, EffectPageSlot slot);
    static void Reset();
};
