/*
 * Decides whether a path may be written and hands back an open folder plus a plain file name for
 * it. resolve() has the kernel resolve the parent folder, opens it, confirms that the descriptor
 * still names that folder, follows a link in the last part, and then asks allows(). That check
 * accepts a file added by allow_file(), or a path below a usable root with no hidden part. The
 * chosen files are shared under mu_, while the roots and home paths are fixed by the constructor.
 */
#include "fs/path_scope.h"

#include <fcntl.h>
#include <glib.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace keph::file_system {
namespace fs = std::filesystem;
namespace {

struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};

std::optional<fs::path> real_path(const fs::path& p) {
  std::unique_ptr<char, FreeDeleter> resolved(::realpath(p.c_str(), nullptr));
  if (!resolved) return std::nullopt;
  return fs::path(resolved.get());
}

// Strictly below: the root itself is not. The separator test keeps look-alike names out: for root
// "/home/u/Doc" (11 characters) and "/home/u/Documents/a", the prefix matches but p[11] is 'u', so
// the answer is false.
bool is_below(const fs::path& resolved, const fs::path& root) {
  const std::string r = root.string();
  const std::string p = resolved.string();
  return p.size() > r.size() + 1 && p.compare(0, r.size(), r) == 0 && (r == "/" || p[r.size()] == '/');
}

bool is_at_or_below(const fs::path& path, const fs::path& root) { return path == root || is_below(path, root); }

// Any part below the root that names a hidden file or folder.
bool hidden_below(const fs::path& resolved, const fs::path& root) {
  for (const auto& part : resolved.lexically_relative(root)) {
    const std::string name = part.string();
    if (!name.empty() && name[0] == '.') return true;
  }
  return false;
}

Error refused(const fs::path& path) { return make_error("path not allowed on the configured scope: " + path.string()); }

}  // namespace

PathScope::PathScope(std::vector<fs::path> roots, fs::path home) : roots_(std::move(roots)) {
  if (home.empty()) home = g_get_home_dir();
  home_ = home.lexically_normal();
  // Normalising keeps a trailing slash, and "/home/u/" neither equals nor lies below "/home/u", so
  // without this step usable_root() would accept the home folder as a root.
  if (!home_.has_filename() && home_ != home_.root_path()) home_ = home_.parent_path();  // "/home/u/"
  if (const auto real = real_path(home_)) real_home_ = *real;
}

bool PathScope::usable_root(const fs::path& real_root) const {
  if (real_root.empty() || real_root == real_root.root_path()) return false;
  for (const auto& home : {home_, real_home_}) {
    // Both spellings of home are compared: root "/home" holds "/home/u" and is refused, while
    // "/home/u/Documents" passes.
    if (!home.empty() && home.is_absolute() && is_at_or_below(home, real_root)) return false;
  }
  return true;
}

std::vector<fs::path> PathScope::user_folders() {
  std::vector<fs::path> roots;
  for (auto dir : {G_USER_DIRECTORY_DOWNLOAD, G_USER_DIRECTORY_DOCUMENTS, G_USER_DIRECTORY_DESKTOP}) {
    if (const char* p = g_get_user_special_dir(dir); p && *p) roots.emplace_back(p);
  }
  return roots;
}

void PathScope::allow_file(const fs::path& file) {
  const auto parent = real_path(file.parent_path());
  std::lock_guard lock(mu_);
  // Stored as resolved parent plus name, the same form resolve() builds, because allows() looks
  // for an exact match. Only a parent that cannot be resolved leaves the path merely normalised.
  files_.insert(parent ? *parent / file.filename() : file.lexically_normal());
}

bool PathScope::allows(const fs::path& resolved) const {
  {
    std::lock_guard lock(mu_);
    if (files_.count(resolved)) return true;
  }
  // Roots are resolved on every check: a folder may appear, or become a link, after start-up.
  return std::any_of(roots_.begin(), roots_.end(), [&](const fs::path& root) {
    const auto real_root = real_path(root);
    return real_root && usable_root(*real_root) && is_below(resolved, *real_root) &&
           !hidden_below(resolved, *real_root);
  });
}

Result<ScopedTarget> PathScope::resolve(const fs::path& path) const {
  if (!path.is_absolute() || path.string().find('\0') != std::string::npos) {
    return make_error("path must be absolute: " + path.string());
  }
  fs::path current = path;
  // Each pass judges one folder and name, and a link restarts the loop with its target. The bound
  // ends the chase if links keep changing underneath.
  for (int hops = 0; hops < 8; ++hops) {
    const fs::path name = current.filename();
    if (name.empty() || name == "." || name == "..") return refused(path);
    const auto folder = real_path(current.parent_path());
    if (!folder) return make_error("folder does not exist: " + current.parent_path().string());
    UniqueFd folder_fd(::open(folder->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder_fd.valid()) return make_error("cannot open folder " + folder->string());
    // The folder opened must still be the folder resolved (no link swapped in between).
    char link_text[PATH_MAX];
    const std::string proc = "/proc/self/fd/" + std::to_string(folder_fd.get());
    const ssize_t n = ::readlink(proc.c_str(), link_text, sizeof link_text - 1);
    if (n <= 0 || fs::path(std::string(link_text, static_cast<std::size_t>(n))) != *folder) return refused(path);

    struct stat st {};
    // A name that does not exist yet makes fstatat fail and goes on to allows(), so new files can
    // be created.
    if (::fstatat(folder_fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
      // A link as the last part: judge (and write) the file it names instead.
      const auto target = real_path(*folder / name);
      if (!target) return refused(path);  // a dangling link could create a file anywhere
      current = *target;
      continue;
    }
    const fs::path resolved = *folder / name;
    if (!allows(resolved)) return refused(path);
    return ScopedTarget{std::move(folder_fd), name.string(), resolved};
  }
  return refused(path);
}

}  // namespace keph::file_system
