// Mends of a loaded save file. The game's own files always hold whole levels
// within their tables and slots that agree with the equipped flags; a damaged
// or hand-edited file is brought back to such a state, so that no price turns
// negative, no level reads past its table and equipping never unequips.
#include <algorithm>
#include <array>
#include <cmath>

#include "scripts/global.h"
#include "scripts/shop_catalog.h"
#include "scripts/whole_number.h"

namespace game {

void Global::clamp_levels() {
    for (const Prosthesis& p : kProstheses)
        this->*p.level = whole_within(this->*p.level, 1, top_level_of(*this, p.name));
    ChipLVL = whole_within(ChipLVL, 0, 4);
}

// The usable slots 0 .. ChipLVL-1 hold a crafted prosthesis or nothing, each
// prosthesis in one slot at most; the chip marker sits in slot ChipLVL and
// the slots above it are empty. The equipped flags and `chipset` follow the
// slots.
void Global::make_slots_agree() {
    const int usable = int(ChipLVL);
    int held = 0;
    std::array<bool, kProstheses.size()> placed{};
    for (int i = 0; i < 4; ++i) {
        std::string& slot = *chip_slot(i);
        if (i == usable) {
            slot = "Chip";
            continue;
        }
        if (i > usable) {
            slot.clear();
            continue;
        }
        auto* p = std::find_if(kProstheses.begin(), kProstheses.end(),
                               [&](const Prosthesis& q) { return slot == q.name; });
        const size_t k = size_t(p - kProstheses.begin());
        // One never crafted cannot be worn: the slot is emptied, with its flag.
        if (p == kProstheses.end() || placed[k] || !(this->*(p->bought))) {
            slot.clear();
            continue;
        }
        placed[k] = true;
        ++held;
    }
    for (size_t k = 0; k < kProstheses.size(); ++k) this->*(kProstheses[k].equipped) = placed[k];
    chipset = held;
}

}  // namespace game
