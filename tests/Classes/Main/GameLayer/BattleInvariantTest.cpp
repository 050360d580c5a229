// Whole battles on shipped maps, frame by frame: the battle's counts always equal what stands on the field, and
// leaving the battle leaves nothing behind.
#include "Battle/Hero.h"
#include "Battle/Soldier.h"
#include "Battle/Tower.h"
#include "Battle/TowerSoldierNum.h"
#include "Main/GameLayer/GameLayer.h"
#include "engine/scene/Scene.h"
#include "support/BattleTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

using testing_support::BattleTest;

namespace {

class BattleInvariantTest : public BattleTest {
protected:
    // What a side had at the end of the frame before.
    struct SideFrame {
        int total = 0;
        int limit = 0;
        size_t towers = 0;
    };
    using Frame = std::map<int, SideFrame>;

    static Frame frameOf(const GameLayer& b) {
        Frame frame;
        for (int side : b.getUserIDs()) {
            SideFrame& f = frame[side];
            f.total = b.getCurrTotalSoldierCount(side);
            f.limit = b.getCurrTotalSoldierCountLimit(side);
            f.towers = b.getTowers().count(side) ? b.getTowers().at(side).size() : 0;
        }
        return frame;
    }

    // Every count the battle keeps agrees with the towers, badges, soldiers and the HUD. Answers a description of
    // the first disagreement, "" when all agree.
    static std::string disagreement(const GameLayer& b, const Frame& before) {
        const std::string counts = testing_support::countsDisagreement(b);
        if (!counts.empty()) return counts;
        std::set<int> sides(b.getUserIDs().begin(), b.getUserIDs().end());
        for (int side : sides) {
            // Towers recruit only below their side's limit. A side that loses a tower loses its capacity at once
            // while its soldiers on the way still count, so it may stand above its limit; it never recruits past
            // it. A tower it takes starts with a small garrison of its own.
            const SideFrame now = frameOf(b).at(side);
            const SideFrame last = before.count(side) ? before.at(side) : now;
            const int gained = now.towers > last.towers ? int(now.towers - last.towers) : 0;
            if (now.total > std::max({now.limit, last.limit, last.total}) + gained)
                return "side " + std::to_string(side) + " recruited past its limit";
        }
        const std::string hud =
            std::to_string(b.getCurrTotalSoldierCount(0)) + "/" + std::to_string(b.getCurrTotalSoldierCountLimit(0));
        if (b.getSoldierNumText() != hud) return "the soldier counter shows " + b.getSoldierNumText();
        return "";
    }
};

} // namespace

TEST_F(BattleInvariantTest, CountsEqualTheSoldiersOnTheFieldThroughWholeBattlesOnSeveralMaps) {
    setUser("heroID", 1);
    std::mt19937 random(20261226); // the stand-in for combat: hits on walking soldiers, the same in every run
    for (int map : {5, 12, 24, 38, 44}) {
        GameLayer* b = startBattle(map);
        ASSERT_NE(b, nullptr) << map;
        // The player streams from its main tower to its first link.
        Tower* main = b->getTower(0, b->getMainTower(0));
        ASSERT_NE(main, nullptr) << map;
        DispatchInfo order{2, main->getID(), main->getTowerConfigInfo().connIds.at(0)};
        main->setCurrDispatchInfo(order);
        main->setDispatchSoldier(true);
        std::map<int, int> mostWalking;
        Frame before = frameOf(*b);
        for (int frame = 0; frame < 3000; ++frame) {
            step();
            const std::string problem = disagreement(*b, before);
            before = frameOf(*b);
            ASSERT_EQ(problem, "") << "map " << map << ", frame " << frame;
            for (const auto& [side, soldiers] : b->getSoldiers())
                mostWalking[side] = std::max(mostWalking[side], int(soldiers.size()));
            if (frame % 20 != 0) continue;
            // A hit on a soldier still on its way, as a clash would give one: killed, it dies as the battle
            // lets it; a survivor walks on.
            std::vector<Soldier*> walking;
            for (const auto& [side, soldiers] : b->getSoldiers())
                for (const auto& [id, s] : soldiers)
                    if (s->isActive()) walking.push_back(s);
            if (walking.empty()) continue;
            Soldier* hit = walking[random() % walking.size()];
            int dealt = 0;
            if (hit->isDead(int(random() % 3) + 1, dealt)) hit->setDead(true);
            if (random() % 4 == 0) hit->setActive(false); // spent at a tower
        }
        // After 50 s the computer sides have recruited and sent soldiers, and the player's stream runs.
        for (int side : b->getUserIDs()) {
            if (side == 2) continue; // the neutral side never sends
            EXPECT_GT(mostWalking[side], 0) << "map " << map << ", side " << side;
        }
    }
}

TEST_F(BattleInvariantTest, LeavingTheBattleLeavesNoUnitEffectOrClosureBehind) {
    setUser("heroID", 3);
    GameLayer* b = startBattle(44);
    ASSERT_NE(b, nullptr);
    run(8.0f);
    // Effects and closures in flight: hero attack and skill effects, skill-B durations, soldiers dying.
    for (const auto& [side, hero] : b->getHeroes()) {
        hero->setStatus(HeroStatus::Attack);
        b->showFaceSkillAttackA2(hero);
        hero->onFrameEventFaceSkillB(0);
    }
    int dealt = 0;
    for (const auto& [side, soldiers] : b->getSoldiers()) {
        for (const auto& [id, s] : soldiers) {
            if (id % 2 == 0 && s->isDead(100, dealt)) s->setDead(true);
        }
    }
    for (const auto& [side, towers] : b->getTowers()) {
        for (const auto& [id, t] : towers) {
            if (id % 3 == 0) t->addHitedEffectByHero();
        }
    }
    step(3);
    // Everything the battle made, from the layer down.
    std::vector<engine::WeakRef<engine::Node>> made;
    std::function<void(engine::Node*)> collect = [&](engine::Node* node) {
        made.emplace_back(node);
        for (engine::Node* child : node->getChildren())
            collect(child);
    };
    collect(b);
    ASSERT_GT(made.size(), 100u);
    engine::Scene* next = engine::Scene::create();
    director().replaceScene(next);
    run(2.0f); // longer than every effect and duration that was running
    size_t alive = 0;
    for (const auto& node : made)
        alive += node.get() != nullptr;
    EXPECT_EQ(alive, 0u) << "of " << made.size() << " nodes of the battle";
    EXPECT_EQ(director().getRunningScene(), next);
}
