// Keeps the window on the embedded web UI: navigation elsewhere is refused, and links
// meant for another window or site are handed to the system (through the opener).
#include "platform/gtk/web_window.h"

namespace keph::platform::gtk {
namespace {

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  auto* window = static_cast<WebWindow*>(data);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  shell::NavigationRequest request;
  request.window = window->label;
  request.uri = uri != nullptr ? uri : "";
  request.new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  request.user_gesture = webkit_navigation_action_is_user_gesture(action) != FALSE;
  switch (window->host->on_navigation(request)) {
    case shell::NavigationVerdict::Allow:
      webkit_policy_decision_use(decision);
      break;
    case shell::NavigationVerdict::OpenExternally:
      webkit_policy_decision_ignore(decision);
      window->host->open_externally(window->label, request.uri);
      break;
    case shell::NavigationVerdict::Refuse:
      webkit_policy_decision_ignore(decision);
      break;
  }
  return TRUE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto* window = static_cast<WebWindow*>(data);
  window->host->on_page_replaced(window->label);
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;  // the program has one window; new-window requests were decided above
}

}  // namespace

void connect_navigation_policy(WebWindow& window) {
  g_signal_connect(window.view, "decide-policy", G_CALLBACK(on_decide_policy), &window);
  g_signal_connect(window.view, "create", G_CALLBACK(on_create), &window);
  g_signal_connect(window.view, "load-changed", G_CALLBACK(on_load_changed), &window);
}

}  // namespace keph::platform::gtk
