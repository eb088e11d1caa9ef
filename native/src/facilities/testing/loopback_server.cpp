/*
 * Runs the Python HTTPS server as a child process and learns its port from the first line it
 * prints. The constructor waits for that line, so the address is known once the object exists, and
 * the server ends together with child_.
 */
#include "testing/loopback_server.h"

#include <stdexcept>

namespace keph::testing {

LoopbackServer::LoopbackServer(const TestPki& pki, const std::filesystem::path& root) {
  child_ = std::make_unique<ChildProcess>(std::vector<std::string>{
      "python3", KEPH_LOOPBACK_SERVER_SCRIPT, "--cert", pki.server_cert.string(), "--key",
      pki.server_key.string(), "--root", root.string()});
  const std::string line = child_->read_line();
  // The text searched for is 8 characters long, space included. In {"port": 40123} the number
  // starts right after it, and stoi stops at the brace.
  const auto pos = line.find("\"port\": ");
  if (pos == std::string::npos) throw std::runtime_error("loopback server did not start: " + line);
  port_ = std::stoi(line.substr(pos + 8));
  // Needs port_ to be set already, because url_for_host reads it.
  url_ = url_for_host("127.0.0.1");
}

std::string LoopbackServer::url_for_host(const std::string& host) const {
  return "https://" + host + ":" + std::to_string(port_);
}

}  // namespace keph::testing
