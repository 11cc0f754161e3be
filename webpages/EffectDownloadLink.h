// The download links of the effect catalogue page (CEffectDownloadDlg): PAGE ";" THUMB-URL (";" THUMB-URL)*
// ";" FILE-URL [";" TITLE], the page part ending at the first ";http://". A link becomes one download request
// (EffectItemRecord) for the right-hand panel. Everything in it comes from the page, so it is checked: the
// addresses are http(s) only, a title or a file name is one safe file-name component, an extension is letters
// and digits, a tab outside 1..5 is refused, and every path lies inside the folder it was built in. Pure
// functions; any thread.
#pragma once

#include "core/ThumbRecords.h"
#include "platform/base/CString.h"

// What the page was opened for (CEffectDownloadDlg::SetDownloadTarget).
struct EffectDownloadTarget {
    CString folder;  // the opening request's folder, where general effects and thumbnails go
    int targetPage =
        0;             // 0 effect pages, 1 media-player sources, 2 slide-show sources, 3 virtual backgrounds
    int category = 0;  // the opening request's category, kept for general effects
};

enum class EffectLinkKind { General, Sound, Face };

// The request a download link asks for; false for an address that is no download link (no ";http://") or
// whose parts are refused, also for a sound or face link without its title, which names no file to write.
bool ParseEffectDownloadLink(const CString& url, const EffectDownloadTarget& target,
                             EffectItemRecord* record);
