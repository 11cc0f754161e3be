#include "video/VideoFrame.h"

#include <utility>

#include "platform/sys/Clock.h"
#include "platform/sys/Sync.h"

VideoFrame::VideoFrame(bool ownsData) : m_createdTick(GetTickCount()), m_ownsData(ownsData) {}

VideoFrame::~VideoFrame() {
    if (m_ownsData && m_data != nullptr) delete[] m_data;
}

VideoFrame& VideoFrame::SetHeader(const BITMAPINFO& header) {
    m_header = header;
    return *this;
}

VideoFrame& VideoFrame::SetData(BYTE* data) {
    m_data = data;
    return *this;
}

VideoFrame& VideoFrame::SetDataSize(DWORD size) {
    m_dataSize = size;
    return *this;
}

VideoFrame& VideoFrame::SetStartTime(DWORD ms) {
    m_startTime = ms;
    return *this;
}

VideoFrame& VideoFrame::SetEndTime(DWORD ms) {
    m_endTime = ms;
    return *this;
}

VideoFrame& VideoFrame::SetDelay(DWORD ms) {
    m_delay = ms;
    return *this;
}

VideoFrame& VideoFrame::SetUseColorKey(bool use) {
    m_useColorKey = use;
    return *this;
}

VideoFrame& VideoFrame::SetColorKey(COLORREF key) {
    m_colorKey = key;
    return *this;
}

VideoFrame& VideoFrame::SetPixelsVersion(std::uint64_t version) {
    m_pixelsVersion = version;
    return *this;
}

VideoFrameRef::VideoFrameRef(VideoFrame* frame) : m_frame(frame) {
    if (frame != nullptr) m_count = new LONG(1);
}

VideoFrameRef::VideoFrameRef(const VideoFrameRef& other) : m_frame(other.m_frame), m_count(other.m_count) {
    if (m_count != nullptr) InterlockedIncrement(m_count);
}

VideoFrameRef::VideoFrameRef(VideoFrameRef&& other) noexcept
    : m_frame(std::exchange(other.m_frame, nullptr)), m_count(std::exchange(other.m_count, nullptr)) {}

VideoFrameRef& VideoFrameRef::operator=(const VideoFrameRef& other) {
    // Take the new share before giving up the old one, so that assigning a handle to itself (or to another
    // handle of the same frame) never lets the count touch zero.
    VideoFrame* frame = other.m_frame;
    volatile LONG* count = other.m_count;
    if (count != nullptr) InterlockedIncrement(count);
    Release();
    m_frame = frame;
    m_count = count;
    return *this;
}

VideoFrameRef& VideoFrameRef::operator=(VideoFrameRef&& other) noexcept {
    if (this != &other) {
        Release();
        m_frame = std::exchange(other.m_frame, nullptr);
        m_count = std::exchange(other.m_count, nullptr);
    }
    return *this;
}

void VideoFrameRef::Release() {
    if (m_count != nullptr && InterlockedDecrement(m_count) == 0) {
        delete m_frame;
        delete m_count;
    }
    Clear();
}

void VideoFrameRef::Clear() {
    m_frame = nullptr;
    m_count = nullptr;
}

LONG VideoFrameRef::UseCount() const {
    return m_count != nullptr ? *m_count : 0;
}
