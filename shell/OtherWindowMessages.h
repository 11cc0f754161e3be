// The messages of the remaining receivers between windows: the thumbnail loader's requesters and the level
// messages the sound dialogs post to themselves. Each receiver's names sit in a namespace of their own; none
// of them takes a message from another process. (The media control bar's and the self-check dialog's tables
// live beside them: renderpanel/MediaControlDlg.h, selfcheck/AutoCheckTask.h.) Any thread.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

namespace thumbrequester {
constexpr UINT WM_USER_THUMB_RESULT_FIRST = WM_USER + 2;  // +2 count, +3 folder thumbnail, +4 list entry,
constexpr UINT WM_USER_THUMB_RESULT_LAST = WM_USER + 6;   // +5 end of list, +6 converted media
}  // namespace thumbrequester

// Level messages a sound dialog posts to itself from a sound-module listener (wParam the level 0 to 100).
namespace sounddialogs {
constexpr UINT WM_USER_MIXER_MIC_LEVEL = WM_USER + 33;
constexpr UINT WM_USER_MIXER_MUSIC_LEVEL = WM_USER + 34;
constexpr UINT WM_USER_MIXER_TEST_ENDED = WM_USER + 35;
constexpr UINT WM_USER_SOUND_TEST_MIC_LEVEL = WM_USER + 33;
constexpr UINT WM_USER_MIC_SETUP_LEVEL = WM_USER + 35;
}  // namespace sounddialogs

// Registered by name at start.
constexpr wchar_t kKeyStartMessageName[] = L"WM_USER_KEYSTART_MSG";
constexpr wchar_t kCustomSetTextMessageName[] = L"CustomSetText";
constexpr wchar_t kSetBottomTextMessageName[] = L"SetBottomText";
