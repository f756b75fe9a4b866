#pragma once

#include <string>
#include <string_view>

namespace brennock {

enum class TextEncoding { Windows1252, Utf8 };

// Text as a terminal may safely be sent it: names from pages can hold escape sequences that
// would clear the screen or retitle the window. Control characters are shown instead: C0
// controls in caret notation (ESC as "^[", a lone line feed as "^J"), DEL as "^?", and C1
// controls as "\x9B". CR LF stays a line end. In Windows-1252 text every byte from 0x80 to 0x9F
// counts as C1, since an 8-bit terminal acts on it; in UTF-8 text the characters U+0080 to
// U+009F do, and all other characters pass unchanged.
[[nodiscard]] std::string TerminalSafeText(std::string_view text, TextEncoding encoding);

}  // namespace brennock
