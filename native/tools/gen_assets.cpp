// Build-time generator: compresses every file of the built web UI with Brotli into one
// blob, lays the keys out in a perfect-hash table, and computes the policy's script hashes
// (every script file, and the inline scripts of every page).
//
//   gen_assets <dist folder> <out .cpp> <out blob> <symbol>
#include <brotli/encode.h>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/asset_hash.h"

namespace fs = std::filesystem;
using keph::shell::asset_hash_parts;
using keph::shell::asset_key_hash;
using keph::shell::asset_slot;

namespace {

struct File {
  std::string key;
  std::string raw;
  std::string compressed;
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string brotli(const std::string& raw) {
  std::string out(BrotliEncoderMaxCompressedSize(raw.size()) + 16, '\0');
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             raw.size(), reinterpret_cast<const std::uint8_t*>(raw.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(size);
  return out;
}

std::string csp_hash(std::string_view bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  char b64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(b64, sizeof b64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(b64) + "'";
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The exact text between the tags of every <script> element that has no src attribute.
std::vector<std::string> inline_scripts(const std::string& html) {
  std::vector<std::string> out;
  const std::string low = lower(html);
  std::size_t at = 0;
  while ((at = low.find("<script", at)) != std::string::npos) {
    const char next = at + 7 < low.size() ? low[at + 7] : '\0';
    if (next != '>' && !std::isspace(static_cast<unsigned char>(next))) {
      at += 7;
      continue;
    }
    const auto tag_end = low.find('>', at);
    if (tag_end == std::string::npos) break;
    const std::string tag = low.substr(at, tag_end - at);
    const auto close = low.find("</script", tag_end);
    if (close == std::string::npos) break;
    bool has_src = false;
    for (std::size_t p = tag.find("src"); p != std::string::npos; p = tag.find("src", p + 3)) {
      const bool starts = std::isspace(static_cast<unsigned char>(tag[p - 1])) != 0;
      auto q = p + 3;
      while (q < tag.size() && std::isspace(static_cast<unsigned char>(tag[q]))) ++q;
      if (starts && (q == tag.size() || tag[q] == '=')) has_src = true;
    }
    if (!has_src) out.push_back(html.substr(tag_end + 1, close - tag_end - 1));
    at = close;
  }
  return out;
}

std::string c_string(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f || c == '?') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

struct Layout {
  std::uint64_t seed = 0;
  std::uint32_t buckets = 0;
  std::uint32_t slots = 0;
  std::vector<std::uint32_t> displacements;  // 2 per bucket
  std::vector<int> slot_file;                // -1 = empty
};

// Hash and displace: buckets are placed largest first; each gets the first pair (d1, d2)
// that sends all its keys to free slots. A seed that fails is replaced by the next.
Layout perfect_hash(const std::vector<File>& files) {
  const auto n = static_cast<std::uint32_t>(files.size());
  Layout layout;
  layout.slots = std::max<std::uint32_t>(1, n + n / 8);
  layout.buckets = std::max<std::uint32_t>(1, (n + 4) / 5);
  for (std::uint64_t seed = 0x6b657068u;; ++seed) {
    layout.seed = seed;
    layout.displacements.assign(2ull * layout.buckets, 0);
    layout.slot_file.assign(layout.slots, -1);
    std::vector<std::vector<int>> buckets(layout.buckets);
    std::vector<keph::shell::AssetSlotIndex> parts(n);
    for (std::uint32_t i = 0; i < n; ++i) {
      parts[i] = asset_hash_parts(asset_key_hash(files[i].key, seed), layout.buckets, layout.slots);
      buckets[parts[i].bucket].push_back(static_cast<int>(i));
    }
    std::vector<std::uint32_t> order(layout.buckets);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](auto a, auto b) { return buckets[a].size() > buckets[b].size(); });
    bool ok = true;
    for (const auto b : order) {
      if (buckets[b].empty()) break;
      bool placed = false;
      std::vector<std::uint32_t> taken;
      for (std::uint32_t d1 = 0; d1 < layout.slots && !placed; ++d1) {
        for (std::uint32_t d2 = 0; d2 < layout.slots && !placed; ++d2) {
          taken.clear();
          bool fits = true;
          for (const int f : buckets[b]) {
            const auto slot = asset_slot(parts[f], d1, d2, layout.slots);
            if (layout.slot_file[slot] != -1 ||
                std::find(taken.begin(), taken.end(), slot) != taken.end()) {
              fits = false;
              break;
            }
            taken.push_back(slot);
          }
          if (!fits) continue;
          for (std::size_t k = 0; k < taken.size(); ++k) layout.slot_file[taken[k]] = buckets[b][k];
          layout.displacements[2 * b] = d1;
          layout.displacements[2 * b + 1] = d2;
          placed = true;
        }
      }
      if (!placed) {
        ok = false;
        break;
      }
    }
    if (ok) return layout;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: gen_assets <dist folder> <out .cpp> <out blob> <symbol>\n";
    return 2;
  }
  if (sodium_init() < 0) return 1;
  const fs::path dist = argv[1];
  const fs::path out_cpp = argv[2];
  const fs::path out_blob = argv[3];
  const std::string symbol = argv[4];
  try {
    if (!fs::is_regular_file(dist / "index.html")) {
      std::cerr << "gen_assets: " << (dist / "index.html").string()
                << " is missing; build the web UI first (cd web && npx vite build)\n";
      return 1;
    }
    std::vector<File> files;
    for (const auto& entry : fs::recursive_directory_iterator(dist)) {
      if (!entry.is_regular_file()) continue;
      files.push_back({"/" + fs::relative(entry.path(), dist).generic_string(), {}, {}});
    }
    std::sort(files.begin(), files.end(),
              [](const File& a, const File& b) { return a.key < b.key; });

    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    std::string failure;
    std::mutex failure_mutex;
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < threads; ++t) {
      workers.emplace_back([&] {
        for (std::size_t i; (i = next++) < files.size();) {
          try {
            files[i].raw = read_file(dist / files[i].key.substr(1));
            files[i].compressed = brotli(files[i].raw);
          } catch (const std::exception& e) {
            std::lock_guard lock(failure_mutex);
            failure = e.what();
          }
        }
      });
    }
    for (auto& w : workers) w.join();
    if (!failure.empty()) throw std::runtime_error(failure);

    const Layout layout = perfect_hash(files);
    std::ofstream blob(out_blob, std::ios::binary | std::ios::trunc);
    std::vector<std::uint64_t> offsets(files.size());
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
      offsets[i] = offset;
      blob.write(files[i].compressed.data(),
                 static_cast<std::streamsize>(files[i].compressed.size()));
      offset += files[i].compressed.size();
    }
    if (files.empty() || offset == 0)
      blob.put('\0');  // .incbin of an empty file is fine, a zero-size symbol less so
    blob.close();

    std::ostringstream cpp;
    cpp << "// Generated by gen_assets from " << dist.generic_string() << ". Do not edit.\n"
        << "#include \"shell/generated_assets.h\"\n\n"
        << "extern \"C\" const unsigned char " << symbol << "_blob[];\n"
        << "__asm__(\".section .rodata\\n.global " << symbol << "_blob\\n.balign 16\\n"
        << symbol << "_blob:\\n.incbin \\\"" << fs::absolute(out_blob).generic_string()
        << "\\\"\\n.previous\\n\");\n\n"
        << "namespace {\nusing keph::shell::AssetEntry;\n"
        << "constexpr AssetEntry kSlots[] = {\n";
    for (const int f : layout.slot_file) {
      if (f < 0) {
        cpp << "  {nullptr, 0, 0, 0, 0},\n";
        continue;
      }
      const File& file = files[static_cast<std::size_t>(f)];
      cpp << "  {" << c_string(file.key) << ", " << file.key.size() << ", " << offsets[f] << "u, "
          << file.compressed.size() << "u, " << file.raw.size() << "u},\n";
    }
    cpp << "};\nconstexpr std::uint32_t kDisplacements[] = {";
    for (std::size_t i = 0; i < layout.displacements.size(); ++i) {
      cpp << (i % 16 == 0 ? "\n  " : " ") << layout.displacements[i] << "u,";
    }
    cpp << "\n};\nconst char* const kScriptHashes[] = {\n";
    std::size_t script_count = 0;
    for (const File& file : files) {
      const std::string ext = lower(fs::path(file.key).extension().string());
      if (ext == ".js" || ext == ".mjs") {
        cpp << "  " << c_string(csp_hash(file.raw)) << ",\n";
        ++script_count;
      }
    }
    if (script_count == 0) cpp << "  nullptr,\n";
    cpp << "};\nconstexpr keph::shell::InlineScriptHash kInlineHashes[] = {\n";
    std::size_t inline_count = 0;
    for (const File& file : files) {
      if (lower(fs::path(file.key).extension().string()) != ".html") continue;
      for (const auto& script : inline_scripts(file.raw)) {
        cpp << "  {" << c_string(file.key) << ", " << c_string(csp_hash(script)) << "},\n";
        ++inline_count;
      }
    }
    if (inline_count == 0) cpp << "  {nullptr, nullptr},\n";
    cpp << "};\n}  // namespace\n\n"
        << "extern const keph::shell::GeneratedAssets " << symbol << ";\n"
        << "const keph::shell::GeneratedAssets " << symbol << "{\n"
        << "  {kSlots, " << layout.slots << "u, kDisplacements, " << layout.buckets << "u, "
        << layout.seed << "ull, " << symbol << "_blob, " << files.size() << "u},\n"
        << "  kScriptHashes, " << script_count << "u, kInlineHashes, " << inline_count << "u};\n";
    std::ofstream(out_cpp, std::ios::trunc) << cpp.str();
    std::cout << "gen_assets: " << files.size() << " files, " << offset << " compressed bytes, "
              << script_count << " script hashes, " << inline_count << " inline hashes\n";
  } catch (const std::exception& error) {
    std::cerr << "gen_assets: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
