// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace brennock {

// UTF-8 text as a terminal may safely be sent it: names from pages can hold escape sequences
// that would clear the screen or retitle the window. Control characters are shown instead: C0
// controls in caret notation (ESC as "^[", a lone line feed as "^J"), DEL as "^?", and the C1
// controls U+0080 to U+009F as "\x9B". CR LF stays a line end; every other character passes
// unchanged.
[[nodiscard]] std::string TerminalSafeText(std::string_view utf8);

}  // namespace brennock
