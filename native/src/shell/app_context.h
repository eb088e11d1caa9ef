#pragma once
// The one configuration record of the native layer. The build generates its values;
// build_app_context copies them into this record once at start-up.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/asset_table.h"
#include "shell/capability.h"

namespace keph::shell {

struct WindowConfig {
  std::string label;
  std::string url;
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  bool center = false;
  bool visible = true;
  bool focus = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool shadow = true;
  bool transparent = false;
  bool maximized = false;
  bool fullscreen = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool drag_drop_enabled = true;
};

struct SecurityConfig {
  std::string csp;                         // the configured policy, before per-response additions
  std::string style_nonce_placeholder;     // token in page text replaced by a fresh nonce
  std::vector<std::string> script_hashes;  // 'sha256-…' of every script file
  std::map<std::string, std::vector<std::string>> inline_hashes;  // page key → its inline scripts
  bool asset_protocol = false;
};

struct UpdaterConfig {
  std::vector<std::string> endpoints;
  std::string public_key;  // Base64 of a minisign public key file
  std::string windows_install_mode;
};

struct WindowIcon {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

struct DeploymentConfig {
  std::string release_host;
  std::vector<std::string> backend_hosts;
  std::vector<std::string> marketplace_hosts;
  std::optional<std::string> ca_bundle;
};

struct AppContext {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string package_name;
  std::string package_description;
  std::string author;
  std::string dev_url;
  std::string frontend_dist;
  std::vector<std::string> bundle_icons;
  std::vector<WindowConfig> windows;
  SecurityConfig security;
  std::vector<std::string> deep_link_schemes;
  UpdaterConfig updater;
  DeploymentConfig deployment;
  WindowIcon default_window_icon;
  CapabilityTable capability;
  AssetTable assets;
};

}  // namespace keph::shell
