// SPDX-License-Identifier: MIT
// A data file of arbitrary bytes. A complete read writes back to a file that reads back equal.
#include <cstdint>
#include <memory>
#include <string_view>

#include "data_file.h"
#include "invariants.h"

// Reads arbitrary bytes as a data file into a reused store and checks what comes back. The store
// is blanked and given one name beforehand, so a read that does not complete must leave that name
// in place. After a complete read the store is written to bytes, those are read into a second
// store, and that one must write the same bytes again.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    brennock::fuzzing::PutDefaultFlags(argc, argv, {"-detect_leaks=0", "-max_len=1024"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto store = std::make_unique<brennock::TallyStore>();
    static auto copy = std::make_unique<brennock::TallyStore>();
    static auto staging = std::make_unique<brennock::TallyStore>();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    store->BlankAllData();
    store->SetCharacterName(brennock::CharacterSlot(1), "before");
    const auto result = brennock::ReadDataFileBytes(*store, bytes, *staging);
    brennock::fuzzing::CheckUnusedSlotsEmpty(*store);
    brennock::fuzzing::CheckUnusedSlotsEmpty(*staging);
    if (result.outcome != brennock::ReadOutcome::ReadCompletely) {
        if (store->CharacterName(brennock::CharacterSlot(1)) != "before") {
            brennock::fuzzing::Fail("a failed read changed the tables", 1);
        }
        return 0;
    }
    const std::string written = brennock::DataFileBytes(*store);
    // The copy is not blanked between runs, so equal bytes also need a complete read to replace
    // whatever an earlier input left there.
    if (brennock::ReadDataFileBytes(*copy, written, *staging).outcome !=
            brennock::ReadOutcome::ReadCompletely ||
        brennock::DataFileBytes(*copy) != written) {
        brennock::fuzzing::Fail("a written file does not read back equal", 0);
    }
    brennock::fuzzing::CheckUnusedSlotsEmpty(*copy);
    return 0;
}
