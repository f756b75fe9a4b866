// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace brennock {

// Removes leading and trailing space characters (code 32) only; tabs and line ends stay.
[[nodiscard]] std::string_view Trim(std::string_view text);

// The lenient number that a text starts with: blanks, tabs and line feeds anywhere are ignored,
// then a sign, digits with one decimal point and an E or D exponent, or an "&H" / "&O" whole
// number. Reading stops at the first character that cannot continue; no number gives 0.
[[nodiscard]] double LeadingNumber(std::string_view text);

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
[[nodiscard]] double RoundHalfEven(double value);

// The shortest decimal text that reads back as the same value, written in full without an
// exponent: 13, 12.5, 3000000000, 0.0001, 0. Infinity, beyond every written number, is 1E999.
[[nodiscard]] std::string ShortestDecimal(double value);

// 1-based position of the first digit 0 to 9 in the text; 0 when there is none.
[[nodiscard]] std::size_t FirstDigitPosition(std::string_view text);

[[nodiscard]] inline bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace brennock
