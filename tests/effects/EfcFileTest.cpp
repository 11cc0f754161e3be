// The effect package: the default header byte for byte, a round trip of every header field and block,
// packages whose lengths do not fit the file refused, read-only packages opened, edits saved in place, and
// the counted handle's copies.
#include "effects/EfcFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/common/TestSupport.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Assembles the value from its highest byte down, so the byte at offset is the lowest: 04 00 00 00
// reads as 4. The cast to uint8_t keeps a char of 0x80 or more from spreading its sign over the
// upper bits. The caller makes sure that four bytes exist at offset.
std::uint32_t U32At(const std::string& bytes, std::size_t offset) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | std::uint8_t(bytes[offset + std::size_t(i)]);
    return v;
}

// Takes the characters without a terminator, so ";3;4" becomes exactly 4 bytes; the block lengths
// checked below count on that.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

CString Wide(const std::filesystem::path& path) {
    return CString(path.string());
}

TEST(EfcFileTest, DefaultHeaderHasTheDocumentedBytes) {
    // Each new package takes the next item id, so the two must be constructed back to back: a
    // package made between them would break the difference of 1.
    CEfcFile first;
    CEfcFile second;
    EXPECT_EQ(second.Header().ItemId(), first.Header().ItemId() + 1);

    const EfcHeader& h = first.Header();
    const std::uint8_t magic[8] = {0, 'V', 'e', 'x', 'a', 'E', 'F', 'C'};
    EXPECT_EQ(std::memcmp(h.bytes, magic, 8), 0);
    struct Field {
        std::size_t offset;
        std::uint32_t value;
    };
    // Offsets 12, 348 and 352 hold the lengths of the extension, thumbnail and image blocks, which
    // are 0 as long as no block is set.
    const Field fields[] = {{12, 0},  {16, 0},  {20, 0},  {32, 0},  {40, 2},    {44, 1},    {48, 0},
                            {308, 1}, {312, 0}, {316, 0}, {320, 0}, {324, 200}, {328, 200}, {332, 0},
                            {336, 1}, {348, 0}, {352, 0}, {356, 0}, {360, 0},   {364, 0}};
    for (const Field& f : fields) EXPECT_EQ(h.U32(f.offset), f.value) << "offset " << f.offset;
    EXPECT_EQ(h.U16(8), 1);
    EXPECT_EQ(h.bytes[36], 0xFF);
    EXPECT_EQ(h.bytes[37], 0x00);
    EXPECT_EQ(h.bytes[38], 0xFF);
    // FF 00 FF reads the same from both ends, so this cannot show a swap of red and blue. The
    // round trip does, with 0x11, 0x22 and 0x33.
    EXPECT_EQ(h.KeyColor(), COLORREF(0xFF00FF));
    EXPECT_FLOAT_EQ(h.F32(340), 5.0f);
    EXPECT_FLOAT_EQ(h.F32(344), 100.0f);
    EXPECT_EQ(h.Name(), CString(L"未命名"));
    // The name starts at byte 52, and its three characters take three bytes each in UTF-8, so the
    // terminator is the tenth byte.
    EXPECT_EQ(h.bytes[52 + 9], 0) << "the name is zero-terminated within its first 16 bytes";
}

// Builds a package with every header field set to its own value and the three blocks filled.
struct BuiltPackage {
    EfcHeader header;
    // The blocks are 4, 5 and 10 bytes long. As no two lengths are equal, a length stored in
    // another block's field shows up at once.
    std::vector<std::uint8_t> extension = Bytes(";3;4"), thumb = Bytes("THUMB"), image = Bytes("IMAGEDATA!");
};

// Fills the header and the blocks, then writes in the order OpenWrite, WriteHeader, Write.
// Failures are reported with EXPECT, so a caller gets a result even when the file is incomplete
// and has to check what it reads back.
BuiltPackage WritePackage(const CString& path) {
    CEfcFile file;
    EfcHeader& h = file.Header();
    // All eight bytes differ, so a wrong byte order or a cut to 32 bits changes the id that is
    // read back.
    h.SetU64(EfcHeader::kItemId, 0x0123456789ABCDEFull);
    h.bytes[EfcHeader::kKeyBlue] = 0x11;
    h.bytes[EfcHeader::kKeyGreen] = 0x22;
    h.bytes[EfcHeader::kKeyRed] = 0x33;
    h.SetU32(EfcHeader::kKind, 8);
    // The unnamed fields get their own offset as value, so a field written to the wrong place
    // tells in the failure message where it came from.
    h.SetU32(EfcHeader::kUnnamed44, 44);
    h.SetU32(EfcHeader::kBlend, 1);
    h.SetName(CString(L"Masque été"));
    h.SetU32(EfcHeader::kImageCount, 2);
    h.SetU32(EfcHeader::kDelay, 1500);
    h.SetU32(EfcHeader::kUnnamed324, 324);
    h.SetU32(EfcHeader::kUnnamed328, 328);
    h.SetU32(EfcHeader::kUnnamed332, 332);
    h.SetU32(EfcHeader::kUnnamed336, 336);
    h.SetF32(EfcHeader::kSize, 2.5f);
    h.SetF32(EfcHeader::kPosition, 150.0f);
    BuiltPackage built;
    file.SetExtension(built.extension);
    file.SetThumb(built.thumb);
    file.SetImage(built.image);
    EXPECT_TRUE(file.OpenWrite(path));
    EXPECT_TRUE(file.WriteHeader(built.extension.data(), UINT(built.extension.size())));
    EXPECT_TRUE(file.Write());
    // Copied only after Write, because nothing above sets the block lengths by hand. The copy has
    // to hold them to match the first 368 bytes of the file.
    built.header = file.Header();
    return built;
}

TEST(EfcFileTest, RoundTripKeepsEveryHeaderFieldAndBlock) {
    TempDir dir;
    const CString path = Wide(dir / "a.efc");
    const BuiltPackage built = WritePackage(path);

    const std::string raw = ReadFileBytes(dir / "a.efc");
    // The header takes 368 bytes and the blocks follow it without padding, which makes 387 in all.
    ASSERT_EQ(raw.size(), 368u + 4 + 5 + 10);
    EXPECT_EQ(std::memcmp(raw.data(), built.header.bytes, 368), 0) << "the header is stored byte for byte";
    EXPECT_EQ(U32At(raw, 12), 4u);
    EXPECT_EQ(U32At(raw, 348), 5u);
    EXPECT_EQ(U32At(raw, 352), 10u);
    EXPECT_EQ(raw.substr(368), ";3;4THUMBIMAGEDATA!");

    CEfcFile read;
    ASSERT_TRUE(read.OpenRead(path));
    const EfcHeader& h = read.Header();
    EXPECT_EQ(h.ItemId(), 0x0123456789ABCDEFull);
    // Blue is 0x11 and lands in the high byte of the COLORREF, green in the middle and red, 0x33,
    // in the low byte.
    EXPECT_EQ(h.KeyColor(), COLORREF(0x112233));
    EXPECT_EQ(h.Kind(), 8u);
    EXPECT_EQ(h.U32(44), 44u);
    EXPECT_EQ(h.Blend(), 1u);
    EXPECT_EQ(h.Name(), CString(L"Masque été"));
    EXPECT_EQ(h.ImageCount(), 2u);
    EXPECT_EQ(h.Delay(), 1500u);
    EXPECT_EQ(h.U32(324), 324u);
    EXPECT_EQ(h.U32(328), 328u);
    EXPECT_EQ(h.U32(332), 332u);
    EXPECT_EQ(h.U32(336), 336u);
    EXPECT_FLOAT_EQ(h.F32(340), 2.5f);
    EXPECT_FLOAT_EQ(h.F32(344), 150.0f);
    ASSERT_TRUE(read.ReadExtension());
    ASSERT_TRUE(read.ReadThumb());
    ASSERT_TRUE(read.ReadImg());
    EXPECT_EQ(read.Extension(), built.extension);
    EXPECT_EQ(read.Thumb(), built.thumb);
    EXPECT_EQ(read.Image(), built.image);
}

TEST(EfcFileTest, HeaderOnlyPackageIsValidWithEmptyBlocks) {
    TempDir dir;
    CEfcFile file;
    ASSERT_TRUE(file.OpenWrite(Wide(dir / "h.efc")));
    ASSERT_TRUE(file.WriteHeader(nullptr, 0));
    file.Close();
    ASSERT_EQ(ReadFileBytes(dir / "h.efc").size(), 368u);
    CEfcFile read;
    ASSERT_TRUE(read.OpenRead(Wide(dir / "h.efc")));
    // A block of length 0 counts as read: the functions return true and leave an empty vector, so
    // false remains the sign of a failure.
    EXPECT_TRUE(read.ReadExtension());
    EXPECT_TRUE(read.ReadThumb());
    EXPECT_TRUE(read.ReadImg());
    EXPECT_TRUE(read.Image().empty());
}

TEST(EfcFileTest, PackagesWhoseLengthsDoNotFitTheFileAreRefused) {
    TempDir dir;
    const CString path = Wide(dir / "good.efc");
    WritePackage(path);
    const std::string good = ReadFileBytes(dir / "good.efc");
    // Returns a copy of the good package with one 32-bit field replaced, low byte first.
    // Everything else stays valid, so a refusal can only come from that field.
    auto withU32 = [&](std::size_t offset, std::uint32_t value) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i) bytes[offset + std::size_t(i)] = char(value >> (8 * i));
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"shorter than the header", good.substr(0, 367)},
        {"one byte short of its blocks", good.substr(0, good.size() - 1)},
        {"another magic", "X" + good.substr(1)},
        {"extension length beyond the file", withU32(12, 0xFFFFFFFFu)},
        {"thumbnail length beyond the file", withU32(348, 0x7FFFFFFFu)},
        {"image length beyond the file", withU32(352, 0xFFFFFFFFu)},
        // In 32 bits 368 + 4 + 5 + 0xFFFFFE78 wraps to 1 byte and would pass.
        {"lengths that wrap in 32 bits", withU32(352, 0xFFFFFFFFu - 368 - 4 - 5 + 2)},
    };
    for (const Case& c : cases) {
        WriteFileBytes(dir / "bad.efc", c.bytes);
        CEfcFile file;
        EXPECT_FALSE(file.OpenRead(Wide(dir / "bad.efc"))) << c.name;
        EXPECT_FALSE(file.ReadImg()) << c.name << ": nothing is read from a refused package";
    }
}

TEST(EfcFileTest, ReadOnlyPackageOpensAndAnEditIsSavedInPlace) {
    TempDir dir;
    const CString path = Wide(dir / "m.efc");
    WritePackage(path);
    // Takes the write permission from everyone. The superuser is not bound by these bits, so the
    // check only means something when the tests run as an ordinary user.
    ASSERT_EQ(chmod((dir / "m.efc").c_str(), 0444), 0);
    {
        CEfcFile file;
        ASSERT_TRUE(file.OpenRead(path)) << "reading needs no write access";
        ASSERT_TRUE(file.ReadImg());
    }
    // Write below saves to this same path, so the owner needs the write permission again.
    ASSERT_EQ(chmod((dir / "m.efc").c_str(), 0644), 0);

    // The mask editor's edit: blend, delay, size and position, with the blocks loaded.
    {
        CEfcFile file;
        ASSERT_TRUE(file.OpenRead(path));
        // The extension is not loaded here, yet Write has to succeed, and the comparison of the
        // blocks at the end of the test shows that its bytes survive.
        ASSERT_TRUE(file.ReadThumb());
        ASSERT_TRUE(file.ReadImg());
        file.Header().SetU32(EfcHeader::kBlend, 0);
        file.Header().SetU32(EfcHeader::kDelay, 40);
        file.Header().SetF32(EfcHeader::kSize, 0.7f);
        file.Header().SetF32(EfcHeader::kPosition, 12.0f);
        EXPECT_TRUE(file.Write());
    }
    // Without the blocks only the header is written, and Write says so.
    {
        CEfcFile file;
        ASSERT_TRUE(file.OpenRead(path));
        file.Header().SetU32(EfcHeader::kDelay, 41);
        // False does not mean that the file is unchanged: the new delay of 41 is on disk and is
        // read back below. A caller must not take this result for a save without effect.
        EXPECT_FALSE(file.Write());
    }
    CEfcFile read;
    ASSERT_TRUE(read.OpenRead(path));
    // Blend, size and position come from the first edit and the delay from the second. The
    // header-only write therefore has to carry over the values it read, not defaults.
    EXPECT_EQ(read.Header().Blend(), 0u);
    EXPECT_EQ(read.Header().Delay(), 41u);
    EXPECT_FLOAT_EQ(read.Header().F32(340), 0.7f);
    EXPECT_FLOAT_EQ(read.Header().F32(344), 12.0f);
    EXPECT_EQ(ReadFileBytes(dir / "m.efc").substr(368), ";3;4THUMBIMAGEDATA!");
}

TEST(EfcFileTest, CountedHandleCopiesAndSelfAssignment) {
    // The handle takes over the raw pointer with a count of 1, and the last handle to go deletes
    // the package.
    EfcFileRef a(new CEfcFile);
    EXPECT_EQ(a.UseCount(), 1);
    {
        EfcFileRef b(a);
        EfcFileRef c;
        c = b;
        EXPECT_EQ(a.UseCount(), 3);
        // Going through a reference makes this a real self-assignment at run time. Neither it nor
        // the assignment of another handle to the same package may move the count from 3.
        const EfcFileRef& same = c;  // assigned to itself
        c = same;
        b = a;
        EXPECT_EQ(a.UseCount(), 3);
        EXPECT_EQ(c.Get(), a.Get());
    }
    EXPECT_EQ(a.UseCount(), 1);
    EfcFileRef other(new CEfcFile);
    other = a;  // the other package is deleted here (the sanitizer checks it is freed once)
    EXPECT_EQ(a.UseCount(), 2);
    // Gives up only this handle's share: the count falls from 2 to 1, and the package lives on
    // through the other handle.
    a.Release();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(other.UseCount(), 1);
}

TEST(EfcFileTest, CategoryNames) {
    const wchar_t* expected[] = {L"animals", L"animated", L"face", L"famouspeople",
                                 L"glasses", L"hair",     L"hat",  L"smileys"};
    // The index is the contract here, so the order of the names matters. Indexes on both sides of
    // 0 to 7 give an empty string.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(GetEfcCategoryName(i), CString(expected[i])) << i;
    EXPECT_TRUE(GetEfcCategoryName(8).IsEmpty());
    EXPECT_TRUE(GetEfcCategoryName(-1).IsEmpty());
}

}  // namespace
