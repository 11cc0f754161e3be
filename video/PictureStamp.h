// Names a picture's pixels by where they came from, so that whoever holds a copy can tell an unchanged
// picture without comparing it: a picture a source slot holds (its serial, unique in the process and never
// reused), fetched at an output size, and for the driver whether it went out flipped. Two equal stamps that
// are not empty name equal pixels; an empty stamp names nothing (the picture was drawn on, or came from
// somewhere that does not stamp). Any thread.
#pragma once

#include <cstdint>

struct PictureStamp {
    std::uint64_t serial = 0;
    int width = 0;
    int height = 0;
    bool mirrored = false;

    bool Empty() const { return serial == 0; }
    bool operator==(const PictureStamp&) const = default;
};

// A new number for a picture or a buffer's content: never 0, never given twice in the process.
std::uint64_t NextPictureSerial();
