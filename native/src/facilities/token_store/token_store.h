#pragma once
// Session tokens of the page's session scopes, kept in the desktop's Secret Service (libsecret).
// When no keyring can be reached, or it does not answer in time (a locked keyring waiting for
// its unlock prompt), the tokens are kept in this process's memory for the run only; they are
// never written to a plain file and never logged.
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "support/result.h"

namespace keph::token_store {

// What the store needs of a keyring. Calls may block for as long as the keyring likes.
class Keyring {
 public:
  virtual ~Keyring() = default;
  virtual Result<std::optional<std::string>> lookup(const std::string& scope) = 0;
  virtual Result<void> store(const std::string& scope, const std::string& token) = 0;
  virtual Result<void> clear(const std::string& scope) = 0;
};

// The Secret Service of this session, or nullptr when there is no session bus to reach it by.
std::shared_ptr<Keyring> make_secret_service_keyring(const std::string& service);

// Long enough for a person to type the keyring's password into its prompt.
constexpr std::chrono::milliseconds kKeyringTimeout{20000};

class TokenStore {
 public:
  // `service` names this program in the keyring items (its identifier).
  explicit TokenStore(const std::string& service);
  // `keyring` may be nullptr (no keyring at all).
  TokenStore(std::shared_ptr<Keyring> keyring, std::chrono::milliseconds timeout);
  ~TokenStore();
  TokenStore(const TokenStore&) = delete;
  TokenStore& operator=(const TokenStore&) = delete;

  std::optional<std::string> get(const std::string& scope);
  Result<void> set(const std::string& scope, const std::string& token);
  Result<void> remove(const std::string& scope);

  // False once the keyring has proven unreachable or too slow (or was never there).
  bool using_keyring() const;

 private:
  class KeyringThread;
  void fall_back_to_memory_locked(const char* why);
  // After the fall-back: the keyring's copy of a scope is removed whenever it gets to it, so a
  // token stored late (or from an earlier run) never outlives what the page wrote since.
  void forget_in_keyring_locked(const std::string& scope);

  std::shared_ptr<Keyring> keyring_object_;
  std::chrono::milliseconds timeout_;
  std::shared_ptr<KeyringThread> thread_;
  mutable std::mutex mu_;
  bool keyring_ = true;
  std::map<std::string, std::string> memory_;
};

}  // namespace keph::token_store
