#include "fs/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace keph::file_system {
namespace fs = std::filesystem;
namespace {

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

Result<ResourceId> FileSystem::open(const fs::path& path, OpenOptions o) {
  const bool writing = o.write || o.append;
  int flags = writing ? (o.read ? O_RDWR : O_WRONLY) : O_RDONLY;
  if (o.append) flags |= O_APPEND;
  if (o.truncate) {
    if (!writing) return make_error("truncate needs write access");
    flags |= O_TRUNC;
  }
  if (o.create || o.create_new) {
    if (!writing) return make_error("create needs write access");
    flags |= O_CREAT | (o.create_new ? O_EXCL : 0);
  }
  auto fd = open_scoped(path, flags);
  if (!fd) return fd.error();
  std::lock_guard lock(mu_);
  const ResourceId rid = next_id_++;
  files_[rid] = std::make_shared<UniqueFd>(std::move(fd).value());
  return rid;
}

Result<std::size_t> FileSystem::write(ResourceId rid, const Bytes& data) {
  std::shared_ptr<UniqueFd> fd;
  {
    std::lock_guard lock(mu_);
    auto it = files_.find(rid);
    if (it == files_.end()) return make_error("unknown file handle " + std::to_string(rid));
    fd = it->second;
  }
  return write_all(fd->get(), data);
}

Result<void> FileSystem::close(ResourceId rid) {
  std::lock_guard lock(mu_);
  if (files_.erase(rid) == 0) return make_error("unknown file handle " + std::to_string(rid));
  return {};
}

}  // namespace keph::file_system
