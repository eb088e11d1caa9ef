/*
 * Fetches over HTTPS with libcurl, either a small document into memory or a package into a file.
 * Both paths share one handle setup and differ in their callbacks, which libcurl runs on the
 * calling thread during curl_easy_perform. A callback that cannot go on notes the reason in its
 * sink and returns a short count, which ends the transfer. The sink is therefore checked before
 * libcurl's own code. File downloads also report start, progress and finish through the caller's
 * events.
 */
#include "updater/download.h"

#include <curl/curl.h>
#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "support/unique_fd.h"

namespace keph::updater {
namespace {

struct EasyDeleter {
  void operator()(CURL* e) const { curl_easy_cleanup(e); }
};
using EasyPtr = std::unique_ptr<CURL, EasyDeleter>;

// The buffer must hold CURL_ERROR_SIZE bytes and stay alive as long as the handle is in use,
// because libcurl writes its messages into it.
EasyPtr make_easy(const std::string& url, const TransportOptions& options, char* error_buffer) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  EasyPtr easy(curl_easy_init());
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
  // Redirects are held to https too, so one that leads to plain http fails.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(e, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  // Replaces the default authorities for this handle; the test server's certificate can be
  // accepted this way.
  if (options.ca_bundle) curl_easy_setopt(e, CURLOPT_CAINFO, options.ca_bundle->c_str());
  // Keeps libcurl from using signals for time-outs, which matters in a program with several
  // threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 30L);
  // A stalled transfer (under 1 byte/s for a minute) fails instead of hanging the updater.
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(e, CURLOPT_USERAGENT, options.user_agent.c_str());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, error_buffer);
  return easy;
}

// libcurl does not fill the buffer for every failure, so the general text for the code is the
// fallback.
std::string describe(CURLcode code, const char* error_buffer) {
  return error_buffer[0] ? std::string(error_buffer) : std::string(curl_easy_strerror(code));
}

struct DocumentSink {
  std::string body;
  std::size_t max_bytes;
  bool too_large = false;
};

std::size_t on_document_data(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<DocumentSink*>(user);
  const std::size_t n = size * count;
  // Checked before appending, so body never exceeds the limit. With max_bytes 10 and 8 held, 2
  // more bytes fit, while 3 make 11 and stop the transfer.
  if (sink->body.size() + n > sink->max_bytes) {
    sink->too_large = true;
    return 0;
  }
  sink->body.append(data, n);
  return n;
}

struct FileSink {
  int fd = -1;
  CURL* easy = nullptr;
  const DownloadEvents* events = nullptr;
  bool started = false;
  int write_errno = 0;
};

void announce_start(FileSink& sink) {
  // Called from the headers, the data and the end of the download; the flag lets only the first
  // call through.
  if (sink.started) return;
  sink.started = true;
  // libcurl gives -1 when the length is unknown, which reaches the event as an empty optional.
  curl_off_t length = -1;
  curl_easy_getinfo(sink.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (sink.events->started) {
    sink.events->started(length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length)) : std::nullopt);
  }
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<FileSink*>(user);
  const std::size_t n = size * count;
  // A blank line ends a header block, and each redirect response has its own. A 302 followed by a
  // 200 therefore gets here twice, and only the 200 announces the start.
  if (n <= 2 && (data[0] == '\r' || data[0] == '\n')) {
    long code = 0;
    curl_easy_getinfo(sink->easy, CURLINFO_RESPONSE_CODE, &code);
    if (code >= 200 && code < 300) announce_start(*sink);
  }
  return n;
}

std::size_t on_file_data(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<FileSink*>(user);
  const std::size_t n = size * count;
  announce_start(*sink);
  std::size_t written = 0;
  // write() may take only part of the data, and a signal may interrupt it, so the loop goes on
  // from what was written.
  while (written < n) {
    const ssize_t w = ::write(sink->fd, data + written, n - written);
    if (w < 0) {
      if (errno == EINTR) continue;
      sink->write_errno = errno;
      return 0;
    }
    written += static_cast<std::size_t>(w);
  }
  // Reports the size of this chunk, not the running total.
  if (sink->events->progress) sink->events->progress(n);
  return n;
}

}  // namespace

Result<DocumentResponse> fetch_document_response(const std::string& url, const TransportOptions& options,
                                                 std::size_t max_bytes) {
  char error_buffer[CURL_ERROR_SIZE] = {};
  auto easy = make_easy(url, options, error_buffer);
  DocumentSink sink{{}, max_bytes};
  curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &on_document_data);
  curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(easy.get(), CURLOPT_ACCEPT_ENCODING, "");
  const CURLcode code = curl_easy_perform(easy.get());
  // Comes first, because the stopped transfer also shows up as a general write error in code.
  if (sink.too_large) return make_error("the document at " + url + " is too large");
  if (code != CURLE_OK) return make_error(describe(code, error_buffer));
  DocumentResponse response;
  // An HTTP error status is not a failure here: the caller gets the status along with the body.
  curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &response.status);
  response.body = std::move(sink.body);
  return response;
}

Result<void> download_to_file(const std::string& url, const std::filesystem::path& file,
                              const TransportOptions& options, const DownloadEvents& events) {
  // O_NOFOLLOW refuses a symbolic link at the final name, O_TRUNC drops earlier content, and 0600
  // keeps a new file private to the user.
  UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.valid()) return make_error("cannot create " + file.string() + ": " + std::strerror(errno));
  char error_buffer[CURL_ERROR_SIZE] = {};
  auto easy = make_easy(url, options, error_buffer);
  FileSink sink{fd.get(), easy.get(), &events};
  // A status of 400 or above fails, so an error page is not stored as the package.
  curl_easy_setopt(easy.get(), CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(easy.get(), CURLOPT_HEADERFUNCTION, &on_header);
  curl_easy_setopt(easy.get(), CURLOPT_HEADERDATA, &sink);
  curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &on_file_data);
  curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &sink);
  const CURLcode code = curl_easy_perform(easy.get());
  if (sink.write_errno) return make_error("cannot write the package: " + std::string(std::strerror(sink.write_errno)));
  if (code != CURLE_OK) return make_error("download failed: " + describe(code, error_buffer));
  // finished is reported only once the data has been flushed to disk.
  if (::fsync(fd.get()) != 0) return make_error("cannot write the package: " + std::string(std::strerror(errno)));
  // Makes sure started comes before finished even if no callback has announced it.
  announce_start(sink);
  if (events.finished) events.finished();
  return {};
}

}  // namespace keph::updater
