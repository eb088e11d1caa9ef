#pragma once
// Where the page may write: files at any depth below the user's Downloads, Documents and Desktop
// folders, and the files the user chose in the save dialog during this run. Paths are judged
// after the kernel has resolved ".." and symbolic links, and the file is then opened relative to
// the folder that was judged, so a link swapped in afterwards cannot redirect the write.
//
// A root that is, or holds, the home folder or "/" is no root at all: xdg-user-dirs disables a
// folder by pointing it at the home folder, and a page must never reach ~/.bashrc or
// ~/.config/autostart through it. Inside every root, hidden files and folders (a name that
// begins with ".") are refused too: they hold configuration, not the user's documents.
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "support/result.h"
#include "support/unique_fd.h"

namespace keph::file_system {

// A checked place to open: the folder (held open) and the plain name inside it.
struct ScopedTarget {
  UniqueFd folder;
  std::string name;
  std::filesystem::path resolved;  // for messages and tests
};

class PathScope {
 public:
  // `home`: the user's home folder; by default the one GLib reports.
  explicit PathScope(std::vector<std::filesystem::path> roots, std::filesystem::path home = {});
  // The XDG user folders of this user (Downloads, Documents, Desktop) that are configured.
  static std::vector<std::filesystem::path> user_folders();

  // The save dialog's choice joins the scope for the rest of the run.
  void allow_file(const std::filesystem::path& file);
  Result<ScopedTarget> resolve(const std::filesystem::path& path) const;

 private:
  bool allows(const std::filesystem::path& resolved) const;
  bool usable_root(const std::filesystem::path& real_root) const;
  std::vector<std::filesystem::path> roots_;
  std::filesystem::path home_;       // as given, made absolute and normal
  std::filesystem::path real_home_;  // resolved, when it exists
  mutable std::mutex mu_;
  std::set<std::filesystem::path> files_;
};

}  // namespace keph::file_system
