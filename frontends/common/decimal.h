// Numbers a person writes: on the command line and in key scripts.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace frontend {

// A whole number from `low` to `high` written in decimal digits and nothing
// else: leading zeros mean nothing (010 is ten, never eight), while a sign,
// a base prefix (0x20), blanks or an empty text make it none.
constexpr std::optional<uint32_t> decimal(std::string_view text, uint32_t low, uint32_t high) {
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > high) return std::nullopt;  // before it could grow past 64 bits
  }
  if (value < low) return std::nullopt;
  return static_cast<uint32_t>(value);
}

}  // namespace frontend
