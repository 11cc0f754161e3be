/*
 * Hands out start-up tokens and keeps the live ones in a single process-wide table, whose mutex
 * each of the three public functions holds while touching it.
 */
#include "platform/gdiplus/Startup.h"

#include <mutex>
#include <set>

namespace Gdiplus {
namespace {

struct Tokens {
    std::mutex mutex;
    std::set<ULONG_PTR> live;
    // Counting starts at 1 and goes up, so zero is not handed out and an ended token does not come
    // back.
    ULONG_PTR next = 1;
};

Tokens& TokenTable() {
    static Tokens tokens;
    return tokens;
}

}  // namespace

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
    if (token == nullptr || input == nullptr) return InvalidParameter;
    if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
    if (output != nullptr) *output = GdiplusStartupOutput{};
    Tokens& t = TokenTable();
    std::lock_guard lock(t.mutex);
    *token = t.next++;
    t.live.insert(*token);
    return Ok;
}

void GdiplusShutdown(ULONG_PTR token) {
    Tokens& t = TokenTable();
    std::lock_guard lock(t.mutex);
    t.live.erase(token);
}

int GdiplusActiveStartups() {
    Tokens& t = TokenTable();
    std::lock_guard lock(t.mutex);
    return static_cast<int>(t.live.size());
}

}  // namespace Gdiplus
