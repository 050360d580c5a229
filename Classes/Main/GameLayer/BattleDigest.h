#pragma once

#include <cstdint>
#include <string>

class GameLayer;

// A running hash of a battle's state, folded in frame by frame, so that two runs of one battle can be compared by
// one number: the same map, seed and orders give the same digest on every run, and any change to a rule that
// moves a unit, changes a count or a hero's blood changes it. Each fold takes every tower (side, id, idle and
// on-the-way counts, whether it stands), every soldier and hero on the field (position rounded to 0.01 design
// units), every hero's blood and status, and the battle's clock and outcome; the order is the battle's own
// (sides ascending, then ids), so the digest does not depend on where objects lie in memory.
class BattleDigest {
public:
    void fold(const GameLayer& layer);
    uint64_t value() const { return m_value; }
    // Sixteen lower-case hex digits.
    std::string hex() const;
    unsigned long folds() const { return m_folds; }

private:
    void add(int64_t value);

    uint64_t m_value = 0xcbf29ce484222325ull; // the FNV-1a offset basis
    unsigned long m_folds = 0;
};
