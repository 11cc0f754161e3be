// The user's private folder for sockets and other rendezvous files that only this user's processes may reach:
// $XDG_RUNTIME_DIR when it is set and is a folder of this user that nobody else may enter, otherwise a folder
// "/tmp/vexa-runtime-<uid>" made with mode 0700. Inside it, a sub-folder of this program. Every folder on the
// way is checked with lstat: a real folder (not a link), owned by this user, without group or other access;
// a folder that fails the check is never used. Any thread.
#pragma once

#include <string>

namespace sys {

// The program's folder inside the runtime folder (made when missing), without a trailing "/"; empty with the
// last error set (ERROR_ACCESS_DENIED for a folder that is not safely ours).
[[nodiscard]] std::string ProgramRuntimeFolder();

// The last folder ProgramRuntimeFolder refused because it is not this user's folder (another user's, a link,
// a file); empty when none was. The program names it on its console: nobody else can reach its windows then.
[[nodiscard]] std::string RefusedRuntimeFolder();

// True when path is a folder (not a link) owned by the calling user with no group or other permissions.
[[nodiscard]] bool IsPrivateFolder(const std::string& path);

}  // namespace sys
