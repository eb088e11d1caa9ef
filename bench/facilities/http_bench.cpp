// HTTP facility against libcurl alone, on the same loopback HTTPS server, in one run:
// a small request's round trip, a 10 MiB streamed body, and the latency of single pieces.
// The facility's pieces are encoded as the command channel sends them (Base64 of the piece and
// its flag byte inside the JSON reply), so the figures include that cost.
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "http/http_client.h"
#include "support/base64.h"
#include "testing/loopback_server.h"
#include "testing/temp_dir.h"

using namespace keph;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Wall clock instead of Clock, because the value is compared with time stamps written by the
// server, and a steady clock's starting point has no agreed meaning between programs.
std::int64_t wall_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// What the command layer sends for one read: the JSON reply with the Base64 piece.
enum class Encoding { None, Json, Direct };
// Read by channel_reply for each piece. stream_median changes it for its own runs and sets it back
// to Json afterwards, so a new measurement that changes it has to do the same.
Encoding g_encoding = Encoding::Json;
std::string channel_reply(const http::BodyPiece& piece, int id) {
  if (g_encoding == Encoding::None) return {};
  // A copy, because the piece is const and its data still goes to on_piece without the flag byte.
  Bytes wire = piece.data;
  wire.push_back(piece.end ? 1 : 0);
  if (g_encoding == Encoding::Json) {
    return nlohmann::json{{"id", id}, {"ok", true}, {"result", base64_encode(wire)}}.dump();
  }
  // Base64 needs no escaping inside a JSON string, so the reply can be written around it.
  std::string reply = "{\"id\":" + std::to_string(id) + ",\"ok\":true,\"result\":\"";
  reply += base64_encode(wire);
  reply += "\"}";
  return reply;
}

// Reads a whole body through the facility, calling `on_piece` with each piece's data.
template <class F>
void facility_get(http::HttpClient& client, const std::string& url, F on_piece) {
  // One request takes three steps: fetch returns an id, fetch_send yields the head with a second
  // id for the body, and fetch_read_body is then called once per piece.
  auto rid = client.fetch({"GET", url, {}, {}}).value();
  // The promise turns the callback into a blocking wait. Capturing it by reference works because
  // get() holds this function back until the callback has delivered.
  std::promise<Result<http::ResponseHead>> head;
  client.fetch_send(rid, [&](Result<http::ResponseHead> r) { head.set_value(std::move(r)); });
  const auto body = head.get_future().get().value().body_rid;
  for (int id = 0;; ++id) {
    // A promise can be fulfilled only once, so each read gets a new one. The next read starts only
    // after this one has been answered, which keeps the pieces in order.
    std::promise<Result<http::BodyPiece>> p;
    client.fetch_read_body(body, [&](Result<http::BodyPiece> r) { p.set_value(std::move(r)); });
    auto piece = p.get_future().get().value();
    // Encoded before the end check, so the time includes the reply for the final piece, although
    // on_piece is not called for it.
    const auto reply = channel_reply(piece, id);
    if (piece.end) break;
    on_piece(piece.data, reply.size());
  }
}

struct CurlSink {
  std::function<void(const char*, std::size_t)> on_data;
};
// libcurl takes a return value other than s * n as a write error and aborts the transfer, so the
// full size is returned whatever on_data does. The last argument is the CurlSink set through
// CURLOPT_WRITEDATA.
std::size_t curl_write(char* d, std::size_t s, std::size_t n, void* u) {
  static_cast<CurlSink*>(u)->on_data(d, s * n);
  return s * n;
}

// Reusing one easy handle lets libcurl keep its connection open between calls. The transfer is
// synchronous, so url and sink need to live only until this returns; the sink is set afresh on
// each call.
void curl_get(CURL* easy, const std::string& url, CurlSink& sink) {
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &curl_write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
  curl_easy_perform(easy);
}

// Each line of /ticks is the time (ns) the server sent it; `latencies` gets now minus that.
class TickReader {
 public:
  // Keeps a reference, so the vector must outlive the reader.
  explicit TickReader(std::vector<double>& latencies) : latencies_(latencies) {}
  // The time is taken once, before any parsing, so all lines that arrive in one chunk share the
  // same arrival time and parsing does not add to their latency.
  void feed(const char* data, std::size_t size) {
    const auto now = wall_ns();
    pending_.append(data, size);
    // Pieces need not end at line ends. After "12\n34" the 12 is handled and erased, while "34"
    // stays in pending_ until a later chunk brings its newline.
    for (std::size_t nl; (nl = pending_.find('\n')) != std::string::npos; pending_.erase(0, nl + 1)) {
      // Both times are in nanoseconds; dividing by 1e6 gives milliseconds, so a line stamped
      // 2500000 ns before its arrival counts as 2.5.
      latencies_.push_back(static_cast<double>(now - std::stoll(pending_.substr(0, nl))) / 1e6);
    }
  }

 private:
  std::vector<double>& latencies_;
  std::string pending_;
};

}  // namespace

// libcurl alone against a server another program started (channel_bench.py), as JSON.
int curl_only(const std::string& base, const std::string& ca) {
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_CAINFO, ca.c_str());
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  CurlSink discard{[](const char*, std::size_t) {}};
  // Unrecorded requests first, so that opening the connection and the TLS handshake stay out of
  // the timed samples.
  for (int i = 0; i < 20; ++i) curl_get(easy, base + "/hello", discard);
  std::vector<double> rt, stream, lat;
  for (int i = 0; i < 300; ++i) {
    auto t = Clock::now();
    curl_get(easy, base + "/hello", discard);
    rt.push_back(ms_since(t));
  }
  for (int run = 0; run < 7; ++run) {
    auto t = Clock::now();
    // 10485760 is 10 * 1024 * 1024, the same size as kStream in main; the two must agree for the
    // figures to be comparable.
    curl_get(easy, base + "/bytes?size=10485760", discard);
    stream.push_back(ms_since(t));
  }
  TickReader ticks(lat);
  CurlSink stamp{[&](const char* d, std::size_t n) { ticks.feed(d, n); }};
  curl_get(easy, base + "/ticks?count=200&interval_ms=5", stamp);
  curl_easy_cleanup(easy);
  // Prints the raw samples and no medians, which leaves the statistics to the program that reads
  // this line.
  std::printf("%s\n", nlohmann::json{{"rt", rt}, {"stream", stream}, {"lat", lat}}.dump().c_str());
  return 0;
}

int main(int argc, char** argv) {
  // The mode takes the server's base URL and then the CA file; with the program name and the flag
  // that makes four arguments. It returns before any server of its own is started.
  if (argc == 4 && std::string(argv[1]) == "--curl-only") return curl_only(argv[2], argv[3]);
  testing::TempDir dir("keph-bench-http");
  const auto pki = testing::make_test_pki(dir.path());
  testing::LoopbackServer server(pki, dir.path());
  http::HttpConfig config;
  // The pattern is built from the server's own URL, because the address is known only once the
  // server exists.
  config.url_scope = {server.url() + "/**"};
  config.ca_bundle = pki.ca_cert;
  http::HttpClient client(config);
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_CAINFO, pki.ca_cert.c_str());
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");

  // Small round trip.
  const std::string hello = server.url() + "/hello";
  CurlSink discard{[](const char*, std::size_t) {}};
  // Warms up both clients equally before anything is recorded.
  for (int i = 0; i < 20; ++i) {
    facility_get(client, hello, [](const Bytes&, std::size_t) {});
    curl_get(easy, hello, discard);
  }
  std::vector<double> fac_rt, curl_rt;
  for (int i = 0; i < 300; ++i) {
    // Each pass times one request of either client, so a slow spell of the machine falls on both
    // and not on one column.
    auto t = Clock::now();
    facility_get(client, hello, [](const Bytes&, std::size_t) {});
    fac_rt.push_back(ms_since(t));
    t = Clock::now();
    curl_get(easy, hello, discard);
    curl_rt.push_back(ms_since(t));
  }

  // 10 MiB stream.
  constexpr std::size_t kStream = 10 * 1024 * 1024;
  const std::string big = server.url() + "/bytes?size=" + std::to_string(kStream);
  std::vector<double> fac_stream, curl_stream;
  std::size_t pieces = 0, channel_bytes = 0;
  for (int run = 0; run < 7; ++run) {
    std::size_t got = 0;
    // Reset on each run, so the table shows the pieces and channel bytes of the last run and not a
    // sum over seven.
    pieces = channel_bytes = 0;
    auto t = Clock::now();
    facility_get(client, big, [&](const Bytes& d, std::size_t wire) {
      got += d.size();
      ++pieces;
      channel_bytes += wire;
    });
    fac_stream.push_back(ms_since(t));
    // Goes to standard error to keep the table on standard output intact. The sample has already
    // been recorded by then and still counts in the median.
    if (got != kStream) std::fprintf(stderr, "facility got %zu bytes\n", got);
    got = 0;
    CurlSink count{[&](const char*, std::size_t n) { got += n; }};
    t = Clock::now();
    curl_get(easy, big, count);
    curl_stream.push_back(ms_since(t));
    if (got != kStream) std::fprintf(stderr, "curl got %zu bytes\n", got);
  }

  // Repeats the facility's stream under another encoding and returns the median of seven runs. The
  // pieces and channel bytes printed later are untouched, because this callback counts nothing.
  auto stream_median = [&](Encoding encoding) {
    g_encoding = encoding;
    std::vector<double> runs;
    for (int run = 0; run < 7; ++run) {
      auto t = Clock::now();
      facility_get(client, big, [&](const Bytes&, std::size_t) {});
      runs.push_back(ms_since(t));
    }
    g_encoding = Encoding::Json;
    return percentile(runs, 0.5);
  };
  // None makes channel_reply return at once, which leaves the facility's own cost; Direct adds
  // Base64 but no JSON library. Comparing both with fac_med shows what each layer adds.
  const double raw_med = stream_median(Encoding::None);
  const double direct_med = stream_median(Encoding::Direct);

  // Piece latency: the server stamps each piece with the time it was sent.
  const std::string ticks = server.url() + "/ticks?count=200&interval_ms=5";
  std::vector<double> fac_lat, curl_lat;
  // One reader per client, because each holds the unfinished line of its own stream.
  TickReader facility_ticks(fac_lat), curl_ticks(curl_lat);
  facility_get(client, ticks, [&](const Bytes& d, std::size_t) {
    facility_ticks.feed(reinterpret_cast<const char*>(d.data()), d.size());
  });
  CurlSink stamp{[&](const char* d, std::size_t n) { curl_ticks.feed(d, n); }};
  curl_get(easy, ticks, stamp);
  curl_easy_cleanup(easy);

  const double fac_med = percentile(fac_stream, 0.5), curl_med = percentile(curl_stream, 0.5);
  std::printf("| measure | HTTP facility | libcurl alone | ratio |\n|---|---|---|---|\n");
  std::printf("| small GET round trip, median (300 runs) | %.3f ms | %.3f ms | %.2f |\n", percentile(fac_rt, 0.5),
              percentile(curl_rt, 0.5), percentile(fac_rt, 0.5) / percentile(curl_rt, 0.5));
  std::printf("| small GET round trip, p95 | %.3f ms | %.3f ms | |\n", percentile(fac_rt, 0.95), percentile(curl_rt, 0.95));
  // The rate is 10 MiB over the time in seconds: a median of 50 ms gives 10 / 0.05 = 200 MiB/s. A
  // ratio above 1 means that the facility was slower than libcurl alone.
  std::printf("| 10 MiB stream + reply encoding (libsodium Base64, nlohmann::json), median of 7 | %.1f ms (%.0f MiB/s) | %.1f ms (%.0f MiB/s) | %.2f |\n", fac_med,
              10.0 / (fac_med / 1000), curl_med, 10.0 / (curl_med / 1000), fac_med / curl_med);
  std::printf("| 10 MiB stream, facility API only (no channel encoding), median of 7 | %.1f ms | | %.2f |\n",
              raw_med, raw_med / curl_med);
  std::printf("| 10 MiB stream + libsodium Base64 only, median of 7 | %.1f ms | | %.2f |\n",
              direct_med, direct_med / curl_med);
  std::printf("| 10 MiB stream: pieces, channel bytes | %zu pieces, %.1f MiB | | |\n", pieces,
              static_cast<double>(channel_bytes) / (1024.0 * 1024.0));
  std::printf("| piece latency server→reader, median / p99 (200 pieces) | %.3f / %.3f ms | %.3f / %.3f ms | |\n",
              percentile(fac_lat, 0.5), percentile(fac_lat, 0.99), percentile(curl_lat, 0.5),
              percentile(curl_lat, 0.99));
  return 0;
}
