/*
 * Builds the two files that tie URL schemes to this program and writes them for the current user.
 * for_current_user works out the paths, desktop_entry_text and updated_mimeapps produce the texts
 * without touching the disk, and register_url_schemes writes the results. Errors in finding a path
 * or writing a file are thrown as exceptions.
 */
#include "facilities/deep_link/url_scheme_registration.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace keph::facilities {
namespace {

namespace fs = std::filesystem;

// Only an absolute path in the variable is accepted; an unset, empty or relative value falls back
// to the directory under HOME, which must be absolute too.
fs::path xdg_dir(const char* variable, const char* fallback_under_home) {
  if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    throw std::runtime_error(std::string("neither ") + variable + " nor HOME is set");
  }
  return fs::path(home) / fallback_under_home;
}

void write_atomically(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // The temporary file is placed next to the target because a rename replaces a file in one step
  // only within the same file system. The process id keeps two programs starting together from
  // sharing one temporary file.
  const fs::path temporary = path.string() + ".tmp-" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing before the test brings out write errors, such as a full disk, that would otherwise
    // stay hidden in the buffer. The end of the block then closes the file before it is renamed.
    out.flush();
    if (!out) throw std::runtime_error("cannot write " + temporary.string());
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  if (ec) {
    fs::remove(temporary);
    throw std::runtime_error("cannot write " + path.string() + ": " + ec.message());
  }
}

std::string read_if_present(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing list reads as empty text, from which updated_mimeapps starts a new one.
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string_view trim(std::string_view s) {
  // The carriage return counts as blank, so a heading in a file with CRLF line ends is still
  // recognised.
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

}  // namespace

SchemeRegistration SchemeRegistration::for_current_user(const std::string& identifier,
                                                        const std::string& product_name,
                                                        std::vector<std::string> schemes) {
  SchemeRegistration out;
  out.applications_dir = xdg_dir("XDG_DATA_HOME", ".local/share") / "applications";
  out.mimeapps_file = xdg_dir("XDG_CONFIG_HOME", ".config") / "mimeapps.list";
  std::error_code ec;
  // On Linux this link leads to the running binary, whatever name or relative path the program was
  // started with.
  out.executable = fs::read_symlink("/proc/self/exe", ec);
  if (ec) throw std::runtime_error("cannot find the program's own path: " + ec.message());
  out.desktop_file_name = identifier + ".desktop";
  out.product_name = product_name;
  out.schemes = std::move(schemes);
  return out;
}

std::string exec_argument(std::string_view argument) {
  // Inside double quotes the format reserves " ` $ \ (escaped with a backslash); then the
  // value as a whole is a string, where a backslash is written twice; % is written twice.
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  // The second pass also doubles the backslashes added by the first. For example, a$b becomes
  // "a\$b" and then "a\\$b", while a single backslash in the argument ends up as four.
  std::string out;
  for (char c : quoted) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '%') {
      out += "%%";
    } else {
      out += c;
    }
  }
  return out;
}

std::string desktop_entry_text(const SchemeRegistration& registration) {
  std::string mime_types;
  for (const auto& scheme : registration.schemes) mime_types += "x-scheme-handler/" + scheme + ";";
  // The %u is added outside exec_argument so that its percent sign stays single and the desktop
  // replaces it with the link.
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         registration.product_name +
         "\n"
         "Exec=" +
         exec_argument(registration.executable.string()) +
         " %u\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "MimeType=" +
         mime_types + "\n";
}

std::string updated_mimeapps(std::string_view existing, const std::string& desktop_file_name,
                             const std::vector<std::string>& schemes) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(existing)};
  // getline removes the line ends and the final loop adds one to each line, so a last line without
  // a line end gains one.
  for (std::string line; std::getline(in, line);) lines.push_back(line);

  const auto key_of = [](std::string_view line) {
    const auto eq = line.find('=');
    // A line without an equals sign gets an empty key, which cannot equal a scheme's key, so
    // comments and blank lines are left alone.
    return eq == std::string_view::npos ? std::string_view{} : trim(line.substr(0, eq));
  };
  std::size_t section = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (trim(lines[i]) == "[Default Applications]") section = i;
  }
  if (section == lines.size()) {
    if (!lines.empty() && !trim(lines.back()).empty()) lines.emplace_back();
    lines.emplace_back("[Default Applications]");
  }
  for (const auto& scheme : schemes) {
    const std::string key = "x-scheme-handler/" + scheme;
    const std::string entry = key + "=" + desktop_file_name + ";";
    std::size_t end = section + 1;
    bool replaced = false;
    // The scan goes on to the next heading even after a match, so if the key is repeated within
    // the section, each of its lines gets the new value.
    for (; end < lines.size() && !trim(lines[end]).starts_with("["); ++end) {
      if (key_of(lines[end]) == key) {
        lines[end] = entry;
        replaced = true;
      }
    }
    if (!replaced) {
      // Keep the line inside the section, before any blank lines that close it.
      std::size_t at = end;
      while (at > section + 1 && trim(lines[at - 1]).empty()) --at;
      // In a list of [Default Applications], one entry, a blank line and [Other], the scan stops
      // at index 3 and the step back gives 2, directly after the entry. Inserting below the
      // heading leaves section valid for the next scheme.
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
    }
  }
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

void register_url_schemes(const SchemeRegistration& registration) {
  // The desktop entry is written first, so the list does not come to name a file that could not be
  // written: if this call throws, the list stays as it was.
  write_atomically(registration.applications_dir / registration.desktop_file_name,
                   desktop_entry_text(registration));
  write_atomically(registration.mimeapps_file,
                   updated_mimeapps(read_if_present(registration.mimeapps_file),
                                    registration.desktop_file_name, registration.schemes));
}

}  // namespace keph::facilities
