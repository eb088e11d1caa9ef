#pragma once
#include <string>
#include <string_view>

namespace keph::shell {

struct ContentType {
  std::string mime;    // bare type, e.g. "text/css"
  std::string header;  // full header value, e.g. "text/css; charset=utf-8"
};

// From the key's extension; where the extension says nothing, from the bytes.
ContentType content_type_for(std::string_view key, std::string_view bytes);

}  // namespace keph::shell
