// The messages of the remaining receivers between windows: the thumbnail loader's requesters. (The sound
// dialogs name the level messages they post to themselves in their own headers.) Each receiver's names sit in
// a namespace of their own; none of them takes a message from another process. (The media control bar's and
// the self-check dialog's tables live beside them: renderpanel/MediaControlDlg.h, selfcheck/AutoCheckTask.h.)
// Any thread.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

namespace thumbrequester {
constexpr UINT WM_USER_THUMB_RESULT_FIRST = WM_USER + 2;  // +2 count, +3 folder thumbnail, +4 list entry,
constexpr UINT WM_USER_THUMB_RESULT_LAST = WM_USER + 6;   // +5 end of list, +6 converted media
}  // namespace thumbrequester

// Registered by name at start.
constexpr wchar_t kKeyStartMessageName[] = L"WM_USER_KEYSTART_MSG";
constexpr wchar_t kCustomSetTextMessageName[] = L"CustomSetText";
constexpr wchar_t kSetBottomTextMessageName[] = L"SetBottomText";
