/*
 * Turns an archive into files in two stages: libarchive entries are checked and written to a
 * staging folder, and the finished tree is then renamed into the target. SafeExtract drives the
 * order Unpack, CheckPlaces, MoveIntoPlace, and each stage relies on the one before it. The
 * helpers share one Failure record: the step that refuses fills it and returns false, and the
 * callers pass that false up to a single clean-up routine. The renames are noted in a MoveJournal,
 * which has to be undone before the staging folder is deleted, because replaced files wait in
 * there.
 */
#include "platform/archives/SafeExtract.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/base/PlatformLog.h"

namespace archives {

namespace fs = std::filesystem;

namespace {

// archive_read_free also closes the archive, so each early return in SafeExtract gives the file
// handle back.
struct ArchiveDeleter {
    void operator()(struct archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<struct archive, ArchiveDeleter>;

struct Failure {
    ExtractResult result = ExtractResult::Ok;
    std::string reason;
};

// Returns false so that a bool helper can record its reason and leave in one statement.
bool Fail(Failure& failure, ExtractResult result, std::string reason) {
    failure.result = result;
    failure.reason = std::move(reason);
    return false;
}

// The elements of a checked name; false when the name is not safe. A folder entry may end in one separator.
// "." elements (tar archives made from "." start every name with "./") name the folder itself and are left
// out, so the folder entry "./" has no elements.
bool SplitSafe(const std::string& name, std::vector<std::string>& elements) {
    // Cleared first because a refusal half-way leaves the elements found so far in the vector;
    // callers use them only after true.
    elements.clear();
    if (name.empty()) return false;
    std::string_view rest(name);
    // Only one separator is dropped: "a/b/" gives "a" and "b", while "a//" still ends in an empty
    // element and is refused. A lone "/" becomes an empty text, whose single empty element is
    // refused too.
    if (rest.back() == '/' || rest.back() == '\\') rest.remove_suffix(1);
    std::size_t start = 0;
    // The loop runs one step past the last character so that the final element is closed without a
    // separator after it. For "a/b" the cuts fall at i = 1 and i = 3.
    for (std::size_t i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && rest[i] != '/' && rest[i] != '\\') continue;
        const std::string_view element = rest.substr(start, i - start);
        // An empty first element is an absolute name; an empty later one would be folded away by the file
        // system and hide what the name really says.
        if (element.empty() || element == "..") return false;
        if (element != ".") elements.emplace_back(element);
        start = i + 1;
    }
    return true;
}

// libarchive leaves the error text unset for some damages.
std::string ErrorText(struct archive* reader) {
    const char* text = archive_error_string(reader);
    return text != nullptr ? text : "unknown error";
}

// Only A to Z are folded, so the result does not depend on the locale; bytes of non-ASCII letters
// must match exactly. The size test comes first and keeps the index inside both texts.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Writes the entry's data to a new file, counting every byte against the cap.
bool WriteEntryData(struct archive* reader, const fs::path& file, std::uint64_t& total,
                    const ExtractLimits& limits, Failure& failure) {
    // The staging folder can already hold this name when an archive lists it twice: O_TRUNC makes
    // the later entry replace the earlier one, though both count towards the total. If the name is
    // already a folder, the open fails and the archive is refused.
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return Fail(failure, ExtractResult::WriteFailed,
                    "cannot create a file: " + std::string(std::strerror(errno)));
    const void* block = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    std::uint64_t written = 0;
    for (;;) {
        const int status = archive_read_data_block(reader, &block, &size, &offset);
        if (status == ARCHIVE_EOF) break;
        // libarchive's error codes are negative and grow worse downwards, so a plain warning goes
        // on while ARCHIVE_FAILED and ARCHIVE_FATAL stop here.
        if (status < ARCHIVE_WARN) {
            close(fd);
            return Fail(failure, ExtractResult::Corrupt, "damaged data: " + ErrorText(reader));
        }
        // Blocks may leave gaps but may not step back. After data up to 4096, an offset of 5000 is
        // a gap and 4000 is refused; without this test the unsigned growth below could wrap round.
        if (offset < 0 || static_cast<std::uint64_t>(offset) < written) {
            close(fd);
            return Fail(failure, ExtractResult::Corrupt, "data blocks out of order");
        }
        // A sparse gap counts like written bytes: it takes room once the file is copied elsewhere.
        const std::uint64_t end = static_cast<std::uint64_t>(offset) + size;
        const std::uint64_t growth = end - written;
        // Written as a subtraction so that the sum cannot overflow, with the first test keeping
        // the subtraction from wrapping. With a cap of 1000 and a total of 900, a growth of 100
        // passes and 101 is refused. The check stands before the write, so the bytes over the cap
        // do not reach the disk.
        if (growth > limits.maxTotalBytes || total > limits.maxTotalBytes - growth) {
            close(fd);
            return Fail(failure, ExtractResult::TooLarge,
                        "unpacks to more than " + std::to_string(limits.maxTotalBytes) + " bytes");
        }
        total += growth;
        const char* bytes = static_cast<const char*>(block);
        std::size_t left = size;
        off_t at = static_cast<off_t>(offset);
        // pwrite may take only part of the block, so the pointer, the remainder and the position
        // advance together. An interrupted call is repeated with nothing changed.
        while (left > 0) {
            const ssize_t n = pwrite(fd, bytes, left, at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // Saved because close may overwrite errno before the message is built.
                const int error = errno;
                close(fd);
                return Fail(failure, ExtractResult::WriteFailed,
                            "cannot write a file: " + std::string(std::strerror(error)));
            }
            bytes += n;
            left -= static_cast<std::size_t>(n);
            at += n;
        }
        written = end;
    }
    // Sets the length for files that end in a gap. A block of 100 bytes followed by an empty one
    // at offset 4096 writes only 100 bytes, and this call extends the file to 4096. close is
    // checked as well, since some file systems report a failed write only there.
    if (ftruncate(fd, static_cast<off_t>(written)) != 0 || close(fd) != 0)
        return Fail(failure, ExtractResult::WriteFailed,
                    "cannot finish a file: " + std::string(std::strerror(errno)));
    return true;
}

// Reads every entry into the staging folder; false at the first entry that is refused.
bool Unpack(struct archive* reader, const fs::path& staging, const ExtractLimits& limits, Failure& failure) {
    // Runs across the whole archive, not per file; WriteEntryData adds to it and keeps it at or
    // below the cap.
    std::uint64_t total = 0;
    std::uint64_t entries = 0;
    for (;;) {
        struct archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader, &entry);
        if (status == ARCHIVE_EOF) return true;
        if (status < ARCHIVE_WARN)
            return Fail(failure, ExtractResult::Corrupt, "damaged archive: " + ErrorText(reader));
        // Counted before the entry is looked at, so folders and repeated names count too. With a
        // limit of 3, the fourth header is refused.
        if (++entries > limits.maxEntries)
            return Fail(failure, ExtractResult::TooLarge,
                        "more than " + std::to_string(limits.maxEntries) + " entries");
        // The UTF-8 form is null when the stored name cannot be converted; the raw bytes are used
        // then. With neither, the name is empty and SplitSafe refuses it.
        const char* utf8 = archive_entry_pathname_utf8(entry);
        const char* raw = archive_entry_pathname(entry);
        const std::string name = utf8 != nullptr ? utf8 : (raw != nullptr ? raw : "");
        std::vector<std::string> elements;
        // A name without elements, such as "./", stands for the staging folder itself, which makes
        // sense only for a folder entry.
        if (!SplitSafe(name, elements) || (elements.empty() && archive_entry_filetype(entry) != AE_IFDIR))
            return Fail(failure, ExtractResult::UnsafeEntry, "entry \"" + name + "\" leaves the folder");
        // "./" is refused as well when a first folder is required, because it has no first element
        // to compare.
        if (!limits.firstElement.empty() &&
            (elements.empty() || !EqualsIgnoringAsciiCase(elements.front(), limits.firstElement)))
            return Fail(failure, ExtractResult::UnsafeEntry,
                        "entry \"" + name + "\" is outside the folder " + limits.firstElement);
        // Links are recognised by the link target they carry, whatever file type the entry
        // reports.
        if (archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr)
            return Fail(failure, ExtractResult::UnsafeEntry, "entry \"" + name + "\" is a link");
        const mode_t type = archive_entry_filetype(entry);
        if (type != AE_IFREG && type != AE_IFDIR)
            return Fail(failure, ExtractResult::UnsafeEntry,
                        "entry \"" + name + "\" is not a file or folder");
        // An early refusal by the claimed size, before any of this file is written. The claim is
        // not added to the total, because WriteEntryData counts the real bytes. The subtraction
        // cannot wrap, as the total stays within the cap: at 400 of 1000, a claim of 600 passes
        // and 601 does not.
        if (type == AE_IFREG && archive_entry_size_is_set(entry)) {
            const la_int64_t claimed = archive_entry_size(entry);
            if (claimed < 0 || static_cast<std::uint64_t>(claimed) > limits.maxTotalBytes - total)
                return Fail(failure, ExtractResult::TooLarge,
                            "unpacks to more than " + std::to_string(limits.maxTotalBytes) + " bytes");
        }
        fs::path path = staging;
        for (const std::string& element : elements) path /= element;
        std::error_code ec;
        if (type == AE_IFDIR) {
            // Success is read from ec and not from the return value, which is false when the
            // folder already exists.
            fs::create_directories(path, ec);
            if (ec)
                return Fail(failure, ExtractResult::WriteFailed,
                            "cannot create folder \"" + name + "\": " + ec.message());
            continue;
        }
        // An archive may list a file before its folder, or not list the folder at all.
        fs::create_directories(path.parent_path(), ec);
        if (ec)
            return Fail(failure, ExtractResult::WriteFailed,
                        "cannot create a folder for \"" + name + "\": " + ec.message());
        if (!WriteEntryData(reader, path, total, limits, failure)) {
            // Keeps the result code and only puts the entry's name in front of the reason.
            failure.reason = "entry \"" + name + "\": " + failure.reason;
            return false;
        }
    }
}

// Checks, before anything moves, that every staged file and folder fits the target: a folder may merge into
// a folder, a file may replace anything but a folder.
bool CheckPlaces(const fs::path& from, const fs::path& to, Failure& failure) {
    std::error_code ec;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path target = to / it->path().filename();
        // Links are looked at themselves and not followed, here and for the target. A link to a
        // folder in the target therefore counts as "not a folder", and a staged folder is not
        // merged through it to another place.
        const fs::file_status status = it->symlink_status(ec);
        if (ec) break;
        const fs::file_status existing = fs::symlink_status(target, ec);
        // A name that does not exist yet can set ec, although that is the ordinary case; left set,
        // it would end the loop as an error.
        ec.clear();
        if (!fs::exists(existing)) continue;
        if (fs::is_directory(status)) {
            if (!fs::is_directory(existing))
                return Fail(failure, ExtractResult::WriteFailed,
                            target.string() + " exists and is not a folder");
            // Descends only where both sides are folders. A folder missing from the target moves
            // as a whole, so nothing below it can clash.
            if (!CheckPlaces(it->path(), target, failure)) return false;
        } else if (fs::is_directory(existing)) {
            return Fail(failure, ExtractResult::WriteFailed, target.string() + " exists and is a folder");
        }
    }
    if (ec)
        return Fail(failure, ExtractResult::WriteFailed, "cannot read the unpacked folder: " + ec.message());
    return true;
}

// The renames done so far, so that a move that fails half-way can be undone: the target is left as it was.
class MoveJournal {
public:
    explicit MoveJournal(fs::path aside) : m_aside(std::move(aside)) {}

    // Renames from to to, first putting a file that stands at to aside.
    bool Move(const fs::path& from, const fs::path& to, bool replaces, std::error_code& ec) {
        if (replaces) {
            // The step count serves as a unique file name: each file put aside adds a step, so no
            // later one gets the same number. If the first move replaces a file, that file becomes
            // "0"; the move records two steps, and the next replaced file becomes "2".
            const fs::path kept = m_aside / std::to_string(m_steps.size());
            fs::rename(to, kept, ec);
            if (ec) return false;
            // Recorded before the second rename, so that Undo restores the old file even when the
            // new one cannot be moved.
            m_steps.push_back({kept, to});
        }
        fs::rename(from, to, ec);
        if (ec) return false;
        m_steps.push_back({to, from});
        return true;
    }

    // Puts everything back, newest step first.
    void Undo() {
        // The order matters for a replaced file: the new file first goes back to staging, which
        // frees the name, and then the old one returns to it. A step that fails is logged and the
        // others are still tried.
        for (auto step = m_steps.rbegin(); step != m_steps.rend(); ++step) {
            std::error_code ec;
            fs::rename(step->now, step->before, ec);
            if (ec)
                platform_log::Write(platform_log::Level::Error, "Cannot put %s back: %s",
                                    step->before.c_str(), ec.message().c_str());
        }
        m_steps.clear();
    }

private:
    struct Step {
        fs::path now;     // where the moved thing is
        fs::path before;  // where it came from
    };
    fs::path m_aside;
    std::vector<Step> m_steps;
};

// Moves the staged tree into the target: folders are merged, files replace what was there by rename.
bool MoveIntoPlace(const fs::path& from, const fs::path& to, MoveJournal& journal, Failure& failure) {
    std::error_code ec;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path source = it->path();
        const fs::path target = to / source.filename();
        const fs::file_status status = it->symlink_status(ec);
        if (ec) break;
        const fs::file_status existing = fs::symlink_status(target, ec);
        ec.clear();
        // The emptied source folder stays behind in staging and goes when that is deleted.
        if (fs::is_directory(status) && fs::is_directory(existing)) {
            if (!MoveIntoPlace(source, target, journal, failure)) return false;
            continue;
        }
        // CheckPlaces has already ruled out such a clash, so meeting one here means that the
        // target changed in between.
        if (fs::is_directory(status) != fs::is_directory(existing) && fs::exists(existing))
            return Fail(failure, ExtractResult::WriteFailed, target.string() + " changed while unpacking");
        // A folder new to the target moves with all its contents in this one rename. On failure ec
        // stays set, and the test after the loop turns it into the reason.
        if (!journal.Move(source, target, fs::exists(existing), ec)) break;
    }
    if (ec)
        return Fail(failure, ExtractResult::WriteFailed,
                    "cannot move into " + to.string() + ": " + ec.message());
    return true;
}

}  // namespace

const char* ExtractResultName(ExtractResult result) {
    switch (result) {
        case ExtractResult::Ok:
            return "Ok";
        case ExtractResult::CannotOpen:
            return "CannotOpen";
        case ExtractResult::UnsafeEntry:
            return "UnsafeEntry";
        case ExtractResult::TooLarge:
            return "TooLarge";
        case ExtractResult::Corrupt:
            return "Corrupt";
        case ExtractResult::WriteFailed:
            return "WriteFailed";
    }
    return "Unknown";
}

// Stricter than Unpack in one point: "./" is false here because it names no element, while "a/" is
// true.
bool IsSafeEntryName(const std::string& name) {
    std::vector<std::string> elements;
    return SplitSafe(name, elements) && !elements.empty();
}

ExtractResult SafeExtract(const std::string& archivePath, const std::string& targetFolder,
                          const ExtractLimits& limits, std::string* failureText) {
    Failure failure;
    const fs::path target(targetFolder);
    bool createdTarget = false;
    fs::path staging;
    // The one way out for failures, called after the reason is stored. The target is deleted only
    // if this call made it; a folder that was there before loses just the staging folder.
    const auto refuse = [&]() {
        std::error_code ec;
        if (!staging.empty()) fs::remove_all(staging, ec);
        if (createdTarget) fs::remove_all(target, ec);
        platform_log::Write(platform_log::Level::Error, "Archive %s refused (%s): %s", archivePath.c_str(),
                            ExtractResultName(failure.result), failure.reason.c_str());
        if (failureText != nullptr) *failureText = failure.reason;
        return failure.result;
    };

    ArchivePtr reader(archive_read_new());
    if (!reader) {
        Fail(failure, ExtractResult::CannotOpen, "out of memory");
        return refuse();
    }
    // Only formats whose readers are compiled in: no filter that would run an outside program.
    archive_read_support_format_7zip(reader.get());
    archive_read_support_format_zip(reader.get());
    archive_read_support_format_tar(reader.get());
    if (archive_read_open_filename(reader.get(), archivePath.c_str(), 64 * 1024) != ARCHIVE_OK) {
        Fail(failure, ExtractResult::CannotOpen, ErrorText(reader.get()));
        return refuse();
    }

    std::error_code ec;
    if (!fs::is_directory(target, ec)) {
        createdTarget = fs::create_directories(target, ec);
        if (ec || !fs::is_directory(target, ec)) {
            Fail(failure, ExtractResult::WriteFailed, "cannot create the folder " + targetFolder);
            return refuse();
        }
    }
    // The private folder (mode 0700) holds the unpacked tree and, while moving, the files it replaces.
    std::string pattern = (target / ".unpack-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        Fail(failure, ExtractResult::WriteFailed, "cannot create a temporary folder in " + targetFolder);
        return refuse();
    }
    staging = pattern;
    // Both folders lie inside the target, so the renames normally stay on one file system, where a
    // rename needs no copying.
    const fs::path unpacked = staging / "new";
    const fs::path aside = staging / "old";
    if (!fs::create_directory(unpacked, ec) || !fs::create_directory(aside, ec)) {
        Fail(failure, ExtractResult::WriteFailed, "cannot create a temporary folder in " + targetFolder);
        return refuse();
    }
    if (!Unpack(reader.get(), unpacked, limits, failure)) return refuse();
    // All entries are read, so the archive is closed before files in the target are replaced.
    reader.reset();
    if (!CheckPlaces(unpacked, target, failure)) return refuse();
    MoveJournal journal(aside);
    if (!MoveIntoPlace(unpacked, target, journal, failure)) {
        // Must run before refuse, which deletes the staging folder together with the replaced
        // files kept in "old".
        journal.Undo();
        return refuse();
    }
    // The replaced files go for good here; up to this point they could still be put back.
    fs::remove_all(staging, ec);
    return ExtractResult::Ok;
}

}  // namespace archives
