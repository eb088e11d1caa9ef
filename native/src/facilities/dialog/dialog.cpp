#include "dialog/dialog.h"

namespace keph::dialog {
namespace fs = std::filesystem;

SaveDialogRequest plan_save_dialog(const SaveDialogOptions& options) {
  SaveDialogRequest request;
  request.title = options.title.value_or("");
  request.filters = options.filters;
  if (!options.default_path || options.default_path->empty()) return request;
  const fs::path path(*options.default_path);
  std::error_code ec;
  if (path.is_absolute() && fs::is_directory(path, ec)) {
    request.folder = path;
  } else if (path.is_absolute()) {
    if (fs::is_directory(path.parent_path(), ec)) request.folder = path.parent_path();
    request.file_name = path.filename().string();
  } else {
    // A relative default is a proposed name; only its last part is used.
    const auto name = path.filename().string();
    if (!name.empty() && name != "." && name != "..") request.file_name = name;
  }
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
