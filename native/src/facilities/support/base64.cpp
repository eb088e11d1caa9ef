/*
 * Converts between bytes and padded Base64 with libsodium, using the same variant both ways so
 * that encoded text decodes to the same bytes. Malformed text gives nullopt, while a library that
 * cannot start throws.
 */
#include "support/base64.h"

#include <sodium.h>

#include <stdexcept>

namespace keph {
namespace {
void ensure_sodium() {
  // Repeated calls are fine: sodium_init returns 1 once it has run, and only a negative value is a
  // failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
}
}  // namespace

std::string base64_encode(const std::uint8_t* data, std::size_t size) {
  ensure_sodium();
  // The length includes the terminating NUL: 5 bytes need 8 characters, so capacity is 9 and the
  // text is cut back to 8.
  const std::size_t capacity = sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL);
  std::string out(capacity, '\0');
  sodium_bin2base64(out.data(), capacity, data, size, sodium_base64_VARIANT_ORIGINAL);
  out.resize(capacity - 1);  // drop the terminating NUL
  return out;
}

std::optional<Bytes> base64_decode(std::string_view text) {
  ensure_sodium();
  // An upper bound, cut down afterwards: 8 characters reserve 9 bytes, although "aGVsbG8=" fills
  // only 5.
  Bytes out(text.size() / 4 * 3 + 3);
  std::size_t written = 0;
  const char* end = nullptr;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \t\r\n", &written, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  // Given an end pointer, libsodium reports where it stopped instead of failing on leftover text,
  // so data after the padding is caught here.
  if (end != text.data() + text.size()) return std::nullopt;
  out.resize(written);
  return out;
}

}  // namespace keph
