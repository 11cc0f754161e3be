// Local paths from file URIs and back, as the desktop exchanges them (dropped file lists, the opener). Only a
// file URI of this host becomes a path: its host is empty, "localhost" or this machine's name. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sys {

// The percent-decoded absolute path of a file URI of this host; nothing for any other URI, a remote host, a
// malformed escape or a decoded NUL.
std::optional<std::string> FileUriToPath(std::string_view uri);

// A file URI for an absolute path: every byte outside the unreserved characters and "/" is percent-encoded.
std::string PathToFileUri(std::string_view path);

// This machine's host name (empty when it cannot be learnt).
std::string ThisHostName();

}  // namespace sys
