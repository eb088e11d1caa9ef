#pragma once
// Whether closing the window asks the page's leave-page guard first.
#include <optional>
#include <string_view>

#include "shell/app_handle.h"
#include "shell/platform.h"

namespace keph {

// Only a page that has started can hold unsaved work: before its ready report, and once the
// start-up failure screen replaced it, the window closes without asking.
std::optional<shell::ClosePrompt> leave_prompt(shell::AppHandle app, std::string_view window);

}  // namespace keph
