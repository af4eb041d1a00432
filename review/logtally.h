// LogTally: what one raw log held, frame by frame: its size, its frames by ID, its damage
// and a frame cut at its end, and the frames refused for a length their ID does not have.
// Bounded however long the log: the damage is counted whole, its first stretches listed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DamageStretch {
    uint64_t offset;
    uint64_t length;
};

struct CutFrame {
    uint64_t offset;
    size_t have;  // bytes of the frame in the log
    size_t need;  // the whole frame's length; 0 when its byte count is not in the log
};

struct LogTally {
    // Damage stretches listed with their offsets; the rest are counted.
    static constexpr size_t kDamageListed = 20;

    std::string name;  // as given: a path, or "-" for standard input
    uint64_t bytes = 0;
    uint64_t frames = 0;
    uint64_t framesById[256] = {};
    uint64_t damageStretches = 0;
    uint64_t damageBytes = 0;
    std::vector<DamageStretch> damageListed;  // the first kDamageListed
    uint64_t badChecksums = 0;                // false frames inside the damage
    std::optional<CutFrame> cut;
    uint64_t navWrongLength = 0;  // navigation frames (ID 1) not 46 bytes of payload
    uint64_t dvlWrongLength = 0;  // DVL frames (ID 21) not 49 bytes of payload

    void AddFrame(uint8_t id) {
        ++frames;
        ++framesById[id];
    }
    void AddDamage(uint64_t offset, uint64_t length) {
        ++damageStretches;
        damageBytes += length;
        if (damageListed.size() < kDamageListed)
            damageListed.push_back(DamageStretch{offset, length});
    }
    // Damage, a cut frame or refused frames: the log was not read whole.
    bool IsDamaged() const {
        return damageBytes > 0 || cut.has_value() || navWrongLength > 0 || dvlWrongLength > 0;
    }
};
