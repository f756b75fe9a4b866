// SPDX-License-Identifier: MIT
// A turn page of arbitrary bytes, imported with arbitrary game, party and turn range texts.
#include <cstdint>
#include <memory>
#include <string_view>

#include "invariants.h"
#include "page_booking.h"
#include "parsed_page.h"

namespace {

// Cuts a short text off the front of the input: its length is the first byte, up to 7.
std::string_view Take(std::string_view& input) {
    if (input.empty()) {
        return {};
    }
    const std::size_t length =
        std::min<std::size_t>(static_cast<unsigned char>(input[0]) % 8, input.size() - 1);
    const std::string_view text = input.substr(1, length);
    input.remove_prefix(1 + length);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    brennock::fuzzing::PutDefaultFlags(argc, argv, {"-detect_leaks=0", "-max_len=384"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto store = std::make_unique<brennock::TallyStore>();
    brennock::fuzzing::SilentDialogs dialogs;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view game = Take(input);
    const std::string_view party = Take(input);
    const std::string_view start = Take(input);
    const std::string_view end = Take(input);
    store->BlankAllData();
    // The game and party as if typed into their boxes.
    store->SetGameNumber(static_cast<std::int16_t>(game.size() > 1 ? game[0] : 0));
    store->SetPartyNumber(static_cast<std::int16_t>(party.size() > 1 ? party[0] : 0));
    // Parsing touches no store, so one parse serves both bookings; the page keeps its buffers
    // from run to run, as in a batch.
    static brennock::ParsedPage page;
    brennock::ParsePage(input, page);
    brennock::BookParsedPage(*store, dialogs, page, {start, end});
    brennock::fuzzing::CheckInvariants(*store);
    // The same page again books nothing more once it was counted.
    const auto again = brennock::BookParsedPage(*store, dialogs, page, {start, end}).outcome;
    if (again.status == brennock::PageStatus::Counted && again.killItems > 0) {
        brennock::fuzzing::Fail("a page was counted twice", 0);
    }
    brennock::fuzzing::CheckInvariants(*store);
    return 0;
}
