#pragma once
#include "shell/app_context.h"
#include "shell/generated_assets.h"

namespace keph {

// Copies the generated constants into a fresh record and moves the asset table into it.
shell::AppContext build_app_context(const shell::GeneratedAssets& assets);

}  // namespace keph
