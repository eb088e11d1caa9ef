#pragma once
// How deep a JSON text nests, read from the text itself before anything parses or copies it:
// page data that nests without bound would otherwise reach every recursive copy, comparison
// and dump of the value (each frame a few hundred bytes of stack).
#include <cstddef>
#include <string_view>

namespace keph::shell {

// True when no array or object in the text lies deeper than `max_depth` levels (the outermost
// value is level 1). Brackets inside strings do not count. Malformed text is judged only on
// its nesting; the parser refuses it afterwards.
bool json_nesting_within(std::string_view text, std::size_t max_depth) noexcept;

}  // namespace keph::shell
