#pragma once
// Session tokens of the page's session scopes, kept in the desktop's Secret Service (libsecret).
// When no keyring can be reached the tokens are kept in this process's memory for the run only;
// they are never written to a plain file and never logged.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "support/result.h"

namespace keph::token_store {

class TokenStore {
 public:
  // `service` names this program in the keyring items (its identifier).
  explicit TokenStore(std::string service);
  ~TokenStore();
  TokenStore(const TokenStore&) = delete;
  TokenStore& operator=(const TokenStore&) = delete;

  std::optional<std::string> get(const std::string& scope);
  Result<void> set(const std::string& scope, const std::string& token);
  Result<void> remove(const std::string& scope);

  // False once the keyring has proven unreachable (or was never there).
  bool using_keyring() const;

 private:
  void fall_back_to_memory_locked();
  std::string service_;
  mutable std::mutex mu_;
  bool keyring_ = true;
  std::map<std::string, std::string> memory_;
};

}  // namespace keph::token_store
