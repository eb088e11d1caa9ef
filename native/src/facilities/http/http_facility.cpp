/*
 * Connects page commands to the HTTP client: arguments are checked as JSON, passed on as typed
 * values, and the client's answers are turned back into JSON replies. A request takes several
 * commands: `fetch` returns a resource id, `fetch_send` uses it to obtain the head and a second id
 * for the body, and `fetch_read_body` is repeated with that one. Replies to the asynchronous
 * commands are given inside the client's callbacks, so `invoke` returns before they are settled.
 * The client exists only between `initialise` and `shutdown`.
 */
#include "http/http_facility.h"

#include <gio/gio.h>

#include <cstdlib>

#include "http/http_client.h"
#include "shell/app_context.h"
#include "shell/command_args.h"
#include "support/command_values.h"

namespace keph::facilities {
namespace {

// An array of pairs, unlike an object, keeps the order and repeated names. Starting from an
// explicit array makes an empty list come out as [] and not as null.
nlohmann::json headers_json(const http::Headers& headers) {
  auto list = nlohmann::json::array();
  for (const auto& [name, value] : headers) list.push_back({name, value});
  return list;
}

// Absent or null: nothing; otherwise a whole number of bytes. The outer optional says whether the
// argument was well formed.
std::optional<std::optional<std::uint64_t>> count_arg(const nlohmann::json& args, std::string_view key) {
  const auto found = args.find(key);
  // This returns a filled outer optional holding an empty inner one, meaning "well formed, but no
  // count". So null gives no count, 5 gives 5, and -1, 1.5 or "5" give an empty outer optional,
  // which the caller rejects.
  if (found == args.end() || found->is_null()) return std::optional<std::uint64_t>();
  if (!found->is_number_unsigned()) return std::nullopt;
  return std::optional<std::uint64_t>(found->get<std::uint64_t>());
}

std::optional<http::Headers> headers_arg(const nlohmann::json& args) {
  http::Headers headers;
  const auto found = args.find("headers");
  if (found == args.end() || found->is_null()) return headers;
  if (!found->is_array()) return std::nullopt;
  for (const auto& pair : *found) {
    // One malformed entry refuses the whole list, so a request is not sent with some of its
    // headers missing: [["a", "b"], ["c", 1]] yields nothing at all.
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) return std::nullopt;
    headers.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
  }
  return headers;
}

// Proxy variables in the environment win, as for any program started from that shell, and
// libcurl reads them itself; otherwise the desktop's proxy settings (GNOME's, or libproxy's
// reading of the system configuration) decide.
std::optional<std::string> system_proxy_for(const std::string& url) {
  for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
    // A variable that is set but empty counts as absent. Returning no value leaves the choice to
    // libcurl, which differs from returning an empty string, the answer for a direct connection.
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return std::nullopt;
  }
  GError* error = nullptr;
  gchar** proxies = g_proxy_resolver_lookup(g_proxy_resolver_get_default(), url.c_str(), nullptr, &error);
  if (proxies == nullptr) {
    // A failed lookup is treated as having no opinion, not as an error of the request; the GError
    // still has to be freed here.
    g_clear_error(&error);
    return std::nullopt;
  }
  std::optional<std::string> chosen;
  // The resolver lists proxies in order of preference, so the first usable entry wins and unknown
  // schemes are passed over. If none is usable, the result stays without a value.
  for (gchar** p = proxies; *p != nullptr && !chosen; ++p) {
    const std::string proxy = *p;
    if (proxy == "direct://") {
      chosen = "";
    } else if (proxy.starts_with("socks://")) {
      chosen = "socks5://" + proxy.substr(8);
    } else if (proxy.starts_with("http://") || proxy.starts_with("https://") || proxy.starts_with("socks4://") ||
               proxy.starts_with("socks4a://") || proxy.starts_with("socks5://")) {
      chosen = proxy;
    }
  }
  // The list can be freed now because `chosen` holds its own copy of the text.
  g_strfreev(proxies);
  return chosen;
}

// Owns the client and translates between it and the shell's commands. It keeps no table of
// requests; the ids the page holds are the client's own.
class HttpFacility final : public shell::Facility {
 public:
  std::string_view name() const override { return "http"; }

  void initialise(shell::AppHandle app) override {
    const auto& context = app.context();
    http::HttpConfig config;
    // If the capability has no "http" entry, the scope list keeps its default.
    if (auto scope = context.capability.scopes.find("http"); scope != context.capability.scopes.end()) {
      config.url_scope = scope->second.urls;
    }
    config.cookie_file = std::filesystem::path(g_get_user_data_dir()) / context.identifier / "cookies.txt";
    if (context.deployment.ca_bundle) config.ca_bundle = *context.deployment.ca_bundle;
    config.user_agent = context.package_name + "/" + context.version;
    config.proxy_for = system_proxy_for;
    // Must be read before the next line, which moves the configuration into the client.
    max_piece_bytes_ = config.max_upload_piece_bytes;
    client_ = std::make_unique<http::HttpClient>(std::move(config));
  }

  // Destroying the client answers pending callbacks with an error, so their replies are rejected
  // rather than left open. Commands that come later are turned away by the null check in `invoke`.
  void shutdown() override { client_.reset(); }

  // A reloaded page can no longer read or cancel what the old one started; the program has one
  // window, so everything open belongs to the page that went.
  void page_replaced(std::string_view /*window*/) override {
    if (client_) client_->fetch_cancel_all();
  }

  void invoke(const shell::Invocation& call, shell::CommandReply reply) override {
    if (!client_) return reply.reject("the HTTP facility is not running");
    const auto& args = call.args;
    // Handled before the id is read, since this is the command that creates one; the commands
    // below all need an existing id.
    if (call.command == "fetch") return fetch(call, std::move(reply));
    const auto rid = handle_arg(args, "rid");
    if (!rid) return reply.reject(shell::arg_error(call.command, "rid", "a resource id"));
    if (call.command == "fetch_send") {
      // The reply is captured by value because the callback runs after this call has returned, on
      // the client's worker thread.
      client_->fetch_send(*rid, [reply](Result<http::ResponseHead> head) {
        if (!head) return reply.reject(head.error().message);
        const auto& h = head.value();
        // The "rid" given here is the body's id, not the one the request was sent with; later
        // reads must use it.
        reply.resolve({{"status", h.status}, {"statusText", h.status_text}, {"url", h.url},
                       {"headers", headers_json(h.headers)}, {"rid", h.body_rid}});
      });
    } else if (call.command == "fetch_read_body") {
      client_->fetch_read_body(*rid, [reply](Result<http::BodyPiece> piece) {
        if (!piece) return reply.reject(piece.error().message);
        Bytes& data = piece.value().data;
        // The end flag travels as one extra byte after the data, so a piece needs no JSON wrapper.
        // The bytes "hi" go out as 'h', 'i', 0, and an empty end piece as the single byte 1. The
        // page must take the last byte off before using the data.
        data.push_back(piece.value().end ? 1 : 0);
        reply.resolve(to_base64(data));
      });
    } else if (call.command == "fetch_write_body") {
      write_body(call, *rid, std::move(reply));
    } else if (call.command == "fetch_cancel") {
      client_->fetch_cancel(*rid);
      reply.resolve(nullptr);
    } else if (call.command == "fetch_cancel_body") {
      client_->fetch_cancel_body(*rid);
      reply.resolve(nullptr);
    } else {
      reply.reject("unknown command http." + std::string(call.command));
    }
  }

 private:
  // Checks the arguments one by one and answers with the first problem found; the client is asked
  // only when all are well formed and the calling scope allows the address. Success returns just
  // the id, as sending is a separate command.
  void fetch(const shell::Invocation& call, const shell::CommandReply& reply) {
    const auto& args = call.args;
    auto method = shell::string_arg(args, "method");
    auto url = shell::string_arg(args, "url");
    if (!method) return reply.reject(shell::arg_error(call.command, "method"));
    if (!url) return reply.reject(shell::arg_error(call.command, "url"));
    auto headers = headers_arg(args);
    if (!headers) return reply.reject(shell::arg_error(call.command, "headers", "a list of [name, value] pairs"));
    auto body = bytes_arg(args, "body");
    if (!body) return reply.reject(shell::arg_error(call.command, "body", "Base64 text or null"));
    auto body_length = count_arg(args, "bodyLength");
    if (!body_length) return reply.reject(shell::arg_error(call.command, "bodyLength", "a byte count or null"));
    if (!call.scope.allows_url(*url)) return reply.reject("url not allowed on the configured scope: " + *url);
    // Distinguishes no body from an empty one: null or a missing key sends none, while "" is
    // passed on as a body of zero bytes. The `contains` test must come first, because indexing a
    // const JSON object needs a key that exists.
    const bool has_body = args.contains("body") && !args["body"].is_null();
    auto rid = client_->fetch({*method, *url, std::move(*headers), has_body ? std::optional<Bytes>(*body) : std::nullopt,
                               *body_length});
    if (!rid) return reply.reject(rid.error().message);
    reply.resolve(rid.value());
  }

  // One piece of a body sent in pieces: {rid, offset, data}. The text is measured before it is
  // decoded, so an oversized piece costs nothing more than its message.
  void write_body(const shell::Invocation& call, http::ResourceId rid, shell::CommandReply reply) {
    const auto& args = call.args;
    const auto offset = args.find("offset");
    if (offset == args.end() || !offset->is_number_unsigned()) {
      return reply.reject(shell::arg_error(call.command, "offset", "a byte count"));
    }
    const auto data = args.find("data");
    if (data == args.end() || !data->is_string()) return reply.reject(shell::arg_error(call.command, "data", "Base64 text"));
    // Base64 turns each started group of three bytes into four characters, so the division rounds
    // up: a limit of 10 bytes allows (10 + 2) / 3 * 4 = 16 characters. Since 16 characters can
    // hold up to 12 bytes, this is only a coarse bound, and the client applies its own size rule
    // to the decoded piece.
    if (data->get_ref<const std::string&>().size() > (max_piece_bytes_ + 2) / 3 * 4) {
      // The body cannot be completed without this piece, so the whole request is ended, just as
      // the client does for a piece that breaks its rules.
      client_->fetch_cancel(rid);
      return reply.reject("a body piece of more than " + std::to_string(max_piece_bytes_) + " bytes");
    }
    auto piece = bytes_arg(args, "data");
    if (!piece) return reply.reject(shell::arg_error(call.command, "data", "Base64 text"));
    // The reply waits until the transfer has room again, so a page that awaits it before sending
    // more is slowed to the speed of the upload. The resolved number is the total accepted so far,
    // which is the offset of the next piece.
    client_->fetch_write_body(rid, offset->get<std::uint64_t>(), std::move(*piece), [reply](Result<std::uint64_t> accepted) {
      if (!accepted) return reply.reject(accepted.error().message);
      reply.resolve(accepted.value());
    });
  }

  // Null before `initialise` and after `shutdown`.
  std::unique_ptr<http::HttpClient> client_;
  // Counted in decoded bytes, not in Base64 characters; zero until `initialise` copies the
  // client's limit.
  std::size_t max_piece_bytes_ = 0;
};

}  // namespace

// The class is local to this source file, so other code can create the facility only here and sees
// it only through the shell's interface.
std::unique_ptr<shell::Facility> make_http_facility() { return std::make_unique<HttpFacility>(); }

}  // namespace keph::facilities
