// The song check's file digest: `MD5File` of a 64 MiB file against OpenSSL's MD5 of the same file, read in
// the same block size. Each run reports `ratio` (MD5File's time / OpenSSL's time, timed alternately in the
// same loop); both digests must agree or the run fails.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "online/Md5Helpers.h"

namespace {

// Writes one temporary file of pseudo-random bytes, then digests it in every iteration, first with
// MD5File and then with the OpenSSL loop, adding each time to its own total. The hex strings of
// the last iteration outlive the loop, and they are compared once the file is gone. An empty
// string stands for failure throughout: an empty path, an empty digest.
constexpr std::size_t kFileBytes = std::size_t(64) << 20;
// 65,536 bytes, which divides the file size exactly: WriteFile's loop runs 1024 times and ends on
// kFileBytes.
constexpr std::size_t kBlock = std::size_t(1) << 16;

std::filesystem::path WriteFile() {
    // The process id keeps two runs at the same time from writing and removing each other's file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vexa-md5-bench-" + std::to_string(::getpid()) + ".bin");
    std::vector<unsigned char> block(kBlock);
    // The fixed seed gives the same bytes in every run. The generator carries on from block to
    // block, so the blocks are not copies of one another.
    std::mt19937 random(11);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return {};
    for (std::size_t done = 0; done < kFileBytes; done += kBlock) {
        for (auto& byte : block) byte = static_cast<unsigned char>(random());
        std::fwrite(block.data(), 1, block.size(), file);
    }
    std::fclose(file);
    return path;
}

// The baseline: the same reads, digested by OpenSSL; the 32 lower-case digits, or empty on failure.
std::string OpenSslMd5File(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {};
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_md5(), nullptr);
    const auto buffer = std::make_unique<unsigned char[]>(kBlock);
    std::size_t n = 0;
    while ((n = std::fread(buffer.get(), 1, kBlock, file)) > 0) EVP_DigestUpdate(context, buffer.get(), n);
    std::fclose(file);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    std::string hex;
    static constexpr char kHex[] = "0123456789abcdef";
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: a byte 0xA7 gives 'a', then '7', so MD5's 16 bytes become 32 digits.
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

void BM_Md5File64MiBAgainstOpenSsl(benchmark::State& state) {
    const std::filesystem::path path = WriteFile();
    if (path.empty()) {
        state.SkipWithError("the file could not be written");
        return;
    }
    const std::wstring widePath = path.wstring();
    double ownSeconds = 0;
    double openSslSeconds = 0;
    std::string own;
    std::string reference;
    for (auto _ : state) {
        char digest[32] = {};
        int size = 0;
        auto start = std::chrono::steady_clock::now();
        const BOOL ok = MD5File(widePath.c_str(), digest, &size);
        ownSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The buffer has no room for a terminator, hence the explicit length of 32. A failed call
        // or a size other than 67,108,864 leaves the string empty.
        own = ok && std::size_t(size) == kFileBytes ? std::string(digest, 32) : std::string();

        start = std::chrono::steady_clock::now();
        reference = OpenSslMd5File(path);
        openSslSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::filesystem::remove(path);
    // The test for empty is needed because two failed digests would compare equal.
    if (own.empty() || own != reference) state.SkipWithError("the digests disagree");
    state.counters["ratio"] = openSslSeconds > 0 ? ownSeconds / openSslSeconds : 0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * std::int64_t(kFileBytes));
}
BENCHMARK(BM_Md5File64MiBAgainstOpenSsl)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
