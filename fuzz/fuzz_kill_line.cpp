// SPDX-License-Identifier: MIT
// BookKillLine on arbitrary lines, with or without the arena.
#include <cstdint>
#include <memory>
#include <string_view>

#include "invariants.h"
#include "kill_line_parser.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    brennock::fuzzing::PutDefaultFlags(argc, argv, {"-detect_leaks=0", "-max_len=128"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto store = std::make_unique<brennock::TallyStore>();
    static brennock::fuzzing::RowWatch watch;
    static int lines = 0;
    brennock::fuzzing::SilentDialogs dialogs;
    if (++lines % 1000 == 0) {
        // The tables fill up now and then, and the limits are met.
        brennock::fuzzing::CheckInvariants(*store);
        store->BlankAllData();
    }
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const bool arena = size > 0 && (data[0] & 1) != 0;
    brennock::BookKillLine(*store, dialogs, line, arena, static_cast<double>(size));
    watch.Check(*store);
    return 0;
}
