#pragma once
// GTK back end of the dialog facility. Dialogs are built and shown on the main thread; a worker
// that asks waits until the user has answered, while the main loop keeps serving the window.
#include "dialog/dialog.h"

namespace keph::dialog {

class GtkDialogBackend final : public DialogBackend {
 public:
  std::optional<std::filesystem::path> save_file(const SaveDialogRequest& request) override;
  bool ask_yes_no(const MessageDialogRequest& request) override;
};

}  // namespace keph::dialog
