/*
 * Runs the GTK main loop and hosts web views as the program's windows. run starts the toolkit,
 * hands on_ready to the main context and blocks in gtk_main until quit. create_window builds a
 * view with the bridge script, the extra scripts and the command channel, then loads the start
 * page; deliver_event carries events into it. The windows share one web context, and a count of
 * open windows ends the loop when the last is destroyed.
 */
#include "platform/gtk/gtk_platform.h"

#include <glib-unix.h>

#include <csignal>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/gtk/bridge_script.h"
#include "platform/gtk/web_window.h"

namespace keph::platform::gtk {
namespace {

using Job = std::function<void()>;

gboolean run_job(gpointer data) {
  (*static_cast<Job*>(data))();
  // One run per job: a true result would make GLib call it again.
  return G_SOURCE_REMOVE;
}

// The job moves to the heap because it may run after this call returns; the destroy callback frees
// it. On the thread that owns the default context GLib runs it at once, so it may also be finished
// on return.
void dispatch_to_main(Job job) {
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_job, new Job(std::move(job)),
                             [](gpointer data) { delete static_cast<Job*>(data); });
}

GdkPixbuf* icon_pixbuf(const shell::WindowIcon& icon) {
  // A 32 by 32 icon needs 32 * 32 * 4 = 4096 bytes. The width test comes first because a negative
  // width would turn into a huge size_t. On null the caller sets no icon.
  if (icon.width <= 0 ||
      icon.rgba.size() != static_cast<std::size_t>(icon.width) * icon.height * 4) {
    return nullptr;
  }
  GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                icon.height, icon.width * 4);
  // The pixbuf keeps its own reference to the bytes, so this releases only the local one.
  g_bytes_unref(bytes);
  return pixbuf;
}

class GtkPlatform final : public shell::PlatformBackend {
 public:
  GtkPlatform(std::string identifier, WebTrust trust) : identifier_(std::move(identifier)), trust_(std::move(trust)) {
    // Reads the member, since the parameter has already been moved from.
    g_set_prgname(identifier_.c_str());  // any default folder the toolkit makes carries the id
  }

  std::string asset_origin() const override { return kAssetOrigin; }

  bool run(std::function<void()> on_ready) override {
    // Fails with false when no display can be opened, where gtk_init would end the process.
    if (gtk_init_check(nullptr, nullptr) == FALSE) return false;
    // A session that ends (SIGTERM) or a Ctrl-C closes the program like its window would.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      // GLib runs this callback from the main loop, not inside the signal handler, so it may call
      // GTK. G_SOURCE_CONTINUE keeps it installed for later signals.
      g_unix_signal_add(
          signal,
          +[](gpointer self) -> gboolean {
            static_cast<GtkPlatform*>(self)->quit();
            return G_SOURCE_CONTINUE;
          },
          this);
    }
    // The default context is normally free on this thread, so on_ready can run right here, before
    // gtk_main is entered.
    dispatch_to_main(std::move(on_ready));
    gtk_main();
    return true;
  }

  void quit() override {
    // Level 0 means that no main loop is running, and then there is nothing to quit.
    if (gtk_main_level() > 0) gtk_main_quit();
  }

  void create_window(const shell::WindowConfig& config, const shell::WindowIcon& icon,
                     const std::string& data_name, shell::WindowHost& host,
                     const std::vector<std::string>& extra_scripts) override {
    // Made once, from the first window's data_name and host; later windows reuse it. The
    // deployment trust is added here, before a page loads.
    if (!context_) {
      context_.reset(create_web_context(data_name, host));
      if (trust_.authority_file) trust_deployment_hosts(context_.get(), *trust_.authority_file, trust_.hosts);
    }
    // On the heap, so its address stays the same when windows_ grows; the signal handlers below
    // keep that raw address.
    auto window = std::make_unique<WebWindow>();
    window->label = config.label;
    window->host = &host;
    window->dispatch = dispatch_to_main;

    GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
    // The bridge goes in at document start so that page scripts find it; the extra scripts follow
    // at document end and can rely on it.
    add_script(content.get(), kBridgeScript, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START);
    for (const auto& script : extra_scripts) {
      add_script(content.get(), script.c_str(), WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END);
    }
    connect_command_channel(content.get(), *window);

    GObjectPtr<WebKitSettings> settings(webkit_settings_new());
    webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
    webkit_settings_set_enable_developer_extras(settings.get(), FALSE);

    // The context and the content manager can be set only while the view is being constructed, so
    // both must exist by now.
    window->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                                "user-content-manager", content.get(), "settings",
                                                settings.get(), nullptr));
    if (window->view == nullptr) throw std::runtime_error("cannot create the web view");
    connect_navigation_policy(*window);
    // Files dropped on the window stay with the shell: the page never receives them, and
    // WebKit does not navigate to a dropped file.
    if (config.drag_drop_enabled) gtk_drag_dest_unset(GTK_WIDGET(window->view));

    window->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (window->window == nullptr) throw std::runtime_error("cannot create window " + config.label);
    GtkWindow* gtk_window = GTK_WINDOW(window->window);
    gtk_window_set_title(gtk_window, config.title.c_str());
    gtk_window_set_default_size(gtk_window, config.width, config.height);
    GdkGeometry geometry{};
    geometry.min_width = config.min_width;
    geometry.min_height = config.min_height;
    // The mask limits the hints to the minimum size, so the zeroed fields of geometry have no
    // effect.
    gtk_window_set_geometry_hints(gtk_window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
    gtk_window_set_position(gtk_window, config.center ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
    gtk_window_set_resizable(gtk_window, config.resizable);
    gtk_window_set_deletable(gtk_window, config.closable);
    gtk_window_set_decorated(gtk_window, config.decorations);
    gtk_window_set_keep_above(gtk_window, config.always_on_top);
    gtk_window_set_skip_taskbar_hint(gtk_window, config.skip_taskbar);
    gtk_window_set_accept_focus(gtk_window, TRUE);
    gtk_window_set_focus_on_map(gtk_window, config.focus);
    if (GObjectPtr<GdkPixbuf> pixbuf{icon_pixbuf(icon)})
      gtk_window_set_icon(gtk_window, pixbuf.get());
    // The container takes over the view's floating reference, so destroying the window destroys
    // the view as well.
    gtk_container_add(GTK_CONTAINER(window->window), GTK_WIDGET(window->view));
    // With two windows the count goes 2, 1, 0, and only the second close quits the loop.
    window->closed = [this] {
      if (--open_windows_ == 0) quit();
    };
    g_signal_connect(window->window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                       auto* closed = static_cast<WebWindow*>(data);
                       // Cleared before closed() runs: the record stays in windows_, and
                       // deliver_event skips it by its null view.
                       closed->view = nullptr;
                       closed->window = nullptr;
                       closed->closed();
                     }),
                     window.get());

    connect_close_guard(*window);

    const std::string url = std::string(kAssetOrigin) + "/" + config.url;
    webkit_web_view_load_uri(window->view, url.c_str());
    if (config.maximized) gtk_window_maximize(gtk_window);
    if (config.fullscreen) gtk_window_fullscreen(gtk_window);
    // Shown after the maximize and fullscreen requests, so the window can open in that state. A
    // window that stays hidden is still counted as open.
    if (config.visible) gtk_widget_show_all(window->window);
    // Counted only after the steps that can throw, so a failed creation leaves the count
    // unchanged.
    ++open_windows_;
    windows_.push_back(std::move(window));
  }

  void dispatch(std::function<void()> job) override { dispatch_to_main(std::move(job)); }

  void deliver_event(std::string_view label, std::string_view event,
                     const std::string& payload_json) override {
    for (const auto& window : windows_) {
      if (window->label != label || window->view == nullptr) continue;
      GVariantDict arguments;
      g_variant_dict_init(&arguments, nullptr);
      // The copy into std::string supplies the terminating zero that a string_view need not have.
      // Passed as arguments instead of pasted into the script, both texts need no escaping, but
      // payload_json must be valid JSON for the page's JSON.parse.
      g_variant_dict_insert(&arguments, "event", "s", std::string(event).c_str());
      g_variant_dict_insert(&arguments, "payload", "s", payload_json.c_str());
      webkit_web_view_call_async_javascript_function(
          window->view,
          "const dispatch = window.__KEPH_IPC_DISPATCH__;"
          "if (dispatch) dispatch(event, JSON.parse(payload));",
          -1, g_variant_dict_end(&arguments), nullptr, nullptr, nullptr, nullptr, nullptr);
    }
  }

  shell::PathVariables user_folders() const override {
    shell::PathVariables folders;
    const auto add = [&](const char* name, GUserDirectory directory) {
      // GLib returns null for a folder that is not configured, and its name is then absent from
      // the map. The path belongs to GLib and must not be freed.
      if (const char* path = g_get_user_special_dir(directory); path != nullptr)
        folders[name] = path;
    };
    add("$DOWNLOAD", G_USER_DIRECTORY_DOWNLOAD);
    add("$DOCUMENT", G_USER_DIRECTORY_DOCUMENTS);
    add("$DESKTOP", G_USER_DIRECTORY_DESKTOP);
    return folders;
  }

 private:
  static void add_script(WebKitUserContentManager* content, const char* source,
                         WebKitUserScriptInjectionTime when) {
    WebKitUserScript* script = webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      when, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    // The content manager holds its own reference to the script.
    webkit_user_script_unref(script);
  }

  std::string identifier_;
  WebTrust trust_;
  GObjectPtr<WebKitWebContext> context_;
  // Declared after context_ and therefore destroyed before it. Closed windows keep their entry, so
  // the size is no count of open ones.
  std::vector<std::unique_ptr<WebWindow>> windows_;
  int open_windows_ = 0;
};

}  // namespace

std::unique_ptr<shell::PlatformBackend> make_gtk_platform(const std::string& identifier, WebTrust trust) {
  return std::make_unique<GtkPlatform>(identifier, std::move(trust));
}

}  // namespace keph::platform::gtk
