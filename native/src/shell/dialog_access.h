#pragma once
// What native code needs of the dialog facility: a blocking yes/no message dialog without
// an owner window. Called from a worker thread; the dialog itself runs on the main thread.
#include <string_view>

namespace keph::shell {

class MessageDialogAccess {
 public:
  virtual ~MessageDialogAccess() = default;
  // True for Yes; No or closing the dialog is false. Throws when no dialog can be shown.
  virtual bool ask_yes_no(std::string_view title, std::string_view message) = 0;
};

}  // namespace keph::shell
