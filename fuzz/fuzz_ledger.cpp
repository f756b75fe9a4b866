// SPDX-License-Identifier: MIT
// A history file of arbitrary bytes. It is taken or refused, never a crash; a ledger taken
// answers every question asked of it, takes new records and writes back to bytes that are taken
// again; and the tallies it is checked against stay as they were.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "by_turn_csv.h"
#include "invariants.h"
#include "ledger.h"

namespace {

std::unique_ptr<brennock::TallyStore> Tallies() {
    auto store = std::make_unique<brennock::TallyStore>();
    store->SetCharacterName(brennock::CharacterSlot(1), "Brand");
    store->SetCharacterName(brennock::CharacterSlot(99), "Cara");
    store->SetMonsterName(brennock::MonsterSlot(1), "Orc");
    store->SetMonsterName(brennock::MonsterSlot(9999), "Troll");
    (void)store->AddKills(brennock::CharacterSlot(1), brennock::MonsterSlot(1), 3);
    (void)store->AddKills(brennock::CharacterSlot(99), brennock::MonsterSlot(9999), 2);
    return store;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    brennock::fuzzing::PutDefaultFlags(argc, argv, {"-detect_leaks=0", "-max_len=8192"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto store = Tallies();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    brennock::Ledger ledger;
    if (brennock::Ledger::FromBytes(bytes, ledger).ok()) {
        (void)ledger.CheckAgainst(*store);
        (void)brennock::ByTurnCsv(ledger, *store);
        (void)ledger.PagesByTurn();
        (void)ledger.CharacterSpellings();
        (void)ledger.SavedWith();
        ledger.RecordBaseline(*store);
        ledger.RecordKillsDeletion(brennock::CharacterSlot(1), brennock::MonsterSlot(1));
        ledger.RecordCharacterDeletion(brennock::CharacterSlot(99));
        ledger.RecordBlank();
        brennock::Ledger again;
        if (!brennock::Ledger::FromBytes(ledger.ToBytes(), again).ok()) {
            brennock::fuzzing::Fail("a ledger taken and written is not taken again", 0);
        }
    }
    // The ledger is only ever shown the tallies; they are what they were.
    if (store->CharacterTotal(brennock::CharacterSlot(1)) != 3 ||
        store->KillCount(brennock::CharacterSlot(99), brennock::MonsterSlot(9999)) != 2 ||
        store->CharacterName(brennock::CharacterSlot(99)) != "Cara" ||
        store->CharacterHighWater() != 99) {
        brennock::fuzzing::Fail("opening a history changed the tallies", 0);
    }
    return 0;
}
