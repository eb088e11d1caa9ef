// The command channel: a script-message handler with reply named "keph_ipc".
#include <memory>
#include <string>

#include "platform/gtk/web_window.h"
#include "shell/ipc_message.h"

namespace keph::platform::gtk {
namespace {

// The reply must be used and released on the main thread only, while the sink that answers
// may run on a worker; the holder therefore always goes home first.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  ~PendingReply() { webkit_script_message_reply_unref(reply); }
};

// Answers are built in one JavaScript context of our own, kept for the life of the process. Each
// message comes with a context of its own; holding that one until a late answer made our release
// the last, which tore its JavaScript machine down outside WebKit's control and crashed the
// program some tens of seconds into a session.
JSCContext* reply_context() {
  static JSCContext* const context = jsc_context_new();
  return context;
}

void answer(const std::shared_ptr<PendingReply>& pending, const std::string& text) {
  GObjectPtr<JSCValue> value(jsc_value_new_string(reply_context(), text.c_str()));
  webkit_script_message_reply_return_value(pending->reply, value.get());
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer data) {
  auto* window = static_cast<WebWindow*>(data);
  auto* holder = new PendingReply{webkit_script_message_reply_ref(reply)};
  const MainThreadDispatch dispatch = window->dispatch;
  // Released on the main thread whichever thread drops the last reference.
  std::shared_ptr<PendingReply> pending(holder, [dispatch](PendingReply* p) {
    if (g_main_context_is_owner(g_main_context_default())) {
      delete p;
    } else {
      dispatch([p] { delete p; });
    }
  });
  shell::CommandReply::Sink sink = [pending, dispatch](std::string text) {
    if (g_main_context_is_owner(g_main_context_default())) {
      answer(pending, text);
    } else {
      dispatch([pending, text = std::move(text)] { answer(pending, text); });
    }
  };
  if (!jsc_value_is_string(value)) {
    sink(shell::encode_ipc_error(nullptr, "message must be a JSON text"));
    return TRUE;
  }
  GCharPtr text(jsc_value_to_string(value));
  const bool local = is_asset_uri(webkit_web_view_get_uri(window->view));
  window->host->on_message(window->label, local, text ? std::string_view(text.get()) : "",
                           std::move(sink));
  return TRUE;
}

}  // namespace

void connect_command_channel(WebKitUserContentManager* content, WebWindow& window) {
  g_signal_connect(content, "script-message-with-reply-received::keph_ipc", G_CALLBACK(on_message),
                   &window);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "keph_ipc",
                                                                         nullptr);
}

}  // namespace keph::platform::gtk
