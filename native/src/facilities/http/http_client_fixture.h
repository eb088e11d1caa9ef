/*
 * Turns the client's callback interface into blocking calls, so a test can fetch, send and read in
 * sequence on its own thread. A suite-wide server and certificate authority serve the tests, while
 * a test builds its own client from `config()`. The control routes are reached through short-lived
 * clients, which keeps that traffic out of the handle counts of the client under test.
 */
#pragma once
// The client tests' fixture: one loopback HTTPS server with a test certificate authority for
// the whole suite, and helpers that wait for the client's callbacks.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "http/http_client.h"
#include "testing/loopback_server.h"
#include "testing/temp_dir.h"

namespace keph::http {

using keph::testing::LoopbackServer;
using keph::testing::TempDir;

inline std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

class HttpClientTest : public ::testing::Test {
 protected:
  // The order matters: the authority is made in the directory and the server takes both, so
  // teardown deletes them in reverse.
  static void SetUpTestSuite() {
    dir_ = new TempDir("keph-http");
    pki_ = new keph::testing::TestPki(keph::testing::make_test_pki(dir_->path()));
    server_ = new LoopbackServer(*pki_, dir_->path());
  }
  static void TearDownTestSuite() {
    delete server_;
    delete pki_;
    delete dir_;
  }

  HttpConfig config(std::vector<std::string> scope = {}) const {
    HttpConfig c;
    // An empty list means the test server alone; a test that needs a second origin passes the
    // complete list.
    c.url_scope = scope.empty() ? std::vector<std::string>{server_->url() + "/**"} : std::move(scope);
    c.ca_bundle = pki_->ca_cert;
    return c;
  }

  static Result<ResponseHead> send(HttpClient& client, ResourceId rid) {
    // The promise lives on this stack and is captured by reference, which holds because `get()`
    // blocks until the callback has run. Calling this from a client callback would block the very
    // worker thread that has to answer.
    std::promise<Result<ResponseHead>> p;
    client.fetch_send(rid, [&p](Result<ResponseHead> r) { p.set_value(std::move(r)); });
    return p.get_future().get();
  }
  static Result<BodyPiece> read(HttpClient& client, ResourceId body) {
    std::promise<Result<BodyPiece>> p;
    client.fetch_read_body(body, [&p](Result<BodyPiece> r) { p.set_value(std::move(r)); });
    return p.get_future().get();
  }
  static std::string read_all(HttpClient& client, ResourceId body) {
    std::string out;
    for (;;) {
      auto piece = read(client, body);
      // An error ends up in the returned text, so a comparison with the expected body fails and
      // shows the reason.
      if (!piece) return out + "<error: " + piece.error().message + ">";
      if (piece.value().end) return out;
      out += text(piece.value().data);
    }
  }
  static ResponseHead get(HttpClient& client, const std::string& url, Headers headers = {}) {
    auto rid = client.fetch({"GET", url, std::move(headers), {}});
    EXPECT_TRUE(rid) << (rid ? "" : rid.error().message);
    auto head = send(client, rid.value());
    EXPECT_TRUE(head) << (head ? "" : head.error().message);
    return head.value();
  }
  // A request of the test's own to the server's test routes.
  static std::string fetch_text(const std::string& path, const char* method = "GET") {
    HttpClient probe(HttpConfig{{server_->url() + "/**"}, {}, pki_->ca_cert});
    auto rid = probe.fetch({method, server_->url() + path, {}, {}});
    auto head = send(probe, rid.value());
    return read_all(probe, head.value().body_rid);
  }
  static std::string server_log() { return fetch_text("/__test/requests"); }
  static void clear_server_log() { fetch_text("/__test/requests", "DELETE"); }
  static void clear_sinks() { fetch_text("/__test/sinks", "DELETE"); }

  static void release(const std::string& gate) {
    HttpClient probe(HttpConfig{{server_->url() + "/**"}, {}, pki_->ca_cert});
    auto head = get(probe, server_->url() + "/__test/release?name=" + gate);
    // Reading to the end lets the probe's request finish before its client is destroyed.
    read_all(probe, head.body_rid);
  }

  inline static TempDir* dir_ = nullptr;
  inline static keph::testing::TestPki* pki_ = nullptr;
  inline static LoopbackServer* server_ = nullptr;
};

}  // namespace keph::http
