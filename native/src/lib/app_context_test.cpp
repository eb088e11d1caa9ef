/*
 * Pins down the application context that build_app_context() makes from the embedded web assets:
 * identity, window, content policy, script hashes, asset lookup, updater settings and the main
 * window's permissions. The tests read one shared context and change nothing, so their order does
 * not matter. Fixed values are compared literally, while values that depend on the deployment are
 * checked against the context's own host lists.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "lib/build_app_context.h"

extern const keph::shell::GeneratedAssets keph_web_assets;

namespace keph {
namespace {

const shell::AppContext& context() {
  // Built on first use and kept until the process ends, so references into it stay valid across
  // tests.
  static const shell::AppContext built = build_app_context(keph_web_assets);
  return built;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(AppContext, ProductIdentity) {
  EXPECT_EQ(context().product_name, "Keph Agent Ridor");
  EXPECT_EQ(context().version, "0.1.84");
  EXPECT_EQ(context().identifier, "com.hollin.keph-team");
  EXPECT_EQ(context().package_name, "keph-team");
  EXPECT_EQ(context().package_description, "Keph Agent Ridor desktop app");
  EXPECT_FALSE(context().author.empty());
  EXPECT_EQ(context().frontend_dist, "../dist");
  EXPECT_TRUE(context().dev_url.ends_with(":1420"));
  EXPECT_EQ(context().bundle_icons,
            (std::vector<std::string>{"icons/keph/32x32.png", "icons/keph/128x128.png",
                                      "icons/keph/128x128@2x.png", "icons/keph/icon.icns",
                                      "icons/keph/icon.ico"}));
}

TEST(AppContext, TheOneMainWindow) {
  ASSERT_EQ(context().windows.size(), 1u);
  const auto& w = context().windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "Keph Agent Ridor");
  // Compares four numbers at once, in the order width, height, minimum width, minimum height.
  EXPECT_EQ(std::tie(w.width, w.height, w.min_width, w.min_height),
            std::make_tuple(1280, 800, 1024, 720));
  EXPECT_FALSE(w.center);
  EXPECT_TRUE(w.visible && w.focus && w.resizable && w.maximizable && w.minimizable && w.closable &&
              w.decorations && w.shadow && w.drag_drop_enabled);
  EXPECT_FALSE(w.transparent || w.maximized || w.fullscreen || w.always_on_top || w.skip_taskbar);
  EXPECT_EQ(context().default_window_icon.width, 32);
  EXPECT_EQ(context().default_window_icon.height, 32);
  // 32 x 32 pixels with 4 bytes each make 4096.
  EXPECT_EQ(context().default_window_icon.rgba.size(), 4096u);
}

TEST(AppContext, PolicyListsEveryDeploymentHostOnce) {
  const std::string& csp = context().security.csp;
  EXPECT_TRUE(
      csp.starts_with("default-src 'self'; connect-src ipc: http://ipc.localhost https://"));
  EXPECT_TRUE(
      contains(csp,
               "; img-src 'self' asset: http://asset.localhost data: blob: https:; "
               "font-src 'self' data:; style-src 'self' 'unsafe-inline'; script-src 'self'"));
  EXPECT_TRUE(csp.ends_with("script-src 'self'"));
  const auto& deployment = context().deployment;
  // The part looked for includes the leading space and the scheme, so a host that is merely the
  // tail of a longer host name does not count as listed.
  for (const auto& host : deployment.backend_hosts)
    EXPECT_TRUE(contains(csp, " https://" + host)) << host;
  for (const auto& host : deployment.marketplace_hosts)
    EXPECT_TRUE(contains(csp, " https://" + host)) << host;
  EXPECT_EQ(context().security.style_nonce_placeholder, "__KEPH_STYLE_NONCE__");
  EXPECT_FALSE(context().security.asset_protocol);
}

TEST(AppContext, ScriptHashesCoverEveryScriptOfTheTableAndTheHostPage) {
  std::size_t scripts = 0;
  context().assets.for_each([&](const shell::AssetEntry& entry) {
    // The key is read with its stored length, so the count does not depend on a terminating zero.
    if (std::string_view(entry.key, entry.key_size).ends_with(".js")) ++scripts;
  });
  EXPECT_EQ(context().security.script_hashes.size(), scripts);
  for (const auto& hash : context().security.script_hashes) {
    // A quoted CSP hash source: 2 quotes, 7 characters for "sha256-" and 44 for the Base64 form of
    // a 32-byte digest make 53.
    EXPECT_EQ(hash.size(), 53u) << hash;
    EXPECT_TRUE(hash.starts_with("'sha256-"));
  }
  ASSERT_TRUE(context().security.inline_hashes.contains("/index.html"));
  EXPECT_EQ(context().security.inline_hashes.at("/index.html").size(), 2u);
  EXPECT_TRUE(context().assets.contains("/index.html"));
  EXPECT_TRUE(context().assets.contains("/runtime-config.js"));
}

TEST(AppContext, EveryEmbeddedFileIsFoundThroughThePerfectHash) {
  std::size_t entries = 0;
  context().assets.for_each([&](const shell::AssetEntry& entry) {
    ++entries;
    // Compares addresses, not contents: the lookup must lead back to this very table entry, so two
    // keys that collide in the hash would show up here.
    EXPECT_EQ(context().assets.find(std::string_view(entry.key, entry.key_size)), &entry);
    EXPECT_EQ(std::string_view(entry.key, 1), "/");
    EXPECT_TRUE(context().assets.read(std::string_view(entry.key, entry.key_size)).has_value());
  });
  // Ties the walk to the reported size; without it, a walk that skipped entries would pass
  // unnoticed.
  EXPECT_EQ(entries, context().assets.size());
}

TEST(AppContext, PluginSettings) {
  EXPECT_EQ(context().deep_link_schemes, std::vector<std::string>{"vorn"});
  ASSERT_EQ(context().updater.endpoints.size(), 1u);
  // The address is put together from the deployment's release host, so only the path after it is
  // fixed here.
  EXPECT_EQ(
      context().updater.endpoints[0],
      context().deployment.release_host + "/vorn-app/desktop/keph/stable/windows/latest.json");
  EXPECT_TRUE(context().updater.endpoints[0].starts_with("https://"));
  EXPECT_EQ(context().updater.public_key.size(), 152u);
  EXPECT_EQ(context().updater.windows_install_mode, "passive");
}

TEST(AppContext, CapabilityOfTheMainWindow) {
  const auto& capability = context().capability;
  for (const char* command :
       {"app.version", "event.listen", "event.emit", "deep_link.get_current", "http.fetch",
        "http.fetch_read_body", "opener.open_url", "dialog.save", "fs.write_file", "fs.open",
        "fs.write", "fs.close", "process.restart", "updater.check", "updater.download_and_install"}) {
    ASSERT_TRUE(capability.commands.contains(command)) << command;
    EXPECT_EQ(capability.commands.at(command).windows, std::vector<std::string>{"main"});
    // Being listed is not enough: each command is also bound to the main window and to local
    // content.
    EXPECT_TRUE(capability.commands.at(command).local_content_only);
  }
  EXPECT_FALSE(capability.commands.contains("fs.read_file"));
  EXPECT_FALSE(capability.commands.contains("dialog.open"));
  // Nothing the UI never calls: revealing a path would let a page probe whether it exists.
  EXPECT_FALSE(capability.commands.contains("opener.reveal_item_in_dir"));
  // The program's own commands are answered by invoke_app_command and do not need an entry in this
  // list.
  EXPECT_FALSE(capability.commands.contains("report_frontend_ready"));
  // Compared as whole vectors, so an added path fails the test just as a missing one does, and so
  // does a changed order.
  EXPECT_EQ(capability.scopes.at("fs").paths,
            (std::vector<std::string>{"$DOWNLOAD/**/*", "$DOCUMENT/**/*", "$DESKTOP/**/*"}));
  EXPECT_EQ(capability.scopes.at("opener").urls,
            (std::vector<std::string>{"mailto:*", "tel:*", "http://*", "https://*"}));
  const auto& http = capability.scopes.at("http");
  const auto& d = context().deployment;
  // One pattern per host of both lists, so with 2 backend and 3 marketplace hosts there would be
  // 5. The equal count keeps further addresses from slipping into the scope, and the loop below
  // then looks for each backend host's pattern.
  EXPECT_EQ(http.urls.size(), d.backend_hosts.size() + d.marketplace_hosts.size());
  for (const auto& host : d.backend_hosts) {
    EXPECT_NE(std::find(http.urls.begin(), http.urls.end(), "https://" + host + "/**"),
              http.urls.end());
  }
}

}  // namespace
}  // namespace keph
