/*
 * Parses minisign keys and signatures and checks a package file against them. Both parsers first
 * undo an optional Base64 wrapping, split the text into non-empty lines, then cut fixed-size
 * binary fields out of the decoded lines. verify_file takes the two parsed values and needs both
 * of its signature checks to pass: one over the file or its hash, and one that ties the trusted
 * comment to the first signature.
 */
#include "updater/minisign.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "support/base64.h"
#include "support/unique_fd.h"

namespace keph::updater {
namespace {

// Blank lines and a trailing CR are dropped, so the parsers can index lines by position:
// "a\r\n\nb" gives "a" and "b". The loop runs while start equals the size too, which takes in a
// last line without a newline.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// The deployment and the manifest carry these files Base64-encoded; the tool writes them as text.
std::string unwrap(std::string_view text) {
  // The comment marker tells plain text from wrapped text. Text with no marker in either form is
  // returned unchanged, which is how a bare key line gets through.
  if (text.find("untrusted comment:") != std::string_view::npos) return std::string(text);
  if (auto decoded = base64_decode(text)) {
    std::string inner(decoded->begin(), decoded->end());
    if (inner.find("untrusted comment:") != std::string::npos) return inner;
  }
  return std::string(text);
}

}  // namespace

Result<MinisignPublicKey> parse_public_key(std::string_view text) {
  const auto lines = lines_of(unwrap(text));
  std::optional<Bytes> raw;
  for (const auto& line : lines) {
    // Only the first line that is not a comment is decoded; whatever follows it is ignored.
    if (line.rfind("untrusted comment:", 0) == 0) continue;
    raw = base64_decode(line);
    break;
  }
  // 42 bytes are 2 of algorithm, 8 of key id and 32 of Ed25519 key, hence the offsets 2 and 10
  // below.
  if (!raw || raw->size() != 42) return make_error("invalid minisign public key");
  if ((*raw)[0] != 'E' || (*raw)[1] != 'd') return make_error("unsupported public key algorithm");
  MinisignPublicKey key;
  std::copy_n(raw->begin() + 2, 8, key.key_id.begin());
  std::copy_n(raw->begin() + 10, 32, key.key.begin());
  return key;
}

Result<MinisignSignature> parse_signature(std::string_view text) {
  const auto lines = lines_of(unwrap(text));
  // The four lines are the untrusted comment, the signature, the trusted comment and the global
  // signature, in that order. Checking the count first makes the indexing below valid.
  if (lines.size() < 4 || lines[0].rfind("untrusted comment:", 0) != 0) {
    return make_error("invalid signature: not a minisign signature");
  }
  const auto sig = base64_decode(lines[1]);
  // 74 bytes are 2 of algorithm, 8 of key id and 64 of signature.
  if (!sig || sig->size() != 74) return make_error("invalid signature: malformed signature line");
  static constexpr std::string_view trusted_prefix = "trusted comment: ";
  if (lines[2].rfind(trusted_prefix, 0) != 0) return make_error("invalid signature: missing trusted comment");
  const auto global = base64_decode(lines[3]);
  if (!global || global->size() != 64) return make_error("invalid signature: malformed global signature");

  MinisignSignature out;
  if ((*sig)[0] == 'E' && (*sig)[1] == 'D') {
    out.prehashed = true;
  } else if ((*sig)[0] == 'E' && (*sig)[1] == 'd') {
    out.prehashed = false;
  } else {
    return make_error("invalid signature: unsupported algorithm");
  }
  std::copy_n(sig->begin() + 2, 8, out.key_id.begin());
  std::copy_n(sig->begin() + 10, 64, out.signature.begin());
  // The prefix is cut off because the global signature covers only the comment's own text.
  out.trusted_comment = lines[2].substr(trusted_prefix.size());
  std::copy_n(global->begin(), 64, out.global_signature.begin());
  return out;
}

Result<void> verify_file(const std::filesystem::path& file, const MinisignSignature& signature,
                         const MinisignPublicKey& key) {
  if (sodium_init() < 0) return make_error("libsodium failed to initialise");
  // Comparing ids first gives a mismatched key its own message. The id is just a label; the proof
  // comes from the signature checks below.
  if (signature.key_id != key.key_id) {
    return make_error("signature verification failed: the package was signed by another key");
  }
  UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return make_error("cannot read the package: " + std::string(std::strerror(errno)));

  // libsodium returns 0 for a good signature, so starting at -1 means failure until a check
  // succeeds.
  int valid = -1;
  if (signature.prehashed) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    // Hashing in 1 MiB pieces keeps memory use the same whatever the size of the package.
    std::vector<std::uint8_t> buffer(1 << 20);
    for (;;) {
      const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return make_error("cannot read the package: " + std::string(std::strerror(errno)));
      }
      if (n == 0) break;
      crypto_generichash_update(&state, buffer.data(), static_cast<std::size_t>(n));
    }
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash_final(&state, digest.data(), digest.size());
    valid = crypto_sign_verify_detached(signature.signature.data(), digest.data(), digest.size(), key.key.data());
  } else {
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return make_error("cannot read the package");
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size == 0) {
      valid = crypto_sign_verify_detached(signature.signature.data(), nullptr, 0, key.key.data());
    } else {
      // The legacy form signs the file itself, and this libsodium call wants the whole message in
      // one contiguous buffer, so the file is mapped instead of read in pieces. mmap refuses a
      // length of zero, hence the separate branch above.
      void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
      if (map == MAP_FAILED) return make_error("cannot map the package: " + std::string(std::strerror(errno)));
      valid = crypto_sign_verify_detached(signature.signature.data(), static_cast<const std::uint8_t*>(map), size,
                                          key.key.data());
      ::munmap(map, size);
    }
  }
  if (valid != 0) return make_error("signature verification failed: the package does not match its signature");

  // The signed message is the 64 signature bytes followed by the comment, so a 20-byte comment
  // gives 84 bytes.
  std::vector<std::uint8_t> global_message(signature.signature.begin(), signature.signature.end());
  global_message.insert(global_message.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  if (crypto_sign_verify_detached(signature.global_signature.data(), global_message.data(), global_message.size(),
                                  key.key.data()) != 0) {
    return make_error("signature verification failed: the trusted comment was altered");
  }
  return {};
}

}  // namespace keph::updater
