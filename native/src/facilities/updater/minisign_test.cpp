/*
 * Checks the minisign parsers and verify_file against signatures made during the test with two
 * fresh key pairs. The fixture writes one package file and offers verify, which chains both
 * parsers and the file check. Tests then vary one thing at a time: the signing mode, the form of
 * the key, the signature text or the file.
 */
#include "updater/minisign.h"

#include <gtest/gtest.h>

#include "testing/release_host.h"

namespace keph::updater {
namespace {

using namespace keph::testing;

class MinisignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    keys_ = make_minisign_keys(dir_.path(), "a");
    other_ = make_minisign_keys(dir_.path(), "b");
    file_ = dir_ / "package.bin";
    write_text_file(file_, std::string(300000, 'p') + "end");
  }
  // Parse errors are returned in the same Result as verification errors, so a test can match the
  // message whichever step refused.
  Result<void> verify(const std::string& sig_text, const MinisignKeys& keys) {
    auto sig = parse_signature(sig_text);
    if (!sig) return sig.error();
    auto key = parse_public_key(keys.public_base64);
    if (!key) return key.error();
    return verify_file(file_, sig.value(), key.value());
  }
  TempDir dir_{"keph-minisign"};
  MinisignKeys keys_, other_;
  std::filesystem::path file_;
};

TEST_F(MinisignTest, SignaturesOfTheToolVerifyInBothModes) {
  for (bool legacy : {false, true}) {
    const auto sig = minisign_sign(keys_, file_, legacy);
    EXPECT_EQ(parse_signature(sig).value().prehashed, !legacy);
    EXPECT_TRUE(verify(sig, keys_)) << (legacy ? "legacy" : "prehashed");
  }
}

TEST_F(MinisignTest, KeyFormsAreAccepted) {
  const std::string text = read_text_file(keys_.public_file);
  // What follows the first newline is the key line without its comment, the bare form.
  const std::string key_line = text.substr(text.find('\n') + 1);
  for (const auto& form : {text, keys_.public_base64, key_line}) {
    auto key = parse_public_key(form);
    ASSERT_TRUE(key) << form;
    EXPECT_EQ(key.value().key, parse_public_key(keys_.public_base64).value().key);
  }
  // "AAAA" decodes to 3 bytes, not the 42 a key needs.
  EXPECT_FALSE(parse_public_key("untrusted comment: x\nAAAA\n"));
}

TEST_F(MinisignTest, RefusalTable) {
  const auto good = minisign_sign(keys_, file_);
  struct Case {
    const char* what;
    std::string signature;
    const MinisignKeys* keys;
    const char* message;
  };
  // One more character in the trusted comment.
  std::string altered_comment;
  // The leading newline keeps the search from matching inside "untrusted comment: ". Newline and
  // prefix are 18 characters, so comment_at is where the comment's text begins.
  const auto comment_at = good.find("\ntrusted comment: ") + 18;
  altered_comment.append(good, 0, comment_at).push_back('x');
  altered_comment.append(good, comment_at, std::string::npos);
  const Case cases[] = {
      {"another key", good, &other_, "signed by another key"},
      {"altered trusted comment", altered_comment, &keys_, "trusted comment"},
      {"not a signature", "hello", &keys_, "not a minisign signature"},
  };
  for (const auto& c : cases) {
    auto r = verify(c.signature, *c.keys);
    ASSERT_FALSE(r) << c.what;
    EXPECT_NE(r.error().message.find(c.message), std::string::npos) << c.what << ": " << r.error().message;
  }
}

TEST_F(MinisignTest, TamperedOrTruncatedFileFails) {
  for (bool legacy : {false, true}) {
    const auto sig = minisign_sign(keys_, file_, legacy);
    // The length stays the same and one letter changes, so only the content can give it away.
    write_text_file(file_, std::string(300000, 'p') + "enD");
    EXPECT_FALSE(verify(sig, keys_));
    write_text_file(file_, std::string(300000, 'p'));
    EXPECT_FALSE(verify(sig, keys_));
    // The original content is put back because the next round signs this file again.
    write_text_file(file_, std::string(300000, 'p') + "end");
  }
}

}  // namespace
}  // namespace keph::updater
