#include "platform/secrets/SecretStore.h"

#include <gio/gio.h>
#include <libsecret/secret.h>
#include <string.h>

#include "platform/base/PlatformLog.h"

namespace secrets {

namespace {

constexpr const char* kServiceName = "org.freedesktop.secrets";
constexpr int kBusTimeoutMs = 3000;

const SecretSchema* AccountSchema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "com.vexa.VirtualCamera.Account";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// A copy of a secret that is wiped when it goes, so the text does not linger in freed memory.
class WipedString {
public:
    explicit WipedString(std::string_view text) : m_text(text) {}
    ~WipedString() { explicit_bzero(m_text.data(), m_text.size()); }
    WipedString(const WipedString&) = delete;
    WipedString& operator=(const WipedString&) = delete;
    const char* c_str() const { return m_text.c_str(); }

private:
    std::string m_text;
};

// The error's message for the log (libsecret's messages name the call, never the secret), then frees it.
std::string TakeError(GError* error) {
    std::string text = error != nullptr && error->message != nullptr ? error->message : "unknown error";
    if (error != nullptr) g_error_free(error);
    return text;
}

bool ListContains(GVariant* reply, const char* name) {
    GVariant* names = g_variant_get_child_value(reply, 0);
    bool found = false;
    GVariantIter iter;
    g_variant_iter_init(&iter, names);
    const gchar* item = nullptr;
    while (!found && g_variant_iter_next(&iter, "&s", &item)) found = g_strcmp0(item, name) == 0;
    g_variant_unref(names);
    return found;
}

// True when the session bus is there and the Secret Service runs on it or can be started by it.
bool ServiceAnswers() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        platform_log::Write(platform_log::Level::Warning, "Secret store: no session bus (%s)",
                            TakeError(error).c_str());
        return false;
    }
    // The bus connection is shared by the whole process (libsecret uses the same one); the program must not
    // end because the desktop's bus went away.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    bool answers = false;
    GVariant* owned = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner",
                                                  g_variant_new("(s)", kServiceName), G_VARIANT_TYPE("(b)"),
                                                  G_DBUS_CALL_FLAGS_NONE, kBusTimeoutMs, nullptr, &error);
    if (owned != nullptr) {
        gboolean value = FALSE;
        g_variant_get(owned, "(b)", &value);
        answers = value != FALSE;
        g_variant_unref(owned);
    } else {
        platform_log::Write(platform_log::Level::Warning,
                            "Secret store: the session bus does not answer (%s)", TakeError(error).c_str());
        error = nullptr;
    }
    if (!answers && owned != nullptr) {
        GVariant* activatable = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, kBusTimeoutMs,
            nullptr, &error);
        if (activatable != nullptr) {
            answers = ListContains(activatable, kServiceName);
            g_variant_unref(activatable);
        } else {
            g_clear_error(&error);
        }
    }
    g_object_unref(bus);
    return answers;
}

class ServiceSecretStore final : public ISecretStore {
public:
    bool Persistent() const override { return true; }

    SecretResult Store(std::string_view account, std::string_view secret, std::string_view label) override {
        const std::string name(account);
        const std::string shown(label);
        const WipedString copy(secret);
        GError* error = nullptr;
        const gboolean stored = secret_password_store_sync(
            AccountSchema(), SECRET_COLLECTION_DEFAULT, shown.c_str(), copy.c_str(), nullptr, &error,
            "account", name.c_str(), static_cast<const char*>(nullptr));
        if (!stored) {
            platform_log::Write(platform_log::Level::Error,
                                "Secret store: saving for account \"%s\" failed: %s", name.c_str(),
                                TakeError(error).c_str());
            return SecretResult::ServiceFailed;
        }
        return SecretResult::Ok;
    }

    std::optional<std::string> Lookup(std::string_view account, SecretResult* result) override {
        const std::string name(account);
        GError* error = nullptr;
        gchar* found = secret_password_lookup_sync(AccountSchema(), nullptr, &error, "account", name.c_str(),
                                                   static_cast<const char*>(nullptr));
        if (error != nullptr) {
            platform_log::Write(platform_log::Level::Error,
                                "Secret store: looking up account \"%s\" failed: %s", name.c_str(),
                                TakeError(error).c_str());
            if (result != nullptr) *result = SecretResult::ServiceFailed;
            return std::nullopt;
        }
        if (found == nullptr) {
            if (result != nullptr) *result = SecretResult::NotFound;
            return std::nullopt;
        }
        std::string secret(found);
        secret_password_free(found);
        if (result != nullptr) *result = SecretResult::Ok;
        return secret;
    }

    SecretResult Clear(std::string_view account) override {
        const std::string name(account);
        GError* error = nullptr;
        const gboolean removed = secret_password_clear_sync(AccountSchema(), nullptr, &error, "account",
                                                            name.c_str(), static_cast<const char*>(nullptr));
        if (error != nullptr) {
            platform_log::Write(platform_log::Level::Error,
                                "Secret store: clearing account \"%s\" failed: %s", name.c_str(),
                                TakeError(error).c_str());
            return SecretResult::ServiceFailed;
        }
        return removed ? SecretResult::Ok : SecretResult::NotFound;
    }
};

class NullSecretStore final : public ISecretStore {
public:
    bool Persistent() const override { return false; }
    SecretResult Store(std::string_view, std::string_view, std::string_view) override {
        return SecretResult::NotKept;
    }
    std::optional<std::string> Lookup(std::string_view, SecretResult* result) override {
        if (result != nullptr) *result = SecretResult::NotKept;
        return std::nullopt;
    }
    SecretResult Clear(std::string_view) override { return SecretResult::NotKept; }
};

}  // namespace

const char* SecretResultName(SecretResult result) {
    switch (result) {
        case SecretResult::Ok:
            return "Ok";
        case SecretResult::NotKept:
            return "NotKept";
        case SecretResult::NotFound:
            return "NotFound";
        case SecretResult::ServiceFailed:
            return "ServiceFailed";
    }
    return "Unknown";
}

std::unique_ptr<ISecretStore> OpenServiceSecretStore() {
    if (!ServiceAnswers()) return nullptr;
    return std::make_unique<ServiceSecretStore>();
}

std::unique_ptr<ISecretStore> OpenSecretStore() {
    if (std::unique_ptr<ISecretStore> store = OpenServiceSecretStore()) return store;
    platform_log::Write(platform_log::Level::Warning,
                        "Secret store: no Secret Service answers; passwords will not be remembered");
    return CreateNullSecretStore();
}

std::unique_ptr<ISecretStore> CreateNullSecretStore() {
    return std::make_unique<NullSecretStore>();
}

}  // namespace secrets
