// The remembered password digests, kept per account in the secret store and never in the saved-accounts
// file. One narrow binding over secrets::ISecretStore: the login dialog stores, looks up and clears through
// it, and tests hand it an in-memory store of the same interface. The digest is never logged.
#pragma once

#include <vector>

#include "login/SavedAccounts.h"
#include "platform/base/CString.h"

namespace secrets {
class ISecretStore;
}

class AccountCredentials {
public:
    // The store is borrowed and must outlive the binding.
    explicit AccountCredentials(secrets::ISecretStore& store);

    // False for the null store: a ticked "remember" then keeps nothing, which the dialog says beside the box.
    bool Remembers() const;
    // Saves the digest for the account; false when nothing was kept.
    bool Store(const CString& user, const CString& digest);
    // The digest saved for the account (compared with case); empty when there is none.
    CString Lookup(const CString& user);
    void Clear(const CString& user);

    // Reads the file's records. A file written by an older version holds digests in its records: each moves
    // into the store (dropped with a Warning when the store keeps nothing) and the file is rewritten with the
    // field blank. The records come back with empty password fields.
    std::vector<SavedAccount> LoadAccounts(const CString& path);

private:
    secrets::ISecretStore& m_store;
};
