// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace brennock {

// Appends UTF-8 text to an HTML page so that it shows as written: the characters that markup
// and attribute values are made of become character references, and control characters, which
// a page may not hold, become the replacement character.
void AppendHtmlText(std::string& out, std::string_view utf8);

// A name of the tallies (Windows-1252), appended as HTML text.
void AppendHtmlName(std::string& out, std::string_view windows1252);

}  // namespace brennock
