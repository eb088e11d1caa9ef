/*
 * Writes files for a page, either whole or through numbered handles. Both ways open the file in
 * open_scoped, which has the path scope resolve the path to a folder descriptor and a last name.
 * Open handles sit in files_ with their owner, guarded by mu_. A write takes a shared reference to
 * the descriptor and does its disk work without the lock, so a close or release in the meantime
 * drops the table's reference but not the descriptor in use.
 */
#include "fs/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace keph::file_system {
namespace fs = std::filesystem;
namespace {

// One write call may take fewer bytes than asked: if 4 of 10 go out, the next turn sends 6 from
// offset 4. Empty data returns 0 without a call. After an error, the bytes already written stay in
// the file.
Result<std::size_t> write_all(int fd, const Bytes& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return make_error(std::string("write failed: ") + std::strerror(errno));
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

}  // namespace

FileSystem::FileSystem(std::shared_ptr<PathScope> scope) : scope_(std::move(scope)) {}

Result<UniqueFd> FileSystem::open_scoped(const fs::path& path, int flags) {
  auto target = scope_->resolve(path);
  if (!target) return target.error();
  // Opening relative to the resolved folder's descriptor avoids walking the path a second time.
  // O_NOFOLLOW makes the open fail if the last name is a symbolic link. The mode matters only when
  // the file is created.
  UniqueFd fd(::openat(target.value().folder.get(), target.value().name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fd.valid()) return make_error("cannot open " + path.string() + ": " + std::strerror(errno));
  return fd;
}

Result<void> FileSystem::write_file(const fs::path& path, const Bytes& data, WriteFileOptions options) {
  int flags = O_WRONLY | (options.append ? O_APPEND : O_TRUNC);
  if (options.create) flags |= O_CREAT;
  auto fd = open_scoped(path, flags);
  if (!fd) return fd.error();
  auto written = write_all(fd.value().get(), data);
  if (!written) return written.error();
  return {};
}

Result<ResourceId> FileSystem::open(const fs::path& path, OpenOptions o, const std::string& owner) {
  // Append alone counts as write access, so it may be combined with create or truncate.
  const bool writing = o.write || o.append;
  int flags = writing ? (o.read ? O_RDWR : O_WRONLY) : O_RDONLY;
  if (o.append) flags |= O_APPEND;
  if (o.truncate) {
    if (!writing) return make_error("truncate needs write access");
    flags |= O_TRUNC;
  }
  if (o.create || o.create_new) {
    if (!writing) return make_error("create needs write access");
    // create_new implies creation even when create is false, and O_EXCL makes the open fail if the
    // name already exists.
    flags |= O_CREAT | (o.create_new ? O_EXCL : 0);
  }
  // Checked before the open (which may create or truncate) and again when the file joins.
  const auto full = [&] {
    const auto held = std::count_if(files_.begin(), files_.end(), [&](const auto& f) { return f.second.owner == owner; });
    return static_cast<std::size_t>(held) >= kMaxOpenFilesPerPage;
  };
  const auto too_many = [] {
    return make_error("too many open files: close one first (at most " + std::to_string(kMaxOpenFilesPerPage) + ")");
  };
  {
    std::lock_guard lock(mu_);
    if (full()) return too_many();
  }
  auto fd = open_scoped(path, flags);
  if (!fd) return fd.error();
  std::lock_guard lock(mu_);
  if (full()) return too_many();
  const ResourceId rid = next_id_++;
  files_[rid] = OpenFile{std::make_shared<UniqueFd>(std::move(fd).value()), owner};
  return rid;
}

Result<std::size_t> FileSystem::write(ResourceId rid, const Bytes& data, const std::string& owner) {
  std::shared_ptr<UniqueFd> fd;
  {
    std::lock_guard lock(mu_);
    auto it = files_.find(rid);
    // Another owner's handle gets the same message as a number that was never issued.
    if (it == files_.end() || it->second.owner != owner) return make_error("unknown file handle " + std::to_string(rid));
    fd = it->second.fd;
  }
  return write_all(fd->get(), data);
}

Result<void> FileSystem::close(ResourceId rid, const std::string& owner) {
  std::lock_guard lock(mu_);
  auto it = files_.find(rid);
  if (it == files_.end() || it->second.owner != owner) return make_error("unknown file handle " + std::to_string(rid));
  files_.erase(it);
  return {};
}

void FileSystem::release(const std::string& owner) {
  std::lock_guard lock(mu_);
  std::erase_if(files_, [&](const auto& f) { return f.second.owner == owner; });
}

}  // namespace keph::file_system
