// Build-time generator: turns the application configuration, the capability file, the
// permission catalogue, the deployment file and the window icon into constants that
// build_app_context copies into the application context.
//
//   gen_context <app.json> <capabilities.json> <permissions.json> <deployment.json> <icon dir root>
//   <out .h>
#include "c_literal.h"
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

json read_json(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  return json::parse(in);
}

std::string list(const std::vector<std::string>& items) {
  std::string out = "{";
  for (const auto& item : items) out += c_string_literal(item) + ", ";
  return out + "}";
}

void string_constant(std::ostream& out, const char* name, const std::string& value) {
  out << "inline constexpr std::string_view " << name << " = " << c_string_literal(value) << ";\n";
}

void list_constant(std::ostream& out, const char* name, const std::vector<std::string>& values) {
  out << "inline constexpr std::array<std::string_view, " << values.size() << "> " << name << " "
      << list(values) << ";\n";
}

std::vector<std::string> strings(const json& value) {
  std::vector<std::string> out;
  for (const auto& item : value) out.push_back(item.get<std::string>());
  return out;
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

void expand_set(const json& sets, const std::string& name, std::set<std::string>& commands,
                std::map<std::string, std::vector<std::string>>& url_scopes,
                std::set<std::string>& seen) {
  if (!seen.insert(name).second) return;
  if (!sets.contains(name)) throw std::runtime_error("unknown permission set " + name);
  const json& set = sets.at(name);
  for (const auto& sub : set.value("include", json::array())) {
    expand_set(sets, sub.get<std::string>(), commands, url_scopes, seen);
  }
  for (const auto& command : set.value("commands", json::array())) {
    commands.insert(command.get<std::string>());
  }
  if (set.contains("scope")) {
    const std::string facility = name.substr(0, name.find(':'));
    for (const auto& url : set.at("scope").value("url", json::array())) {
      url_scopes[facility].push_back(url.get<std::string>());
    }
  }
}

std::vector<unsigned char> decode_icon(const std::string& path, int& width, int& height) {
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
  if (pixbuf == nullptr) {
    const std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    throw std::runtime_error("cannot decode " + path + ": " + message);
  }
  GdkPixbuf* rgba = gdk_pixbuf_get_has_alpha(pixbuf) ? g_object_ref(pixbuf)
                                                     : gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0);
  g_object_unref(pixbuf);
  width = gdk_pixbuf_get_width(rgba);
  height = gdk_pixbuf_get_height(rgba);
  const int stride = gdk_pixbuf_get_rowstride(rgba);
  const guchar* pixels = gdk_pixbuf_read_pixels(rgba);
  std::vector<unsigned char> out;
  out.reserve(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    out.insert(out.end(), pixels + static_cast<std::ptrdiff_t>(y) * stride,
               pixels + static_cast<std::ptrdiff_t>(y) * stride + width * 4);
  }
  g_object_unref(rgba);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::cerr << "usage: gen_context <app.json> <capabilities.json> <permissions.json> "
                 "<deployment.json> <native folder> <out .h>\n";
    return 2;
  }
  try {
    const json app = read_json(argv[1]);
    const json capability = read_json(argv[2]);
    const json permissions = read_json(argv[3]);
    const json deployment = read_json(argv[4]);
    const std::string root = argv[5];

    std::vector<std::string> connect_hosts = strings(deployment.at("backendHosts"));
    for (const auto& host : strings(deployment.at("marketplaceHosts")))
      connect_hosts.push_back(host);
    std::string connect_sources;
    for (const auto& host : connect_hosts) {
      connect_sources += (connect_sources.empty() ? "https://" : " https://") + host;
    }
    std::string csp;
    for (const auto& directive : app.at("security").at("csp")) {
      if (!csp.empty()) csp += "; ";
      csp += replace_all(directive.get<std::string>(), "{connectSources}", connect_sources);
    }

    std::set<std::string> commands;
    std::map<std::string, std::vector<std::string>> url_scopes;
    std::map<std::string, std::vector<std::string>> path_scopes;
    std::set<std::string> seen;
    for (const auto& permission : capability.at("permissions")) {
      expand_set(permissions.at("sets"), permission.get<std::string>(), commands, url_scopes, seen);
    }
    const json scopes = capability.value("scopes", json::object());
    for (const auto& [facility, scope] : scopes.items()) {
      for (const auto& pattern : scope.value("url", json::array())) {
        const std::string text = pattern.get<std::string>();
        if (text.find("{connectHost}") == std::string::npos) {
          url_scopes[facility].push_back(text);
          continue;
        }
        for (const auto& host : connect_hosts) {
          url_scopes[facility].push_back(replace_all(text, "{connectHost}", host));
        }
      }
      for (const auto& pattern : scope.value("path", json::array())) {
        path_scopes[facility].push_back(pattern.get<std::string>());
      }
    }

    int icon_width = 0;
    int icon_height = 0;
    const auto icon = decode_icon(root + "/" + app.at("defaultWindowIcon").get<std::string>(),
                                  icon_width, icon_height);
    if (icon.size() != static_cast<std::size_t>(icon_width) * icon_height * 4) {
      throw std::runtime_error("window icon did not decode to RGBA");
    }

    std::ostringstream out;
    out << "// Generated by gen_context from native/config. Do not edit.\n#pragma once\n"
        << "#include <array>\n#include <cstdint>\n#include <string_view>\n\n"
        << "namespace keph::generated {\n\n";
    string_constant(out, "kProductName", app.at("productName"));
    string_constant(out, "kVersion", app.at("version"));
    // A deployment beside the production one on the same computer (the local demo) names itself,
    // so its stored sessions, single-instance socket and link handler stay apart.
    string_constant(out, "kIdentifier", deployment.value("identifier", app.at("identifier").get<std::string>()));
    string_constant(out, "kPackageName", app.at("package").at("name"));
    string_constant(out, "kPackageDescription", app.at("package").at("description"));
    string_constant(out, "kAuthor", deployment.at("author"));
    string_constant(out, "kDevUrl", app.at("build").at("devUrl"));
    string_constant(out, "kFrontendDist", app.at("build").at("frontendDist"));
    list_constant(out, "kBundleIcons", strings(app.at("bundle").at("icons")));

    const json& window = app.at("windows").at(0);
    if (app.at("windows").size() != 1) throw std::runtime_error("exactly one window is supported");
    out << "\nstruct WindowConstants {\n  std::string_view label, url, title;\n"
        << "  int width, height, min_width, min_height;\n"
        << "  bool center, visible, focus, resizable, maximizable, minimizable, closable, "
           "decorations,\n"
        << "      shadow, transparent, maximized, fullscreen, always_on_top, skip_taskbar, "
           "drag_drop_enabled;\n};\n"
        << "inline constexpr WindowConstants kMainWindow{" << c_string_literal(window.at("label").get<std::string>()) << ", "
        << c_string_literal(window.at("url").get<std::string>()) << ", " << c_string_literal(window.at("title").get<std::string>()) << ", " << window.at("width")
        << ", " << window.at("height") << ", " << window.at("minWidth") << ", "
        << window.at("minHeight");
    for (const char* flag :
         {"center", "visible", "focus", "resizable", "maximizable", "minimizable", "closable",
          "decorations", "shadow", "transparent", "maximized", "fullscreen", "alwaysOnTop",
          "skipTaskbar", "dragDropEnabled"}) {
      out << ", " << (window.at(flag).get<bool>() ? "true" : "false");
    }
    out << "};\n\n";

    const json& security = app.at("security");
    string_constant(out, "kContentSecurityPolicy", csp);
    string_constant(out, "kStyleNoncePlaceholder", security.at("styleNoncePlaceholder"));
    out << "inline constexpr bool kAssetProtocol = "
        << (security.at("assetProtocol").get<bool>() ? "true" : "false") << ";\n\n";

    const json& plugins = app.at("plugins");
    list_constant(out, "kDeepLinkSchemes", strings(plugins.at("deepLink").at("desktopSchemes")));
    const std::string release_host = deployment.at("releaseHost");
    list_constant(out, "kUpdaterEndpoints",
                  {release_host + plugins.at("updater").at("endpointPath").get<std::string>()});
    string_constant(out, "kUpdaterPublicKey", deployment.at("updaterPublicKey"));
    string_constant(out, "kUpdaterWindowsInstallMode",
                    plugins.at("updater").at("windowsInstallMode"));
    string_constant(out, "kReleaseHost", release_host);
    list_constant(out, "kBackendHosts", strings(deployment.at("backendHosts")));
    list_constant(out, "kMarketplaceHosts", strings(deployment.at("marketplaceHosts")));
    const json& ca = deployment.at("caBundle");
    out << "inline constexpr bool kHasCaBundle = " << (ca.is_string() ? "true" : "false") << ";\n";
    string_constant(out, "kCaBundle", ca.is_string() ? ca.get<std::string>() : "");

    out << "\n";
    list_constant(out, "kCapabilityWindows", strings(capability.at("windows")));
    out << "inline constexpr bool kCapabilityLocalContentOnly = "
        << (capability.value("localContentOnly", true) ? "true" : "false") << ";\n";
    list_constant(out, "kCapabilityCommands", {commands.begin(), commands.end()});
    out << "struct ScopeConstant {\n  std::string_view facility, kind, pattern;\n};\n";
    std::vector<std::string> scope_rows;
    const auto add_rows = [&](const std::map<std::string, std::vector<std::string>>& by_facility,
                              const std::string& kind) {
      for (const auto& [facility, patterns] : by_facility) {
        for (const auto& pattern : patterns) {
          std::string row(1, '{');
          row.append(c_string_literal(facility))
              .append(", ")
              .append(c_string_literal(kind))
              .append(", ")
              .append(c_string_literal(pattern));
          scope_rows.push_back(row.append("}"));
        }
      }
    };
    add_rows(url_scopes, "url");
    add_rows(path_scopes, "path");
    out << "inline constexpr std::array<ScopeConstant, " << scope_rows.size()
        << "> kCapabilityScopes{{\n";
    for (const auto& row : scope_rows) out << "  " << row << ",\n";
    out << "}};\n\n";

    out << "inline constexpr int kDefaultIconWidth = " << icon_width << ";\n"
        << "inline constexpr int kDefaultIconHeight = " << icon_height << ";\n"
        << "inline constexpr std::array<std::uint8_t, " << icon.size() << "> kDefaultIconRgba{";
    for (std::size_t i = 0; i < icon.size(); ++i)
      out << (i % 24 == 0 ? "\n  " : "") << int(icon[i]) << ",";
    out << "\n};\n\n}  // namespace keph::generated\n";

    const std::string text = out.str();
    std::ifstream existing(argv[6]);
    std::stringstream old;
    old << existing.rdbuf();
    if (old.str() != text) std::ofstream(argv[6], std::ios::trunc) << text;
  } catch (const std::exception& error) {
    std::cerr << "gen_context: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
