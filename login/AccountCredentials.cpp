#include "login/AccountCredentials.h"

#include <string>

#include "core/Logger.h"
#include "platform/secrets/SecretStore.h"

namespace {

std::string StoreLabel(const CString& user) {
    return "Vexa Studio account " + user.ToUtf8();
}

}  // namespace

AccountCredentials::AccountCredentials(secrets::ISecretStore& store) : m_store(store) {}

bool AccountCredentials::Remembers() const {
    return m_store.Persistent();
}

bool AccountCredentials::Store(const CString& user, const CString& digest) {
    if (user.IsEmpty() || digest.IsEmpty()) return false;
    const secrets::SecretResult result = m_store.Store(user.ToUtf8(), digest.ToUtf8(), StoreLabel(user));
    if (result != secrets::SecretResult::Ok && result != secrets::SecretResult::NotKept) {
        WriteLog(LOG_WARNING, "The password of an account could not be remembered (%s).",
                 secrets::SecretResultName(result));
    }
    return result == secrets::SecretResult::Ok;
}

CString AccountCredentials::Lookup(const CString& user) {
    if (user.IsEmpty()) return CString();
    const std::optional<std::string> secret = m_store.Lookup(user.ToUtf8());
    return secret ? CString(*secret) : CString();
}

void AccountCredentials::Clear(const CString& user) {
    if (!user.IsEmpty()) m_store.Clear(user.ToUtf8());
}

std::vector<SavedAccount> AccountCredentials::LoadAccounts(const CString& path) {
    std::vector<SavedAccount> accounts = ParseAccountRecords(ReadSavedAccounts(path));
    bool heldDigests = false;
    for (SavedAccount& account : accounts) {
        if (account.password.IsEmpty()) continue;
        heldDigests = true;
        if (account.remember != 1 || !Store(account.user, account.password)) {
            if (account.remember == 1) {
                WriteLog(
                    LOG_WARNING,
                    "A remembered password could not be moved out of the saved accounts; it will be asked "
                    "for again.");
            }
        }
        account.password.Empty();
    }
    if (heldDigests) {
        CString records;
        for (const SavedAccount& account : accounts) records += FormatAccountRecord(account);
        WriteSavedAccounts(path, records);
    }
    return accounts;
}
