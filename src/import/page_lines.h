#pragma once

#include <cstring>
#include <optional>
#include <string_view>

namespace brennock {

// Reads a page's text line by line. A line ends at CR LF, at CR or at LF; the ends are not part
// of the line. Peek shows the next line without taking it, for joining continuation lines.
class PageLines {
public:
    explicit PageLines(std::string_view text) : text_(text) {
        nextCr_ = Find('\r', 0);
        nextLf_ = Find('\n', 0);
    }

    [[nodiscard]] std::optional<std::string_view> Peek() const {
        if (pos_ >= text_.size()) {
            return std::nullopt;
        }
        return text_.substr(pos_, LineEnd() - pos_);
    }

    std::optional<std::string_view> Next() {
        const auto line = Peek();
        if (line) {
            Skip();
        }
        return line;
    }

    void Skip() {
        const std::size_t end = LineEnd();
        std::size_t after = end;
        if (after < text_.size()) {
            after += (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n') ? 2 : 1;
        }
        pos_ = after;
        if (nextCr_ < pos_) {
            nextCr_ = Find('\r', pos_);
        }
        if (nextLf_ < pos_) {
            nextLf_ = Find('\n', pos_);
        }
    }

private:
    [[nodiscard]] std::size_t LineEnd() const { return nextCr_ < nextLf_ ? nextCr_ : nextLf_; }

    // Position of the next such byte from `from`, or the end of the text.
    [[nodiscard]] std::size_t Find(char byte, std::size_t from) const {
        if (from >= text_.size()) {
            return text_.size();
        }
        const void* at = std::memchr(text_.data() + from, byte, text_.size() - from);
        return at ? static_cast<const char*>(at) - text_.data() : text_.size();
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t nextCr_ = 0;
    std::size_t nextLf_ = 0;
};

}  // namespace brennock
