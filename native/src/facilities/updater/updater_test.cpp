/*
 * Runs the updater against a local release host that serves manifests and signed packages, with a
 * small fake program file standing for the installed one. A test publishes a manifest, builds an
 * updater pointed at it, and then judges the results of check() and download_and_install()
 * together with the bytes left in the program file. Publishing has to come before the check, since
 * the manifest is fetched at that moment.
 */
#include "updater/updater.h"

#include <gtest/gtest.h>

#include "testing/release_host.h"

namespace keph::updater {
namespace {

using namespace keph::testing;
namespace fs = std::filesystem;

constexpr const char* kTarget = "linux-x86_64";

class UpdaterTest : public ::testing::Test {
 protected:
  // One host, with its keys and certificates, serves the whole suite, so published files outlive a
  // single test; the program folder is made anew for each test.
  static void SetUpTestSuite() { host_ = new ReleaseHost(); }
  static void TearDownTestSuite() { delete host_; }

  void SetUp() override {
    fs::create_directories(app_.path());
    write_text_file(program_, fake_program("0.1.84"));
  }

  Updater updater(const std::string& manifest) {
    UpdaterConfig config;
    config.endpoints = {host_->url(manifest)};
    config.public_key = host_->keys().public_base64;
    config.current_version = "0.1.84";
    config.target = kTarget;
    config.installed_program = program_;
    config.transport.ca_bundle = host_->pki().ca_cert;
    return Updater::create(config).value();
  }

  static ReleaseHost* host_;
  TempDir app_{"keph-app"};
  // Built from app_, so it must stay declared after it: members are initialised in the order of
  // declaration.
  fs::path program_ = app_ / "keph-agent-ridor";
};
ReleaseHost* UpdaterTest::host_ = nullptr;

TEST_F(UpdaterTest, NewerVersionIsFoundDownloadedVerifiedAndInstalled) {
  for (bool legacy : {false, true}) {
    const std::string name = legacy ? "legacy.json" : "latest.json";
    // Each pass has its own manifest and package name, so the second cannot pass on files left by
    // the first.
    host_->publish(name, "0.1.85", name + ".bin", fake_program("0.1.85"), kTarget, legacy);
    auto u = updater(name);
    auto check = u.check();
    ASSERT_TRUE(check) << check.error().message;
    ASSERT_TRUE(check.value().has_value());
    const Update& update = *check.value();
    EXPECT_EQ(update.version, "0.1.85");
    EXPECT_EQ(update.current_version, "0.1.84");
    EXPECT_EQ(update.notes, "Fixes");
    EXPECT_EQ(update.date, "2026-12-01T10:00:00Z");

    std::optional<std::uint64_t> announced;
    std::size_t received = 0;
    int finished = 0;
    DownloadEvents events{[&](std::optional<std::uint64_t> n) { announced = n; },
                          [&](std::size_t n) { received += n; }, [&] { ++finished; }};
    auto installed = u.download_and_install(update, events);
    ASSERT_TRUE(installed) << installed.error().message;
    EXPECT_EQ(read_text_file(program_), fake_program("0.1.85"));
    // Comparing the optional with a number also fails when no length was announced at all.
    EXPECT_EQ(announced, fake_program("0.1.85").size());
    EXPECT_EQ(received, fake_program("0.1.85").size());
    EXPECT_EQ(finished, 1);
    // Puts the old program back, so that the next pass has to replace it again and cannot succeed
    // on the result of this one.
    write_text_file(program_, fake_program("0.1.84"));
  }
}

TEST_F(UpdaterTest, SameOrOlderVersionIsNoUpdate) {
  // Equal, lower, and a pre-release of the running version: 0.1.84-rc.1 ranks below 0.1.84 in
  // semantic versioning, although its text is longer.
  for (const char* version : {"0.1.84", "0.1.83", "0.1.84-rc.1"}) {
    host_->publish("same.json", version, "same.bin", fake_program(version), kTarget);
    auto check = updater("same.json").check();
    ASSERT_TRUE(check) << check.error().message;
    EXPECT_FALSE(check.value().has_value()) << version;
  }
}

TEST_F(UpdaterTest, RefusedPackagesLeaveTheProgramAlone) {
  const MinisignKeys other = make_minisign_keys(host_->dir().path(), "other");
  struct Case {
    const char* what;
    std::function<void()> publish;
    const char* message;  // for check failures (empty: the check succeeds and installing fails)
    const char* install_message;
  };
  const Case cases[] = {
      {"tampered package",
       [&] {
         host_->publish("bad.json", "0.1.85", "bad.bin", fake_program("0.1.85"), kTarget);
         // Overwrites the package after signing, so the manifest still carries a valid signature,
         // but for other bytes.
         write_text_file(host_->root() / "bad.bin", fake_program("0.1.85-evil"));
       },
       "", "does not match its signature"},
      {"signature by another key",
       [&] { host_->publish("bad.json", "0.1.85", "bad.bin", fake_program("0.1.85"), kTarget, false, &other); }, "",
       "signed by another key"},
      {"truncated download",
       [&] {
         const auto sig = host_->publish("bad.json", "0.1.85", "bad.bin", fake_program("0.1.85"), kTarget);
         // The signature is the right one for the full package; only the address changes, so the
         // refusal has to come from the transfer that is cut short.
         host_->write_manifest("bad.json", "0.1.85", kTarget, host_->url("bad.bin") + "?truncate=6", sig);
       },
       "", "download failed"},
      {"unknown target",
       [&] { host_->publish("bad.json", "0.1.85", "bad.bin", fake_program("0.1.85"), "windows-x86_64"); },
       "no package for the platform linux-x86_64", ""},
      {"missing package",
       [&] {
         const auto sig = host_->publish("bad.json", "0.1.85", "bad.bin", fake_program("0.1.85"), kTarget);
         host_->write_manifest("bad.json", "0.1.85", kTarget, host_->url("nowhere.bin"), sig);
       },
       "", "download failed"},
  };
  for (const auto& c : cases) {
    c.publish();
    auto u = updater("bad.json");
    auto check = u.check();
    if (*c.message) {
      ASSERT_FALSE(check) << c.what;
      EXPECT_NE(check.error().message.find(c.message), std::string::npos) << c.what << ": " << check.error().message;
    } else {
      // Two conditions: the check itself succeeded, and it found an update. The refusal must then
      // come from the download or install step.
      ASSERT_TRUE(check && check.value()) << c.what;
      auto r = u.download_and_install(*check.value(), {});
      ASSERT_FALSE(r) << c.what;
      EXPECT_NE(r.error().message.find(c.install_message), std::string::npos) << c.what << ": " << r.error().message;
    }
    EXPECT_EQ(read_text_file(program_), fake_program("0.1.84")) << c.what;
    // The program must be the only entry in its folder, which shows that a refused package leaves
    // no partial or temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(app_.path()), fs::directory_iterator()), 1) << c.what;
  }
}

TEST_F(UpdaterTest, UnreachableOrBrokenManifestIsAnError) {
  write_text_file(host_->root() / "broken.json", "{not json");
  EXPECT_FALSE(updater("broken.json").check());
  EXPECT_FALSE(updater("absent.json").check());
}

TEST_F(UpdaterTest, ConfigurationIsChecked) {
  UpdaterConfig config;
  config.endpoints = {host_->url("latest.json")};
  config.public_key = "not a key";
  config.current_version = "0.1.84";
  // A bad key has to be refused here, before a check or download could run with it.
  EXPECT_FALSE(Updater::create(config));
}

}  // namespace
}  // namespace keph::updater
