/*
 * Keeps one token per scope, in the desktop keyring while it answers and otherwise in process
 * memory. Each keyring call runs on a separate thread and the caller waits for it up to a
 * time-out. The first failure or time-out switches the store to memory for the rest of its life.
 * From then on the keyring only receives queued clears, so that older copies there do not survive.
 * One mutex guards the mode and the map.
 */
#include "token_store/token_store.h"

#include <libsecret/secret.h>
#include <sodium.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>

#include "support/serial_worker.h"

namespace keph::token_store {
namespace {

// Service and account together identify an item. The schema is static so the returned pointer
// stays valid for every call.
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
  // A set address is enough; otherwise the usual socket is looked for, so
  // XDG_RUNTIME_DIR=/run/user/1000 means /run/user/1000/bus must exist and be a socket.
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    struct stat st {};
    const std::string socket = std::string(runtime) + "/bus";
    return ::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
  }
  return false;
}

// Owns the GError that libsecret may fill in, so each return path frees it. take() copies the
// message into the result before that happens.
struct ErrorHolder {
  GError* error = nullptr;
  ~ErrorHolder() {
    if (error) g_error_free(error);
  }
  Error take() const { return make_error(std::string("keyring: ") + (error ? error->message : "failed")); }
};

// clear() alone would leave the characters in the buffer, so they are zeroed first.
void wipe(std::string& s) {
  if (!s.empty()) sodium_memzero(s.data(), s.size());
  s.clear();
}

class SecretServiceKeyring final : public Keyring {
 public:
  explicit SecretServiceKeyring(std::string service) : service_(std::move(service)) {}

  Result<std::optional<std::string>> lookup(const std::string& scope) override {
    ErrorHolder e;
    gchar* secret = secret_password_lookup_sync(credential_schema(), nullptr, &e.error, "service", service_.c_str(),
                                                "account", scope.c_str(), nullptr);
    if (e.error) return e.take();
    // Null without an error means no item matched, which is an empty answer and not a failure.
    if (!secret) return std::optional<std::string>();
    std::string token(secret);
    secret_password_free(secret);  // wipes the copy libsecret made
    return std::optional<std::string>(std::move(token));
  }

  Result<void> store(const std::string& scope, const std::string& token) override {
    ErrorHolder e;
    const std::string label = "Keph Agent Ridor session (" + scope + ")";
    // Storing again under the same service and account replaces the earlier secret.
    if (secret_password_store_sync(credential_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), token.c_str(),
                                   nullptr, &e.error, "service", service_.c_str(), "account", scope.c_str(),
                                   nullptr)) {
      return {};
    }
    return e.take();
  }

  Result<void> clear(const std::string& scope) override {
    ErrorHolder e;
    // The return value is also false when nothing matched, so only the error counts: clearing an
    // absent scope succeeds.
    secret_password_clear_sync(credential_schema(), nullptr, &e.error, "service", service_.c_str(), "account",
                               scope.c_str(), nullptr);
    if (e.error) return e.take();
    return {};
  }

 private:
  std::string service_;
};

}  // namespace

std::shared_ptr<Keyring> make_secret_service_keyring(const std::string& service) {
  if (!session_bus_present()) return nullptr;
  return std::make_shared<SecretServiceKeyring>(service);
}

// The keyring's own thread: a keyring that never answers holds only this thread, never the
// callers (they stop waiting at the time-out) nor the program's exit (the thread is detached).
class TokenStore::KeyringThread {
 public:
  static constexpr std::size_t kMaxQueued = 64;

  bool post(std::function<void()> job) { return worker_.post(std::move(job)); }

  // The job's answer, or nothing when it was not given within the time-out.
  template <class T>
  std::optional<T> call(std::function<T()> job, std::chrono::milliseconds timeout) {
    // Shared with the job, because after a time-out this function has returned while the job may
    // still run and set the value.
    auto promise = std::make_shared<std::promise<T>>();
    auto answer = promise->get_future();
    // A refused post gives the same empty result as a time-out.
    if (!post([promise, job = std::move(job)] { promise->set_value(job()); })) return std::nullopt;
    if (answer.wait_for(timeout) != std::future_status::ready) return std::nullopt;
    return answer.get();
  }

 private:
  SerialWorker worker_{SerialWorker::Ending::Detach, kMaxQueued};
};

TokenStore::TokenStore(const std::string& service) : TokenStore(make_secret_service_keyring(service), kKeyringTimeout) {}

// keyring_ is set from the member, since the parameter has already been moved from. Without a
// keyring no thread is made, and thread_ stays null.
TokenStore::TokenStore(std::shared_ptr<Keyring> keyring, std::chrono::milliseconds timeout)
    : keyring_object_(std::move(keyring)), timeout_(timeout), keyring_(keyring_object_ != nullptr) {
  if (!keyring_) {
    std::fputs("token store: no Secret Service session; session tokens are kept for this run only\n", stderr);
    return;
  }
  thread_ = std::make_shared<KeyringThread>();
}

TokenStore::~TokenStore() {
  for (auto& [scope, token] : memory_) wipe(token);
}

bool TokenStore::using_keyring() const {
  std::lock_guard lock(mu_);
  return keyring_;
}

// The caller holds mu_. The switch is one way, as nothing sets keyring_ back to true, so the
// message is printed at most once per store.
void TokenStore::fall_back_to_memory_locked(const char* why) {
  if (!keyring_) return;
  keyring_ = false;
  std::fprintf(stderr, "token store: the keyring %s; session tokens are kept for this run only\n", why);
}

void TokenStore::forget_in_keyring_locked(const std::string& scope) {
  if (!thread_) return;
  // Posted without waiting, and the outcome is dropped. The job shares ownership of the keyring,
  // so it can still run after the store is gone.
  thread_->post([keyring = keyring_object_, scope] { (void)keyring->clear(scope); });
}

std::optional<std::string> TokenStore::get(const std::string& scope) {
  // Held during the keyring wait too, so calls on one store run one at a time.
  std::lock_guard lock(mu_);
  // Memory comes first: after the switch it holds what was written most recently.
  if (auto it = memory_.find(scope); it != memory_.end()) return it->second;
  if (!keyring_) return std::nullopt;
  auto found = thread_->call<Result<std::optional<std::string>>>(
      [keyring = keyring_object_, scope] { return keyring->lookup(scope); }, timeout_);
  // Three layers: no outer value is a time-out, a failed Result is a keyring error, and an empty
  // inner optional is a scope with no token.
  if (!found) {
    fall_back_to_memory_locked("did not answer in time");
    return std::nullopt;
  }
  if (!found->ok()) {
    fall_back_to_memory_locked("cannot be reached");
    return std::nullopt;
  }
  return std::move(*found).value();
}

Result<void> TokenStore::set(const std::string& scope, const std::string& token) {
  std::lock_guard lock(mu_);
  if (keyring_) {
    auto stored = thread_->call<Result<void>>(
        [keyring = keyring_object_, scope, token] { return keyring->store(scope, token); }, timeout_);
    if (stored && stored->ok()) {
      if (auto it = memory_.find(scope); it != memory_.end()) {
        wipe(it->second);
        memory_.erase(it);
      }
      return {};
    }
    fall_back_to_memory_locked(stored ? "cannot be reached" : "did not answer in time");
  }
  // The worker runs jobs in order, so a store that timed out above is followed by this clear and
  // its late copy is removed.
  forget_in_keyring_locked(scope);
  auto& slot = memory_[scope];
  // Zeroes the previous token before the assignment reuses or frees its buffer.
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
  if (!keyring_) {
    forget_in_keyring_locked(scope);
    return {};
  }
  auto cleared = thread_->call<Result<void>>([keyring = keyring_object_, scope] { return keyring->clear(scope); },
                                             timeout_);
  // Success is still reported: after the switch get() no longer asks the keyring, so the scope
  // reads as empty, and a second clear is queued.
  if (!cleared || !cleared->ok()) {
    fall_back_to_memory_locked(cleared ? "cannot be reached" : "did not answer in time");
    forget_in_keyring_locked(scope);
  }
  return {};
}

}  // namespace keph::token_store
