#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "testing/child_process.h"
#include "testing/test_pki.h"

namespace keph::testing {

// The loopback HTTPS server of loopback_server.py, started on a free port.
class LoopbackServer {
 public:
  LoopbackServer(const TestPki& pki, const std::filesystem::path& root);
  const std::string& url() const { return url_; }  // https://127.0.0.1:PORT
  int port() const { return port_; }
  std::string url_for_host(const std::string& host) const;

 private:
  std::unique_ptr<ChildProcess> child_;
  std::string url_;
  int port_ = 0;
};

}  // namespace keph::testing
