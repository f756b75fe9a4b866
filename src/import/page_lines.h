// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace brennock {

// One line of a page and what the turn reader looks for in every line.
struct PageLine {
    std::string_view text;
    std::size_t number = 0;  // from 1
    bool hasColon = false;
    bool hasCrowd = false;
};

// Reads a page's text line by line. A line ends at CR LF, at CR or at LF; the ends are not part
// of the line. Each line is scanned once, for its end and for the marks the turn reader tests in
// every line, so that a page costs one pass however often its lines are asked about. Peek shows
// the next line without taking it, for joining continuation lines.
class PageLines {
  public:
    explicit PageLines(std::string_view text) : text_(text) {}

    [[nodiscard]] const std::optional<PageLine>& Peek();
    std::optional<PageLine> Next();
    void Skip();

  private:
    void ScanLine();

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t nextPos_ = 0;  // where the line after the peeked one starts
    std::size_t taken_ = 0;    // lines taken so far
    bool peeked_ = false;
    std::optional<PageLine> line_;
};

}  // namespace brennock
