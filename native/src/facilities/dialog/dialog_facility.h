#pragma once
// The dialog facility as the shell registers it: "dialog.save" for the page, and the blocking
// yes/no message dialog for native code (shell::MessageDialogAccess).
#include <memory>

#include "shell/facility.h"

namespace keph::facilities {

std::unique_ptr<shell::Facility> make_dialog_facility();

}  // namespace keph::facilities
