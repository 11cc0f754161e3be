/*
 * Adds a read-ahead buffer and line-end translation to the plain file. FillBuffer moves the
 * descriptor ahead of the caller, and the unread bytes from m_bufferPos to the end of m_buffer are
 * exactly that lead. Whatever depends on the position must therefore subtract the lead or, as
 * Write and SetLength do through SyncPosition, seek back by it first. m_lastWrittenCR carries the
 * translation state from one write to the next.
 */
#include "platform/sys/CStdioFile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/base/LastError.h"
#include "platform/base/TextConv.h"

namespace {
constexpr std::size_t kChunk = 16 * 1024;
}

BOOL CStdioFile::Open(LPCWSTR path, UINT openFlags) {
    DropBuffer();
    m_text = !(openFlags & typeBinary);
    m_lastWrittenCR = false;
    return CFile::Open(path, openFlags);
}

void CStdioFile::Close() {
    DropBuffer();
    CFile::Close();
}

void CStdioFile::DropBuffer() {
    m_buffer.clear();
    m_bufferPos = 0;
}

// Puts the descriptor back at the caller's position, giving up what was read ahead.
void CStdioFile::SyncPosition() {
    // With 100 bytes used of a 16384-byte chunk, 16284 are ahead; seeking back by that many puts
    // the descriptor at 100.
    const std::size_t ahead = m_buffer.size() - m_bufferPos;
    if (ahead && m_fd >= 0) ::lseek(m_fd, -static_cast<off_t>(ahead), SEEK_CUR);
    DropBuffer();
}

// Drops the used bytes, keeps the unread ones at the front and appends up to one chunk. False
// means the end of the file or a failure; only a failure sets the last error.
bool CStdioFile::FillBuffer() {
    if (m_fd < 0) return false;
    m_buffer.erase(0, m_bufferPos);
    m_bufferPos = 0;
    const std::size_t held = m_buffer.size();
    m_buffer.resize(held + kChunk);
    ssize_t n;
    do {
        n = ::read(m_fd, m_buffer.data() + held, kChunk);
    } while (n < 0 && errno == EINTR);
    if (n < 0) SetLastErrorFromErrno(errno);
    m_buffer.resize(held + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    return n > 0;
}

UINT CStdioFile::Read(void* buffer, UINT count) {
    if (m_fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    auto* out = static_cast<char*>(buffer);
    UINT done = 0;
    if (!m_text) {
        const std::size_t fromBuffer = std::min<std::size_t>(count, m_buffer.size() - m_bufferPos);
        std::copy_n(m_buffer.data() + m_bufferPos, fromBuffer, out);
        m_bufferPos += fromBuffer;
        done = static_cast<UINT>(fromBuffer);
        // The descriptor stands right after the buffered bytes, so the rest can be read directly
        // into the caller's memory without a gap.
        return done + (done < count ? CFile::Read(out + done, count - done) : 0);
    }
    // Text mode delivers a CR LF pair as one LF, as the C runtime's text streams do.
    while (done < count) {
        if (m_bufferPos == m_buffer.size() && !FillBuffer()) break;
        const char c = m_buffer[m_bufferPos];
        if (c == '\r') {
            // A CR in the last buffered place needs one more byte to be judged. The refill moves
            // it to index 0, and m_bufferPos follows; at the end of the file it is delivered as a
            // lone CR.
            if (m_bufferPos + 1 == m_buffer.size()) FillBuffer();
            if (m_bufferPos + 1 < m_buffer.size() && m_buffer[m_bufferPos + 1] == '\n') {
                ++m_bufferPos;
                continue;
            }
        }
        out[done++] = c;
        ++m_bufferPos;
    }
    return done;
}

BOOL CStdioFile::Write(const void* buffer, UINT count) {
    SyncPosition();
    if (!m_text || count == 0) return CFile::Write(buffer, count);
    // Text mode turns a bare LF into CR LF; a CR LF the caller wrote stays as it is.
    const auto* in = static_cast<const char*>(buffer);
    std::string translated;
    translated.reserve(count + count / 16);
    bool previousCR = m_lastWrittenCR;
    for (UINT i = 0; i < count; ++i) {
        // "a\n" goes out as the three bytes a, CR, LF. If one call ends in CR and the next starts
        // with LF, previousCR is already true and no second CR is added.
        if (in[i] == '\n' && !previousCR) translated.push_back('\r');
        translated.push_back(in[i]);
        previousCR = in[i] == '\r';
    }
    if (translated.size() > 0xFFFFFFFFu) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!CFile::Write(translated.data(), static_cast<UINT>(translated.size()))) return FALSE;
    // Recorded only after success, so a failed write leaves the state as it was.
    m_lastWrittenCR = previousCR;
    return TRUE;
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from) {
    // Relative offsets count from the caller's position, not the descriptor's: with 100 of 16384
    // bytes used, Seek(10, current) becomes -16274 and lands on 110. This has to come before the
    // buffer is dropped.
    if (from == current) offset -= static_cast<LONGLONG>(m_buffer.size() - m_bufferPos);
    DropBuffer();
    m_lastWrittenCR = false;
    return CFile::Seek(offset, from);
}

ULONGLONG CStdioFile::GetPosition() const {
    const ULONGLONG pos = CFile::GetPosition();
    const std::size_t ahead = m_buffer.size() - m_bufferPos;
    // The base call returns 0 on failure; the test keeps the subtraction from wrapping round.
    return pos >= ahead ? pos - ahead : 0;
}

BOOL CStdioFile::SetLength(ULONGLONG length) {
    SyncPosition();
    return CFile::SetLength(length);
}

BOOL CStdioFile::ReadString(std::string& line) {
    line.clear();
    if (m_fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    bool any = false;
    for (;;) {
        if (m_bufferPos == m_buffer.size() && !FillBuffer()) break;
        any = true;
        const std::size_t nl = m_buffer.find('\n', m_bufferPos);
        if (nl == std::string::npos) {
            line.append(m_buffer, m_bufferPos, std::string::npos);
            m_bufferPos = m_buffer.size();
            continue;
        }
        line.append(m_buffer, m_bufferPos, nl - m_bufferPos);
        m_bufferPos = nl + 1;
        // The CR is looked for in the assembled line, not in the buffer, because it may have come
        // with an earlier chunk than its LF.
        if (m_text && !line.empty() && line.back() == '\r') line.pop_back();
        return TRUE;
    }
    return any ? TRUE : FALSE;
}

// Decodes only after the whole line is assembled, so a multi-byte character split between two
// chunks stays intact.
BOOL CStdioFile::ReadString(CString& line) {
    std::string bytes;
    const BOOL ok = ReadString(bytes);
    // Narrow text is UTF-8; a line that is not is taken for the GBK of files made on Chinese Windows.
    line = CString(text::IsValidUtf8(bytes) ? text::Utf8ToWide(bytes) : text::GbkToWide(bytes));
    return ok;
}

BOOL CStdioFile::WriteString(LPCWSTR text) {
    if (!text) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string utf8 = text::WideToUtf8(text);
    // Even if every byte were an LF and got a CR, 0x7FFFFFFF bytes would double to 0xFFFFFFFE,
    // which still fits a UINT.
    if (utf8.size() > 0x7FFFFFFFu) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Write(utf8.data(), static_cast<UINT>(utf8.size()));
}
