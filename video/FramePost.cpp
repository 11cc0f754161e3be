#include "video/FramePost.h"

#include <cstring>
#include <new>

#include "platform/ui/MessagePayload.h"

BOOL PostFrameRef(HWND hwnd, UINT message, std::unique_ptr<VideoFrameRef> ref) {
    if (!ref) return FALSE;
    // Whatever comes back was not posted; dropping it releases the frame.
    return ui::PostOwnedWParam(hwnd, message, std::move(ref)) == nullptr ? TRUE : FALSE;
}

BOOL PostFrameRef(HWND hwnd, UINT message, const VideoFrameRef& ref) {
    return PostFrameRef(hwnd, message, std::make_unique<VideoFrameRef>(ref));
}

VideoFrameRef AdoptFrameRef(WPARAM wParam) {
    std::unique_ptr<VideoFrameRef> posted = ui::AdoptPayload<VideoFrameRef>(wParam);
    if (!posted) return {};
    return std::move(*posted);
}

VideoFrameRef MakeOwnedFrameCopy(const BITMAPINFO& header, const BYTE* pixels, DWORD size) {
    if (pixels == nullptr) return {};
    BYTE* copy = new (std::nothrow) BYTE[size == 0 ? 1 : size];
    if (copy == nullptr) return {};
    if (size != 0) std::memcpy(copy, pixels, size);
    auto* frame = new VideoFrame(true);
    frame->SetHeader(header).SetData(copy).SetDataSize(size);
    return VideoFrameRef(frame);
}
