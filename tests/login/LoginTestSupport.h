// Shared pieces of the login tests: an in-memory secret store whose contents the tests read, and the tests'
// shared window that records the messages reaching it.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/secrets/SecretStore.h"
#include "tests/common/MessageRecorder.h"

namespace login_test {

class MemorySecretStore : public secrets::ISecretStore {
public:
    bool Persistent() const override { return true; }
    secrets::SecretResult Store(std::string_view account, std::string_view secret,
                                std::string_view) override {
        secrets[std::string(account)] = std::string(secret);
        return secrets::SecretResult::Ok;
    }
    std::optional<std::string> Lookup(std::string_view account, secrets::SecretResult* result) override {
        const auto it = secrets.find(std::string(account));
        if (result)
            *result = it == secrets.end() ? secrets::SecretResult::NotFound : secrets::SecretResult::Ok;
        if (it == secrets.end()) return std::nullopt;
        return it->second;
    }
    secrets::SecretResult Clear(std::string_view account) override {
        return secrets.erase(std::string(account)) ? secrets::SecretResult::Ok
                                                   : secrets::SecretResult::NotFound;
    }

    std::map<std::string, std::string> secrets;
};

using testing_support::DispatchWaiting;
using testing_support::Received;
using testing_support::Recorder;

}  // namespace login_test
