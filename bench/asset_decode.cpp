// Asset lookup plus Brotli decode of the entry script through the shell's table, against
// Brotli's own decode of the same compressed bytes.
#include <brotli/decode.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/asset_table.h"
#include "shell/generated_assets.h"

// Defined in another translation unit. The same blob serves both sides: AssetTable reads it
// through its entries, and main hands the raw bytes straight to Brotli.
extern const keph::shell::GeneratedAssets keph_web_assets;

namespace {

// Times the whole batch with one pair of clock reads and returns the mean seconds per call, so
// work much shorter than a clock read can still be measured: 10000 calls in 0.5 ms give 50 ns.
// per_round is the divisor and must be above zero.
template <typename F>
double batch_seconds(int per_round, F&& work) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < per_round; ++i) work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
         per_round;
}

// Sorts its own copy, so the caller's samples keep their order. With 41 samples it picks index 20,
// the exact middle; an empty vector has no such element and must not be passed.
double median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

}  // namespace

int main() {
  const keph::shell::AssetTable table(keph_web_assets.table);
  // The entry script: the module script that the host page loads.
  const auto page = table.read("/index.html").value_or("");
  const auto module = page.find("type=\"module\"");
  // The search starts at the module marker, so src must come after type in the tag. If the marker
  // is missing, a search from npos also finds nothing, and the next line catches both cases.
  const auto src = page.find("src=\"", module);
  if (module == std::string::npos || src == std::string::npos) return 1;
  // The 5 skips src=" itself. With src at 100 and the value /main.js, the value starts at 105, the
  // closing quote is at 113, and the length is 113 - 100 - 5 = 8.
  const std::string entry_key = page.substr(src + 5, page.find('"', src + 5) - src - 5);
  const keph::shell::AssetEntry* entry = table.find(entry_key);
  if (entry == nullptr) return 1;
  const std::string key(entry->key, entry->key_size);
  const unsigned char* compressed = keph_web_assets.table.blob + entry->offset;
  // Allocated once at the full decoded size, so the plain Brotli batches pay for no allocation.
  std::string out(entry->raw_size, '\0');
  // Collects a result from each measured call and decides the exit code, so the compiler cannot
  // drop the work as unused.
  std::size_t sink = 0;

  // The two are measured in alternating batches so that clock and cache drift hit both.
  std::vector<double> shell_samples;
  std::vector<double> brotli_samples;
  std::vector<double> lookup_samples;
  std::vector<double> fresh_samples;
  for (int round = 0; round < 41; ++round) {
    shell_samples.push_back(batch_seconds(25, [&] {
      const auto bytes = table.read(key);
      sink += bytes ? bytes->size() : 0;
    }));
    brotli_samples.push_back(batch_seconds(25, [&] {
      // In and out parameter: the buffer's capacity going in, the bytes written coming out. It has
      // to be set again before each decode.
      std::size_t size = out.size();
      BrotliDecoderDecompress(entry->compressed_size, compressed, &size,
                              reinterpret_cast<std::uint8_t*>(out.data()));
      sink += size;
    }));
    fresh_samples.push_back(batch_seconds(25, [&] {
      // What any serving path does: a new buffer for every response.
      std::string fresh(entry->raw_size, '\0');
      std::size_t size = fresh.size();
      BrotliDecoderDecompress(entry->compressed_size, compressed, &size,
                              reinterpret_cast<std::uint8_t*>(fresh.data()));
      sink += size;
    }));
    // A lookup is far shorter than a decode, hence the much larger batch; each hit adds 1 to the
    // sink.
    lookup_samples.push_back(batch_seconds(10000, [&] { sink += table.find(key) != nullptr; }));
  }
  const double shell = median(shell_samples);
  const double brotli = median(brotli_samples);
  const double lookup = median(lookup_samples);
  const double fresh = median(fresh_samples);
  const double mb = entry->raw_size / 1e6;
  std::printf("entry script %s: %u bytes, %u compressed\n", key.c_str(), entry->raw_size,
              entry->compressed_size);
  std::printf("lookup alone:            %.1f ns\n", lookup * 1e9);
  std::printf("lookup + decode (shell): %.3f ms  %.0f MB/s\n", shell * 1e3, mb / shell);
  std::printf("brotli decode alone:     %.3f ms  %.0f MB/s\n", brotli * 1e3, mb / brotli);
  std::printf("brotli into a new buffer: %.3f ms  %.0f MB/s\n", fresh * 1e3, mb / fresh);
  std::printf("ratio shell / brotli (reused buffer): %.3f\n", shell / brotli);
  std::printf("ratio shell / brotli (new buffer):    %.3f\n", shell / fresh);
  return sink == 0 ? 1 : 0;
}
