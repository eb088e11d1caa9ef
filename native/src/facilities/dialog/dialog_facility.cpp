/*
 * Answers the page's "save" command by showing a save dialog on a thread of its own and replying
 * with the chosen path, or null when nothing was chosen. Arguments are read before that thread
 * starts, so a malformed filter list is rejected at once. The chosen file is handed to the "fs"
 * facility before the reply goes out, so a write sent on receipt of the reply finds it in scope.
 * The yes/no question goes straight to the backend.
 */
#include "dialog/dialog_facility.h"

#include <thread>

#include "dialog/gtk_dialog_backend.h"
#include "fs/fs_facility.h"
#include "shell/command_args.h"
#include "shell/dialog_access.h"

namespace keph::facilities {
namespace {

// An absent or null "filters" gives an empty list, while nullopt means malformed, so the caller
// can tell the two apart. One bad entry fails the whole list.
std::optional<std::vector<dialog::FileFilter>> filters_arg(const nlohmann::json& args) {
  std::vector<dialog::FileFilter> filters;
  const auto found = args.find("filters");
  if (found == args.end() || found->is_null()) return filters;
  if (!found->is_array()) return std::nullopt;
  for (const auto& f : *found) {
    if (!f.is_object() || !f.contains("name") || !f["name"].is_string()) return std::nullopt;
    dialog::FileFilter filter{f["name"].get<std::string>(), {}};
    // A filter without "extensions" is accepted and keeps an empty list.
    for (const auto& ext : f.value("extensions", nlohmann::json::array())) {
      if (!ext.is_string()) return std::nullopt;
      filter.extensions.push_back(ext.get<std::string>());
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

class DialogFacilityImpl final : public shell::Facility, public shell::MessageDialogAccess {
 public:
  std::string_view name() const override { return "dialog"; }

  void invoke(const shell::Invocation& call, shell::CommandReply reply) override {
    if (call.command != "save") return reply.reject("unknown command dialog." + std::string(call.command));
    dialog::SaveDialogOptions options;
    options.default_path = shell::string_arg(call.args, "defaultPath");
    options.title = shell::string_arg(call.args, "title");
    auto filters = filters_arg(call.args);
    if (!filters) return reply.reject(shell::arg_error(call.command, "filters", "a list of {name, extensions}"));
    options.filters = std::move(*filters);
    // The chosen file joins the file-system scope before the page learns its path.
    auto* fs = dynamic_cast<FsFacility*>(call.app.facility("fs"));
    const shell::AppHandle app = call.app;
    // Saving waits for the user, so the wait gets its own thread and invoke returns at once.
    std::thread([this, options = std::move(options), fs, app, reply] {
      dialog::DialogFacility facility(backend_, [fs, app](const std::filesystem::path& chosen) {
        if (fs) fs->allow_chosen_file(chosen);
      });
      const auto chosen = facility.save(options);
      chosen ? reply.resolve(chosen->string()) : reply.resolve(nullptr);
    }).detach();
  }

  bool ask_yes_no(std::string_view title, std::string_view message) override {
    return backend_.ask_yes_no({std::string(title), std::string(message), dialog::MessageKind::Info});
  }

 private:
  dialog::GtkDialogBackend backend_;
};

}  // namespace

std::unique_ptr<shell::Facility> make_dialog_facility() { return std::make_unique<DialogFacilityImpl>(); }

}  // namespace keph::facilities
