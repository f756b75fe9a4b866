// SPDX-License-Identifier: MIT
#include "terminal_text.h"

namespace brennock {
namespace {

// The second byte of a two-byte UTF-8 sequence that starts with 0xC2 and encodes a C1 control.
bool IsC1Continuation(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F;
}

// The shift takes the high hex digit and the mask the low one, so 0x85 becomes \x85.
void AppendC1(std::string& out, unsigned char codePoint) {
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    out += "\\x";
    out += kHexDigits[codePoint >> 4];
    out += kHexDigits[codePoint & 0xF];
}

}  // namespace

std::string TerminalSafeText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // At the end of the text the 0 matches neither a line feed nor a C1 continuation, so a
        // final CR or 0xC2 is handled as a single byte.
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1])
                                              : static_cast<unsigned char>(0);
        if (byte == '\r' && next == '\n') {
            out += "\r\n";
            ++i;
        } else if (byte < 0x20) {
            out += '^';
            out += static_cast<char>(byte + 0x40);
        } else if (byte == 0x7F) {
            out += "^?";
        } else if (byte == 0xC2 && IsC1Continuation(next)) {
            // After 0xC2 the continuation byte equals the code point, so it is written as it
            // stands; skipping it keeps it from being copied raw.
            AppendC1(out, next);
            ++i;
        } else {
            out += utf8[i];
        }
    }
    return out;
}

}  // namespace brennock
