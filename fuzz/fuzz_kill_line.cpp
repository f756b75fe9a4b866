// SPDX-License-Identifier: MIT
// BookKillLine on arbitrary lines, with or without the arena.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "invariants.h"
#include "kill_line_parser.h"

// The store lives on from line to line and keeps the names it is given, so nearly every run would
// look like a leak to libFuzzer's check after each input, which repeats the run and scans the
// whole heap. That check is turned off ahead of the command line's own flags; leaks are still
// looked for when the program ends.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static char noLeakCheck[] = "-detect_leaks=0";
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + (args.empty() ? 0 : 1), noLeakCheck);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size() - 1);
    *argv = args.data();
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
