#pragma once
// Replacing a file so that readers see either the old or the new content, never a mix: the new
// bytes go to a hidden file beside the target, are flushed to disk, and take the target's name
// with one rename.
#include <sys/types.h>

#include <filesystem>
#include <string>

#include "support/bytes.h"
#include "support/result.h"
#include "support/unique_fd.h"

namespace keph {

class AtomicFileWriter {
 public:
  // Creates the hidden file beside `target` with `mode` (applied exactly, whatever the umask).
  static Result<AtomicFileWriter> create(const std::filesystem::path& target, mode_t mode);

  AtomicFileWriter(AtomicFileWriter&&) noexcept;
  AtomicFileWriter& operator=(AtomicFileWriter&&) noexcept;
  ~AtomicFileWriter();  // removes the hidden file unless committed

  Result<void> write(const void* data, std::size_t size);
  // Flushes and closes the hidden file; the target is untouched until commit().
  Result<void> finish();
  // Renames the finished file over the target and flushes the folder entry.
  Result<void> commit();

  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temp_path() const { return temp_; }

 private:
  AtomicFileWriter(std::filesystem::path target, std::filesystem::path temp, UniqueFd fd);
  std::filesystem::path target_;
  std::filesystem::path temp_;
  UniqueFd fd_;
  bool finished_ = false;
  bool committed_ = false;
};

Result<void> atomic_write_file(const std::filesystem::path& target, const void* data, std::size_t size,
                               mode_t mode);

std::string errno_text(int err);

}  // namespace keph
