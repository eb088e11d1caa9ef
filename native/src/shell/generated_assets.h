#pragma once
// Shape of what the asset generator emits for one front-end folder.
#include <cstddef>

#include "shell/asset_table.h"

namespace keph::shell {

struct InlineScriptHash {
  const char* page;  // "/index.html"
  const char* hash;  // "'sha256-…'"
};

struct GeneratedAssets {
  AssetTableData table;
  const char* const* script_hashes;  // one per script file of the table
  std::size_t script_hash_count;
  const InlineScriptHash* inline_hashes;
  std::size_t inline_hash_count;
};

}  // namespace keph::shell
