#pragma once
// What the shell needs of a desktop back end (GTK + WebKitGTK here). The back end knows
// nothing of facilities; it reports what the window does through WindowHost.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app_context.h"
#include "shell/asset_protocol.h"
#include "shell/command_reply.h"
#include "shell/scope.h"

namespace keph::shell {

enum class NavigationVerdict { Allow, Refuse, OpenExternally };

struct NavigationRequest {
  std::string_view window;
  std::string_view uri;
  bool new_window = false;    // window.open or a link with target="_blank"
  bool user_gesture = false;  // a link click or similar
  bool main_frame = true;
};

// What a window asks its user when the page objects to being closed.
struct ClosePrompt {
  std::string title;
  std::string message;
};

class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual AssetReply serve_asset(std::string_view request_path) = 0;
  // local_content: the sending page was served from the asset origin.
  virtual void on_message(std::string_view window, bool local_content, std::string_view text,
                          CommandReply::Sink sink) = 0;
  virtual NavigationVerdict on_navigation(const NavigationRequest& request) = 0;
  virtual void open_externally(std::string_view window, std::string_view uri) = 0;
  // A new document was committed in that window: the page that was there is gone.
  virtual void on_page_replaced(std::string_view window) = 0;
  // The user closes that window: nothing means close at once; a prompt means run the page's
  // leave-page guard first and, when the page objects, ask with these texts.
  virtual std::optional<ClosePrompt> close_prompt(std::string_view window) = 0;
};

class PlatformBackend {
 public:
  virtual ~PlatformBackend() = default;
  // "keph://app": the origin the asset table is served under.
  virtual std::string asset_origin() const = 0;
  // Starts the toolkit and runs the event loop until quit(); on_ready runs once the loop
  // turns. Returns false when the toolkit cannot start.
  virtual bool run(std::function<void()> on_ready) = 0;
  virtual void quit() = 0;
  // Main thread only. Throws std::runtime_error when the window cannot be made.
  virtual void create_window(const WindowConfig& config, const WindowIcon& icon,
                             const std::string& data_name, WindowHost& host,
                             const std::vector<std::string>& extra_scripts) = 0;
  // Safe from any thread: runs the job on the main thread.
  virtual void dispatch(std::function<void()> job) = 0;
  // Main thread only: hands an event to the page's bridge in that window.
  virtual void deliver_event(std::string_view window, std::string_view event,
                             const std::string& payload_json) = 0;
  // The user's Downloads, Documents and Desktop folders as scope variables.
  virtual PathVariables user_folders() const = 0;
};

}  // namespace keph::shell
