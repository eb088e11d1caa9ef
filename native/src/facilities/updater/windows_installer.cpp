// Windows: the package is the installer itself. It is started with the configured install mode
// ("passive": progress is shown, nothing is asked) and this process ends so that the installer
// can replace the program; the caller's restart is never reached.
#include <windows.h>

#include <filesystem>
#include <string>

#include "support/result.h"

namespace keph::updater {

Result<void> start_windows_installer(const std::filesystem::path& package, const std::string& install_mode) {
  const bool msi = package.extension() == ".msi";
  std::wstring command;
  if (msi) {
    command = L"msiexec.exe /i \"" + package.wstring() + L"\"" + (install_mode == "passive" ? L" /passive" : L"");
  } else {
    command = L"\"" + package.wstring() + L"\"" + (install_mode == "passive" ? L" /P" : L"");
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return make_error("cannot start the installer (error " + std::to_string(GetLastError()) + ")");
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  ExitProcess(0);
}

}  // namespace keph::updater
