// The user's data folders as the desktop defines them: the application-data folder ($XDG_DATA_HOME, falling
// back to ~/.local/share) and the fonts folder under it, the Linux counterparts of the roaming application
// data and per-user font folders; and the user's pictures, videos and music folders (the desktop's
// user-dirs.dirs, falling back to ~/Pictures and the like). Any thread.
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

enum class UserMediaFolder { Pictures, Videos, Music };

// The user's folder of that kind as the desktop names it: XDG_PICTURES_DIR, XDG_VIDEOS_DIR or XDG_MUSIC_DIR
// from user-dirs.dirs in $XDG_CONFIG_HOME (else ~/.config), else the variable of that name in the
// environment, else the home folder followed by "/Pictures", "/Videos" or "/Music". A value is "$HOME/..." or
// an absolute path; anything else is ignored. UTF-8, without a trailing "/". The folder may not exist yet.
std::string GetUserMediaFolder(UserMediaFolder kind);

}  // namespace sys
