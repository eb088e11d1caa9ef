#pragma once
// Installing a verified package on Linux: a single executable replaces the installed program; a
// ZIP archive is unpacked into the program's folder (it must contain the program). Every file is
// written beside its target and renamed over it, so the program is never half-written; nothing
// is renamed until every entry has been written.
#include <filesystem>

#include "support/result.h"

namespace keph::updater {

Result<void> install_package(const std::filesystem::path& package, const std::filesystem::path& installed_program);

}  // namespace keph::updater
