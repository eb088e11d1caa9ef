#pragma once
// The application library's root: start-up, the setup step and the own-command handler.
#include <string>
#include <vector>

#include "shell/app.h"

namespace keph {

int main_entry(int argc, char** argv);

// Builds and runs the application; returns the process exit code once the loop has ended.
int run_app(std::vector<std::string> arguments);

// Registers the updater, starts the start-up watchdog, registers the "vorn" scheme.
void setup_app(shell::AppHandle app);

// The program's own commands; false for any other name.
bool invoke_app_command(const shell::OwnCommand& call, const shell::CommandReply& reply);

}  // namespace keph
