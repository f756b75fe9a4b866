// SPDX-License-Identifier: MIT
#include "data_file.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "file_io.h"
#include "text_rules.h"

namespace brennock {
namespace {

class ItemWriter {
  public:
    explicit ItemWriter(std::string& out) : out_(out) {}

    void String(std::string_view text) {
        out_ += '"';
        for (std::size_t at = text.find('"'); at != std::string_view::npos; at = text.find('"')) {
            out_.append(text.substr(0, at + 1)).append("\"");
            text.remove_prefix(at + 1);
        }
        out_.append(text).append("\"\r\n");
    }

    void Number(long long value) {
        std::array<char, 24> digits{};
        char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
        out_.append(digits.data(), end).append("\r\n");
    }

  private:
    std::string& out_;
};

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// One item of the file. Its text is a view into the file, or, for a quoted item with "" inside,
// a copy with single quotes that the item holds itself: an item's text lives as long as the item
// and the file, whatever is read after it.
class Item {
  public:
    explicit Item(std::string_view inFile) : inFile_(inFile) {}
    explicit Item(std::string unquoted) : unquoted_(std::move(unquoted)), owned_(true) {}

    [[nodiscard]] std::string_view text() const {
        return owned_ ? std::string_view(unquoted_) : inFile_;
    }

  private:
    std::string_view inFile_;
    std::string unquoted_;
    bool owned_ = false;
};

// Reads the file item by item. An item ends at a line end (CR LF, CR or LF) or at a comma that is
// not inside quotes; blanks and tabs before it are skipped. A quoted item runs to the next lone
// quote or to the end of its line; "" inside it is one quote.
class ItemReader {
  public:
    explicit ItemReader(std::string_view bytes) : bytes_(bytes) {}

    // The next item, or nothing when the file has no more items.
    std::optional<Item> Next() {
        while (pos_ < bytes_.size() && (bytes_[pos_] == ' ' || bytes_[pos_] == '\t')) {
            ++pos_;
        }
        if (pos_ >= bytes_.size()) {
            return std::nullopt;
        }
        ++items_;
        itemLine_ = line_;
        const bool quoted = bytes_[pos_] == '"';
        std::optional<Item> item;
        if (quoted) {
            item = QuotedItem();
        }
        // Up to the end of the item: its text, or what follows the closing quote.
        const std::size_t start = pos_;
        while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !IsLineEnd(bytes_[pos_])) {
            ++pos_;
        }
        if (!quoted) {
            item.emplace(bytes_.substr(start, pos_ - start));
        }
        SkipDelimiter();
        return item;
    }

    // Takes the next item when it is a plain 0 on a line of its own, as most kill counts are.
    bool TakeZero() {
        if (bytes_.size() - pos_ >= 3 && bytes_[pos_] == '0' && bytes_[pos_ + 1] == '\r' &&
            bytes_[pos_ + 2] == '\n') {
            pos_ += 3;
            ++items_;
            ++line_;
            return true;
        }
        return false;
    }

    [[nodiscard]] std::size_t items() const { return items_; }
    // The line on which the last item stood, from 1.
    [[nodiscard]] std::size_t itemLine() const { return itemLine_; }
    // What follows the last item and the line end or comma that ended it.
    [[nodiscard]] std::string_view rest() const { return bytes_.substr(pos_); }

  private:
    Item QuotedItem() {
        ++pos_;
        const std::size_t start = pos_;
        bool doubled = false;
        for (;;) {
            while (pos_ < bytes_.size() && bytes_[pos_] != '"' && !IsLineEnd(bytes_[pos_])) {
                ++pos_;
            }
            if (pos_ + 1 < bytes_.size() && bytes_[pos_] == '"' && bytes_[pos_ + 1] == '"') {
                doubled = true;
                pos_ += 2;
                continue;
            }
            break;
        }
        const std::size_t end = pos_;
        if (pos_ < bytes_.size() && bytes_[pos_] == '"') {
            ++pos_;  // the closing quote
        }
        const std::string_view raw = bytes_.substr(start, end - start);
        if (!doubled) {
            return Item(raw);
        }
        std::string unquoted;
        unquoted.reserve(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            unquoted += raw[i];
            if (raw[i] == '"') {
                ++i;  // the second quote of the pair
            }
        }
        return Item(std::move(unquoted));
    }

    void SkipDelimiter() {
        if (pos_ >= bytes_.size()) {
            return;
        }
        if (bytes_[pos_] == ',') {
            ++pos_;
            return;
        }
        if (bytes_[pos_] == '\r' && pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] == '\n') {
            ++pos_;
        }
        ++pos_;
        ++line_;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::size_t items_ = 0;
    std::size_t line_ = 1;
    std::size_t itemLine_ = 0;
};

class DataFileParser {
  public:
    DataFileParser(std::string_view bytes, TallyStore& staging)
        : items_(bytes), staging_(staging) {}

    DataFileReadResult Run() {
        const auto header = items_.Next();
        if (!header) {
            return {ReadOutcome::NotOpened, "the file is empty"};
        }
        if (const std::string_view text = header->text();
            text.size() <= 4 || !text.starts_with("Ver:")) {
            return {ReadOutcome::Refused, "the file does not begin with a \"Ver:\" header"};
        }
        std::int16_t game = 0;
        std::int16_t party = 0;
        if (!Number16("the game number", game) || !Number16("the party number", party)) {
            return failure_;
        }
        staging_.SetGameNumber(game);
        staging_.SetPartyNumber(party);
        for (int c = 1; c <= kCharacterSlots; ++c) {
            const CharacterSlot slot(c);
            const auto name = Text("a character name");
            std::int32_t total = 0;
            if (!name || !Number32("a character total", total)) {
                return failure_;
            }
            staging_.SetCharacterName(slot, std::string(name->text()));
            staging_.SetCharacterTotal(slot, total);
            for (int m = 1; m <= kMonsterSlots; ++m) {
                std::int32_t kills = 0;
                if (!items_.TakeZero() && !Number32("a kill count", kills)) {
                    return failure_;
                }
                staging_.SetKillCount(slot, MonsterSlot(m), kills);
            }
        }
        for (int i = 1; i <= kMonsterSlots; ++i) {
            std::int32_t size = 0;
            if (!Number32("a turn size", size)) {
                return failure_;
            }
            const auto digest = Text("a turn digest");
            const auto monster = digest ? Text("a monster name") : std::nullopt;
            if (!monster) {
                return failure_;
            }
            staging_.SetTurn(TurnSlot(i), size, std::string(digest->text()));
            staging_.SetMonsterName(MonsterSlot(i), std::string(monster->text()));
        }
        return NothingFollowsTheLastItem();
    }

  private:
    std::optional<Item> Text(std::string_view what) {
        auto item = items_.Next();
        if (!item) {
            Fail("the file ends before " + std::string(what) + ", item " +
                 std::to_string(items_.items() + 1) + " of " + std::to_string(kDataFileItems));
        }
        return item;
    }

    template <typename Int>
    bool Number(std::string_view what, Int& value) {
        const auto item = Text(what);
        if (!item) {
            return false;
        }
        const std::string_view text = item->text();
        const double number = ItemNumber(text);
        if (!(number >= std::numeric_limits<Int>::min() &&
              number <= std::numeric_limits<Int>::max())) {
            return Fail(std::string(what) + " on line " + std::to_string(items_.itemLine()) +
                        " (item " + std::to_string(items_.items()) +
                        ") is out of range: " + std::string(text.substr(0, 40)));
        }
        value = static_cast<Int>(number);
        return true;
    }
    bool Number16(std::string_view what, std::int16_t& value) { return Number(what, value); }
    bool Number32(std::string_view what, std::int32_t& value) { return Number(what, value); }

    // Plain short integers, which are nearly all of the file, skip the general reading.
    static double ItemNumber(std::string_view text) {
        if (!text.empty() && text.size() <= 10) {
            long long value = 0;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), value);
            if (error == std::errc() && end == text.data() + text.size()) {
                return static_cast<double>(value);
            }
        }
        return RoundHalfEven(LeadingNumber(text));
    }

    // More than blanks and line ends after the last item means that something inserted (a line,
    // a comma, an empty line from a doubled line end) has shifted every item after it.
    DataFileReadResult NothingFollowsTheLastItem() {
        const std::string_view rest = items_.rest();
        const auto lastText = rest.find_last_not_of(" \t\r\n");
        if (lastText == std::string_view::npos) {
            return {};
        }
        ItemReader extra(rest.substr(0, lastText + 1));
        while (extra.Next()) {
        }
        return {ReadOutcome::FailedPartWay,
                "the file is damaged: it holds " + std::to_string(kDataFileItems + extra.items()) +
                    " items where " + std::to_string(kDataFileItems) + " belong"};
    }

    bool Fail(std::string reason) {
        failure_ = {ReadOutcome::FailedPartWay, std::move(reason)};
        return false;
    }

    ItemReader items_;
    TallyStore& staging_;
    DataFileReadResult failure_;
};

}  // namespace

std::string DataFileBytes(const TallyStore& store) {
    std::string out;
    out.reserve(kDataFileItems * 3 + 65536);
    ItemWriter items(out);
    items.String(kDataFileHeader);
    items.Number(store.GameNumber());
    items.Number(store.PartyNumber());
    for (int c = 1; c <= kCharacterSlots; ++c) {
        const CharacterSlot slot(c);
        items.String(store.CharacterName(slot));
        items.Number(store.CharacterTotal(slot));
        const auto kills = store.KillRow(slot);
        for (int m = 1; m <= kMonsterSlots; ++m) {
            items.Number(kills[static_cast<std::size_t>(m)]);
        }
    }
    for (int i = 1; i <= kMonsterSlots; ++i) {
        items.Number(store.TurnFileSize(TurnSlot(i)));
        items.String(store.TurnHash(TurnSlot(i)));
        items.String(store.MonsterName(MonsterSlot(i)));
    }
    return out;
}

FileResult WriteDataFile(const TallyStore& store, const std::filesystem::path& path) {
    return WriteDataFileBytes(DataFileBytes(store), path);
}

FileResult WriteDataFileBytes(std::string_view bytes, const std::filesystem::path& path) {
    if (bytes.size() > kMaxDataFileBytes) {
        return {FileOutcome::Failed, "Would be larger than " + SizeLimitText(kMaxDataFileBytes) +
                                         ", the most a data file may hold"};
    }
    return WriteFileAtomically(path, bytes);
}

DataFileReadResult ReadDataFileBytes(TallyStore& store, std::string_view bytes,
                                     TallyStore& staging) {
    // A complete read overwrites every slot of the staging store, whatever it held before.
    DataFileReadResult result = DataFileParser(bytes, staging).Run();
    if (result.outcome == ReadOutcome::ReadCompletely) {
        store.ReplaceContentsWith(staging);
    }
    return result;
}

DataFileReadResult ReadDataFileBytes(TallyStore& store, std::string_view bytes) {
    auto staging = std::make_unique<TallyStore>();
    return ReadDataFileBytes(store, bytes, *staging);
}

DataFileReadResult ReadDataFile(TallyStore& store, const std::filesystem::path& path) {
    std::string bytes;
    if (FileResult read = ReadWholeFile(path, bytes, kMaxDataFileBytes); !read.ok()) {
        return {ReadOutcome::NotOpened, std::move(read.reason)};
    }
    return ReadDataFileBytes(store, bytes);
}

}  // namespace brennock
