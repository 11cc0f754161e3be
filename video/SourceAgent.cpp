#include "video/SourceAgent.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "core/BitmapFunctions.h"
#include "core/Logger.h"
#include "video/DefaultPicture.h"
#include "video/SourceLockOrder.h"

namespace {

// The byte length of a packed 24-bit picture, or -1 when the size is not positive or does not fit an int.
int PackedLength(int width, int height) {
    if (width <= 0 || height <= 0) return -1;
    const std::int64_t length = std::int64_t{width} * height * 3;
    return length > INT32_MAX ? -1 : static_cast<int>(length);
}

class SlotLock {
public:
    explicit SlotLock(CCriticalSection& lock) : m_lock(lock) {
        m_lock.Lock();
        source_lock_order::EnterSlot();
    }
    ~SlotLock() {
        source_lock_order::LeaveSlot();
        m_lock.Unlock();
    }
    SlotLock(const SlotLock&) = delete;
    SlotLock& operator=(const SlotLock&) = delete;

private:
    CCriticalSection& m_lock;
};

}  // namespace

CSourceAgent::CSourceAgent(int width, int height, int id) : m_width(width), m_height(height), m_id(id) {
    const int length = PackedLength(width, height);
    if (length > 0) {
        m_buffer.reset(new (std::nothrow) unsigned char[length]);
        if (m_buffer) {
            m_bufferSize = length;
            GetDefaultPicture(m_buffer.get(), width, height);
            m_serial = NextPictureSerial();
        }
    }
}

int CSourceAgent::Resize(int width, int height) {
    SlotLock lock(m_lock);
    if (width == m_width && height == m_height && m_buffer) return 0;
    const int length = PackedLength(width, height);
    if (length <= 0) return -1;
    if (length != m_bufferSize || !m_buffer) {
        m_buffer.reset();
        m_bufferSize = 0;
        m_buffer.reset(new (std::nothrow) unsigned char[length]);
        if (!m_buffer) return -1;
        m_bufferSize = length;
    }
    // Same length at another shape: the recorded size changes too, so the picture is never read at the
    // wrong width.
    m_width = width;
    m_height = height;
    GetDefaultPicture(m_buffer.get(), width, height);
    m_serial = NextPictureSerial();
    m_holdsPut = false;
    return 0;
}

int CSourceAgent::PutFrame(int width, int height, const unsigned char* data, int length) {
    const int expected = PackedLength(width, height);
    SlotLock lock(m_lock);
    if (data == nullptr || expected <= 0 || length != expected) {
        if (!m_badFrameLogged) {
            m_badFrameLogged = true;
            LOG_AT(LOG_ERROR, "Source %d: frame of %d bytes refused for %d x %d.", m_id, length, width,
                   height);
        }
        return -1;
    }
    m_badFrameLogged = false;
    if (length != m_bufferSize || !m_buffer) {
        m_buffer.reset();
        m_bufferSize = 0;
        m_holdsPut = false;
        m_buffer.reset(new (std::nothrow) unsigned char[length]);
        if (!m_buffer) return -1;
        m_bufferSize = length;
    }
    m_width = width;
    m_height = height;
    std::memcpy(m_buffer.get(), data, static_cast<std::size_t>(length));
    m_serial = NextPictureSerial();
    m_holdsPut = true;
    return 0;
}

int CSourceAgent::RepeatFrame(int width, int height) {
    SlotLock lock(m_lock);
    return m_holdsPut && m_buffer && width == m_width && height == m_height ? 0 : -1;
}

int CSourceAgent::SetState(int state) {
    SlotLock lock(m_lock);
    m_state = state;
    return 0;
}

int CSourceAgent::SetActive(int /*active*/) {
    SlotLock lock(m_lock);
    return 0;
}

int CSourceAgent::GetFrame(int width, int height, unsigned char* destination, int length) {
    PictureStamp unknown;
    return GetFrame(width, height, destination, length, unknown);
}

int CSourceAgent::GetFrame(int width, int height, unsigned char* destination, int length,
                           PictureStamp& held) {
    const int expected = PackedLength(width, height);
    if (destination == nullptr || expected <= 0 || length != expected) return -1;
    SlotLock lock(m_lock);
    if (!m_buffer) return -1;
    const PictureStamp slot{m_serial, width, height, false};
    if (held == slot) return length;
    if (width == m_width && height == m_height) {
        std::memcpy(destination, m_buffer.get(), static_cast<std::size_t>(length));
    } else {
        StretchDib(destination, width, height, m_buffer.get(), m_width, m_height);
    }
    held = slot;
    return length;
}

int CSourceAgent::GetState() {
    SlotLock lock(m_lock);
    return m_state;
}

void CSourceAgent::GetSize(int& width, int& height) {
    SlotLock lock(m_lock);
    width = m_width;
    height = m_height;
}
