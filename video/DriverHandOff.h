// The hand-off to the virtual-camera driver: two named mappings shared with the driver's process.
//
// Control block "1C21D527-5AE0-4c5d-98ED-DEB720095E66", 16 bytes, four little-endian signed 32-bit words:
//   0 SizeRequest   369120 = set (the driver asks for PackedSize), -99999 = consumed
//   4 PackedSize    width in bits 0-9, height in bits 10-19
//   8 RemapRequest  369120 = the driver re-created the frame mapping, -99999 = consumed
//  12 FrameReady    369120 after every delivered frame (never cleared here)
// Frame mapping "0B6FCDA6-264A-TQMW-9EBB-6125F743BE15": made by the driver, opened here; one picture of the
// output size, packed 24-bit rows, bottom-up.
//
// The frame output owns one of these and calls it on the UI thread only; the driver reads and writes the
// control words concurrently (single aligned 32-bit accesses, no further lock).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/LastError.h"
#include "platform/base/WinTypes.h"
#include "video/PictureStamp.h"

class ISourceModule;

constexpr wchar_t kControlBlockName[] = L"1C21D527-5AE0-4c5d-98ED-DEB720095E66";
constexpr wchar_t kFrameMappingName[] = L"0B6FCDA6-264A-TQMW-9EBB-6125F743BE15";
constexpr std::int32_t kControlSet = 369120;  // also the packed form of 480 x 360
constexpr std::int32_t kControlClear = -99999;
constexpr std::size_t kControlBlockSize = 16;

enum class ControlWord { SizeRequest = 0, PackedSize = 1, RemapRequest = 2, FrameReady = 3 };

// What became of the latest picture written to the driver.
enum class FrameDelivery {
    NoMapping,        // no driver has a frame mapping open (nothing to write into)
    Delivered,        // the picture went into the frame mapping
    MappingTooSmall,  // the frame mapping cannot hold the picture: nothing was written
};

constexpr std::int32_t PackFrameSize(int width, int height) {
    return static_cast<std::int32_t>(((height & 0x3FF) << 10) | (width & 0x3FF));
}
constexpr int PackedWidth(std::int32_t packed) {
    return packed & 0x3FF;
}
constexpr int PackedHeight(std::int32_t packed) {
    return (packed >> 10) & 0x3FF;
}

class CDriverHandOff {
public:
    CDriverHandOff() = default;
    ~CDriverHandOff();
    CDriverHandOff(const CDriverHandOff&) = delete;
    CDriverHandOff& operator=(const CDriverHandOff&) = delete;

    // Start-up: opens the frame mapping, then opens the control block (asking for the size and writing the
    // default picture at the driver's packed size into the frame mapping) or creates it.
    void Open();
    // Shut-down: the default picture at the output size goes into the frame mapping, then both are closed.
    void Close(int outputWidth, int outputHeight);

    // Re-opens the frame mapping by name; 1 when a view was obtained, else 0.
    int OpenFrameMapping();
    // While no picture can be delivered (no frame mapping, or one too small for the picture), the sync step
    // re-opens the frame mapping by name this often: a stale mapping that is replaced or goes away, or a
    // driver that made its mapping without asking for a remap, does not leave the camera dead for the run.
    static constexpr DWORD kRetryMs = 1000;
    // Marks a size request so that the next sync re-reads PackedSize.
    void RequestResize();

    // The control-block step of the tick (without the closing check and the source fetch, which the frame
    // output does). A size request whose pictures the frame mapping cannot hold is consumed and refused, so
    // that a storm of requests never takes the frames away from the readers of the mapping. When the frames
    // signalled have gone unread for kRetryMs, it also checks that the two names still name the objects held,
    // and opens them anew when a peer removed and re-made them: writing on into objects nobody can reach any
    // more would leave the camera dead for the run. width and height are the output size; when the active
    // module accepts a requested size they are changed to the size it reports and the result is true (the
    // caller re-sizes its buffers).
    bool SyncControlBlock(ISourceModule* module, int activeSourceId, int& width, int& height);

    // Copies exactly length bytes into the frame mapping. Nothing is written, and false returned, when the
    // mapping is not open or is smaller than length. stamp names the picture (empty: unknown): when the
    // mapping already holds that picture from the last write into it, it is delivered again without a copy.
    bool WriteFrame(const BYTE* picture, std::size_t length, const PictureStamp& stamp = {});
    // The frame mapping holds the picture stamp names, of length bytes, from the last write into it (a
    // WriteFrame would not copy it again).
    bool HoldsPicture(const PictureStamp& stamp, std::size_t length) const;
    // The default picture at width x height into the frame mapping (same size check); not copied again
    // while the mapping holds it at that size from the last write.
    bool WriteDefaultFrame(int width, int height);
    // FrameReady = set.
    void SignalFrameReady();

    bool IsFrameMappingOpen() const { return m_frameView != nullptr; }
    // The outcome of the latest write (NoMapping while none is open), and for MappingTooSmall the sizes that
    // did not fit: the bytes the mapping holds and the bytes the picture needed.
    FrameDelivery GetDelivery() const { return m_delivery; }
    // Why the control block could not be opened or made at the last try (ERROR_ACCESS_DENIED: its name is
    // held by another user of the machine); ERROR_SUCCESS while it is open.
    DWORD ControlBlockError() const { return m_controlError; }
    std::uint64_t UndeliveredMappingBytes() const { return m_undeliveredMappingBytes; }
    std::uint64_t UndeliveredPictureBytes() const { return m_undeliveredPictureBytes; }
    bool HasControlBlock() const { return m_controlView != nullptr; }
    // The word's value; 0 without a control block.
    std::int32_t ReadWord(ControlWord word) const;
    void WriteWord(ControlWord word, std::int32_t value);

private:
    void CloseFrameMapping();
    // Opens the control block, or creates it when there is none; an existing one gets a size request and
    // the default picture at its packed size.
    void OpenControlBlock();
    void CloseControlBlock();
    void ReopenIfReplaced();
    // Refuses the objects a peer cut short under our views and opens them anew.
    void DropCutViews();
    // keepReport: a retry of an unusable mapping, which must not log the same fault again every second.
    int ReopenFrameMapping(bool keepReport);
    void RetryIfUndelivered();
    // The bytes a picture may take: the mapping's size now, and never more than the view.
    std::uint64_t FrameMappingSize() const;
    // Whether the frame mapping can hold a picture of length bytes, opening it anew first when the name now
    // holds a larger one.
    bool MappingHolds(std::uint64_t length);
    bool FitsOrReport(std::uint64_t length);

    HANDLE m_frameMapping = nullptr;
    BYTE* m_frameView = nullptr;
    std::uint64_t m_frameViewBytes = 0;
    FrameDelivery m_delivery = FrameDelivery::NoMapping;
    DWORD m_controlError = ERROR_SUCCESS;
    std::uint64_t m_undeliveredMappingBytes = 0;
    std::uint64_t m_undeliveredPictureBytes = 0;
    DWORD m_lastOpenAttempt = 0;
    DWORD m_openErrorLogged = ERROR_SUCCESS;  // the open's error already in the log
    HANDLE m_controlMapping = nullptr;
    std::int32_t* m_controlView = nullptr;
    int m_lastSourceId = 1;
    bool m_unconsumed = false;    // FrameReady was found still set at a tick
    DWORD m_unconsumedSince = 0;  // since when, without a break
    DWORD m_lastNameCheck = 0;
    bool m_smallMappingLogged = false;
    bool m_unfitRequestLogged = false;  // a size request the mapping cannot hold was logged
    DWORD m_lastFitCheck = 0;           // when a request that did not fit last opened the mapping anew
    // What the frame mapping's pixels are, when the last write into this view was a stamped picture; an
    // empty stamp once anything else went there (or nothing yet).
    PictureStamp m_written;
    std::size_t m_writtenLength = 0;
};
