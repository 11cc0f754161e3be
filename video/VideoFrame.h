// A picture of the video pipeline (`VideoFrame`: a 24-bit DIB header, its pixels and a few timing and
// colour-key fields) and the counted handle that shares it between owners and threads (`VideoFrameRef`). A
// frame's fields are written by one thread before it is shared; only the handle's count is synchronised, so
// handles of one frame may be copied and released on any thread.
#pragma once

#include <cstdint>

#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"

class VideoFrame {
public:
    explicit VideoFrame(bool ownsData);
    ~VideoFrame();
    VideoFrame(const VideoFrame&) = delete;
    VideoFrame& operator=(const VideoFrame&) = delete;

    VideoFrame& SetHeader(const BITMAPINFO& header);
    BITMAPINFO* GetHeader() { return &m_header; }
    BITMAPINFO* GetBitmapInfo() { return &m_header; }
    const BITMAPINFO* GetHeader() const { return &m_header; }

    // With OwnsData set, the frame frees the buffer (array delete) when it is destroyed; it never allocates.
    VideoFrame& SetData(BYTE* data);
    BYTE* GetData() const { return m_data; }
    VideoFrame& SetDataSize(DWORD size);
    DWORD GetDataSize() const { return m_dataSize; }

    // Milliseconds inside an animation (0 outside animations).
    VideoFrame& SetStartTime(DWORD ms);
    DWORD GetStartTime() const { return m_startTime; }
    VideoFrame& SetEndTime(DWORD ms);
    DWORD GetEndTime() const { return m_endTime; }
    VideoFrame& SetDelay(DWORD ms);
    DWORD GetDelay() const { return m_delay; }

    VideoFrame& SetUseColorKey(bool use);
    bool GetUseColorKey() const { return m_useColorKey; }
    VideoFrame& SetColorKey(COLORREF key);
    COLORREF GetColorKey() const { return m_colorKey; }

    // For a frame over pixels it does not own: the number its producer gave the pixels when it last wrote
    // them (NextPictureSerial). Frames over the same pixels with the same number that is not 0 show the same
    // picture; 0 says nothing.
    VideoFrame& SetPixelsVersion(std::uint64_t version);
    std::uint64_t GetPixelsVersion() const { return m_pixelsVersion; }

    DWORD GetCreatedTick() const { return m_createdTick; }
    bool GetOwnsData() const { return m_ownsData; }

private:
    DWORD m_createdTick;
    BITMAPINFO m_header{};
    BYTE* m_data = nullptr;
    DWORD m_dataSize = 0;
    DWORD m_startTime = 0;
    DWORD m_endTime = 0;
    DWORD m_delay = 0;
    bool m_ownsData;
    bool m_useColorKey = false;
    COLORREF m_colorKey = 0xFFFFFF;
    std::uint64_t m_pixelsVersion = 0;
};

// A shared, counted handle to a VideoFrame. The first handle made from a raw frame takes ownership of it; the
// frame is deleted with the last handle.
class VideoFrameRef {
public:
    VideoFrameRef() = default;
    explicit VideoFrameRef(VideoFrame* frame);
    VideoFrameRef(const VideoFrameRef& other);
    VideoFrameRef(VideoFrameRef&& other) noexcept;
    VideoFrameRef& operator=(const VideoFrameRef& other);
    VideoFrameRef& operator=(VideoFrameRef&& other) noexcept;
    ~VideoFrameRef() { Release(); }

    VideoFrame* Get() const { return m_frame; }
    VideoFrame* operator->() const { return m_frame; }
    bool IsEmpty() const { return m_frame == nullptr; }
    // Gives up this handle's share; the handle is empty afterwards.
    void Release();
    // Empties the handle without releasing (only for filling arrays of handles that hold nothing yet).
    void Clear();
    // How many handles share the frame (0 for an empty handle); for diagnostics and tests.
    LONG UseCount() const;

private:
    VideoFrame* m_frame = nullptr;
    volatile LONG* m_count = nullptr;
};
