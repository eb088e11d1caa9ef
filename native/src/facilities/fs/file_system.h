#pragma once
// The page's file-system facility: write a whole file, open a file and write to it, all within
// the path scope.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "fs/path_scope.h"
#include "support/bytes.h"
#include "support/result.h"
#include "support/unique_fd.h"

namespace keph::file_system {

using ResourceId = std::uint32_t;

struct OpenOptions {
  bool read = false;
  bool write = false;
  bool append = false;
  bool truncate = false;
  bool create = false;
  bool create_new = false;
};

struct WriteFileOptions {
  bool append = false;
  bool create = true;
};

// Open files belong to the page that opened them (`owner`, its window): only that page may
// write to or close them, it may hold a bounded number at once, and they all go when it reloads.
constexpr std::size_t kMaxOpenFilesPerPage = 32;

class FileSystem {
 public:
  explicit FileSystem(std::shared_ptr<PathScope> scope);

  Result<void> write_file(const std::filesystem::path& path, const Bytes& data, WriteFileOptions options = {});
  Result<ResourceId> open(const std::filesystem::path& path, OpenOptions options, const std::string& owner);
  Result<std::size_t> write(ResourceId rid, const Bytes& data, const std::string& owner);
  Result<void> close(ResourceId rid, const std::string& owner);
  // Closes every file that owner holds (its page was replaced).
  void release(const std::string& owner);

  PathScope& scope() { return *scope_; }

 private:
  struct OpenFile {
    std::shared_ptr<UniqueFd> fd;
    std::string owner;
  };
  Result<UniqueFd> open_scoped(const std::filesystem::path& path, int flags);
  std::shared_ptr<PathScope> scope_;
  std::mutex mu_;
  std::unordered_map<ResourceId, OpenFile> files_;
  ResourceId next_id_ = 1;
};

}  // namespace keph::file_system
