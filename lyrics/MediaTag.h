// The title, artist and playing length of a song's media file, read before the lyric manager looks a lyric
// up: MP3 files through their ID3v2 or ID3v1 tag and their MPEG frames, WMA files through their ASF header.
// TagLib does the reading; these functions keep the program's record, texts and answers. Any thread: the
// string handlers for Latin-1 tag texts are installed once, process-wide, on the first call.
#pragma once

#include <cstddef>

#include "platform/base/CString.h"

// The texts are narrow, in the port's code page (UTF-8), each ending with a zero; a longer text is cut at a
// character boundary. The caller zeroes the record before a read.
constexpr std::size_t MEDIA_TAG_TEXT_BYTES = 30;

struct MediaTagInfo {
    char title[MEDIA_TAG_TEXT_BYTES + 1];
    char artist[MEDIA_TAG_TEXT_BYTES + 1];
    // The whole seconds of play as "%02d:%02d" of minutes and seconds (the minutes may pass 99).
    char length[20];
};

// 1 when the MP3 reader found a tag or, failing that, the WMA reader recognised an ASF file; else 0.
int ReadMediaTag(const CString& path, MediaTagInfo* info);

// 1 when the file has an ID3v2 tag (any version) or an ID3v1 tag, else 0. The ID3v2 tag gives the title and
// artist when present, otherwise the ID3v1 tag does, trimmed. The length is filled whenever the file can be
// opened: from the frame count of a Xing, Info or VBRI header, else from the first frame's bitrate over the
// audio bytes; "00:00" when neither is known.
int ReadMp3Tag(const CString& path, MediaTagInfo* info);

// 1 when the file begins with the ASF Header Object, else 0. The Content Description gives the title and the
// author as artist, the File Properties the length (play duration less preroll).
int ReadWmaTag(const CString& path, MediaTagInfo* info);

// Removes spaces, tabs, CRs and LFs at both ends of the zero-terminated text, in place.
void TrimTagText(char* text);
