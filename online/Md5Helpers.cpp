#include "online/Md5Helpers.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include <openssl/evp.h>

#include "core/Md5Digest.h"
#include "platform/base/CString.h"

namespace {

void ToHex(const unsigned char digest[16], char out[32]) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        out[2 * i] = kHex[digest[i] >> 4];
        out[2 * i + 1] = kHex[digest[i] & 15];
    }
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct EvpFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

int MD5String(const char* text, char* out) {
    MD5Context context;
    MD5Init(&context);
    const std::size_t length = text ? std::strlen(text) : 0;
    // MD5Update takes an int count: feed long texts in slices.
    for (std::size_t done = 0; done < length;) {
        const int slice = static_cast<int>(std::min<std::size_t>(length - done, INT_MAX));
        MD5Update(&context, reinterpret_cast<const unsigned char*>(text + done), slice);
        done += static_cast<std::size_t>(slice);
    }
    unsigned char digest[16];
    MD5Final(&context, digest);
    ToHex(digest, out);
    out[32] = '\0';
    return 32;
}

BOOL MD5File(const wchar_t* path, char* md5Value, int* size) {
    if (!path || !md5Value || !size) return FALSE;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(CString(path).ToUtf8().c_str(), "rb"));
    if (!file) return FALSE;
    // The library's digest object; where its configuration offers no MD5, the context record does the same
    // work.
    std::unique_ptr<EVP_MD_CTX, EvpFree> evp(EVP_MD_CTX_new());
    if (evp && EVP_DigestInit_ex(evp.get(), EVP_md5(), nullptr) != 1) evp.reset();
    MD5Context context;
    MD5Init(&context);
    // Large blocks: the digest, not the reads, should set the pace.
    constexpr std::size_t kBlock = 1 << 16;
    const auto buffer = std::make_unique<unsigned char[]>(kBlock);
    std::uint64_t count = 0;
    bool digested = true;
    for (;;) {
        const std::size_t n = std::fread(buffer.get(), 1, kBlock, file.get());
        if (n > 0) {
            if (evp)
                digested = digested && EVP_DigestUpdate(evp.get(), buffer.get(), n) == 1;
            else
                MD5Update(&context, buffer.get(), static_cast<int>(n));
            count += n;
        }
        if (n < kBlock) break;
    }
    // A read error would leave a digest of part of the file.
    if (std::ferror(file.get()) || count > static_cast<std::uint64_t>(INT_MAX)) return FALSE;
    unsigned char digest[EVP_MAX_MD_SIZE];
    if (evp) {
        unsigned int length = 0;
        if (!digested || EVP_DigestFinal_ex(evp.get(), digest, &length) != 1 || length != 16) return FALSE;
    } else {
        MD5Final(&context, digest);
    }
    ToHex(digest, md5Value);
    *size = static_cast<int>(count);
    return TRUE;
}
