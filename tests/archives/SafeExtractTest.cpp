// The safe-extract helper: hostile archives (names that leave the folder, links, devices, bombs) are refused
// whole and leave nothing behind, in the target or beside it; good 7z and zip archives come out whole.
#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/archives/SafeExtract.h"
#include "tests/common/TestSupport.h"

namespace fs = std::filesystem;
using archives::ExtractResult;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

// Tar is here for entries the tests need in a plain stream, such as a hard link, a fifo and names
// that begin with "./". The tests on good content and on damage use the other formats.
enum class Format { SevenZip, Zip, Tar };

// The tests fill this by position, as in Entry{Entry::Symlink, "good/link", {}, "..", 0777}, so
// the order of the fields matters. WriteArchive reads data only for File and link only for the two
// link kinds; name and mode go into each header.
struct Entry {
    enum Kind { File, Folder, Symlink, Hardlink, CharDevice, Fifo } kind = File;
    std::string name;
    std::string data;      // a file's bytes
    std::string link;      // a link's target
    unsigned mode = 0644;  // permission bits
};

Entry FileEntry(std::string name, std::string data) {
    return Entry{Entry::File, std::move(name), std::move(data), {}, 0644};
}

// Writes the entries with libarchive's writer; fails the test when the writer refuses one.
void WriteArchive(const fs::path& path, Format format, const std::vector<Entry>& entries) {
    struct archive* writer = archive_write_new();
    ASSERT_NE(writer, nullptr);
    switch (format) {
        case Format::SevenZip:
            archive_write_set_format_7zip(writer);
            break;
        case Format::Zip:
            archive_write_set_format_zip(writer);
            break;
        case Format::Tar:
            archive_write_set_format_pax_restricted(writer);
            break;
    }
    // libarchive takes the format only before the writer is opened. Opening truncates an existing
    // file, which lets a test write one case after another to the same path.
    ASSERT_EQ(archive_write_open_filename(writer, path.c_str()), ARCHIVE_OK) << archive_error_string(writer);
    for (const Entry& e : entries) {
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.c_str());
        archive_entry_set_perm(entry, e.mode);
        // A constant time keeps the clock out of the entry headers.
        archive_entry_set_mtime(entry, 1700000000, 0);
        switch (e.kind) {
            case Entry::File:
                archive_entry_set_filetype(entry, AE_IFREG);
                // The size must be in the header before the bytes follow. The writer takes no more
                // than the declared size, so a smaller value would make the byte count check below
                // fail.
                archive_entry_set_size(entry, static_cast<la_int64_t>(e.data.size()));
                break;
            case Entry::Folder:
                archive_entry_set_filetype(entry, AE_IFDIR);
                break;
            case Entry::Symlink:
                archive_entry_set_filetype(entry, AE_IFLNK);
                archive_entry_set_symlink(entry, e.link.c_str());
                break;
            case Entry::Hardlink:
                // libarchive has no file type for hard links: the entry is a regular file, and the
                // link target set next is what makes it a link.
                archive_entry_set_filetype(entry, AE_IFREG);
                archive_entry_set_hardlink(entry, e.link.c_str());
                break;
            case Entry::CharDevice:
                archive_entry_set_filetype(entry, AE_IFCHR);
                archive_entry_set_rdev(entry, makedev(1, 3));
                break;
            case Entry::Fifo:
                archive_entry_set_filetype(entry, AE_IFIFO);
                break;
        }
        // ARCHIVE_OK is demanded, so a mere warning fails the test too: the archive might then not
        // hold what the case describes. EXPECT instead of ASSERT lets control go on to free the
        // entry and close the writer.
        EXPECT_EQ(archive_write_header(writer, entry), ARCHIVE_OK)
            << e.name << ": " << archive_error_string(writer);
        if (e.kind == Entry::File && !e.data.empty()) {
            EXPECT_EQ(archive_write_data(writer, e.data.data(), e.data.size()),
                      static_cast<la_ssize_t>(e.data.size()));
        }
        archive_entry_free(entry);
    }
    // Closing writes what the format keeps for the end, such as the zip directory, so the archive
    // is complete only now. It is closed separately from the free so that its result is checked
    // and the error text is read while the writer still exists.
    EXPECT_EQ(archive_write_close(writer), ARCHIVE_OK) << archive_error_string(writer);
    archive_write_free(writer);
}

// Every path under a folder, relative, sorted.
std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    // With the error_code forms a missing folder gives an empty set instead of an exception, and
    // an error on the way ends the walk with the names found so far. Only names are collected, so
    // callers check file contents separately.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.insert(fs::relative(it->path(), folder).string());
    return names;
}

const char* FormatName(Format format) {
    return format == Format::SevenZip ? "7z" : format == Format::Zip ? "zip" : "tar";
}

TEST(SafeExtractTest, HostileArchivesAreRefusedWholeAndLeaveNothingBehind) {
    TempDir temp;
    // Both absolute names point into the temporary folder, so a file written through either would
    // show up in the listing below. The first would even land in the target, and must be refused
    // all the same.
    const std::string inside = (temp / "out" / "abs.txt").string();
    const std::string beside = (temp / "abs.txt").string();
    struct Case {
        const char* name;
        Format format;
        std::vector<Entry> entries;
        ExtractResult expected;
        archives::ExtractLimits limits;
    };
    // Each case starts with this valid entry, so the refusal comes with an acceptable file already
    // in the archive; the unchanged listing then shows that this file was not kept either.
    const Entry good = FileEntry("good/first.txt", "fine");
    const archives::ExtractLimits defaults;
    archives::ExtractLimits small;
    // The limit is 1048576 bytes. The 2097152 zeros exceed it in a single file, while the two
    // files of 600000 bytes each stay below it and only their sum, 1200000, exceeds it. That case
    // fails if bytes are counted per file.
    small.maxTotalBytes = 1 << 20;
    archives::ExtractLimits few;
    // The case that uses this has five entries, the good one and four more, so it is over the
    // limit whether or not the limit itself is allowed.
    few.maxEntries = 3;
    const std::string zeros(2 << 20, '\0');
    // Links are refused for being links, not for where they lead: the hard link points at a file
    // of the same archive. The backslash case matters because on Linux that name is one odd file
    // name, yet it must count as a path that climbs out.
    const std::vector<Case> cases = {
        {"parent name",
         Format::Zip,
         {good, FileEntry("../escape.txt", "x")},
         ExtractResult::UnsafeEntry,
         defaults},
        {"parent inside a name",
         Format::SevenZip,
         {good, FileEntry("good/../../escape.txt", "x")},
         ExtractResult::UnsafeEntry,
         defaults},
        {"parent with backslashes",
         Format::Zip,
         {good, FileEntry("good\\..\\..\\escape.txt", "x")},
         ExtractResult::UnsafeEntry,
         defaults},
        {"absolute name", Format::Zip, {good, FileEntry(beside, "x")}, ExtractResult::UnsafeEntry, defaults},
        {"absolute name into the target",
         Format::SevenZip,
         {good, FileEntry(inside, "x")},
         ExtractResult::UnsafeEntry,
         defaults},
        {"dot, then parent",
         Format::Tar,
         {good, FileEntry("./../x.txt", "x")},
         ExtractResult::UnsafeEntry,
         defaults},
        {"empty element",
         Format::Tar,
         {good, FileEntry("good//x.txt", "x")},
         ExtractResult::UnsafeEntry,
         defaults},
        {"symbolic link in zip",
         Format::Zip,
         {good, Entry{Entry::Symlink, "good/link", {}, "/etc/passwd", 0777}},
         ExtractResult::UnsafeEntry,
         defaults},
        {"symbolic link in 7z",
         Format::SevenZip,
         {good, Entry{Entry::Symlink, "good/link", {}, "..", 0777}},
         ExtractResult::UnsafeEntry,
         defaults},
        {"hard link",
         Format::Tar,
         {good, Entry{Entry::Hardlink, "good/hard", {}, "good/first.txt", 0644}},
         ExtractResult::UnsafeEntry,
         defaults},
        {"device",
         Format::SevenZip,
         {good, Entry{Entry::CharDevice, "good/null", {}, {}, 0666}},
         ExtractResult::UnsafeEntry,
         defaults},
        {"fifo",
         Format::Tar,
         {good, Entry{Entry::Fifo, "good/pipe", {}, {}, 0644}},
         ExtractResult::UnsafeEntry,
         defaults},
        {"bomb in one file",
         Format::Zip,
         {good, FileEntry("good/zeros.bin", zeros)},
         ExtractResult::TooLarge,
         small},
        {"bomb in 7z",
         Format::SevenZip,
         {good, FileEntry("good/zeros.bin", zeros)},
         ExtractResult::TooLarge,
         small},
        {"bomb over many files",
         Format::Zip,
         {good, FileEntry("a.bin", zeros.substr(0, 600000)), FileEntry("b.bin", zeros.substr(0, 600000))},
         ExtractResult::TooLarge,
         small},
        {"too many entries",
         Format::Zip,
         {good, FileEntry("1", "1"), FileEntry("2", "2"), FileEntry("3", "3"), FileEntry("4", "4")},
         ExtractResult::TooLarge,
         few},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (" + FormatName(c.format) + ")");
        const fs::path archive = temp / "pack.bin";
        WriteArchive(archive, c.format, c.entries);
        for (const bool targetExists : {true, false}) {
            const fs::path target = temp / "out";
            // The archive is written once per case but unpacked twice, so the target of the
            // previous pass has to go first.
            fs::remove_all(target);
            if (targetExists) {
                // The folder "good" already stands in the target, so good/first.txt would be
                // merged into it; a stray file there must be noticed as well.
                fs::create_directories(target / "good");
                WriteFileBytes(target / "keep.txt", "mine");
            }
            // Taken over the whole temporary folder, after the archive and the target are in
            // place. Comparing with it later catches leftovers beside the target and, when the
            // target was missing, its mere creation.
            const std::set<std::string> before = Listing(temp.path());
            std::string failure;
            EXPECT_EQ(archives::SafeExtract(archive.string(), target.string(), c.limits, &failure),
                      c.expected)
                << failure;
            EXPECT_FALSE(failure.empty());
            EXPECT_EQ(Listing(temp.path()), before)
                << "target " << (targetExists ? "existed" : "was missing");
            if (targetExists) {
                EXPECT_EQ(ReadFileBytes(target / "keep.txt"), "mine");
            }
        }
    }
}

TEST(SafeExtractTest, GoodArchivesComeOutWhole) {
    std::string binary;
    // The step is 239 modulo 256, so the bytes run 0, 239, 222 and so on through all 256 values
    // before repeating, zero bytes included. The largest product, 69999 * 7919, still fits a
    // 32-bit int.
    for (int i = 0; i < 70000; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
    // Pack/Effects has no entry of its own, so the extractor must create it for the files inside.
    // The list also covers an empty folder, an empty file, a folder name with a trailing slash and
    // a name outside ASCII.
    const std::vector<Entry> entries = {
        Entry{Entry::Folder, "Pack/", {}, {}, 0755},
        FileEntry("Pack/readme.txt", "hello"),
        Entry{Entry::File, "Pack/Effects/run.sh", "#!/bin/sh\n", {}, 0755},
        FileEntry("Pack/Effects/data.bin", binary),
        Entry{Entry::Folder, "Pack/Empty", {}, {}, 0755},
        FileEntry("Pack/\xE5\xAD\x97\xE4\xBD\x93.txt", "utf-8 name"),
        FileEntry("top.txt", ""),
    };
    for (const Format format : {Format::SevenZip, Format::Zip}) {
        SCOPED_TRACE(FormatName(format));
        TempDir temp;
        const fs::path archive = temp / "pack.archive";
        WriteArchive(archive, format, entries);
        const fs::path target = temp / "out";
        // The target is prepared for a merge: Pack exists already, keep.txt is not in the archive
        // and must survive, and top.txt must give way to the archive's empty file.
        fs::create_directories(target / "Pack");
        WriteFileBytes(target / "keep.txt", "mine");
        WriteFileBytes(target / "top.txt", "replaced by the archive");
        std::string failure;
        ASSERT_EQ(archives::SafeExtract(archive.string(), target.string(), {}, &failure), ExtractResult::Ok)
            << failure;
        // The exact set also proves that no working files stay in the target after a success.
        EXPECT_EQ(Listing(target),
                  (std::set<std::string>{"Pack", "Pack/readme.txt", "Pack/Effects", "Pack/Effects/run.sh",
                                         "Pack/Effects/data.bin", "Pack/Empty",
                                         "Pack/\xE5\xAD\x97\xE4\xBD\x93.txt", "top.txt", "keep.txt"}));
        EXPECT_EQ(ReadFileBytes(target / "Pack/readme.txt"), "hello");
        EXPECT_EQ(ReadFileBytes(target / "Pack/Effects/data.bin"), binary);
        EXPECT_EQ(ReadFileBytes(target / "top.txt"), "");
        EXPECT_EQ(ReadFileBytes(target / "keep.txt"), "mine");
        struct stat st {};
        ASSERT_EQ(stat((target / "Pack/Effects/run.sh").c_str(), &st), 0);
        // The mask covers the execute bits of user, group and others. The entry was stored with
        // 0755, so the check fails if the archive's mode is carried over.
        EXPECT_EQ(st.st_mode & 0111, 0u) << "nothing unpacked is executable";

        // Into a folder that does not exist yet.
        const fs::path fresh = temp / "new" / "folder";
        // Neither "new" nor "folder" exists, so the missing parent has to be created too. The call
        // also leaves out the limits and the failure text, which are optional.
        ASSERT_EQ(archives::SafeExtract(archive.string(), fresh.string()), ExtractResult::Ok);
        EXPECT_EQ(ReadFileBytes(fresh / "Pack/readme.txt"), "hello");
    }
}

// "./" names the target itself and is accepted here as a folder entry, although IsSafeEntryName
// alone returns false for it. Single dots drop out of the path: "./Pack/./readme.txt" comes out as
// Pack/readme.txt.
TEST(SafeExtractTest, NamesThatStartWithTheFolderItselfAreAccepted) {
    TempDir temp;
    const fs::path archive = temp / "pack.tar";
    WriteArchive(archive, Format::Tar,
                 {Entry{Entry::Folder, "./", {}, {}, 0755}, FileEntry("./Pack/./readme.txt", "hello")});
    std::string failure;
    ASSERT_EQ(archives::SafeExtract(archive.string(), (temp / "out").string(), {}, &failure),
              ExtractResult::Ok)
        << failure;
    EXPECT_EQ(Listing(temp / "out"), (std::set<std::string>{"Pack", "Pack/readme.txt"}));
}

TEST(SafeExtractTest, FilesThatAreNotArchivesCannotBeOpened) {
    TempDir temp;
    WriteFileBytes(temp / "notes.txt", "just some words, not an archive\n");
    std::string failure;
    EXPECT_EQ(archives::SafeExtract((temp / "notes.txt").string(), (temp / "out").string(), {}, &failure),
              ExtractResult::CannotOpen);
    EXPECT_EQ(archives::SafeExtract((temp / "missing.zip").string(), (temp / "out").string()),
              ExtractResult::CannotOpen);
    // Neither failed call may have created the target.
    EXPECT_FALSE(fs::exists(temp / "out"));
}

// Names are judged as written, not by where they would end up: "a/../b" would stay inside, yet is
// refused. Dots are harmful only as a whole element, so "..a/b.." passes. A backslash counts as a
// separator, and a name that leaves nothing once its dots are dropped, such as "./", is refused.
TEST(SafeExtractTest, EntryNamesAreCheckedElementByElement) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"a.txt", true}, {"a/b/c.txt", true},    {"folder/", true}, {"..a/b..", true},       {"", false},
        {"/", false},    {"/etc/passwd", false}, {"../a", false},   {"a/../b", false},       {"a/..", false},
        {"..", false},   {".", false},           {"a//b", false},   {"a\\..\\..\\b", false}, {"\\abs", false},
        {"a/./b", true}, {"./a", true},          {"./", false},     {"./..", false},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(archives::IsSafeEntryName(name), safe) << '"' << name << '"';
}

}  // namespace

TEST(SafeExtractTest, DamagedArchivesAreRefusedWithoutACrashOrLeftovers) {
    TempDir temp;
    for (const Format format : {Format::SevenZip}) {
        SCOPED_TRACE(FormatName(format));
        const fs::path good = temp / "good.archive";
        WriteArchive(good, format,
                     {FileEntry("a.txt", "some text that is compressed"), FileEntry("b/c.txt", "x")});
        const std::string bytes = ReadFileBytes(good);
        // Every cut and every flipped byte of a small archive: libarchive reports some of these damages
        // without an error text.
        std::vector<std::string> damaged;
        // For an archive of N bytes, variants 0 to N-2 are cuts, variant i keeping i+1 bytes; from
        // N-1 on, variant i has byte i-(N-1) inverted. This leads from the number in a failure
        // message back to the damage.
        for (std::size_t cut = 1; cut < bytes.size(); ++cut) damaged.push_back(bytes.substr(0, cut));
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            std::string copy = bytes;
            copy[at] = static_cast<char>(~copy[at]);
            damaged.push_back(copy);
        }
        for (std::size_t i = 0; i < damaged.size(); ++i) {
            const fs::path archive = temp / "damaged.archive";
            WriteFileBytes(archive, damaged[i]);
            const fs::path target = temp / "out";
            fs::remove_all(target);
            fs::create_directories(target);
            WriteFileBytes(target / "keep.txt", "mine");
            std::string failure;
            // No particular result is demanded, because a changed byte may not matter to the
            // reader. What is checked is the state of the target, and more strictly when the
            // result is not Ok.
            const ExtractResult result =
                archives::SafeExtract(archive.string(), target.string(), {}, &failure);
            const std::set<std::string> listing = Listing(target);
            // A prefix test on the relative path, so it finds a working folder directly in the
            // target, along with anything inside it. It applies to successful results too.
            const bool leftover = std::any_of(listing.begin(), listing.end(), [](const std::string& name) {
                return name.rfind(".unpack-", 0) == 0;
            });
            EXPECT_FALSE(leftover) << "variant " << i;
            EXPECT_EQ(ReadFileBytes(target / "keep.txt"), "mine") << "variant " << i;
            if (result != ExtractResult::Ok) {
                EXPECT_FALSE(failure.empty()) << "variant " << i;
                EXPECT_EQ(listing, (std::set<std::string>{"keep.txt"})) << "variant " << i << ": " << failure;
            }
        }
    }
}

// A conflict between a file and a folder must be found before any old file is replaced, or be
// undone completely; the target has to look the same either way.
TEST(SafeExtractTest, AnArchiveThatDoesNotFitTheTargetReplacesNothing) {
    struct Case {
        const char* name;
        std::vector<Entry> extra;                    // besides the twelve files that would replace old ones
        std::function<void(const fs::path&)> place;  // what stands in the target in the way
    };
    const std::vector<Case> cases = {
        {"a file where a folder is",
         {FileEntry("m", "new")},
         [](const fs::path& target) { WriteFileBytes(target / "m" / "inner.txt", "old"); }},
        {"a folder where a file is",
         {FileEntry("m/inner.txt", "new")},
         [](const fs::path& target) { WriteFileBytes(target / "m", "old"); }},
        {"deep inside a merged folder",
         {FileEntry("sub/deeper/m", "new")},
         [](const fs::path& target) { WriteFileBytes(target / "sub/deeper/m/inner.txt", "old"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        const fs::path target = temp / "out";
        std::vector<Entry> entries;
        for (int i = 0; i < 12; ++i) {
            // Even numbers go to the top and odd ones into a subfolder: f0.txt, sub/f1.txt,
            // f2.txt, up to sub/f11.txt. Replacement is thus at stake both at the top level and in
            // a merged folder.
            const std::string name = (i % 2 ? "sub/f" : "f") + std::to_string(i) + ".txt";
            entries.push_back(FileEntry(name, "new"));
            WriteFileBytes(target / name, "old");
        }
        // The conflicting entry comes last, so an extractor that replaced files in archive order
        // would have overwritten all twelve before meeting it.
        entries.insert(entries.end(), c.extra.begin(), c.extra.end());
        c.place(target);
        const fs::path archive = temp / "pack.zip";
        WriteArchive(archive, Format::Zip, entries);
        const std::set<std::string> before = Listing(target);
        std::string failure;
        EXPECT_EQ(archives::SafeExtract(archive.string(), target.string(), {}, &failure),
                  ExtractResult::WriteFailed);
        EXPECT_FALSE(failure.empty());
        EXPECT_EQ(Listing(target), before);
        // The listing cannot show a replaced file, since its name stays the same, so the contents
        // are compared as well. Folders are skipped; the file that stands in the way also holds
        // "old" and is included.
        for (const std::string& name : before) {
            if (fs::is_regular_file(target / name)) {
                EXPECT_EQ(ReadFileBytes(target / name), "old") << name;
            }
        }
    }
}
