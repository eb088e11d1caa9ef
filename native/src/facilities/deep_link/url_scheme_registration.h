#pragma once
// Per-user URL-scheme registration on freedesktop systems: a desktop entry that declares
// x-scheme-handler/<scheme>, and the default-application line in the user's mimeapps.list.
// Written directly, without calling other programs, and rewritten on every start.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace keph::facilities {

struct SchemeRegistration {
  std::filesystem::path applications_dir;  // $XDG_DATA_HOME/applications
  std::filesystem::path mimeapps_file;     // $XDG_CONFIG_HOME/mimeapps.list
  std::filesystem::path executable;
  std::string desktop_file_name;  // "<identifier>.desktop"
  std::string product_name;
  std::vector<std::string> schemes;

  static SchemeRegistration for_current_user(const std::string& identifier,
                                             const std::string& product_name,
                                             std::vector<std::string> schemes);
};

void register_url_schemes(const SchemeRegistration& registration);

std::string desktop_entry_text(const SchemeRegistration& registration);
// The list with this desktop file as the default handler of every scheme; other lines kept.
std::string updated_mimeapps(std::string_view existing, const std::string& desktop_file_name,
                             const std::vector<std::string>& schemes);
// One argument of an Exec line, quoted and escaped for the desktop-entry format.
std::string exec_argument(std::string_view argument);

}  // namespace keph::facilities
