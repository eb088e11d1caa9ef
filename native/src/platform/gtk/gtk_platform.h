#pragma once
#include <memory>
#include <string>

#include "shell/platform.h"

namespace keph::platform::gtk {

// The scheme and host the embedded web UI is served under: keph://app/.
inline constexpr const char* kAssetScheme = "keph";
inline constexpr const char* kAssetOrigin = "keph://app";

std::unique_ptr<shell::PlatformBackend> make_gtk_platform(const std::string& identifier);

}  // namespace keph::platform::gtk
