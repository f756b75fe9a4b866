#include "data_file.h"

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
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out_.append(digits, end).append("\r\n");
    }

  private:
    std::string& out_;
};

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Reads the file item by item. An item ends at a line end (CR LF, CR or LF) or at a comma that is
// not inside quotes; blanks and tabs before it are skipped. A quoted item runs to the next lone
// quote or to the end of its line; "" inside it is one quote.
class ItemReader {
  public:
    explicit ItemReader(std::string_view bytes) : bytes_(bytes) {}

    // The next item's text, or nothing when the file has no more items.
    std::optional<std::string_view> Next() {
        while (pos_ < bytes_.size() && (bytes_[pos_] == ' ' || bytes_[pos_] == '\t')) {
            ++pos_;
        }
        if (pos_ >= bytes_.size()) {
            return std::nullopt;
        }
        ++items_;
        itemLine_ = line_;
        const bool quoted = bytes_[pos_] == '"';
        const std::string_view quotedText = quoted ? QuotedText() : std::string_view{};
        // Up to the end of the item: its text, or what follows the closing quote.
        const std::size_t start = pos_;
        while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !IsLineEnd(bytes_[pos_])) {
            ++pos_;
        }
        const std::string_view text = quoted ? quotedText : bytes_.substr(start, pos_ - start);
        SkipDelimiter();
        return text;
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

  private:
    std::string_view QuotedText() {
        ++pos_;
        const std::size_t start = pos_;
        bool doubled = false;
        std::size_t end = pos_;
        for (;;) {
            while (pos_ < bytes_.size() && bytes_[pos_] != '"' && !IsLineEnd(bytes_[pos_])) {
                ++pos_;
            }
            end = pos_;
            if (pos_ < bytes_.size() && bytes_[pos_] == '"') {
                if (pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] == '"') {
                    doubled = true;
                    pos_ += 2;
                    continue;
                }
                ++pos_;  // the closing quote
            }
            break;
        }
        const std::string_view raw = bytes_.substr(start, end - start);
        if (!doubled) {
            return raw;
        }
        unquoted_.clear();
        for (std::size_t i = 0; i < raw.size(); ++i) {
            unquoted_ += raw[i];
            if (raw[i] == '"') {
                ++i;  // the second quote of the pair
            }
        }
        return unquoted_;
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
    std::string unquoted_;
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
        if (header->size() <= 4 || !header->starts_with("Ver:")) {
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
            std::string_view name;
            std::int32_t total = 0;
            if (!Text("a character name", name) || !Number32("a character total", total)) {
                return failure_;
            }
            staging_.SetCharacterName(slot, std::string(name));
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
            std::string_view digest;
            std::string_view monster;
            if (!Number32("a turn size", size) || !Text("a turn digest", digest)) {
                return failure_;
            }
            staging_.SetTurn(TurnSlot(i), size, std::string(digest));
            if (!Text("a monster name", monster)) {
                return failure_;
            }
            staging_.SetMonsterName(MonsterSlot(i), std::string(monster));
        }
        return {};
    }

  private:
    bool Text(std::string_view what, std::string_view& text) {
        const auto item = items_.Next();
        if (!item) {
            return Fail("the file ends before " + std::string(what) + ", item " +
                        std::to_string(items_.items() + 1) + " of " +
                        std::to_string(kDataFileItems));
        }
        text = *item;
        return true;
    }

    template <typename Int>
    bool Number(std::string_view what, Int& value) {
        std::string_view text;
        if (!Text(what, text)) {
            return false;
        }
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

std::string WriteDataFile(const TallyStore& store, const std::filesystem::path& path) {
    const std::string bytes = DataFileBytes(store);
    if (bytes.size() > kMaxDataFileBytes) {
        return "Would be larger than " + SizeLimitText(kMaxDataFileBytes) +
               ", the most a data file may hold";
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
    const FileBytes file = ReadWholeFile(path, kMaxDataFileBytes);
    if (!file.ok()) {
        return {ReadOutcome::NotOpened, file.error};
    }
    return ReadDataFileBytes(store, file.bytes);
}

}  // namespace brennock
