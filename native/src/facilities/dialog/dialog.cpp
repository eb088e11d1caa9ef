#include "dialog/dialog.h"

namespace keph::dialog {
namespace fs = std::filesystem;

SaveDialogRequest plan_save_dialog(const SaveDialogOptions& options) {
  SaveDialogRequest request;
  request.title = options.title.value_or("");
  request.filters = options.filters;
  if (!options.default_path || options.default_path->empty()) return request;
  // The page proposes a name, never a place: only the last part of its default is used, so a
  // page cannot open the dialog in (or learn about) a folder of its choosing.
  auto proposed = fs::path(*options.default_path).lexically_normal();
  if (!proposed.has_filename()) proposed = proposed.parent_path();
  const auto name = proposed.filename().string();
  if (!name.empty() && name != "." && name != "..") request.file_name = name;
  return request;
}

DialogFacility::DialogFacility(DialogBackend& backend, std::function<void(const fs::path&)> on_file_chosen)
    : backend_(backend), on_file_chosen_(std::move(on_file_chosen)) {}

std::optional<fs::path> DialogFacility::save(const SaveDialogOptions& options) {
  auto chosen = backend_.save_file(plan_save_dialog(options));
  if (chosen && on_file_chosen_) on_file_chosen_(*chosen);
  return chosen;
}

bool DialogFacility::ask_yes_no(const MessageDialogRequest& request) { return backend_.ask_yes_no(request); }

}  // namespace keph::dialog
