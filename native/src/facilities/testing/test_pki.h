#pragma once
#include <filesystem>

namespace keph::testing {

// A certificate authority made for one test run and a server certificate that it signed for
// 127.0.0.1 and localhost.
struct TestPki {
  std::filesystem::path ca_cert;
  std::filesystem::path server_cert;
  std::filesystem::path server_key;
};

TestPki make_test_pki(const std::filesystem::path& dir);

}  // namespace keph::testing
