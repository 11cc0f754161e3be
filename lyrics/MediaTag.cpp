#include "lyrics/MediaTag.h"

#include <taglib/asffile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/base/TextConv.h"
#include "platform/sys/CFile.h"

namespace {

// The Header Object of an ASF file, as its first 16 bytes: {75B22630-668E-11CF-A6D9-00AA0062CE6C}.
constexpr std::uint8_t kAsfHeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                             0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

// Tags written on Chinese Windows carry GBK in their "Latin-1" texts. A text that is valid UTF-8 (plain ASCII
// included) is taken as such, anything else as GBK, as the core's narrow text files are read.
TagLib::String DecodeNarrowTagText(const TagLib::ByteVector& data) {
    std::string_view bytes(data.data(), data.size());
    bytes = bytes.substr(0, bytes.find('\0'));
    if (text::IsValidUtf8(bytes)) return TagLib::String(std::string(bytes), TagLib::String::UTF8);
    return TagLib::String(text::WideToUtf8(text::GbkToWide(bytes)), TagLib::String::UTF8);
}

class NarrowId3v1Handler : public TagLib::ID3v1::StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector& data) const override { return DecodeNarrowTagText(data); }
};

class NarrowId3v2Handler : public TagLib::ID3v2::Latin1StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector& data) const override { return DecodeNarrowTagText(data); }
};

// TagLib keeps the handlers in process-wide pointers; ours live as long as the process.
void InstallStringHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        static const NarrowId3v1Handler id3v1;
        static const NarrowId3v2Handler id3v2;
        TagLib::ID3v1::Tag::setStringHandler(&id3v1);
        TagLib::ID3v2::Tag::setLatin1StringHandler(&id3v2);
    });
}

// Copies the text into a field of room + 1 bytes, cut so that no character is split.
void CopyTagText(char* field, std::size_t room, const std::string& utf8) {
    const std::size_t length = text::CutUtf8Length(utf8.c_str(), room);
    std::memcpy(field, utf8.data(), length);
    field[length] = '\0';
}

void CopyTagText(char* field, std::size_t room, const TagLib::String& value) {
    CopyTagText(field, room, value.to8Bit(true));
}

void FormatLength(MediaTagInfo* info, int seconds) {
    seconds = std::max(seconds, 0);
    std::snprintf(info->length, sizeof info->length, "%02d:%02d", seconds / 60, seconds % 60);
}

}  // namespace

int ReadMediaTag(const CString& path, MediaTagInfo* info) {
    if (ReadMp3Tag(path, info) != 0) return 1;
    return ReadWmaTag(path, info);
}

int ReadMp3Tag(const CString& path, MediaTagInfo* info) {
    InstallStringHandlers();
    const std::string name = path.ToUtf8();
    try {
        TagLib::MPEG::File file(name.c_str(), true, TagLib::AudioProperties::Average);
        if (!file.isOpen()) return 0;
        const TagLib::MPEG::Properties* properties = file.audioProperties();
        FormatLength(info, properties != nullptr ? properties->lengthInSeconds() : 0);
        if (file.hasID3v2Tag()) {
            const TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
            CopyTagText(info->title, MEDIA_TAG_TEXT_BYTES, tag->title());
            CopyTagText(info->artist, MEDIA_TAG_TEXT_BYTES, tag->artist());
            return 1;
        }
        if (file.hasID3v1Tag()) {
            // The fields are trimmed before they are cut, so blanks never take the place of characters.
            const TagLib::ID3v1::Tag* tag = file.ID3v1Tag();
            for (auto [field, value] :
                 {std::pair{info->title, tag->title()}, std::pair{info->artist, tag->artist()}}) {
                std::string utf8 = value.to8Bit(true);
                TrimTagText(utf8.data());
                CopyTagText(field, MEDIA_TAG_TEXT_BYTES, std::string(utf8.c_str()));
            }
            return 1;
        }
        return 0;
    } catch (const std::exception&) {
        return 0;
    }
}

int ReadWmaTag(const CString& path, MediaTagInfo* info) {
    {
        CFile file;
        std::uint8_t guid[16];
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return 0;
        if (file.Read(guid, sizeof guid) != sizeof guid ||
            std::memcmp(guid, kAsfHeaderGuid, sizeof guid) != 0) {
            return 0;
        }
    }
    const std::string name = path.ToUtf8();
    try {
        TagLib::ASF::File file(name.c_str(), true, TagLib::AudioProperties::Average);
        // A header TagLib cannot follow still makes an ASF file; it only leaves the record as it was.
        if (!file.isValid()) return 1;
        if (const TagLib::ASF::Properties* properties = file.audioProperties()) {
            FormatLength(info, properties->lengthInSeconds());
        }
        if (const TagLib::ASF::Tag* tag = file.tag()) {
            CopyTagText(info->title, MEDIA_TAG_TEXT_BYTES, tag->title());
            CopyTagText(info->artist, MEDIA_TAG_TEXT_BYTES, tag->artist());
        }
    } catch (const std::exception&) {
        // Recognised by its header all the same.
    }
    return 1;
}

void TrimTagText(char* text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t length = std::strlen(text);
    std::size_t begin = 0;
    while (begin < length && blank(text[begin])) ++begin;
    while (length > begin && blank(text[length - 1])) --length;
    std::memmove(text, text + begin, length - begin);
    text[length - begin] = '\0';
}
