/*
 * Looks up a key in the generated perfect-hash table and decompresses its entry. read combines
 * find with decode_asset and gives nothing if either fails.
 */
#include "shell/asset_table.h"

#include <brotli/decode.h>

#include "shell/asset_hash.h"

namespace keph::shell {

const AssetEntry* AssetTable::find(std::string_view key) const noexcept {
  // An empty table must stop here, because both counts are used as divisors.
  if (data_.slot_count == 0 || data_.bucket_count == 0) return nullptr;
  const auto parts =
      asset_hash_parts(asset_key_hash(key, data_.seed), data_.bucket_count, data_.slot_count);
  const std::uint32_t d1 = data_.displacements[2 * parts.bucket];
  const std::uint32_t d2 = data_.displacements[2 * parts.bucket + 1];
  // With 7 slots, f1 = 3, f2 = 5, d1 = 2 and d2 = 4, the slot is (5 + 2 * 3 + 4) % 7 = 1.
  const AssetEntry& slot = data_.slots[asset_slot(parts, d1, d2, data_.slot_count)];
  if (slot.key == nullptr || std::string_view(slot.key, slot.key_size) != key) return nullptr;
  return &slot;
}

std::optional<std::string> AssetTable::read(std::string_view key) const {
  const AssetEntry* entry = find(key);
  if (entry == nullptr) return std::nullopt;
  return decode_asset(*entry, data_.blob);
}

std::optional<std::string> decode_asset(const AssetEntry& entry, const unsigned char* blob) {
  std::string out(entry.raw_size, '\0');
  // Holds the capacity going in and the bytes written coming out, so a short result is caught
  // below.
  std::size_t decoded = out.size();
  const auto result = BrotliDecoderDecompress(entry.compressed_size, blob + entry.offset, &decoded,
                                              reinterpret_cast<std::uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != out.size()) return std::nullopt;
  return out;
}

}  // namespace keph::shell
