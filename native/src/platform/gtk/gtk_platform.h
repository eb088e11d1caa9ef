#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/platform.h"

namespace keph::platform::gtk {

// The scheme and host the embedded web UI is served under: keph://app/.
inline constexpr const char* kAssetScheme = "keph";
inline constexpr const char* kAssetOrigin = "keph://app";

// The hosts the page reaches with the web view's own network and, when the deployment has
// one, the certificate authority of its own that signs them (test and local builds).
struct WebTrust {
  std::optional<std::string> authority_file;
  std::vector<std::string> hosts;
};

std::unique_ptr<shell::PlatformBackend> make_gtk_platform(const std::string& identifier, WebTrust trust = {});

}  // namespace keph::platform::gtk
