#include "Main/GameLayer/BattleDigest.h"

#include "Battle/Hero.h"
#include "Battle/Soldier.h"
#include "Battle/Tower.h"
#include "Main/GameLayer/GameLayer.h"

#include <cmath>
#include <cstdio>

namespace {

// Hundredths of a design unit (or of a second), rounded half away from zero, as an integer.
int64_t hundredths(float value) {
    // One test for not a number, infinite and too large alike.
    if (!(std::fabs(value) <= 1e15f)) return INT64_MIN;
    const double scaled = double(value) * 100.0;
    return int64_t(scaled + std::copysign(0.5, scaled)); // -0 rounds to 0 either way
}

// Two 32-bit values in one word.
int64_t pair(int64_t high, int64_t low) { return int64_t((uint64_t(high) << 32) | (uint64_t(low) & 0xffffffffu)); }

} // namespace

void BattleDigest::add(int64_t value) {
    // FNV-1a over whole 64-bit words, each mixed first so that every bit of it reaches the whole state.
    uint64_t bits = static_cast<uint64_t>(value) * 0x9e3779b97f4a7c15ull;
    bits ^= bits >> 32;
    m_value = (m_value ^ bits) * 0x100000001b3ull;
}

void BattleDigest::fold(const GameLayer& layer) {
    ++m_folds;
    add(hundredths(layer.getGameTime()));
    add(pair(layer.isGameOver() ? 1 : 0, layer.getWinUserID()));
    for (const auto& [side, towers] : layer.getTowers()) {
        for (const auto& [id, tower] : towers) {
            if (!tower) continue;
            add(pair(side, id));
            add(pair(tower->getCurrIdleSoldierCount(), tower->getCurrMoveSoldierCount()));
            add(tower->isActive() ? 1 : 0);
        }
    }
    for (const FieldSoldier& field : layer.getSoldierRoster()) {
        const Soldier* soldier = field.soldier;
        add(pair(field.side, field.id) ^ (soldier->isActive() ? int64_t(1) << 62 : 0));
        add(pair(hundredths(soldier->getPositionX()), hundredths(soldier->getPositionY())));
    }
    for (const auto& [side, hero] : layer.getHeroes()) {
        if (!hero) continue;
        add(pair(side, hero->getID()));
        add(pair(hero->getCurrBlood(), static_cast<int>(hero->getStatus())));
        add(pair(hundredths(hero->getPositionX()), hundredths(hero->getPositionY())));
    }
}

std::string BattleDigest::hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(m_value));
    return text;
}
