// SPDX-License-Identifier: MIT
#include "html_text.h"

#include "windows1252.h"

namespace brennock {

// Escapes text for HTML in one pass over its bytes, leaving those of multi-byte characters as they
// are. Stored names are converted from Windows-1252 first and then take the same path.
void AppendHtmlText(std::string& out, std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '&':
                out += "&amp;";
                continue;
            case '<':
                out += "&lt;";
                continue;
            case '>':
                out += "&gt;";
                continue;
            case '"':
                out += "&quot;";
                continue;
            case '\'':
                out += "&#39;";
                continue;
            default:
                break;
        }
        // C1 controls are U+0080 to U+009F: 0xC2 and a second byte below 0xA0.
        const bool c1 =
            byte == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0;
        // Line ends are replaced too. The unsigned byte matters: where char is signed, bytes from
        // 0x80 up would compare below 0x20.
        if ((byte < 0x20 && c != '\t') || byte == 0x7F || c1) {
            out += "\xEF\xBF\xBD";
            // The pair C2 85 gives one replacement character, its second byte being skipped.
            i += c1 ? 1 : 0;
            continue;
        }
        out += c;
    }
}

void AppendHtmlName(std::string& out, std::string_view windows1252) {
    AppendHtmlText(out, Windows1252ToUtf8(windows1252));
}

}  // namespace brennock
