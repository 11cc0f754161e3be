// The frames between a browser control and its helper program (tools/VexaWebHost). A frame is
// {u32 length of what follows, u16 type, then each field as u32 length and UTF-8 bytes}, little-endian. Every
// frame is checked on receipt: a known type, exactly the fields that type carries, numbers in decimal, valid
// UTF-8 without NUL, and size caps on the whole frame and on each field. A stream that breaks one of the
// rules is not read any further. This file uses only the standard library, so the helper compiles it as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace web {

enum class FrameType : std::uint16_t {
    // Host to helper.
    Embed = 1,        // window id, width, height
    Resize = 2,       // width, height
    Navigate = 3,     // url
    GoBack = 4,       //
    Refresh = 5,      //
    Quit = 6,         //
    Options = 7,      // no-scroll 0/1, context-menu mode 0..4
    ElementText = 8,  // request, element id or name
    RunFunction = 9,  // request, function name (one of kPageFunctions)
    Decide = 10,      // request, allow 0/1
    // Helper to host.
    Ready = 100,              // the helper's top-level window id
    BeforeNavigate = 101,     // request, url, the link's own navigation after the user's act on it 0/1
    NavigateComplete = 102,   // url, title
    ElementTextAnswer = 103,  // request, found 0/1, text
    NewWindow = 104,          // url
    EnterDown = 105,          //
    Gone = 106,               //
    FunctionDone = 107,       // request, ran 0/1
};

// The caps a frame is checked against.
inline constexpr std::size_t kMaxFrameBytes = 128 * 1024;  // after the length word
inline constexpr std::size_t kMaxUrlBytes = 8 * 1024;
inline constexpr std::size_t kMaxTextBytes = 64 * 1024;
inline constexpr std::size_t kMaxNameBytes = 256;

// The page functions the host may run; nothing else is ever evaluated in a page.
inline constexpr const char* kPageFunctions[] = {"searchKey"};
bool IsPageFunction(const std::string& name);

struct Frame {
    FrameType type = FrameType::Quit;
    std::vector<std::string> fields;
};

// True when frame follows the rules of its type (the same check the reader applies).
bool IsValidFrame(const Frame& frame);
// The bytes of a valid frame; empty for one that breaks the rules.
std::string EncodeFrame(const Frame& frame);

// A field read as a decimal number; false when it is not one or does not fit.
bool ParseNumber(const std::string& field, std::uint64_t* value);
bool IsValidUtf8(const std::string& text);

// Takes a stream's bytes as they arrive and hands out whole, checked frames.
class FrameReader {
public:
    // Adds bytes; false once the stream broke a rule (and from then on).
    bool Feed(const void* data, std::size_t size);
    // The next whole frame, if one has arrived.
    bool Next(Frame* frame);
    bool Broken() const { return m_broken; }

private:
    std::string m_buffer;
    std::vector<Frame> m_ready;
    std::size_t m_taken = 0;
    bool m_broken = false;
};

}  // namespace web
