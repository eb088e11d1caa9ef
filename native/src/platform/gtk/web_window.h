#pragma once
// Internals shared by the GTK back end's sources.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gtk/gobject_ptr.h"
#include "shell/platform.h"

namespace keph::platform::gtk {

using MainThreadDispatch = std::function<void(std::function<void()>)>;

struct WebWindow {
  std::string label;
  GtkWidget* window = nullptr;  // owned by GTK's toplevel list until destroyed
  WebKitWebView* view = nullptr;
  shell::WindowHost* host = nullptr;
  MainThreadDispatch dispatch;
  std::function<void()> closed;
  // A user's close in progress: the page's guard or the question to the user is pending.
  bool close_pending = false;
  bool close_allowed = false;
  bool question_open = false;
  guint close_timer = 0;
  shell::ClosePrompt close_prompt;
};

// A web context with the asset scheme and data folders named by the identifier (new reference).
WebKitWebContext* create_web_context(const std::string& identifier, shell::WindowHost& host);

// Has the web view accept, for each "host:port", a certificate that the deployment's own
// authority (a PEM file) vouches for; asynchronous, once per host.
void trust_deployment_hosts(WebKitWebContext* context, const std::string& authority_file, const std::vector<std::string>& hosts);

// Connects the command channel of one window's content manager.
void connect_command_channel(WebKitUserContentManager* content, WebWindow& window);

// Navigation lock-down of one view.
void connect_navigation_policy(WebWindow& window);

// The user's close of the window runs the page's leave-page guard first (after the view and
// its toplevel exist).
void connect_close_guard(WebWindow& window);

bool is_asset_uri(const char* uri);

}  // namespace keph::platform::gtk
