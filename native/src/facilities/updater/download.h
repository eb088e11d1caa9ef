#pragma once
// Blocking HTTPS downloads for the updater (it runs on worker threads): a small document into
// memory, or a package streamed to a file.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/result.h"

namespace keph::updater {

struct DownloadEvents {
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  std::function<void(std::size_t chunk_length)> progress;
  std::function<void()> finished;
};

struct TransportOptions {
  std::optional<std::filesystem::path> ca_bundle;  // only from a test deployment
  std::string user_agent = "keph-agent-ridor";
};

struct DocumentResponse {
  long status = 0;
  std::string body;
};
Result<DocumentResponse> fetch_document_response(const std::string& url, const TransportOptions& options,
                                                 std::size_t max_bytes = 1 << 20);

Result<void> download_to_file(const std::string& url, const std::filesystem::path& file,
                              const TransportOptions& options, const DownloadEvents& events);

}  // namespace keph::updater
