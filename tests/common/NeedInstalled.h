// What a test does when a program it starts (Xvfb, the PulseAudio daemon, the session bus and keyring daemon)
// is missing: on a developer's machine the test is skipped, as the package may be left out on purpose; under
// CI (CI set, and not "false" or "0") the test fails, so that a missing package never passes as a green run.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace testing_support {

inline bool UnderCi() {
    const char* ci = std::getenv("CI");
    if (!ci) return false;
    const std::string_view value(ci);
    return !value.empty() && value != "false" && value != "0";
}

}  // namespace testing_support

// In a test body or SetUp: skips the test (fails it under CI) unless `installed` holds; `what` names the
// program.
#define VEXA_NEED_INSTALLED(installed, what)                                                    \
    do {                                                                                        \
        if (!(installed)) {                                                                     \
            if (::testing_support::UnderCi()) GTEST_FAIL() << what << " is not installed (CI)"; \
            GTEST_SKIP() << what << " is not installed";                                        \
        }                                                                                       \
    } while (0)
