#pragma once
// Read-only view over a generated asset table: Brotli-compressed files keyed by their
// path with a leading "/", found through a perfect hash in constant time.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keph::shell {

struct AssetEntry {
  const char* key;  // nullptr marks an empty slot
  std::uint32_t key_size;
  std::uint64_t offset;  // into the blob
  std::uint32_t compressed_size;
  std::uint32_t raw_size;
};

struct AssetTableData {
  const AssetEntry* slots;
  std::uint32_t slot_count;
  const std::uint32_t* displacements;  // two per bucket
  std::uint32_t bucket_count;
  std::uint64_t seed;
  const unsigned char* blob;
  std::uint32_t entry_count;
};

class AssetTable {
 public:
  AssetTable() = default;
  explicit AssetTable(const AssetTableData& data) : data_(data) {}

  // The compressed entry for an exact key, or nullptr.
  const AssetEntry* find(std::string_view key) const noexcept;
  bool contains(std::string_view key) const noexcept { return find(key) != nullptr; }
  // Decompressed bytes of an exact key; nothing when the key is absent or its data is damaged.
  std::optional<std::string> read(std::string_view key) const;
  std::uint32_t size() const noexcept { return data_.entry_count; }

  template <typename F>
  void for_each(F&& visit) const {
    for (std::uint32_t i = 0; i < data_.slot_count; ++i) {
      if (data_.slots[i].key != nullptr) visit(data_.slots[i]);
    }
  }

 private:
  AssetTableData data_{};
};

// Brotli-decodes one entry's bytes into exactly raw_size bytes.
std::optional<std::string> decode_asset(const AssetEntry& entry, const unsigned char* blob);

}  // namespace keph::shell
