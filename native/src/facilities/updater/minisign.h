#pragma once
// Verification of minisign signatures (the format of the `minisign` tool): Ed25519 over the
// BLAKE2b-512 hash of the file ("ED", the default) or over the file itself ("Ed", legacy), and
// the global signature over the signature and its trusted comment.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/result.h"

namespace keph::updater {

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  bool prehashed = false;
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

// Accepts the text of a public key file, the Base64 of that text (as the deployment carries it),
// or the bare key line.
Result<MinisignPublicKey> parse_public_key(std::string_view text);
// Accepts the text of a .minisig file or the Base64 of that text (as update manifests carry it).
Result<MinisignSignature> parse_signature(std::string_view text);

// Reads the file from disk (streamed for prehashed signatures, mapped for legacy ones).
Result<void> verify_file(const std::filesystem::path& file, const MinisignSignature& signature,
                         const MinisignPublicKey& key);

}  // namespace keph::updater
