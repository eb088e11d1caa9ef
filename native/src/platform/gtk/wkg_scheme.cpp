// The custom secure scheme that serves the embedded web UI.
#include <cstring>
#include <string>

#include "platform/gtk/gtk_platform.h"
#include "platform/gtk/web_window.h"

namespace keph::platform::gtk {
namespace {

// Callback data of the scheme registration. The host is borrowed, so it has to outlive the web
// context that calls back into it.
struct SchemeState {
  shell::WindowHost* host;
};

void finish(WebKitURISchemeRequest* request, shell::AssetReply reply) {
  // On the heap because WebKit may still read the stream after this function has returned.
  auto* body = new std::string(std::move(reply.body));  // owned by the GBytes from here on
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer data) { delete static_cast<std::string*>(data); },
      body);
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  const auto size = static_cast<gint64>(g_bytes_get_size(bytes));
  g_bytes_unref(bytes);  // the stream holds its own reference
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(reply.status), nullptr);
  // A bare type here and the full header below: WebKit needs both for styles and workers.
  webkit_uri_scheme_response_set_content_type(response.get(), reply.type.mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", reply.type.header.c_str());
  // Appending keeps repeated names: two entries with the same name both reach the page instead of
  // the later one replacing the earlier.
  for (const auto& [name, value] : reply.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  // The response takes ownership of the headers, so they are not freed here.
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* state = static_cast<SchemeState*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const std::size_t origin_size = std::strlen(kAssetOrigin);
  if (uri == nullptr || std::strncmp(uri, kAssetOrigin, origin_size) != 0 ||
      (uri[origin_size] != '/' && uri[origin_size] != '\0')) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "unknown host");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  finish(request, state->host->serve_asset(uri + origin_size));
}

}  // namespace

// Stricter than the request handler: the bare origin without a slash does not count, nor does a
// null URI. The command channel uses the result to tell local content from remote, so a view
// without a URI is treated as remote.
bool is_asset_uri(const char* uri) {
  const std::size_t size = std::strlen(kAssetOrigin);
  return uri != nullptr && std::strncmp(uri, kAssetOrigin, size) == 0 && uri[size] == '/';
}

WebKitWebContext* create_web_context(const std::string& identifier, shell::WindowHost& host) {
  const std::string data_dir = std::string(g_get_user_data_dir()) + "/" + identifier + "/webview";
  const std::string cache_dir = std::string(g_get_user_cache_dir()) + "/" + identifier + "/webview";
  GObjectPtr<WebKitWebsiteDataManager> data(WEBKIT_WEBSITE_DATA_MANAGER(
      g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data_dir.c_str(),
                   "base-cache-directory", cache_dir.c_str(), nullptr)));
  // The context holds its own reference to the data manager, so the local one may go at the end of
  // this function.
  auto* context = WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data.get(), nullptr));
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // The state belongs to the registration from here on; the last argument frees it when WebKit
  // drops the handler.
  webkit_web_context_register_uri_scheme(context, kAssetScheme, on_scheme_request,
                                         new SchemeState{&host},
                                         [](gpointer p) { delete static_cast<SchemeState*>(p); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAssetScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAssetScheme);
  return context;
}

}  // namespace keph::platform::gtk
