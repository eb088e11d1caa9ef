// A deployment that brings its own certificate authority (the test and local builds, whose
// loopback services are signed by it) has the web view accept those services' certificates for
// the hosts the page reaches with its own network stack. Each host is dialled once: only a
// certificate that chains to the deployment's authority and names that host is handed to the
// web view, for that host only. A deployment without an authority of its own changes nothing.
#include <gio/gio.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/web_window.h"

namespace keph::platform::gtk {
namespace {

struct HostProbe {
  GObjectPtr<WebKitWebContext> context;
  GObjectPtr<GTlsDatabase> authority;
  std::string host;
};

void on_client_event(GSocketClient* /*client*/, GSocketClientEvent event, GSocketConnectable* /*address*/,
                     GIOStream* connection, gpointer authority) {
  // Checked against the deployment's authority alone, not the system's.
  if (event == G_SOCKET_CLIENT_TLS_HANDSHAKING && G_IS_TLS_CONNECTION(connection)) {
    g_tls_connection_set_database(G_TLS_CONNECTION(connection), G_TLS_DATABASE(authority));
  }
}

void on_connected(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<HostProbe> probe(static_cast<HostProbe*>(data));
  GError* error = nullptr;
  GObjectPtr<GSocketConnection> connection(g_socket_client_connect_finish(G_SOCKET_CLIENT(source), result, &error));
  if (!connection) {
    // Unreachable, or a certificate the authority does not vouch for: nothing is trusted.
    g_clear_error(&error);
    return;
  }
  GIOStream* stream = G_IS_TCP_WRAPPER_CONNECTION(connection.get())
                          ? g_tcp_wrapper_connection_get_base_io_stream(G_TCP_WRAPPER_CONNECTION(connection.get()))
                          : G_IO_STREAM(connection.get());
  if (G_IS_TLS_CONNECTION(stream)) {
    GTlsCertificate* certificate = g_tls_connection_get_peer_certificate(G_TLS_CONNECTION(stream));
    if (certificate != nullptr) webkit_web_context_allow_tls_certificate_for_host(probe->context.get(), certificate, probe->host.c_str());
  }
  g_io_stream_close(G_IO_STREAM(connection.get()), nullptr, nullptr);
}

}  // namespace

void trust_deployment_hosts(WebKitWebContext* context, const std::string& authority_file, const std::vector<std::string>& hosts) {
  GError* error = nullptr;
  GObjectPtr<GTlsDatabase> authority(g_tls_file_database_new(authority_file.c_str(), &error));
  if (!authority) {
    g_clear_error(&error);
    return;
  }
  for (const auto& entry : hosts) {
    GObjectPtr<GSocketConnectable> address(g_network_address_parse(entry.c_str(), 443, &error));
    if (!address) {
      g_clear_error(&error);
      continue;
    }
    const gchar* host = g_network_address_get_hostname(G_NETWORK_ADDRESS(address.get()));
    GObjectPtr<GSocketClient> client(g_socket_client_new());
    g_socket_client_set_tls(client.get(), TRUE);
    g_socket_client_set_timeout(client.get(), 10);
    g_signal_connect_data(client.get(), "event", G_CALLBACK(on_client_event), g_object_ref(authority.get()),
                          [](gpointer object, GClosure*) { g_object_unref(object); }, GConnectFlags{});
    auto* probe = new HostProbe{GObjectPtr<WebKitWebContext>(WEBKIT_WEB_CONTEXT(g_object_ref(context))),
                                GObjectPtr<GTlsDatabase>(G_TLS_DATABASE(g_object_ref(authority.get()))), host};
    g_socket_client_connect_async(client.get(), address.get(), nullptr, on_connected, probe);
  }
}

}  // namespace keph::platform::gtk
