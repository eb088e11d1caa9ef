#pragma once
// Links of the program's URL schemes ("vorn"): those it was started with, and those a second
// launch hands over, which reach the page as "deep-link://new-url" with a list payload.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/facility.h"

namespace keph::facilities {

inline constexpr std::string_view kNewUrlEvent = "deep-link://new-url";

class DeepLinkFacility : public shell::Facility {
 public:
  // Registers every configured scheme for the current user; throws on failure.
  virtual void register_schemes() = 0;
};

std::unique_ptr<shell::Facility> make_deep_link_facility(std::vector<std::string> arguments);

// The links among the arguments (after the program) whose scheme is one of the schemes.
std::vector<std::string> scheme_links(const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& schemes);

// A forwarded command line counts when it is the program followed by exactly one link.
std::optional<std::string> forwarded_link(const std::vector<std::string>& argv,
                                          const std::vector<std::string>& schemes);

}  // namespace keph::facilities
