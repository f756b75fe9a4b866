// A sequence of monster names and table changes: the index and the plain scan agree on every call.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "invariants.h"
#include "monster_scan.h"
#include "monster_types.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto indexed = std::make_unique<brennock::TallyStore>();
    static auto scanned = std::make_unique<brennock::TallyStore>();
    brennock::fuzzing::SilentDialogs dialogs;
    indexed->BlankAllData();
    scanned->BlankAllData();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // Each operation: a byte that says what, then a name up to the next newline.
    while (!input.empty()) {
        const auto op = static_cast<unsigned char>(input[0]);
        input.remove_prefix(1);
        const auto end = input.find('\n');
        const std::string name(input.substr(0, end));
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        const brennock::MonsterSlot slot(1 + op % 64);
        switch (op >> 6) {
            case 0:  // a data file puts a name, or frees a slot
                indexed->SetMonsterName(slot, name);
                scanned->SetMonsterName(slot, name);
                break;
            case 1:
                indexed->SetMonsterName(slot, "");
                scanned->SetMonsterName(slot, "");
                break;
            default: {
                const auto a = brennock::FindOrAddMonster(*indexed, name, dialogs);
                const auto b = brennock::testing::FindOrAddMonsterByScan(*scanned, name, dialogs);
                if (a != b) {
                    brennock::fuzzing::Fail("the index and the scan disagree", a.value());
                }
            }
        }
    }
    brennock::fuzzing::CheckUnusedSlotsEmpty(*indexed);
    brennock::fuzzing::CheckUnusedSlotsEmpty(*scanned);
    for (int i = 1; i <= 64; ++i) {
        if (indexed->MonsterName(brennock::MonsterSlot(i)) !=
            scanned->MonsterName(brennock::MonsterSlot(i))) {
            brennock::fuzzing::Fail("the index and the scan left other names", i);
        }
    }
    return 0;
}
