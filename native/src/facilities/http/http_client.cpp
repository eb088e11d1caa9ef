/*
 * Runs HTTP requests for callers on any thread through one worker thread that drives a libcurl
 * multi handle. fetch() checks and stores a request, fetch_send() posts its start to the worker,
 * and the libcurl callbacks then deliver the head, queue body data and draw on uploaded pieces.
 * Redirects are followed here, one new easy handle per hop, so that every target meets the URL
 * scope. State shared between threads is guarded by Impl::mu, and callers reach libcurl transfers
 * only by posting actions. Callbacks are gathered under the lock and called after it is released.
 */
#include "http/http_client.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "http/cookie_file.h"
#include "http/request_rules.h"
#include "http/upload_queue.h"
#include "http/url_scope.h"

namespace keph::http {
namespace {

struct EasyDeleter {
  void operator()(CURL* e) const { curl_easy_cleanup(e); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct MultiDeleter {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct ShareDeleter {
  void operator()(CURLSH* s) const { curl_share_cleanup(s); }
};
using EasyPtr = std::unique_ptr<CURL, EasyDeleter>;
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;

std::string trim(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return std::string(s);
}

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// A transfer starts Held in fetch(), becomes Sending in fetch_send() and stays so across
// redirects, then Streaming once its head is delivered. Finished means its outcome has been
// settled; Cancelled also tells the libcurl callbacks to stop.
enum class Stage { Held, Sending, Streaming, Finished, Cancelled };

}  // namespace

// One request from fetch() until its body has been read to the end or cancelled. Fields marked
// "worker" are touched only by the worker thread; the rest are guarded by Impl::mu.
struct Transfer : std::enable_shared_from_this<Transfer> {
  // The libcurl callbacks are static functions that receive only a Transfer, so they find the
  // client through this pointer.
  void* owner = nullptr;  // the client's Impl
  ResourceId rid = 0;
  ResourceId body_rid = 0;
  Request request;  // the current hop
  int redirects = 0;
  Stage stage = Stage::Held;
  HttpClient::HeadCallback on_head;
  std::deque<Bytes> chunks;
  // Kept equal to the sum of the sizes in `chunks`: on_body_data() adds and take_piece_locked()
  // subtracts. The pause and resume decisions rest on it.
  std::size_t queued_bytes = 0;
  bool paused = false;
  bool body_complete = false;
  std::optional<std::string> body_error;
  std::deque<HttpClient::PieceCallback> readers;
  // A body the page sends in pieces: what is queued, the page's write whose answer waits for
  // room, whether the transfer waits for the next piece, and why no more pieces are taken.
  std::optional<UploadQueue> upload;
  HttpClient::WriteCallback upload_waiting;
  bool upload_paused = false;
  std::optional<std::string> upload_closed;
  std::chrono::steady_clock::time_point upload_moved;  // the last piece in or bytes out

  // worker
  EasyPtr easy;
  SlistPtr header_list;
  bool hop_is_redirect = false;
  bool head_seen = false;
  bool saw_set_cookie = false;
  long status = 0;
  std::string status_text;
  Headers headers;
  char error_buffer[CURL_ERROR_SIZE] = {};
};

struct HttpClient::Impl {
  explicit Impl(HttpConfig cfg) : config(std::move(cfg)), scope(config.url_scope) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi.reset(curl_multi_init());
    share.reset(curl_share_init());
    curl_share_setopt(share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    cookie_handle.reset(curl_easy_init());
    curl_easy_setopt(cookie_handle.get(), CURLOPT_SHARE, share.get());
    curl_easy_setopt(cookie_handle.get(), CURLOPT_COOKIEFILE, "");
    if (!config.cookie_file.empty()) {
      for (const auto& line : read_cookie_lines(config.cookie_file)) {
        curl_easy_setopt(cookie_handle.get(), CURLOPT_COOKIELIST, line.c_str());
      }
    }
    // Started last, because run() uses the handles and the cookie store prepared above without
    // waiting for anything.
    worker = std::thread([this] { run(); });
  }

  ~Impl() {
    {
      std::lock_guard lock(mu);
      stopping = true;
    }
    curl_multi_wakeup(multi.get());
    worker.join();
  }

  using Deferred = std::vector<std::function<void()>>;

  // Must be called without mu held: the mutex is not recursive, and a callback may well call back
  // into the client, for example to read the next piece.
  static void run_all(Deferred& deferred) {
    for (auto& f : deferred) f();
    deferred.clear();
  }

  void post(std::function<void()> action) {
    {
      std::lock_guard lock(mu);
      actions.push_back(std::move(action));
    }
    curl_multi_wakeup(multi.get());
  }

  // ---- worker thread ----

  void run() {
    for (;;) {
      std::vector<std::function<void()>> todo;
      {
        std::lock_guard lock(mu);
        if (stopping) break;
        // Swapping the list out lets the actions run without the lock, which several of them take
        // themselves. Actions posted meanwhile wait for the next round, and their wakeup ends the
        // poll below early.
        todo.swap(actions);
      }
      for (auto& a : todo) a();
      fail_stalled_uploads();
      int running_count = 0;
      curl_multi_perform(multi.get(), &running_count);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left)) {
        if (msg->msg == CURLMSG_DONE) on_hop_done(msg->easy_handle, msg->data.result);
      }
      // Waits for at most a second, so stalled uploads are looked for regularly even when the
      // network is silent.
      curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
    }
    shut_down();
  }

  void shut_down() {
    Deferred deferred;
    {
      std::lock_guard lock(mu);
      // fail_locked() erases from `requests`, so the loop that calls it walks a copy. Streaming
      // transfers are in `requests` too, which is why `bodies` needs no walk of its own.
      std::vector<std::shared_ptr<Transfer>> open;
      for (auto& [rid, t] : requests) open.push_back(t);
      for (auto& t : open) fail_locked(*t, "the HTTP facility has stopped", deferred);
      requests.clear();
      bodies.clear();
    }
    for (auto& [easy, t] : running) curl_multi_remove_handle(multi.get(), easy);
    running.clear();
    save_cookies_if_changed();
    run_all(deferred);
  }

  // An upload counts as stalled when neither a new piece nor a read by libcurl has moved
  // upload_moved within the timeout. The clock starts in fetch(), so a request that is never sent
  // is covered as well. Uploads already closed or finished are left alone.
  void fail_stalled_uploads() {
    const auto now = std::chrono::steady_clock::now();
    Deferred deferred;
    {
      std::lock_guard lock(mu);
      std::vector<std::shared_ptr<Transfer>> stalled;
      for (const auto& [rid, t] : requests) {
        if (t->upload && !t->upload_closed && !t->upload->finished() &&
            now - t->upload_moved > config.upload_stall_timeout) {
          stalled.push_back(t);
        }
      }
      for (auto& t : stalled) abort_locked(t, "the request body stopped coming", deferred);
    }
    run_all(deferred);
  }

  // Builds a fresh easy handle for the current hop from t->request. Runs on the worker, both for
  // the first send and for each redirect; the per-hop response state is reset before the handle
  // joins the multi handle.
  void start_hop(const std::shared_ptr<Transfer>& t) {
    EasyPtr easy(curl_easy_init());
    CURL* e = easy.get();
    const Request& r = t->request;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // libcurl must not follow redirects by itself: on_hop_done() checks the next address against
    // the scope and the redirect limit, and rewrites the request first.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (config.ca_bundle) curl_easy_setopt(e, CURLOPT_CAINFO, config.ca_bundle->c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, config.connect_timeout_seconds);
    curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(e, CURLOPT_PIPEWAIT, 1L);
    curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 128L * 1024L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, config.user_agent.c_str());
    curl_easy_setopt(e, CURLOPT_SHARE, share.get());
    curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
    if (auto proxy = proxy_for(r.url)) curl_easy_setopt(e, CURLOPT_PROXY, proxy->c_str());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error_buffer);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::on_header_line);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::on_body_data);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());

    SlistPtr list;
    auto append = [&list](const std::string& line) { list.reset(curl_slist_append(list.release(), line.c_str())); };
    // libcurl reads "Name:" with nothing after it as an order to leave the header out; "Name;" is
    // its form for sending a header with an empty value.
    for (const auto& [name, value] : r.headers) append(value.empty() ? name + ";" : name + ": " + value);
    // Removes the "Expect: 100-continue" that libcurl may add to larger bodies, which would hold
    // the body back while waiting for an interim answer.
    append("Expect:");
    // libcurl labels a body without a type as a form ("application/x-www-form-urlencoded");
    // the page's body goes out with the type the page gave it, or none.
    const bool typed = std::any_of(r.headers.begin(), r.headers.end(), [](const auto& h) { return iequals(h.first, "content-type"); });
    if (!typed) append("Content-Type:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, list.get());

    if (r.method == "GET") {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (r.method == "HEAD") {
      curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
      curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
      // A body sent in pieces announces its full length now, and on_upload_read() supplies the
      // bytes as they come.
      if (r.body_length) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(*r.body_length));
        curl_easy_setopt(e, CURLOPT_READFUNCTION, &Impl::on_upload_read);
        curl_easy_setopt(e, CURLOPT_READDATA, t.get());
      } else if (r.body || r.method == "POST") {
        static const std::uint8_t empty = 0;
        // A null pointer would make libcurl turn to a read callback for the body, so an empty body
        // points at a real byte with length 0. libcurl does not copy POSTFIELDS data: t->request
        // must stay unchanged until remove_easy() has run.
        const std::uint8_t* data = r.body && !r.body->empty() ? r.body->data() : &empty;
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body ? r.body->size() : 0));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, data);
      }
    }
    t->hop_is_redirect = false;
    t->head_seen = false;
    t->status = 0;
    t->headers.clear();
    // libcurl keeps using the header list during the transfer, so it is stored beside the handle.
    // The entry in `running` holds a reference to the transfer, which keeps the raw pointers given
    // to libcurl above valid even after the tables have forgotten it.
    t->header_list = std::move(list);
    t->easy = std::move(easy);
    running[e] = t;
    curl_multi_add_handle(multi.get(), e);
  }

  std::optional<std::string> proxy_for(const std::string& url) {
    if (!config.proxy_for) return std::nullopt;
    const auto parsed = parse_url(url);
    if (!parsed) return std::nullopt;
    const std::string origin = origin_of(*parsed);
    auto cached = proxies.find(origin);
    // One lookup per origin: the answer is cached for the life of the client, including "no
    // proxy", so that later requests and hops to the same origin do not ask again.
    if (cached == proxies.end()) cached = proxies.emplace(origin, config.proxy_for(url)).first;
    return cached->second;
  }

  // Order matters: the handle leaves the multi handle before it is freed, and the header list goes
  // after the handle that uses it. Does nothing the second time, so an abort may follow a normal
  // end. The caller must hold its own reference, since erasing from `running` may drop another.
  void remove_easy(Transfer& t) {
    if (!t.easy) return;
    curl_multi_remove_handle(multi.get(), t.easy.get());
    running.erase(t.easy.get());
    t.easy.reset();
    t.header_list.reset();
  }

  // libcurl calls this once for each header line, and a return value other than n would abort the
  // transfer. A status line starts a new block, an empty line ends it, and what lies between is
  // collected in t->headers.
  static std::size_t on_header_line(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    auto* impl = static_cast<Impl*>(t->owner);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    const std::string text = trim(line);
    if (text.rfind("HTTP/", 0) == 0) {
      // Drops what an earlier block left, such as the headers of an interim 1xx answer, so the
      // page gets those of the final answer only.
      t->headers.clear();
      const auto sp1 = text.find(' ');
      // The text after the second space is the reason: "HTTP/1.1 404 Not Found" has spaces at 8
      // and 12 and gives "Not Found", while "HTTP/2 200" has no second space and gives an empty
      // text.
      const auto sp2 = sp1 == std::string::npos ? std::string::npos : text.find(' ', sp1 + 1);
      t->status_text = sp2 == std::string::npos ? std::string() : text.substr(sp2 + 1);
      return n;
    }
    if (text.empty()) {
      long code = 0;
      curl_easy_getinfo(t->easy.get(), CURLINFO_RESPONSE_CODE, &code);
      if (code < 200) return n;  // an interim answer; the real one follows
      t->status = code;
      const bool has_location = std::any_of(t->headers.begin(), t->headers.end(),
                                            [](const auto& h) { return iequals(h.first, "location"); });
      if (is_redirect_status(code) && has_location) {
        // The head is held back from the page, the hop's body is discarded by on_body_data(), and
        // on_hop_done() goes on to the next address.
        t->hop_is_redirect = true;
        return n;
      }
      impl->deliver_head(*t);
      return n;
    }
    // A line that begins with a blank continues the previous header's value, and is joined to it
    // with one space.
    if ((line.front() == ' ' || line.front() == '\t') && !t->headers.empty()) {
      t->headers.back().second += " " + text;
      return n;
    }
    const auto colon = text.find(':');
    if (colon == std::string::npos) return n;
    std::string name = text.substr(0, colon);
    std::string value = trim(std::string_view(text).substr(colon + 1));
    if (iequals(name, "set-cookie")) {
      t->saw_set_cookie = true;
      return n;  // the cookie store keeps it; the page never sees it
    }
    t->headers.emplace_back(std::move(name), std::move(value));
    return n;
  }

  static std::size_t on_body_data(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    auto* impl = static_cast<Impl*>(t->owner);
    const std::size_t n = size * count;
    if (t->hop_is_redirect) return n;  // a redirect's own body is not wanted
    Deferred deferred;
    {
      std::lock_guard lock(impl->mu);
      if (t->stage == Stage::Cancelled) return 0;  // aborts the transfer
      // Holds the server back when the page reads slowly. With a limit of 100 bytes and 60 queued,
      // 50 more would make 110, so the transfer pauses, and pump_locked() resumes it at 50 or
      // fewer. An empty queue takes a block of any size, since otherwise one larger than the limit
      // could never get through.
      if (t->queued_bytes > 0 && t->queued_bytes + n > impl->config.max_queued_bytes && t->readers.empty()) {
        t->paused = true;
        return CURL_WRITEFUNC_PAUSE;  // libcurl keeps these bytes and hands them over again later
      }
      t->chunks.emplace_back(reinterpret_cast<std::uint8_t*>(data), reinterpret_cast<std::uint8_t*>(data) + n);
      t->queued_bytes += n;
      impl->pump_locked(*t, deferred);
    }
    run_all(deferred);
    return n;
  }

  // libcurl asks for more of a body sent in pieces: whatever is queued, or a pause until the
  // page's next piece arrives.
  static std::size_t on_upload_read(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    auto* impl = static_cast<Impl*>(t->owner);
    Deferred deferred;
    std::size_t copied = 0;
    {
      std::lock_guard lock(impl->mu);
      // A transfer that has failed or been cancelled may still be asked for data until the worker
      // removes its handle; aborting stops it at once.
      if (t->stage != Stage::Sending && t->stage != Stage::Streaming) return CURL_READFUNC_ABORT;
      if (!t->upload || t->upload_closed) return CURL_READFUNC_ABORT;
      UploadQueue& upload = *t->upload;
      // Returning 0 tells libcurl that the body has ended, so an empty but unfinished queue must
      // pause instead.
      if (upload.finished()) return 0;
      if (upload.empty()) {
        t->upload_paused = true;
        return CURL_READFUNC_PAUSE;
      }
      const std::size_t before = upload.queued_bytes();
      copied = upload.take(reinterpret_cast<std::uint8_t*>(buffer), size * count);
      t->upload_moved = std::chrono::steady_clock::now();
      // Frees the sent bytes from the client-wide budget that queue_piece_locked() checks,
      // measured by the queue's own count before and after.
      impl->upload_queued_total -= before - upload.queued_bytes();
      impl->acknowledge_locked(*t, deferred);
    }
    run_all(deferred);
    return copied;
  }

  void deliver_head(Transfer& t) {
    Deferred deferred;
    {
      std::lock_guard lock(mu);
      // The request may have been cancelled or failed between the worker's last check and this
      // header, and its callback has then already been answered.
      if (t.stage != Stage::Sending) return;
      char* url = nullptr;
      curl_easy_getinfo(t.easy.get(), CURLINFO_EFFECTIVE_URL, &url);
      ResponseHead head;
      head.status = static_cast<int>(t.status);
      head.status_text = t.status_text;
      head.url = url ? url : t.request.url;
      head.headers = t.headers;
      drop_decoded_body_headers(head.headers);
      // An error answer ends the upload: libcurl sends no more of the body after it.
      if (t.upload && !t.upload->finished() && head.status >= 300) {
        close_upload_locked(t, "the server answered " + std::to_string(head.status) + " before the whole body was sent",
                            deferred);
      }
      head.body_rid = t.body_rid = next_id++;
      t.stage = Stage::Streaming;
      // Registered before the head callback is run, so that the callback can start reading with
      // this id straight away.
      bodies[t.body_rid] = t.shared_from_this();
      t.head_seen = true;
      if (auto cb = std::exchange(t.on_head, nullptr)) {
        deferred.push_back([cb = std::move(cb), head = std::move(head)]() mutable { cb(std::move(head)); });
      }
    }
    run_all(deferred);
  }

  void on_hop_done(CURL* easy, CURLcode code) {
    auto it = running.find(easy);
    if (it == running.end()) return;
    std::shared_ptr<Transfer> t = it->second;
    // The error text and the redirect address are copied before remove_easy(), because the address
    // belongs to the easy handle and is freed with it.
    const std::string curl_error = t->error_buffer[0] ? t->error_buffer : curl_easy_strerror(code);
    char* redirect_url = nullptr;
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &redirect_url);
    const std::string next_url = redirect_url ? redirect_url : "";
    const bool was_redirect = t->hop_is_redirect;
    remove_easy(*t);
    if (t->saw_set_cookie) cookies_changed = true;
    save_cookies_if_changed();

    Deferred deferred;
    {
      std::lock_guard lock(mu);
      if (t->stage == Stage::Cancelled) return;
      if (t->stage == Stage::Sending && code == CURLE_OK && was_redirect) {
        if (next_url.empty()) {
          fail_locked(*t, "redirect without a usable location", deferred);
        } else if (++t->redirects > config.max_redirects) {
          fail_locked(*t, "too many redirects", deferred);
        } else if (!scope.allows(next_url)) {
          fail_locked(*t, "redirect to " + next_url + " is not allowed by the URL scope", deferred);
        } else if (auto next = follow_redirect(t->request, t->status, next_url); next.body_length) {
          fail_locked(*t, "a body sent in pieces cannot be sent again to follow a redirect", deferred);
        } else {
          if (t->upload) close_upload_locked(*t, "the redirect dropped the request body", deferred);
          t->request = std::move(next);
          // Posted rather than called, because mu is held here and start_if_live() takes it. It
          // also checks the stage again, so a cancel that arrives in between prevents the next
          // hop.
          post_locked([this, t] { start_if_live(t); });
        }
      } else if (t->stage == Stage::Sending) {
        fail_locked(*t, code == CURLE_OK ? "the connection closed before a response" : curl_error, deferred);
      } else if (t->stage == Stage::Streaming) {
        // The network side is over but the transfer stays in the tables: the page may still have
        // queued chunks to read, and pump_locked() reports the end or the error after them.
        close_upload_locked(*t, "the request has ended", deferred);
        if (code == CURLE_OK) {
          t->body_complete = true;
        } else {
          t->body_error = "error reading the response body: " + curl_error;
        }
        pump_locked(*t, deferred);
      }
    }
    run_all(deferred);
  }

  void start_if_live(const std::shared_ptr<Transfer>& t) {
    {
      std::lock_guard lock(mu);
      if (t->stage != Stage::Sending) return;
    }
    start_hop(t);
  }

  void abort_on_worker(const std::shared_ptr<Transfer>& t) { remove_easy(*t); }

  // Lifts the pauses that no longer hold, keeping the one that does (a body the page has not
  // read, or an upload waiting for its next piece).
  void resume_on_worker(const std::shared_ptr<Transfer>& t) {
    if (!t->easy) return;
    int mask = CURLPAUSE_CONT;
    {
      std::lock_guard lock(mu);
      if (t->paused) mask |= CURLPAUSE_RECV;
      if (t->upload_paused) mask |= CURLPAUSE_SEND;
    }
    curl_easy_pause(t->easy.get(), mask);
  }

  // Reads the shared cookie store through cookie_handle, which performs no transfers of its own.
  // Without a cookie file the cookies live only in memory.
  void save_cookies_if_changed() {
    if (!cookies_changed || config.cookie_file.empty()) return;
    cookies_changed = false;
    curl_slist* list = nullptr;
    curl_easy_getinfo(cookie_handle.get(), CURLINFO_COOKIELIST, &list);
    std::vector<std::string> lines;
    for (auto* p = list; p; p = p->next) lines.emplace_back(p->data);
    curl_slist_free_all(list);
    (void)write_cookie_lines(config.cookie_file, lines);
  }

  // ---- shared, under mu ----

  void post_locked(std::function<void()> action) {
    actions.push_back(std::move(action));
    curl_multi_wakeup(multi.get());
  }

  // May drop the last reference to the transfer, so callers make this their final use of `t`
  // unless they hold a reference of their own.
  void forget_locked(Transfer& t) {
    requests.erase(t.rid);
    if (t.body_rid) bodies.erase(t.body_rid);
  }

  // No more pieces are taken: the page's waiting write and every later one get `message`.
  void close_upload_locked(Transfer& t, const std::string& message, Deferred& deferred) {
    // The first reason given is kept. The queue object itself stays, so a later write is answered
    // with that reason instead of being told the request has no such body.
    if (!t.upload || t.upload_closed) return;
    t.upload_closed = message;
    upload_queued_total -= t.upload->queued_bytes();
    t.upload->clear();
    if (auto cb = std::exchange(t.upload_waiting, nullptr)) {
      deferred.push_back([cb = std::move(cb), message] { cb(make_error(message)); });
    }
  }

  // Answers the page's waiting write once the transfer has made room for another piece.
  void acknowledge_locked(Transfer& t, Deferred& deferred) {
    // Holding the answer back until there is room is what slows the page down to the speed of the
    // network. The answer carries the count from the queue's received().
    if (!t.upload_waiting || !t.upload->has_room()) return;
    deferred.push_back([cb = std::exchange(t.upload_waiting, nullptr), received = t.upload->received()] {
      cb(received);
    });
  }

  Result<void> queue_piece_locked(Transfer& t, std::uint64_t offset, Bytes piece) {
    if (!t.upload) return make_error("request " + std::to_string(t.rid) + " has no body sent in pieces");
    if (t.upload_closed) return make_error(*t.upload_closed);
    // Compares with the space left instead of adding, so a huge size cannot overflow: with a limit
    // of 100 and 80 queued, 20 bytes fit and 21 are refused. The min() keeps the unsigned
    // subtraction from wrapping.
    if (piece.size() > config.max_upload_queued_total - std::min(upload_queued_total, config.max_upload_queued_total)) {
      return make_error("too many body pieces are waiting to be sent");
    }
    // Read before the piece is moved into the queue, since its size afterwards can no longer be
    // relied on.
    const std::size_t size = piece.size();
    auto queued = t.upload->push(offset, std::move(piece));
    if (!queued) return queued.error();
    upload_queued_total += size;
    t.upload_moved = std::chrono::steady_clock::now();
    if (t.upload_paused) {
      t.upload_paused = false;
      post_locked([this, self = t.shared_from_this()] { resume_on_worker(self); });
    }
    return {};
  }

  // Settles every callback still waiting on the transfer with the same error: a pending write, the
  // head and the readers. It does not touch libcurl; abort_locked() adds that for a transfer still
  // on the wire.
  void fail_locked(Transfer& t, const std::string& message, Deferred& deferred) {
    close_upload_locked(t, message, deferred);
    t.stage = Stage::Finished;
    if (auto cb = std::exchange(t.on_head, nullptr)) {
      deferred.push_back([cb = std::move(cb), message] { cb(make_error(message)); });
    }
    for (auto& reader : t.readers) {
      deferred.push_back([cb = std::move(reader), message] { cb(make_error(message)); });
    }
    t.readers.clear();
    forget_locked(t);
  }

  // Needs at least one chunk. Small chunks are joined and a large one is split: with a limit of
  // 64, chunks of 10, 20 and 50 give a piece of 30 and leave the 50, while a first chunk of 100
  // gives 64 and leaves 36 in front.
  BodyPiece take_piece_locked(Transfer& t) {
    BodyPiece piece;
    if (t.chunks.front().size() <= config.max_piece_bytes) {
      piece.data = std::move(t.chunks.front());
      t.chunks.pop_front();
    } else {
      auto& front = t.chunks.front();
      piece.data.assign(front.begin(), front.begin() + static_cast<std::ptrdiff_t>(config.max_piece_bytes));
      front.erase(front.begin(), front.begin() + static_cast<std::ptrdiff_t>(config.max_piece_bytes));
    }
    while (!t.chunks.empty() && piece.data.size() + t.chunks.front().size() <= config.max_piece_bytes) {
      piece.data.insert(piece.data.end(), t.chunks.front().begin(), t.chunks.front().end());
      t.chunks.pop_front();
    }
    t.queued_bytes -= piece.data.size();
    return piece;
  }

  // Answers waiting readers from what has arrived, and resumes a paused transfer once the page
  // has caught up.
  void pump_locked(Transfer& t, Deferred& deferred) {
    while (!t.readers.empty()) {
      auto reader = std::move(t.readers.front());
      // Queued data comes before the error or the end, so everything that arrived is read first.
      // One reader takes one piece, in the order the reads were made.
      if (!t.chunks.empty()) {
        t.readers.pop_front();
        deferred.push_back([cb = std::move(reader), piece = take_piece_locked(t)]() mutable { cb(std::move(piece)); });
      } else if (t.body_error) {
        t.readers.pop_front();
        // Copied because fail_locked() may release the transfer, and body_error with it. The
        // reader was moved out for the same reason, and the loop returns without touching `t`
        // again.
        const std::string message = *t.body_error;
        fail_locked(t, message, deferred);
        deferred.push_back([cb = std::move(reader), message] { cb(make_error(message)); });
        return;
      } else if (t.body_complete) {
        t.readers.pop_front();
        deferred.push_back([cb = std::move(reader)] { cb(BodyPiece{{}, true}); });
        t.stage = Stage::Finished;
        for (auto& more : t.readers) deferred.push_back([cb = std::move(more)] { cb(BodyPiece{{}, true}); });
        t.readers.clear();
        forget_locked(t);
        return;
      } else {
        // Nothing to give yet: the reader goes back to the front to keep its turn, and the next
        // block or the end of the transfer calls this method again.
        t.readers.front() = std::move(reader);
        break;
      }
    }
    // Waits until the queue is half empty, so that the transfer does not stop and start around the
    // limit with every piece read.
    if (t.paused && t.queued_bytes <= config.max_queued_bytes / 2) {
      t.paused = false;
      post_locked([this, self = t.shared_from_this()] { resume_on_worker(self); });
    }
  }

  // Fails the transfer with `message` and stops it on the wire.
  // `t` is held by value: failing it drops the tables' references to it.
  void abort_locked(std::shared_ptr<Transfer> t, const std::string& message, Deferred& deferred) {
    fail_locked(*t, message, deferred);
    // Set after fail_locked(), which leaves Finished: on_body_data() and on_hop_done() look for
    // Cancelled to drop whatever still comes in before the worker removes the handle.
    t->stage = Stage::Cancelled;
    t->chunks.clear();
    post_locked([this, t] { abort_on_worker(t); });
  }

  void cancel(std::unordered_map<ResourceId, std::shared_ptr<Transfer>>& table, ResourceId rid,
              const char* message) {
    Deferred deferred;
    {
      std::lock_guard lock(mu);
      auto it = table.find(rid);
      // An unknown id is ignored, so cancelling something that has already ended is harmless.
      if (it == table.end()) return;
      abort_locked(it->second, message, deferred);
    }
    run_all(deferred);
  }

  void cancel_all(const char* message) {
    Deferred deferred;
    {
      std::lock_guard lock(mu);
      // A request and its body may share one transfer: abort each transfer once.
      std::unordered_set<Transfer*> seen;
      std::vector<std::shared_ptr<Transfer>> open;
      for (const auto* table : {&requests, &bodies}) {
        for (const auto& [rid, transfer] : *table) {
          if (seen.insert(transfer.get()).second) open.push_back(transfer);
        }
      }
      for (auto& transfer : open) abort_locked(transfer, message, deferred);
    }
    run_all(deferred);
  }

  // Must stay declared before `scope`, which the constructor builds from config.url_scope; members
  // are initialised in this order.
  HttpConfig config;
  UrlScope scope;
  std::unique_ptr<CURLM, MultiDeleter> multi;
  std::unique_ptr<CURLSH, ShareDeleter> share;
  // Declared after `share` so that it is destroyed first: a libcurl share cannot be freed while a
  // handle still uses it.
  EasyPtr cookie_handle;  // worker, after start-up
  std::unordered_map<CURL*, std::shared_ptr<Transfer>> running;  // worker
  bool cookies_changed = false;                                   // worker
  std::map<std::string, std::optional<std::string>> proxies;      // worker, by origin

  mutable std::mutex mu;
  bool stopping = false;
  std::vector<std::function<void()>> actions;
  std::unordered_map<ResourceId, std::shared_ptr<Transfer>> requests;
  std::unordered_map<ResourceId, std::shared_ptr<Transfer>> bodies;
  // Requests and bodies draw from the same counter, so an id never stands for both. It starts at 1
  // because a body_rid of 0 means that no body exists yet.
  ResourceId next_id = 1;
  std::size_t upload_queued_total = 0;  // piece bytes held for all requests
  std::thread worker;
};

HttpClient::HttpClient(HttpConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}
HttpClient::~HttpClient() = default;

// Only checks and stores the request; nothing goes out before fetch_send(). The gap lets the
// caller learn the id first, and with it write body pieces or cancel.
Result<ResourceId> HttpClient::fetch(Request request) {
  if (!impl_->scope.allows(request.url)) return make_error("url not allowed on the configured scope: " + request.url);
  auto clean = sanitize_request(std::move(request));
  if (!clean) return clean.error();
  auto t = std::make_shared<Transfer>();
  t->owner = impl_.get();
  t->request = std::move(clean).value();
  if (const auto length = t->request.body_length) {
    if (*length > impl_->config.max_upload_bytes) return make_error("the declared request body is too large");
    t->upload.emplace(*length, UploadLimits{impl_->config.max_upload_piece_bytes, impl_->config.max_upload_queued_pieces});
    t->upload_moved = std::chrono::steady_clock::now();
  }
  std::lock_guard lock(impl_->mu);
  t->rid = impl_->next_id++;
  impl_->requests[t->rid] = t;
  return t->rid;
}

void HttpClient::fetch_send(ResourceId rid, HeadCallback done) {
  std::shared_ptr<Transfer> t;
  {
    std::lock_guard lock(impl_->mu);
    auto it = impl_->requests.find(rid);
    // Only a Held request can be sent, so a second call with the same id gets the error below and
    // leaves the first callback in place.
    if (it != impl_->requests.end() && it->second->stage == Stage::Held) {
      t = it->second;
      t->stage = Stage::Sending;
      t->on_head = std::move(done);
      impl_->post_locked([impl = impl_.get(), t] { impl->start_if_live(t); });
      return;
    }
  }
  done(make_error("unknown or already sent request " + std::to_string(rid)));
}

void HttpClient::fetch_read_body(ResourceId body_rid, PieceCallback done) {
  Impl::Deferred deferred;
  bool found = false;
  {
    std::lock_guard lock(impl_->mu);
    auto it = impl_->bodies.find(body_rid);
    if (it != impl_->bodies.end()) {
      found = true;
      it->second->readers.push_back(std::move(done));
      // Answers at once if data, the end or an error is already there; otherwise the reader stays
      // queued until the worker has something for it.
      impl_->pump_locked(*it->second, deferred);
    }
  }
  if (!found) {
    done(make_error("unknown response body " + std::to_string(body_rid)));
    return;
  }
  Impl::run_all(deferred);
}

// Queues one piece of a streamed body. `done` is answered straight away while the queue has room,
// later from on_upload_read() when it is full, or with an error if the piece is refused or the
// upload closes.
void HttpClient::fetch_write_body(ResourceId rid, std::uint64_t offset, Bytes piece, WriteCallback done) {
  Impl::Deferred deferred;
  std::optional<Error> refused;
  {
    std::lock_guard lock(impl_->mu);
    auto it = impl_->requests.find(rid);
    if (it == impl_->requests.end()) {
      refused = make_error("unknown or finished request " + std::to_string(rid));
    } else if (auto queued = impl_->queue_piece_locked(*it->second, offset, std::move(piece)); !queued) {
      refused = queued.error();
      // A body with a piece missing or out of place must never reach the server as if whole.
      if (!it->second->upload_closed) impl_->abort_locked(it->second, "request body: " + refused->message, deferred);
    } else {
      it->second->upload_waiting = std::move(done);
      impl_->acknowledge_locked(*it->second, deferred);
    }
  }
  Impl::run_all(deferred);
  if (refused) done(*refused);
}

void HttpClient::fetch_cancel(ResourceId rid) { impl_->cancel(impl_->requests, rid, "request cancelled"); }

void HttpClient::fetch_cancel_body(ResourceId body_rid) {
  impl_->cancel(impl_->bodies, body_rid, "response body cancelled");
}

void HttpClient::fetch_cancel_all() { impl_->cancel_all("request cancelled"); }

std::size_t HttpClient::open_resources() const {
  std::lock_guard lock(impl_->mu);
  // A streaming transfer counts twice, once as a request and once as a body, until forget_locked()
  // removes both entries.
  return impl_->requests.size() + impl_->bodies.size();
}

}  // namespace keph::http

namespace keph::http {
std::size_t HttpClient::queued_upload_bytes() const {
  std::lock_guard lock(impl_->mu);
  // Covers all requests together, and goes down as libcurl takes bytes or an upload is closed.
  return impl_->upload_queued_total;
}

std::size_t HttpClient::queued_body_bytes(ResourceId body_rid) const {
  std::lock_guard lock(impl_->mu);
  auto it = impl_->bodies.find(body_rid);
  // Bytes received but not yet read by the page; an unknown or finished body gives 0.
  return it == impl_->bodies.end() ? 0 : it->second->queued_bytes;
}
}  // namespace keph::http
