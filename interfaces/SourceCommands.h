// The command ids of the video sources, by name and value: the right-hand panel's source buttons send them,
// the panel keeps the active one as its video source, and every part that asks which source runs (the frame
// loop, the effect pages, the render panel's pages and buttons, the media route) compares with these. Any
// thread.
#pragma once

constexpr int SOURCE_CMD_MEDIA = 65382;
constexpr int SOURCE_CMD_CAMERA = 65383;
constexpr int SOURCE_CMD_SLIDESHOW = 65384;
constexpr int SOURCE_CMD_IMAGE = 65385;
