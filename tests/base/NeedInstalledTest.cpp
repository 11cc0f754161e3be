// A test whose server program is missing skips on a developer's machine and fails under CI, so that CI never
// passes with the X11 or sound tests silently left out.
#include "tests/common/NeedInstalled.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets CI for the scope (unset when value is empty) and restores what was there.
class CiVariable {
public:
    explicit CiVariable(std::optional<std::string> value) {
        if (const char* old = std::getenv("CI")) m_old = old;
        if (value)
            setenv("CI", value->c_str(), 1);
        else
            unsetenv("CI");
    }
    ~CiVariable() {
        if (m_old)
            setenv("CI", m_old->c_str(), 1);
        else
            unsetenv("CI");
    }

private:
    std::optional<std::string> m_old;
};

void NeedsAMissingServer() {
    VEXA_NEED_INSTALLED(false, "Xvfb");
}

TEST(NeedInstalledTest, CiIsRecognisedByTheValuesServicesSet) {
    const struct {
        std::optional<std::string> value;
        bool ci;
    } cases[] = {{std::nullopt, false}, {"", false},    {"false", false},
                 {"0", false},          {"true", true}, {"1", true}};
    for (const auto& c : cases) {
        CiVariable ci(c.value);
        EXPECT_EQ(testing_support::UnderCi(), c.ci) << c.value.value_or("(unset)");
    }
}

TEST(NeedInstalledTest, AMissingServerFailsTheTestUnderCi) {
    CiVariable ci(std::string("true"));
    EXPECT_FATAL_FAILURE(NeedsAMissingServer(), "Xvfb is not installed (CI)");
}

}  // namespace
