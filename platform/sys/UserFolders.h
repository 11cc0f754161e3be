// The user's data folders as the desktop defines them: the application-data folder ($XDG_DATA_HOME, falling
// back to ~/.local/share) and the fonts folder under it, the Linux counterparts of the roaming application
// data and per-user font folders. Any thread.
#pragma once

#include <string>

namespace sys {

// The user's home folder: $HOME when it holds an absolute path, else the password database's, else "/".
std::string GetHomeFolder();

// $XDG_DATA_HOME when it holds an absolute path, else $HOME/.local/share (the home folder taken from the
// password database when HOME is unset). UTF-8, without a trailing "/". The folder may not exist yet.
std::string GetAppDataFolder();

// GetAppDataFolder() + "/fonts", the folder the desktop's font configuration reads the user's fonts from.
std::string GetUserFontFolder();

}  // namespace sys
