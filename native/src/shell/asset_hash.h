#pragma once
// The hash behind the embedded asset table's perfect-hash map. The generator and the
// run-time lookup must agree bit for bit, so both include this one definition.
#include <cstdint>
#include <string_view>

namespace keph::shell {

constexpr std::uint64_t asset_key_hash(std::string_view key, std::uint64_t seed) noexcept {
  std::uint64_t h = seed ^ 0xcbf29ce484222325ull;
  for (char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  // FNV alone leaves the high bits weak for short keys; a splitmix finish spreads them.
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebull;
  h ^= h >> 31;
  return h;
}

struct AssetSlotIndex {
  std::uint32_t bucket;
  std::uint32_t f1;
  std::uint32_t f2;
};

constexpr AssetSlotIndex asset_hash_parts(std::uint64_t h, std::uint32_t buckets,
                                          std::uint32_t slots) noexcept {
  return {static_cast<std::uint32_t>((h >> 40) % buckets),
          static_cast<std::uint32_t>((h & 0xfffff) % slots),
          static_cast<std::uint32_t>(((h >> 20) & 0xfffff) % slots)};
}

// Slot of a key whose bucket carries the displacement pair (d1, d2).
constexpr std::uint32_t asset_slot(const AssetSlotIndex& parts, std::uint32_t d1, std::uint32_t d2,
                                   std::uint32_t slots) noexcept {
  return static_cast<std::uint32_t>(
      (static_cast<std::uint64_t>(parts.f2) + static_cast<std::uint64_t>(d1) * parts.f1 + d2) %
      slots);
}

}  // namespace keph::shell
