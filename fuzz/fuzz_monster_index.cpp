// SPDX-License-Identifier: MIT
// A sequence of monster names and table changes: the index and the plain scan agree on every call.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "invariants.h"
#include "monster_scan.h"
#include "monster_types.h"

namespace {

// The scan's own table of names, without the store's index and bookkeeping: the reference shares
// none of the code it checks, and costs no index upkeep.
class PlainMonsterNames {
  public:
    [[nodiscard]] const std::string& MonsterName(brennock::MonsterSlot m) const {
        return names_[static_cast<std::size_t>(m.value())];
    }
    void SetMonsterName(brennock::MonsterSlot m, std::string name) {
        if (!name.empty()) {
            highWater_ = std::max(highWater_, m.value());
        }
        names_[static_cast<std::size_t>(m.value())] = std::move(name);
    }
    [[nodiscard]] int MonsterHighWater() const { return highWater_; }
    void Clear() {
        for (int m = 1; m <= highWater_; ++m) {
            names_[static_cast<std::size_t>(m)].clear();
        }
        highWater_ = 0;
    }

  private:
    std::vector<std::string> names_ = std::vector<std::string>(brennock::kMonsterSlots + 1);
    int highWater_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    brennock::fuzzing::PutDefaultFlags(argc, argv, {"-detect_leaks=0", "-max_len=56"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto indexed = std::make_unique<brennock::TallyStore>();
    static auto scanned = std::make_unique<PlainMonsterNames>();
    brennock::fuzzing::SilentDialogs dialogs;
    indexed->BlankAllData();
    scanned->Clear();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // Each operation: a byte that says what, then a name up to the next newline.
    while (!input.empty()) {
        const auto op = static_cast<unsigned char>(input[0]);
        input.remove_prefix(1);
        const auto end = input.find('\n');
        const std::string_view name = input.substr(0, end);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        const brennock::MonsterSlot slot(1 + op % 64);
        switch (op >> 6) {
            case 0:  // a data file puts a name, or frees a slot
                indexed->SetMonsterName(slot, std::string(name));
                scanned->SetMonsterName(slot, std::string(name));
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
    // Above both marks every slot is free.
    const int last = std::max(indexed->MonsterHighWater(), scanned->MonsterHighWater());
    for (int i = 1; i <= last; ++i) {
        if (indexed->MonsterName(brennock::MonsterSlot(i)) !=
            scanned->MonsterName(brennock::MonsterSlot(i))) {
            brennock::fuzzing::Fail("the index and the scan left other names", i);
        }
    }
    return 0;
}
