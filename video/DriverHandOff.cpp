#include "video/DriverHandOff.h"

#include <algorithm>
#include <cstring>

#include "core/Logger.h"
#include "interfaces/ISourceModule.h"
#include "platform/base/LastError.h"
#include "platform/sys/Clock.h"
#include "platform/sys/FileMapping.h"
#include "platform/sys/Sync.h"
#include "video/DefaultPicture.h"

namespace {

bool ValidFrameSize(int width, int height) {
    return width > 0 && height > 0 && width <= 1023 && height <= 1023;
}

}  // namespace

CDriverHandOff::~CDriverHandOff() {
    CloseFrameMapping();
    if (m_controlView != nullptr) UnmapViewOfFile(m_controlView);
    if (m_controlMapping != nullptr) CloseHandle(m_controlMapping);
}

void CDriverHandOff::Open() {
    OpenFrameMapping();
    OpenControlBlock();
}

void CDriverHandOff::OpenControlBlock() {
    HANDLE control = OpenFileMapping(FILE_MAP_ALL_ACCESS, TRUE, kControlBlockName);
    const bool existed = control != nullptr;
    if (!existed) {
        control = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                    static_cast<DWORD>(kControlBlockSize), kControlBlockName);
    }
    if (control == nullptr) {
        m_controlError = GetLastError();
        LOG_AT(LOG_ERROR, "Control block unavailable (error %lu).",
               static_cast<unsigned long>(m_controlError));
        return;
    }
    m_controlError = ERROR_SUCCESS;
    void* view = sys::GetMappingSize(control) >= kControlBlockSize
                     ? MapViewOfFile(control, FILE_MAP_ALL_ACCESS, 0, 0, kControlBlockSize)
                     : nullptr;
    if (view == nullptr) {
        LOG_AT(LOG_ERROR, "Control block cannot be mapped.");
        CloseHandle(control);
        return;
    }
    m_controlMapping = control;
    m_controlView = static_cast<std::int32_t*>(view);

    if (existed) {
        WriteWord(ControlWord::SizeRequest, kControlSet);
        const std::int32_t packed = ReadWord(ControlWord::PackedSize);
        const int width = PackedWidth(packed), height = PackedHeight(packed);
        if (IsFrameMappingOpen() && ValidFrameSize(width, height)) (void)WriteDefaultFrame(width, height);
    } else {
        WriteWord(ControlWord::SizeRequest, kControlSet);
        WriteWord(ControlWord::RemapRequest, kControlClear);
        WriteWord(ControlWord::PackedSize, kControlSet);
    }
}

void CDriverHandOff::Close(int outputWidth, int outputHeight) {
    if (IsFrameMappingOpen()) (void)WriteDefaultFrame(outputWidth, outputHeight);
    CloseFrameMapping();
    CloseControlBlock();
}

void CDriverHandOff::CloseControlBlock() {
    if (m_controlView != nullptr) UnmapViewOfFile(m_controlView);
    m_controlView = nullptr;
    if (m_controlMapping != nullptr) CloseHandle(m_controlMapping);
    m_controlMapping = nullptr;
}

void CDriverHandOff::ReopenIfReplaced() {
    if (m_controlView == nullptr || ReadWord(ControlWord::FrameReady) != kControlSet) {
        m_unconsumed = false;
        return;
    }
    const DWORD now = GetTickCount();
    if (!m_unconsumed) {
        m_unconsumed = true;
        m_unconsumedSince = now;
        m_lastNameCheck = now;
        return;
    }
    if (now - m_unconsumedSince < kRetryMs || now - m_lastNameCheck < kRetryMs) return;
    m_lastNameCheck = now;
    // Frames go unread: either no driver reads just now, or the driver's objects were removed and made
    // anew by name while we still hold the old ones, which nobody reads any more.
    const bool controlReplaced = !sys::IsMappingNameCurrent(m_controlMapping);
    const bool framesReplaced = m_frameMapping != nullptr && !sys::IsMappingNameCurrent(m_frameMapping);
    if (!controlReplaced && !framesReplaced) return;
    LOG_AT(LOG_INFO, "The virtual camera's %s replaced; opening the new ones.",
           controlReplaced && framesReplaced ? "control block and frame mapping were"
           : controlReplaced                 ? "control block was"
                                             : "frame mapping was");
    // The frame mapping first, so that a control block opened anew gets the default picture in it.
    if (framesReplaced) (void)ReopenFrameMapping(false);
    if (controlReplaced) {
        CloseControlBlock();
        OpenControlBlock();
    }
    m_unconsumed = false;
}

void CDriverHandOff::CloseFrameMapping() {
    if (m_frameView != nullptr) UnmapViewOfFile(m_frameView);
    m_frameView = nullptr;
    m_frameViewBytes = 0;
    if (m_frameMapping != nullptr) CloseHandle(m_frameMapping);
    m_frameMapping = nullptr;
    m_delivery = FrameDelivery::NoMapping;
    m_written = {};
    m_writtenLength = 0;
}

int CDriverHandOff::OpenFrameMapping() {
    return ReopenFrameMapping(false);
}

int CDriverHandOff::ReopenFrameMapping(bool keepReport) {
    const FrameDelivery before = m_delivery;
    CloseFrameMapping();
    m_lastOpenAttempt = GetTickCount();
    if (!keepReport) m_smallMappingLogged = false;
    m_frameMapping = OpenFileMapping(FILE_MAP_ALL_ACCESS, TRUE, kFrameMappingName);
    if (m_frameMapping == nullptr) {
        // No mapping is the usual state while no reader runs; anything else (no descriptor left, another
        // user's object) leaves the reader without frames and is said once until an open succeeds.
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != m_openErrorLogged) {
            LOG_AT(LOG_ERROR,
                   "The virtual camera's frame mapping cannot be opened (error %lu); trying again.",
                   static_cast<unsigned long>(error));
            m_openErrorLogged = error;
        }
        return 0;
    }
    m_openErrorLogged = ERROR_SUCCESS;
    // The view covers no more than the mapping held before and after it was made; that bounds every copy.
    const std::uint64_t sizeBefore = sys::GetMappingSize(m_frameMapping);
    m_frameView = static_cast<BYTE*>(MapViewOfFile(m_frameMapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (m_frameView == nullptr) {
        CloseHandle(m_frameMapping);
        m_frameMapping = nullptr;
        return 0;
    }
    m_frameViewBytes = std::min(sizeBefore, sys::GetMappingSize(m_frameMapping));
    // Until the next write tells otherwise, a retry of a mapping that was too small still counts as one.
    if (keepReport && before == FrameDelivery::MappingTooSmall) m_delivery = before;
    return 1;
}

void CDriverHandOff::RetryIfUndelivered() {
    if (IsFrameMappingOpen() && m_delivery != FrameDelivery::MappingTooSmall) return;
    if (GetTickCount() - m_lastOpenAttempt < kRetryMs) return;
    (void)ReopenFrameMapping(true);
}

void CDriverHandOff::RequestResize() {
    WriteWord(ControlWord::SizeRequest, kControlSet);
}

void CDriverHandOff::DropCutViews() {
    // A peer that shrank an object under our view: the touched pages went private (nothing faults), so the
    // view reaches nobody any more. Its object is refused and opened anew, which checks its size first.
    const bool controlCut = m_controlView != nullptr && !sys::IsViewWhole(m_controlView);
    const bool framesCut = m_frameView != nullptr && !sys::IsViewWhole(m_frameView);
    if (!controlCut && !framesCut) return;
    LOG_AT(LOG_ERROR, "Another program cut the virtual camera's %s short under us; opening it anew.",
           controlCut && framesCut ? "control block and frame mapping"
           : controlCut            ? "control block"
                                   : "frame mapping");
    if (framesCut) (void)ReopenFrameMapping(false);
    if (controlCut) {
        CloseControlBlock();
        OpenControlBlock();
    }
}

bool CDriverHandOff::SyncControlBlock(ISourceModule* module, int activeSourceId, int& width, int& height) {
    DropCutViews();
    ReopenIfReplaced();
    if (m_controlView != nullptr && ReadWord(ControlWord::RemapRequest) == kControlSet) {
        WriteWord(ControlWord::RemapRequest, kControlClear);
        OpenFrameMapping();
    }
    RetryIfUndelivered();
    if (!IsFrameMappingOpen()) {
        m_lastSourceId = activeSourceId;
        return false;
    }

    bool resized = false;
    if (m_controlView != nullptr && ReadWord(ControlWord::SizeRequest) == kControlSet) {
        WriteWord(ControlWord::SizeRequest, kControlClear);
        const std::int32_t packed = ReadWord(ControlWord::PackedSize);
        int w = PackedWidth(packed), h = PackedHeight(packed);
        // A request the module refuses (or a size it cannot describe) is consumed and changes nothing; so is
        // one whose pictures the frame mapping cannot hold, which would leave every reader without frames.
        if (ValidFrameSize(w, h) && !MappingHolds(std::uint64_t(w) * std::uint64_t(h) * 3)) {
            if (!m_unfitRequestLogged) {
                LOG_AT(LOG_ERROR,
                       "The virtual camera asked for %d x %d, which its frame mapping of %llu bytes cannot "
                       "hold; the output stays %d x %d.",
                       w, h, static_cast<unsigned long long>(FrameMappingSize()), width, height);
            }
            m_unfitRequestLogged = true;
        } else if (module != nullptr && ValidFrameSize(w, h) && module->SetFrameSize(w, h) != 0) {
            m_unfitRequestLogged = false;
            module->GetFrameSize(&w, &h);
            if (ValidFrameSize(w, h)) {
                WriteWord(ControlWord::PackedSize, PackFrameSize(w, h));
                resized = w != width || h != height;
                width = w;
                height = h;
            } else {
                LOG_AT(LOG_ERROR, "Source module reports an unusable size %d x %d.", w, h);
            }
        }
    }

    if (activeSourceId != m_lastSourceId) {
        m_lastSourceId = activeSourceId;
        if (module != nullptr) (void)module->SetFrameSize(width, height);
    }
    return resized;
}

bool CDriverHandOff::MappingHolds(std::uint64_t length) {
    if (FrameMappingSize() >= length) return true;
    // The driver may have made a larger mapping under the name, or grown the one we hold (our view keeps
    // the size it mapped), before it told us to open it anew: look again at what the name holds, at once
    // when the name holds another object, else at most every kRetryMs so that a storm of requests costs
    // nothing.
    const DWORD now = GetTickCount();
    if (!sys::IsMappingNameCurrent(m_frameMapping) || now - m_lastFitCheck >= kRetryMs) {
        m_lastFitCheck = now;
        (void)ReopenFrameMapping(false);
    }
    return IsFrameMappingOpen() && FrameMappingSize() >= length;
}

std::uint64_t CDriverHandOff::FrameMappingSize() const {
    if (m_frameMapping == nullptr) return 0;
    return std::min(sys::GetMappingSize(m_frameMapping), m_frameViewBytes);
}

bool CDriverHandOff::FitsOrReport(std::uint64_t length) {
    const std::uint64_t available = FrameMappingSize();
    if (available >= length) {
        m_smallMappingLogged = false;
        m_delivery = FrameDelivery::Delivered;
        return true;
    }
    m_delivery = FrameDelivery::MappingTooSmall;
    m_undeliveredMappingBytes = available;
    m_undeliveredPictureBytes = length;
    if (!m_smallMappingLogged) {
        m_smallMappingLogged = true;
        LOG_AT(LOG_ERROR,
               "Frame mapping of %llu bytes is smaller than the %llu-byte picture: no frames reach the "
               "virtual camera until the driver makes a larger one.",
               static_cast<unsigned long long>(available), static_cast<unsigned long long>(length));
    }
    return false;
}

bool CDriverHandOff::HoldsPicture(const PictureStamp& stamp, std::size_t length) const {
    return m_frameView != nullptr && !stamp.Empty() && stamp == m_written && length == m_writtenLength;
}

bool CDriverHandOff::WriteFrame(const BYTE* picture, std::size_t length, const PictureStamp& stamp) {
    if (m_frameView == nullptr || picture == nullptr) return false;
    const bool held = HoldsPicture(stamp, length);
    if (!FitsOrReport(length)) {
        m_written = {};
        return false;
    }
    // Nobody else writes the pixels of a mapping we hold open, so a picture written before is there still.
    if (!held) {
        m_written = {};
        std::memcpy(m_frameView, picture, length);
    }
    // The object may have been cut during the copy: then the picture did not reach the reader.
    if (!sys::IsViewWhole(m_frameView)) {
        m_delivery = FrameDelivery::MappingTooSmall;
        m_written = {};
        return false;
    }
    m_written = stamp;
    m_writtenLength = length;
    return true;
}

bool CDriverHandOff::WriteDefaultFrame(int width, int height) {
    if (m_frameView == nullptr || !ValidFrameSize(width, height)) return false;
    const std::uint64_t length = std::uint64_t(width) * std::uint64_t(height) * 3;
    // The default picture never changes in a run: one serial names it at each size.
    static const std::uint64_t defaultSerial = NextPictureSerial();
    const PictureStamp stamp{defaultSerial, width, height, false};
    const bool held = HoldsPicture(stamp, std::size_t(length));
    if (!FitsOrReport(length)) {
        m_written = {};
        return false;
    }
    // While the output is off every tick hands the default picture on: it is copied once, not each time.
    if (!held) {
        m_written = {};
        GetDefaultPicture(m_frameView, width, height);
    }
    if (!sys::IsViewWhole(m_frameView)) {
        m_delivery = FrameDelivery::MappingTooSmall;
        m_written = {};
        return false;
    }
    m_written = stamp;
    m_writtenLength = std::size_t(length);
    return true;
}

void CDriverHandOff::SignalFrameReady() {
    WriteWord(ControlWord::FrameReady, kControlSet);
}

std::int32_t CDriverHandOff::ReadWord(ControlWord word) const {
    if (m_controlView == nullptr) return 0;
    return __atomic_load_n(m_controlView + static_cast<int>(word), __ATOMIC_ACQUIRE);
}

void CDriverHandOff::WriteWord(ControlWord word, std::int32_t value) {
    if (m_controlView == nullptr) return;
    __atomic_store_n(m_controlView + static_cast<int>(word), value, __ATOMIC_RELEASE);
}
