#pragma once
// The dialog facility: the page's save dialog and the program's blocking message dialog. The
// dialogs themselves belong to the platform back end (DialogBackend), which shows them on the
// main thread while the calling worker waits.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace keph::dialog {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct SaveDialogOptions {
  std::optional<std::string> default_path;
  std::optional<std::string> title;
  std::vector<FileFilter> filters;
};

// What the back end shows: the folder to open in and the proposed file name.
struct SaveDialogRequest {
  std::string title;
  std::optional<std::filesystem::path> folder;
  std::optional<std::string> file_name;
  std::vector<FileFilter> filters;
};

enum class MessageKind { Info, Warning, Error };

struct MessageDialogRequest {
  std::string title;
  std::string message;
  MessageKind kind = MessageKind::Info;
};

class DialogBackend {
 public:
  virtual ~DialogBackend() = default;
  // Both block the calling thread until the user answers; never called on the main thread.
  virtual std::optional<std::filesystem::path> save_file(const SaveDialogRequest& request) = 0;
  // Yes/No without an owner window and without a grab (the program's windows keep working);
  // true for Yes, false for No or a closed dialog.
  virtual bool ask_yes_no(const MessageDialogRequest& request) = 0;
};

// A default path may be a file name, a folder, or a file in a folder.
SaveDialogRequest plan_save_dialog(const SaveDialogOptions& options);

class DialogFacility {
 public:
  // `on_file_chosen` lets the file-system scope take in the chosen file.
  DialogFacility(DialogBackend& backend, std::function<void(const std::filesystem::path&)> on_file_chosen);
  std::optional<std::filesystem::path> save(const SaveDialogOptions& options);
  bool ask_yes_no(const MessageDialogRequest& request);

 private:
  DialogBackend& backend_;
  std::function<void(const std::filesystem::path&)> on_file_chosen_;
};

}  // namespace keph::dialog
