/*
 * Turns the constants of the generated namespace and the caller's asset data into one AppContext
 * value. build_app_context fills the record field by field and leaves two nested parts to
 * main_window and capability, while copy_list makes owned string vectors out of the generated
 * lists. Nothing is kept between calls, so each call builds its own record.
 */
#include "lib/build_app_context.h"

#include "app_context_constants.h"

namespace keph {
namespace {

// Iterators do not convert to std::string, so the braces select the vector's range constructor
// rather than a two-element list. An empty list gives an empty vector.
template <typename List>
std::vector<std::string> copy_list(const List& list) {
  return {list.begin(), list.end()};
}

shell::WindowConfig main_window() {
  const auto& w = generated::kMainWindow;
  shell::WindowConfig config;
  config.label = w.label;
  config.url = w.url;
  config.title = w.title;
  config.width = w.width;
  config.height = w.height;
  config.min_width = w.min_width;
  config.min_height = w.min_height;
  config.center = w.center;
  config.visible = w.visible;
  config.focus = w.focus;
  config.resizable = w.resizable;
  config.maximizable = w.maximizable;
  config.minimizable = w.minimizable;
  config.closable = w.closable;
  config.decorations = w.decorations;
  config.shadow = w.shadow;
  config.transparent = w.transparent;
  config.maximized = w.maximized;
  config.fullscreen = w.fullscreen;
  config.always_on_top = w.always_on_top;
  config.skip_taskbar = w.skip_taskbar;
  config.drag_drop_enabled = w.drag_drop_enabled;
  return config;
}

shell::CapabilityTable capability() {
  shell::CapabilityTable table;
  for (const auto command : generated::kCapabilityCommands) {
    // Every command gets the same local-only flag and its own copy of the same window list.
    table.commands.emplace(std::string(command),
                           shell::CommandPermission{copy_list(generated::kCapabilityWindows),
                                                    generated::kCapabilityLocalContentOnly});
  }
  for (const auto& scope : generated::kCapabilityScopes) {
    // Indexing creates the facility's entry on first sight, so several rows for one facility
    // gather in one entry. A kind of "url" goes to urls, and any other kind goes to paths.
    auto& target = table.scopes[std::string(scope.facility)];
    (scope.kind == "url" ? target.urls : target.paths).emplace_back(scope.pattern);
  }
  return table;
}

}  // namespace

shell::AppContext build_app_context(const shell::GeneratedAssets& assets) {
  shell::AppContext context;
  context.product_name = generated::kProductName;
  context.version = generated::kVersion;
  context.identifier = generated::kIdentifier;
  context.package_name = generated::kPackageName;
  context.package_description = generated::kPackageDescription;
  context.author = generated::kAuthor;
  context.dev_url = generated::kDevUrl;
  context.frontend_dist = generated::kFrontendDist;
  context.bundle_icons = copy_list(generated::kBundleIcons);
  context.windows.push_back(main_window());

  context.security.csp = generated::kContentSecurityPolicy;
  context.security.style_nonce_placeholder = generated::kStyleNoncePlaceholder;
  context.security.asset_protocol = generated::kAssetProtocol;
  context.security.script_hashes.assign(assets.script_hashes,
                                        assets.script_hashes + assets.script_hash_count);
  // Rows are grouped by page: two rows that name the same page append two hashes to one list.
  for (std::size_t i = 0; i < assets.inline_hash_count; ++i) {
    context.security.inline_hashes[assets.inline_hashes[i].page].emplace_back(
        assets.inline_hashes[i].hash);
  }

  context.deep_link_schemes = copy_list(generated::kDeepLinkSchemes);
  context.updater.endpoints = copy_list(generated::kUpdaterEndpoints);
  context.updater.public_key = generated::kUpdaterPublicKey;
  context.updater.windows_install_mode = generated::kUpdaterWindowsInstallMode;
  context.deployment.release_host = generated::kReleaseHost;
  context.deployment.backend_hosts = copy_list(generated::kBackendHosts);
  context.deployment.marketplace_hosts = copy_list(generated::kMarketplaceHosts);
  // Left unset when there is no bundle, because the GTK platform tests for presence, not for text,
  // before it adds trust for the deployment hosts.
  if (generated::kHasCaBundle) context.deployment.ca_bundle = std::string(generated::kCaBundle);

  context.default_window_icon.width = generated::kDefaultIconWidth;
  context.default_window_icon.height = generated::kDefaultIconHeight;
  // Must hold width * height * 4 bytes, for example 4096 for a 32 by 32 icon; with another size
  // icon_pixbuf returns null and the window gets no icon.
  context.default_window_icon.rgba.assign(generated::kDefaultIconRgba.begin(),
                                          generated::kDefaultIconRgba.end());
  context.capability = capability();
  context.assets = shell::AssetTable(assets.table);
  return context;
}

}  // namespace keph
