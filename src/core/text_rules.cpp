// SPDX-License-Identifier: MIT
#include "text_rules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace brennock {
namespace {

bool IsIgnoredBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Walks a text while skipping the blanks that the number reading ignores.
class BlankSkippingCursor {
  public:
    explicit BlankSkippingCursor(std::string_view text) : text_(text) { SkipBlanks(); }

    [[nodiscard]] bool AtEnd() const { return pos_ >= text_.size(); }
    // The '\0' at the end is no digit, sign or letter that the readers look for, so they can test
    // Peek without asking AtEnd first.
    [[nodiscard]] char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    // Skipping again keeps the cursor either at the end or on a character that counts, which is
    // why "1 2" reads as 12.
    void Advance() {
        ++pos_;
        SkipBlanks();
    }

  private:
    void SkipBlanks() {
        while (pos_ < text_.size() && IsIgnoredBlank(text_[pos_])) {
            ++pos_;
        }
    }

    // Only a view: the text must outlive the cursor.
    std::string_view text_;
    std::size_t pos_ = 0;
};

double ReadRadixWholeNumber(BlankSkippingCursor& cursor, int radix) {
    double value = 0;
    while (!cursor.AtEnd()) {
        const char c = cursor.Peek();
        int digit = -1;
        if (IsDigit(c)) {
            digit = c - '0';
        } else if (radix == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (radix == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        // The radix test also ends an octal number at 8 or 9: "&O18" gives 1.
        if (digit < 0 || digit >= radix) {
            break;
        }
        // Summing in a double means that a long run of digits loses precision instead of wrapping
        // round.
        value = value * radix + digit;
        cursor.Advance();
    }
    return value;
}

// from_chars gives no value for a number beyond the range of double: tell an overflow, which
// becomes infinity, from an underflow, which becomes zero, by the decimal exponent.
double OutOfRangeValue(std::string_view number) {
    // The number comes from LeadingNumber: it holds at least one digit, no blanks, and any
    // exponent is marked by a lower-case 'e' with a digit after it.
    const bool negative = number.front() == '-';
    if (number.front() == '-' || number.front() == '+') {
        number.remove_prefix(1);
    }
    const auto exponentAt = number.find('e');
    const std::string_view mantissa = number.substr(0, exponentAt);
    const std::string_view whole = mantissa.substr(0, mantissa.find('.'));
    const auto firstSignificant = whole.find_first_not_of('0');
    // Scale is the power of ten for which the value reads 0.ddd times 10^scale, with a nonzero
    // first digit: "1234" gives 4 and "0.001" gives -2.
    long long scale = 0;
    if (firstSignificant != std::string_view::npos) {
        scale = static_cast<long long>(whole.size() - firstSignificant);
    } else if (whole.size() < mantissa.size()) {
        const std::string_view fraction = mantissa.substr(whole.size() + 1);
        // With nothing but zeros in the fraction the search answers npos; the minimum brings that
        // down to the fraction's length before the cast.
        scale = -static_cast<long long>(std::min(fraction.find_first_not_of('0'), fraction.size()));
    }
    if (exponentAt != std::string_view::npos) {
        std::string_view exponentText = number.substr(exponentAt + 1);
        const bool negativeExponent = !exponentText.empty() && exponentText.front() == '-';
        if (!exponentText.empty() && (exponentText.front() == '-' || exponentText.front() == '+')) {
            exponentText.remove_prefix(1);
        }
        // Exponents beyond a few digits are all equally out of range.
        const long long exponent =
            exponentText.size() > 9 ? 1'000'000'000LL : std::stoll(std::string(exponentText));
        scale += negativeExponent ? -exponent : exponent;
    }
    // The sign of the scale is enough, because only values far outside the range of double come
    // here: "12e400" has scale 402 and becomes infinity, "0.001e-400" has -402 and becomes zero.
    const double magnitude = scale > 0 ? HUGE_VAL : 0.0;
    return negative ? -magnitude : magnitude;
}

}  // namespace

// The answer is a view into the caller's text, not a copy. A text of spaces alone must return
// early, since the length below would otherwise be worked out from npos.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

double LeadingNumber(std::string_view text) {
    BlankSkippingCursor cursor(text);
    // The prefix is looked for before any sign, so "&HFF" gives 255 but "-&H10" gives 0: after the
    // minus, the '&' is no digit.
    if (cursor.Peek() == '&') {
        cursor.Advance();
        const char kind = cursor.Peek();
        if (kind == 'H' || kind == 'h') {
            cursor.Advance();
            return ReadRadixWholeNumber(cursor, 16);
        }
        if (kind == 'O' || kind == 'o') {
            cursor.Advance();
            return ReadRadixWholeNumber(cursor, 8);
        }
        return 0;
    }

    // Gather the number without its blanks, then let the library convert it exactly.
    std::string number;
    if (cursor.Peek() == '+' || cursor.Peek() == '-') {
        number += cursor.Peek();
        cursor.Advance();
    }
    // Digits may stand on either side of the point, so "5." and ".5" both count, while a lone sign
    // or point has no digit and gives 0.
    bool anyDigit = false;
    bool seenPoint = false;
    while (!cursor.AtEnd()) {
        const char c = cursor.Peek();
        if (IsDigit(c)) {
            anyDigit = true;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
        number += c;
        cursor.Advance();
    }
    if (!anyDigit) {
        return 0;
    }
    const char e = cursor.Peek();
    if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
        // The exponent is gathered apart and joined only once a digit has followed, so "12e+"
        // still reads as 12. Starting it with 'e' whatever the letter was turns "1D3" into "1e3",
        // a form that from_chars accepts.
        std::string exponent = "e";
        cursor.Advance();
        if (cursor.Peek() == '+' || cursor.Peek() == '-') {
            exponent += cursor.Peek();
            cursor.Advance();
        }
        bool anyExponentDigit = false;
        while (IsDigit(cursor.Peek())) {
            anyExponentDigit = true;
            exponent += cursor.Peek();
            cursor.Advance();
        }
        if (anyExponentDigit) {
            number += exponent;
        }
    }
    const char* begin = number.data();
    // Reading the first character is valid because at least one digit was gathered above.
    if (*begin == '+') {
        ++begin;  // from_chars takes no plus sign
    }
    double value = 0;
    const auto [end, error] = std::from_chars(begin, number.data() + number.size(), value);
    (void)end;
    // In this case from_chars leaves value at 0, which would be wrong for an overflow.
    if (error == std::errc::result_out_of_range) {
        return OutOfRangeValue(number);
    }
    return value;
}

double RoundHalfEven(double value) {
    // nearbyint follows the default rounding mode, which is round-half-to-even.
    return std::nearbyint(value);
}

std::string ShortestDecimal(double value) {
    // Negative zero compares equal too, so it is written without a minus sign.
    if (value == 0) {
        return "0";
    }
    if (std::isinf(value)) {
        return value > 0 ? "1E999" : "-1E999";
    }
    if (std::isnan(value)) {
        return "nan";  // no reading of a text gives it
    }
    // The shortest digits come in scientific form, d.ddde+x; write them out in full around the
    // decimal point instead.
    std::array<char, 64> buffer{};
    // Without a precision argument to_chars writes the fewest digits that read back as the same
    // double, at most 17, so the buffer has ample room.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific);
    const std::string_view scientific(buffer.data(),
                                      static_cast<std::size_t>(result.ptr - buffer.data()));
    const auto e = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, e);
    std::string text;
    if (mantissa.front() == '-') {
        text += '-';
        mantissa.remove_prefix(1);
    }
    std::string digits(1, mantissa.front());
    // A one-digit mantissa such as "3" has no point, and substr(2) would throw on it.
    if (mantissa.size() > 2) {
        digits.append(mantissa.substr(2));  // after the point
    }
    int exponent = 0;
    std::string_view exponentText = scientific.substr(e + 1);
    // from_chars rejects a plus sign but takes a minus, so only the plus is removed.
    if (exponentText.front() == '+') {
        exponentText.remove_prefix(1);
    }
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    // How many digits stand before the decimal point; zero or less means that the value is below
    // 1. 12.5 comes as 1.25e+01: digits "125" and 2 whole digits, so the last branch splits it
    // into "12" and "5".
    const long long wholeDigits = static_cast<long long>(exponent) + 1;
    const auto count = static_cast<long long>(digits.size());
    // The digits run out before the point is reached, so zeros fill up: 3e+09 has 10 whole digits
    // and one known, which adds nine zeros.
    if (wholeDigits >= count) {
        text += digits;
        text.append(static_cast<std::size_t>(wholeDigits - count), '0');
    } else if (wholeDigits <= 0) {
        // 1e-04 gives -3 whole digits, so three zeros go between the point and the 1.
        text += "0.";
        text.append(static_cast<std::size_t>(-wholeDigits), '0');
        text += digits;
    } else {
        const auto split = static_cast<std::size_t>(wholeDigits);
        text.append(digits, 0, split);
        text += '.';
        text.append(digits, split);
    }
    return text;
}

std::size_t FirstDigitPosition(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsDigit(text[i])) {
            // Counting from 1 leaves 0 free to mean that no digit was found: "ab7" answers 3.
            return i + 1;
        }
    }
    return 0;
}

}  // namespace brennock
