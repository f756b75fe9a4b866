#include "terminal_text.h"

namespace brennock {
namespace {

bool IsC1(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F;
}

void AppendC1(std::string& out, unsigned char byte) {
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xF];
}

}  // namespace

std::string TerminalSafeText(std::string_view text, TextEncoding encoding) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1])
                                              : static_cast<unsigned char>(0);
        if (byte == '\r' && next == '\n') {
            out += "\r\n";
            ++i;
        } else if (byte < 0x20) {
            out += '^';
            out += static_cast<char>(byte + 0x40);
        } else if (byte == 0x7F) {
            out += "^?";
        } else if (encoding == TextEncoding::Windows1252 && IsC1(byte)) {
            AppendC1(out, byte);
        } else if (encoding == TextEncoding::Utf8 && byte == 0xC2 && IsC1(next)) {
            AppendC1(out, next);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace brennock
