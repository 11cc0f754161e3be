// Saved credentials: a secret (a password or a token) kept for an account name in the desktop's Secret
// Service (the keyring), behind a narrow interface. Where no Secret Service answers on the session bus, the
// null store stands in: it keeps nothing, anywhere, and says so through Persistent() and the results, so
// callers can tell the user plainly that the password will not be remembered. Secrets never go to the log;
// neither do they to any file of ours.
//
// A store may be used from any thread; calls block until the service answers (a few milliseconds normally,
// a bounded wait otherwise).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace secrets {

enum class SecretResult {
    Ok,
    NotKept,       // the null store: nothing was saved, nothing can be found
    NotFound,      // looked up or cleared, and there was none for that account
    ServiceFailed  // the service answered with an error (locked keyring, refused prompt, lost bus)
};

// A short English name of the result ("NotKept"), for logs and test output.
const char* SecretResultName(SecretResult result);

class ISecretStore {
public:
    virtual ~ISecretStore() = default;
    // True for a store that keeps secrets beyond this call; false for the null store.
    virtual bool Persistent() const = 0;
    // Saves (or replaces) the secret of an account. label is what the keyring shows the user.
    [[nodiscard]] virtual SecretResult Store(std::string_view account, std::string_view secret,
                                             std::string_view label) = 0;
    // The account's secret, or the reason there is none in *result (when given).
    virtual std::optional<std::string> Lookup(std::string_view account, SecretResult* result = nullptr) = 0;
    // Removes the account's secret; NotFound when it had none.
    virtual SecretResult Clear(std::string_view account) = 0;
};

// The Secret Service store when the session bus has (or can start) one, else the null store with one Warning
// line saying that passwords will not be remembered.
std::unique_ptr<ISecretStore> OpenSecretStore();

// The Secret Service store without the fallback: null when no service answers. For callers and tests that
// must not silently lose what they save.
std::unique_ptr<ISecretStore> OpenServiceSecretStore();

// The store that keeps nothing.
std::unique_ptr<ISecretStore> CreateNullSecretStore();

}  // namespace secrets
