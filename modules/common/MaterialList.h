// The files a source module's panel lists as the user's material (the pictures picked for the slide show, the
// media files added to the media player), kept between runs in a list file in the user's folder below the
// program folder: UTF-8 text, one full path per line. The panel reads it when it is made and writes it when
// the user adds files. Any thread, one caller per file at a time.
#pragma once

#include <string>
#include <vector>

namespace modules {

// The list file name in the user's folder as the program names that folder ("Users\DeFault",
// "Users/<name>"): "<program folder>/<user folder>/<name>". Empty when the program folder is not known (the
// executable is not in a "bin" folder) or the user folder would lead out of the program folder.
std::string MaterialListPath(const std::wstring& userFolder, const char* name);

// The paths the file lists that still name a file; none when the file or path is missing.
std::vector<std::string> ReadMaterialList(const std::string& file);
// Writes the list in place of the file's (through a file beside it, so a failed write leaves the old list);
// false when it could not be written. An empty file path writes nothing.
bool WriteMaterialList(const std::string& file, const std::vector<std::string>& paths);

}  // namespace modules
