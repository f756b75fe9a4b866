// SPDX-License-Identifier: MIT
#include "windows1252.h"

#include <array>
#include <cstdint>

namespace brennock {
namespace {

// Code points of bytes 0x80 to 0x9F; the undefined ones map to the C1 control of that number.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t ByteToCodePoint(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : char32_t{byte};
}

// The inverse of ByteToCodePoint, with -1 for a character that has no byte. Code points 0x80 to
// 0x9F must go through the table: U+0081 is listed and gives 0x81, but U+0080 is not, as byte 0x80
// stands for U+20AC.
int CodePointToByte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<int>(cp);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == cp) {
            return static_cast<int>(0x80 + i);
        }
    }
    return -1;
}

// Each further byte carries six bits, and the first one takes what is left with the length mark:
// U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `pos`; answers its length, 0 when it is not valid.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& cp) {
    // The caller must pass a position inside the text, since the lead byte is read without a
    // check.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (pos + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    // The bit pattern alone lets through overlong forms (E0 80 80 gives 0, below 0x800),
    // surrogates (ED A0 80 gives U+D800) and, after F4, values above U+10FFFF. On failure cp may
    // hold a partial value, so callers must test the length first.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return length;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(text, pos, cp);
        if (length == 0) {
            return false;
        }
        pos += length;
    }
    return true;
}

std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    // This is the least size needed: a byte can grow to three, and the string then grows by
    // itself.
    out.reserve(text.size());
    for (const char c : text) {
        AppendUtf8(out, ByteToCodePoint(static_cast<unsigned char>(c)));
    }
    return out;
}

namespace {

// Each character, and each byte that starts no valid sequence, yields exactly one output byte. The
// output therefore never outgrows the reserved size, and its length tells note how many have been
// converted.
template <typename NoteOffset>
std::string ConvertUtf8(std::string_view text, NoteOffset note) {
    // note(pos, out) is told of each character before it is converted.
    std::size_t pos = 0;
    // A byte order mark yields no output, so the first position noted is then 3.
    if (text.starts_with("\xEF\xBB\xBF")) {
        pos = 3;
    }
    std::string out;
    out.reserve(text.size());
    while (pos < text.size()) {
        note(pos, out);
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(text, pos, cp);
        if (length == 0) {
            out += '?';
            ++pos;
            continue;
        }
        const int byte = CodePointToByte(cp);
        // A valid character without a byte gives a single '?' for its whole sequence.
        out += byte < 0 ? '?' : static_cast<char>(byte);
        pos += length;
    }
    return out;
}

char LowerCaseByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Capitals here lie 0x20 below their small letters; 0xD7 is the multiplication sign and must
    // not turn into the division sign at 0xF7.
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)) {
        return static_cast<char>(byte + 0x20);
    }
    // These capitals lie outside the regular ranges: three have their small letters 0x10 higher,
    // and the one at 0x9F has its at 0xFF.
    switch (byte) {
        case 0x8A:
        case 0x8C:
        case 0x8E:
            return static_cast<char>(byte + 0x10);
        case 0x9F:
            return '\xFF';
        default:
            return c;
    }
}

}  // namespace

std::string Utf8ToWindows1252(std::string_view text) {
    return ConvertUtf8(text, [](std::size_t, const std::string&) {});
}

// Entry k is the position in the UTF-8 text of the character that became output byte k * step:
// with step 4 and ten output bytes there are entries for bytes 0, 4 and 8. The end gets no entry.
// Step must not be 0, and positions must fit in 32 bits.
std::string Utf8ToWindows1252(std::string_view text, std::vector<std::uint32_t>& sourceOffsets,
                              std::size_t step) {
    sourceOffsets.clear();
    return ConvertUtf8(text, [&](std::size_t pos, const std::string& out) {
        if (out.size() % step == 0) {
            sourceOffsets.push_back(static_cast<std::uint32_t>(pos));
        }
    });
}

// Works byte for byte, so length and positions stay the same as in the input. The text must
// already be Windows-1252: in UTF-8 a lead byte such as 0xC3 would itself be changed.
std::string LowerCaseWindows1252(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = LowerCaseByte(c);
    }
    return lower;
}

}  // namespace brennock
