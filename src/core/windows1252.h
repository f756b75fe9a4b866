// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brennock {

// Names on the game's pages and in data files are 8-bit Windows-1252 text; messages, the screen
// and spreadsheets want UTF-8. These convert between the two.

[[nodiscard]] bool IsValidUtf8(std::string_view text);

// Every byte becomes its character; the five bytes that Windows-1252 leaves undefined become the
// control characters of the same number, so that any byte sequence comes back unchanged.
[[nodiscard]] std::string Windows1252ToUtf8(std::string_view text);

// UTF-8 to Windows-1252; a character that has no byte there becomes "?". Invalid sequences
// become "?" as well. A byte-order mark at the very start is dropped.
[[nodiscard]] std::string Utf8ToWindows1252(std::string_view text);
// The same, telling for every `step`-th byte of the result (the first included) where its
// character starts in `text`.
[[nodiscard]] std::string Utf8ToWindows1252(std::string_view text,
                                            std::vector<std::uint32_t>& sourceOffsets,
                                            std::size_t step);

// Every capital letter of Windows-1252 becomes its small letter: A-Z, the accented capitals
// 0xC0-0xDE but for the sign 0xD7, and \x8A, \x8C, \x8E and \x9F (S, OE and Z with caron, Y
// with diaeresis). Letters without a capital (0xDF) and every other byte stay.
[[nodiscard]] std::string LowerCaseWindows1252(std::string_view text);

}  // namespace brennock
