#pragma once
// The file-system facility as the shell registers it: "fs.open", "fs.write", "fs.close",
// "fs.write_file". Open files belong to the page that opened them and go when it is replaced.
// The dialog facility adds the files the user chooses to its scope.
#include <filesystem>
#include <memory>

#include "shell/facility.h"

namespace keph::facilities {

class FsFacility : public shell::Facility {
 public:
  // Main thread or any: the chosen file may be written for the rest of the run.
  virtual void allow_chosen_file(const std::filesystem::path& file) = 0;
};

std::unique_ptr<shell::Facility> make_fs_facility();

}  // namespace keph::facilities
