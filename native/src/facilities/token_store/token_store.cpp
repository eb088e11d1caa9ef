#include "token_store/token_store.h"

#include <libsecret/secret.h>
#include <sodium.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

namespace keph::token_store {
namespace {

const SecretSchema* credential_schema() {
  static const SecretSchema schema = {
      "com.hollin.keph-team.Credential",
      SECRET_SCHEMA_NONE,
      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

// Without a session bus GLib would try to start one on its own (and leave it running); the
// keyring is only tried when a bus is there to reach it.
bool session_bus_present() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    struct stat st {};
    const std::string socket = std::string(runtime) + "/bus";
    return ::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
  }
  return false;
}

struct ErrorHolder {
  GError* error = nullptr;
  ~ErrorHolder() {
    if (error) g_error_free(error);
  }
};

void wipe(std::string& s) {
  if (!s.empty()) sodium_memzero(s.data(), s.size());
  s.clear();
}

}  // namespace

TokenStore::TokenStore(std::string service) : service_(std::move(service)), keyring_(session_bus_present()) {
  if (!keyring_) {
    std::fputs("token store: no Secret Service session; session tokens are kept for this run only\n", stderr);
  }
}

TokenStore::~TokenStore() {
  for (auto& [scope, token] : memory_) wipe(token);
}

bool TokenStore::using_keyring() const {
  std::lock_guard lock(mu_);
  return keyring_;
}

void TokenStore::fall_back_to_memory_locked() {
  if (!keyring_) return;
  keyring_ = false;
  std::fputs("token store: the keyring cannot be reached; session tokens are kept for this run only\n", stderr);
}

std::optional<std::string> TokenStore::get(const std::string& scope) {
  std::lock_guard lock(mu_);
  if (auto it = memory_.find(scope); it != memory_.end()) return it->second;
  if (!keyring_) return std::nullopt;
  ErrorHolder e;
  gchar* secret = secret_password_lookup_sync(credential_schema(), nullptr, &e.error, "service", service_.c_str(),
                                              "account", scope.c_str(), nullptr);
  if (e.error) {
    fall_back_to_memory_locked();
    return std::nullopt;
  }
  if (!secret) return std::nullopt;
  std::string token(secret);
  secret_password_free(secret);  // wipes the copy libsecret made
  return token;
}

Result<void> TokenStore::set(const std::string& scope, const std::string& token) {
  std::lock_guard lock(mu_);
  if (keyring_) {
    ErrorHolder e;
    const std::string label = "Keph Agent Ridor session (" + scope + ")";
    if (secret_password_store_sync(credential_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), token.c_str(),
                                   nullptr, &e.error, "service", service_.c_str(), "account", scope.c_str(),
                                   nullptr)) {
      if (auto it = memory_.find(scope); it != memory_.end()) {
        wipe(it->second);
        memory_.erase(it);
      }
      return {};
    }
    fall_back_to_memory_locked();
  }
  auto& slot = memory_[scope];
  wipe(slot);
  slot = token;
  return {};
}

Result<void> TokenStore::remove(const std::string& scope) {
  std::lock_guard lock(mu_);
  if (auto it = memory_.find(scope); it != memory_.end()) {
    wipe(it->second);
    memory_.erase(it);
  }
  if (keyring_) {
    ErrorHolder e;
    secret_password_clear_sync(credential_schema(), nullptr, &e.error, "service", service_.c_str(), "account",
                               scope.c_str(), nullptr);
    if (e.error) fall_back_to_memory_locked();
  }
  return {};
}

}  // namespace keph::token_store
