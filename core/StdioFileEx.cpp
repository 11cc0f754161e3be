#include "core/StdioFileEx.h"

#include <algorithm>
#include <string>

#include "core/Logger.h"
#include "platform/base/LastError.h"
#include "platform/base/TextConv.h"

namespace {

constexpr std::size_t kLineLimit = 1024;  // bytes of UTF-8 or characters of UTF-16 per delivered piece
constexpr std::size_t kSampleSize = 512;  // bytes looked at to find UTF-16 without a mark
constexpr unsigned kCR = 0x0D;
constexpr unsigned kLF = 0x0A;

struct Detected {
    DWORD encoding = CStdioFileEx::ENCODING_UNREADABLE;
    UINT markSize = 0;
};

Detected DetectEncoding(LPCWSTR path) {
    Detected result;
    if (path == nullptr) return result;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return result;
    unsigned char sample[kSampleSize];
    std::size_t size = 0;
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const UINT n = file.Read(sample + size, static_cast<UINT>(kSampleSize - size));
        if (n == 0) {
            if (GetLastError() != ERROR_SUCCESS) return result;
            break;
        }
        size += n;
        if (size == kSampleSize) break;
    }

    if (size >= 3 && sample[0] == 0xEF && sample[1] == 0xBB && sample[2] == 0xBF) {
        return {CStdioFileEx::ENCODING_UTF8, 3};
    }
    if (size >= 2 && sample[0] == 0xFF && sample[1] == 0xFE) return {CStdioFileEx::ENCODING_UTF16LE, 2};
    if (size >= 2 && sample[0] == 0xFE && sample[1] == 0xFF) return {CStdioFileEx::ENCODING_UTF16BE, 2};

    // Narrow text never holds zero bytes, UTF-16 text nearly always does (the high bytes of ASCII and line
    // ends); which side of the code units they are on tells the byte order.
    std::size_t evenZeros = 0, oddZeros = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        evenZeros += sample[i] == 0;
        oddZeros += sample[i + 1] == 0;
    }
    if (oddZeros > evenZeros) return {CStdioFileEx::ENCODING_UTF16LE, 0};
    if (evenZeros > oddZeros) return {CStdioFileEx::ENCODING_UTF16BE, 0};
    return {CStdioFileEx::ENCODING_ANSI, 0};
}

}  // namespace

DWORD CStdioFileEx::GetFileEncoding(LPCWSTR path) {
    return DetectEncoding(path).encoding;
}

BOOL CStdioFileEx::Open(LPCWSTR path, UINT openFlags) {
    const Detected detected = DetectEncoding(path);
    m_encoding = detected.encoding;
    m_markSize = detected.markSize;
    m_narrowDecoding = NarrowDecoding::Undecided;

    UINT flags = openFlags & ~static_cast<UINT>(CFile::shareExclusive | CFile::shareDenyWrite |
                                                CFile::shareDenyRead | CFile::shareDenyNone);
    if (m_encoding == ENCODING_UTF8 || m_encoding == ENCODING_UTF16LE || m_encoding == ENCODING_UTF16BE) {
        flags = (flags & ~static_cast<UINT>(CFile::typeText)) | CFile::typeBinary;
    } else if ((openFlags & CFile::modeReadWrite) != 0) {
        flags = (flags & ~static_cast<UINT>(CFile::typeBinary)) | CFile::typeText;
    }
    return CStdioFile::Open(path, flags | CFile::shareDenyNone);
}

BOOL CStdioFileEx::ReadString(CString& line) {
    if (!IsOpen()) return FALSE;
    switch (m_encoding) {
        case ENCODING_UTF8:
        case ENCODING_UTF16LE:
        case ENCODING_UTF16BE:
            return ReadUnicodeLine(line);
        case ENCODING_ANSI:
            return ReadNarrowLine(line);
        default:
            return FALSE;
    }
}

int CStdioFileEx::ReadUnit(unsigned& unit) {
    unsigned char bytes[2];
    const UINT size = m_encoding == ENCODING_UTF8 ? 1 : 2;
    SetLastError(ERROR_SUCCESS);
    const UINT n = Read(bytes, size);
    if (n < size) {
        // The odd last byte of a UTF-16 file holds no character.
        return GetLastError() == ERROR_SUCCESS ? 0 : -1;
    }
    if (size == 1) {
        unit = bytes[0];
    } else if (m_encoding == ENCODING_UTF16LE) {
        unit = bytes[0] | (static_cast<unsigned>(bytes[1]) << 8);
    } else {
        unit = (static_cast<unsigned>(bytes[0]) << 8) | bytes[1];
    }
    return 1;
}

bool CStdioFileEx::PushBack(UINT bytes) {
    SetLastError(ERROR_SUCCESS);
    Seek(-static_cast<LONGLONG>(bytes), CFile::current);
    return GetLastError() == ERROR_SUCCESS;
}

BOOL CStdioFileEx::ReadUnicodeLine(CString& line) {
    const UINT unitSize = m_encoding == ENCODING_UTF8 ? 1 : 2;
    const auto fail = [this]() {
        const DWORD error = GetLastError();
        LOG_AT(LOG_ERROR, "CStdioFileEx::ReadString read error, file:%s.", GetFilePath().ToUtf8().c_str());
        SetLastError(error != ERROR_SUCCESS ? error : ERROR_READ_FAULT);
        return FALSE;
    };

    if (m_markSize > 0 && GetPosition() == 0) {
        unsigned skipped = 0;
        for (UINT i = 0; i < m_markSize / unitSize; ++i) {
            if (ReadUnit(skipped) < 0) return fail();
        }
    }

    std::u32string units;  // UTF-8 bytes or UTF-16 code units, one per element
    for (;;) {
        unsigned unit = 0;
        const int got = ReadUnit(unit);
        if (got < 0) return fail();
        if (got == 0) break;
        units.push_back(unit);
        if (unit == kLF) break;
        if (unit == kCR) {
            unsigned next = 0;
            const int peeked = ReadUnit(next);
            if (peeked < 0) return fail();
            if (peeked > 0 && next == kLF) {
                units.push_back(next);
            } else if (peeked > 0 && !PushBack(unitSize)) {
                return fail();
            }
            break;
        }
        if (units.size() == kLineLimit) {
            // A character cut by the limit goes to the next piece whole: the lead byte and the continuation
            // bytes read of a UTF-8 sequence, or a UTF-16 high surrogate.
            std::size_t keep = units.size();
            if (unitSize == 1) {
                std::size_t start = units.size() - 1;
                std::size_t continuations = 0;
                while (continuations < 3 && start > 0 && (units[start] & 0xC0) == 0x80) {
                    --start;
                    ++continuations;
                }
                const unsigned first = units[start];
                const std::size_t needed = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
                if (needed > continuations + 1) keep = start;
            } else if (units.back() >= 0xD800 && units.back() <= 0xDBFF) {
                keep = units.size() - 1;
            }
            if (keep < units.size()) {
                if (!PushBack(static_cast<UINT>((units.size() - keep) * unitSize))) return fail();
                units.resize(keep);
            }
            break;
        }
    }
    if (units.empty()) return FALSE;

    // The text of a line ends at its first zero character.
    const std::size_t zero = units.find(U'\0');
    if (zero != std::u32string::npos) units.resize(zero);
    if (unitSize == 1) {
        line = CString(text::Utf8ToWide(std::string(units.begin(), units.end())));
    } else {
        line = CString(text::Utf16ToWide(std::u16string(units.begin(), units.end())));
    }
    return TRUE;
}

BOOL CStdioFileEx::ReadNarrowLine(CString& line) {
    std::string bytes;
    SetLastError(ERROR_SUCCESS);
    if (!CStdioFile::ReadString(bytes)) {
        const DWORD error = GetLastError();
        if (error != ERROR_SUCCESS) {
            LOG_AT(LOG_ERROR, "CStdioFileEx::ReadString read error, file:%s.",
                   GetFilePath().ToUtf8().c_str());
            SetLastError(error);
        }
        return FALSE;
    }
    // The first line that is not plain ASCII decides for the whole file: UTF-8 when it is valid UTF-8, else
    // GBK.
    if (m_narrowDecoding == NarrowDecoding::Undecided) {
        const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
        if (!ascii) m_narrowDecoding = text::IsValidUtf8(bytes) ? NarrowDecoding::Utf8 : NarrowDecoding::Gbk;
    }
    line =
        CString(m_narrowDecoding == NarrowDecoding::Gbk ? text::GbkToWide(bytes) : text::Utf8ToWide(bytes));
    return TRUE;
}
