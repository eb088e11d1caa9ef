/*
 * Carries a file replacement through create, write, finish and commit, where each step reports
 * failure as a Result. The hidden file lies in the target's own folder because rename cannot cross
 * file systems. commit runs finish itself, so a separate finish is optional. While committed_ is
 * false the writer owns the hidden file and removes it on destruction or when another writer is
 * assigned to it; a commit or a move away sets the flag.
 */
#include "support/atomic_file.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace keph {
namespace fs = std::filesystem;

std::string errno_text(int err) { return std::strerror(err); }

namespace {

std::string random_suffix() {
  static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string s(10, 'x');
  // sizeof counts the terminating NUL, so 37 - 1 = 36 gives an index from 0 to 35. libsodium must
  // be initialised by now, which create does.
  for (auto& c : s) c = alphabet[randombytes_uniform(sizeof(alphabet) - 1)];
  return s;
}

// One write may take only part of the data: if 4 of 10 bytes go out, the loop continues at byte 4
// with 6 left. An interrupted call is repeated from the same place.
Result<void> write_all(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return make_error("write failed: " + errno_text(errno));
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return {};
}

// Makes the rename itself last through a power cut. Failures are not reported, because the new
// content is already in place. A bare file name has an empty parent, which stands for the current
// folder.
void sync_folder(const fs::path& folder) {
  UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(fs::path target, fs::path temp, UniqueFd fd)
    : target_(std::move(target)), temp_(std::move(temp)), fd_(std::move(fd)) {}

// Marks the source as committed, so that its destructor does not unlink the file that the new
// writer now owns.
AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& o) noexcept
    : target_(std::move(o.target_)),
      temp_(std::move(o.temp_)),
      fd_(std::move(o.fd_)),
      finished_(o.finished_),
      committed_(std::exchange(o.committed_, true)) {}

AtomicFileWriter& AtomicFileWriter::operator=(AtomicFileWriter&& o) noexcept {
  if (this != &o) {
    // The path is about to be overwritten, so an unfinished file must go now or it would stay
    // behind.
    if (!committed_) ::unlink(temp_.c_str());
    target_ = std::move(o.target_);
    temp_ = std::move(o.temp_);
    fd_ = std::move(o.fd_);
    finished_ = o.finished_;
    committed_ = std::exchange(o.committed_, true);
  }
  return *this;
}

AtomicFileWriter::~AtomicFileWriter() {
  if (!committed_) {
    fd_.reset();
    ::unlink(temp_.c_str());
  }
}

Result<AtomicFileWriter> AtomicFileWriter::create(const fs::path& target, mode_t mode) {
  if (sodium_init() < 0) return make_error("libsodium failed to initialise");
  const fs::path folder = target.parent_path();
  // Only a name already taken leads to another try; any other error, such as a missing folder,
  // ends the call at once.
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string name(".");
    name.append(target.filename().string()).append(".").append(random_suffix()).append(".tmp");
    fs::path temp = folder / name;
    // O_EXCL refuses an existing name, even a symbolic link, so nothing of others is overwritten.
    // Mode 0600 keeps other users out until the final mode is set.
    UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.valid()) {
      if (errno == EEXIST) continue;
      return make_error("cannot create " + temp.string() + ": " + errno_text(errno));
    }
    if (::fchmod(fd.get(), mode) != 0) {
      // Saved because unlink may change errno.
      const int err = errno;
      ::unlink(temp.c_str());
      return make_error("cannot set the mode of " + temp.string() + ": " + errno_text(err));
    }
    return AtomicFileWriter(target, std::move(temp), std::move(fd));
  }
  return make_error("cannot create a temporary file beside " + target.string());
}

Result<void> AtomicFileWriter::write(const void* data, std::size_t size) {
  if (finished_ || !fd_.valid()) return make_error("file already finished");
  return write_all(fd_.get(), data, size);
}

Result<void> AtomicFileWriter::finish() {
  if (finished_) return {};
  // Must come before the rename, or a crash could leave the target's name on data that never
  // reached the disk.
  if (::fsync(fd_.get()) != 0) return make_error("fsync failed: " + errno_text(errno));
  // release() gives up ownership first, so that UniqueFd cannot close the same number again after
  // it has been reused.
  if (::close(fd_.release()) != 0) return make_error("close failed: " + errno_text(errno));
  finished_ = true;
  return {};
}

Result<void> AtomicFileWriter::commit() {
  if (auto r = finish(); !r) return r;
  // When this fails, committed_ stays false and the destructor removes the hidden file.
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    return make_error("cannot replace " + target_.string() + ": " + errno_text(errno));
  }
  committed_ = true;
  sync_folder(target_.parent_path());
  return {};
}

Result<void> atomic_write_file(const fs::path& target, const void* data, std::size_t size, mode_t mode) {
  auto writer = AtomicFileWriter::create(target, mode);
  if (!writer) return writer.error();
  if (auto r = writer.value().write(data, size); !r) return r;
  return writer.value().commit();
}

}  // namespace keph
