// The effect catalogue a more-downloads item opens (the panel's WM_USER+8): which folder the downloads go to
// and which page of the service's catalogue shows, by the asking page's kind (general categories 0 to 4,
// scene categories 100 to 108) and the target page (0 effect pages, 1 media-player sources, 2 slide-show
// sources, 3 virtual backgrounds). Pure; UI thread (it reads the settings and the address configuration).
#pragma once

#include "platform/base/CString.h"
#include "webpages/EffectDownloadLink.h"

struct EffectSourcePage {
    CString url;
    EffectDownloadTarget target;
};

// False for a target page outside 0 to 3, which names no catalogue.
bool EffectSourcePageFor(int kind, int targetPage, EffectSourcePage* page);
