// Unpacks an archive (7z, zip, or an uncompressed tar) that came from outside into a folder, refusing
// anything that could reach beyond that folder. Every entry name is checked element by element (no absolute
// name, no empty or ".." element, "\" counts as a separator too); only files and folders are accepted
// (no symbolic or hard links, devices, fifos); the bytes written are capped both by the sizes the headers
// claim and by what actually comes out. The archive is unpacked into a private temporary folder inside the
// target and moved into place only when every entry was good and every file and folder fits what the target
// holds (a move that still fails half-way is undone), so a refused archive leaves nothing behind and replaces
// nothing. Files are
// written without execute permission. Any thread; calls for different targets run independently.
#pragma once

#include <cstdint>
#include <string>

namespace archives {

struct ExtractLimits {
    // The largest total of file bytes the archive may unpack to.
    std::uint64_t maxTotalBytes = 512ull << 20;
    // The largest number of entries (files and folders).
    std::uint64_t maxEntries = 100000;
    // When not empty, the first element of every entry's name must be this folder (ASCII letters compared
    // without case): a pack that names its own folder cannot drop files beside it.
    std::string firstElement;
};

enum class ExtractResult {
    Ok,
    CannotOpen,   // the file is missing, unreadable or not an archive of a supported kind
    UnsafeEntry,  // a name outside the target, a link, a device or another special entry
    TooLarge,     // past a limit
    Corrupt,      // the archive ends early or a compressed stream is damaged
    WriteFailed,  // the target folder could not be written
};

// A short English name of the result ("UnsafeEntry"), for logs and test output.
const char* ExtractResultName(ExtractResult result);

// Unpacks archivePath (UTF-8) into targetFolder, creating the folder when it is missing. On anything but Ok
// an Error line names the archive and the reason, *failure (when given) holds the same sentence, and nothing
// of the archive is left in the target (a folder this call created is removed again).
[[nodiscard]] ExtractResult SafeExtract(const std::string& archivePath, const std::string& targetFolder,
                                        const ExtractLimits& limits = {}, std::string* failure = nullptr);

// True when an entry name is a relative path that stays inside the folder it is unpacked into. Exposed for
// the callers that take names from other outside sources.
bool IsSafeEntryName(const std::string& name);

}  // namespace archives
