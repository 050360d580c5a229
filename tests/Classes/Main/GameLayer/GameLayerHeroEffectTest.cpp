// The heroes' attack and skill-A effects by hero kind, and the damage windows they open for the collision pass
// as the real skeleton clips raise their frame events.
#include "Battle/Hero.h"
#include "Battle/Tower.h"
#include "Main/GameLayer/GameLayer.h"
#include "support/BattleTest.h"

#include <gtest/gtest.h>

using engine::Vec2;
using testing_support::BattleTest;
using testing_support::FixtureMap;

namespace {

constexpr int kMap = testing_support::kFixtureMap;

class GameLayerHeroEffectTest : public BattleTest {
protected:
    GameLayer* start(int kind) {
        setSide(kMap, 1, 1, 5, 30, 1000, 1000);
        setUser("heroID", kind);
        FixtureMap map = FixtureMap::line({0, 1, 1});
        map.towers[1].mainCity = false;
        installMap(kMap, map);
        return startBattle(kMap);
    }
    Hero* hero() const { return battle()->getHeroes().at(0); }
    bool shows(const std::string& name) const {
        for (engine::Node* child : battle()->getMapLayer()->getChildren())
            if (child->getName() == name) return true;
        return false;
    }
};

} // namespace

TEST_F(GameLayerHeroEffectTest, EveryOperationShowsItsKindsEffectWithItsSoundAndFlags) {
    using Show = void (GameLayer::*)(Hero*);
    struct Stage {
        Show front, back;
        const char* files[3];
        const char* sounds[3]; // "" for none
        int attack[3];         // the attack flag afterwards: 1 set, 0 cleared
        bool skillA;           // sets the skill-A flag
    };
    const Stage stages[] = {
        {&GameLayer::showFaceAttackA,
         &GameLayer::showBackAttackA,
         {"effect_qishi_att_1", "effect_kuangzhanshi_att_1", "effect_cike_att_1"},
         {"KnightAttack1", "BerserkerAttack1", "AssassinatorAttack1"},
         {1, 1, 1},
         false},
        {&GameLayer::showFaceAttackB,
         &GameLayer::showBackAttackB,
         {"effect_qishi_att_2", "effect_kuangzhanshi_att_2", "effect_cike_att_2"},
         {"KnightAttack2", "BerserkerAttack1", "AssassinatorAttack2"},
         {1, 1, 1},
         false},
        {&GameLayer::showFaceSkillAttackA1,
         &GameLayer::showBackSkillAttackA1,
         {"effect_qishi_skill_1_daoguang", "effect_kuangzhanshi_skill_1_daoguang", "effect_cike_skill_1_di"},
         {"", "", ""},
         {0, 1, 0},
         false},
        {&GameLayer::showFaceSkillAttackA2,
         &GameLayer::showBackSkillAttackA2,
         {"effect_qishi_skill_1", "effect_kuangzhanshi_skill_1", "effect_cike_skill_1"},
         {"KnightSkillAttack1", "BerserkerSkillAttack1", "AssassinatorSkillAttack1"},
         {1, 0, 1},
         true},
    };
    for (int kind = 1; kind <= 3; ++kind) {
        ASSERT_NE(start(kind), nullptr);
        Hero* h = hero();
        h->setStatus(HeroStatus::Injury); // no clip that shows effects of its own meanwhile
        for (const Stage& stage : stages) {
            for (bool back : {false, true}) {
                const int k = kind - 1;
                h->setDirection(back ? HeroDirection::UpRight : HeroDirection::DownRight);
                h->setAttack(stage.attack[k] == 0);
                h->setSkillAttack1(false);
                const int before = *stage.sounds[k] ? played(stage.sounds[k]) : 0;
                (battle()->*(back ? stage.back : stage.front))(h);
                EXPECT_TRUE(shows(stage.files[k])) << stage.files[k] << (back ? " back" : " front");
                if (*stage.sounds[k]) {
                    EXPECT_EQ(played(stage.sounds[k]), before + 1) << stage.files[k];
                }
                EXPECT_EQ(h->isAttack(), stage.attack[k] == 1) << stage.files[k];
                EXPECT_EQ(h->isSkillAttack1(), stage.skillA) << stage.files[k];
                run(1.1f); // every effect has ended
                EXPECT_FALSE(shows(stage.files[k])) << stage.files[k];
            }
        }
    }
}

TEST_F(GameLayerHeroEffectTest, SkillAStrikesOnceInTheWindowItsKindOpens) {
    // Hero 2's window opens at the clip's first frame event (A1) and closes at the second (A2); heroes 1 and 3
    // strike from A2 on, and their window stays open after the effect until a blow lands.
    for (int kind = 1; kind <= 3; ++kind) {
        ASSERT_NE(start(kind), nullptr);
        GameLayer* b = battle();
        Hero* h = hero();
        Tower* target = tower(1, 2);
        b->setCurrIdleSoldierCount(1, 2, 50 - target->getCurrIdleSoldierCount());
        h->setPosition(nodePosition(2) + Vec2(-60, 0));
        h->setDirection(HeroDirection::DownRight);
        h->setStatus(HeroStatus::SkillA);
        const char* a1 = kind == 1 ? "effect_qishi_skill_1_daoguang"
                                   : (kind == 2 ? "effect_kuangzhanshi_skill_1_daoguang" : "effect_cike_skill_1_di");
        const char* a2 =
            kind == 1 ? "effect_qishi_skill_1" : (kind == 2 ? "effect_kuangzhanshi_skill_1" : "effect_cike_skill_1");
        int blows = 0, blowFrame = -1, a1Frame = -1, a2Frame = -1;
        for (int frame = 0; frame < 55; ++frame) { // the clip, and no attack of its own yet
            const int garrison = target->getCurrIdleSoldierCount();
            step();
            if (a1Frame < 0 && shows(a1)) a1Frame = frame;
            if (a2Frame < 0 && shows(a2)) a2Frame = frame;
            if (target->getCurrIdleSoldierCount() < garrison) {
                ++blows;
                blowFrame = frame;
            }
        }
        ASSERT_GE(a1Frame, 0) << kind;
        ASSERT_GE(a2Frame, 0) << kind;
        EXPECT_EQ(blows, 1) << "one blow per window, kind " << kind;
        if (kind == 2) {
            EXPECT_GE(blowFrame, a1Frame) << kind;
            EXPECT_LT(blowFrame, a2Frame) << kind;
        } else {
            EXPECT_GE(blowFrame, a2Frame) << kind;
        }
    }
    // The end of hero 1's skill-A effect leaves its window open (the hero's own stand closes it later); held
    // still, so that no clip of its own ends meanwhile.
    ASSERT_NE(start(1), nullptr);
    Hero* h = hero();
    h->setDirection(HeroDirection::DownRight);
    h->pause();
    battle()->showFaceSkillAttackA1(h);
    EXPECT_FALSE(h->isAttack());
    battle()->showFaceSkillAttackA2(h);
    EXPECT_TRUE(h->isSkillAttack1());
    run(0.5f);
    EXPECT_FALSE(shows("effect_qishi_skill_1"));
    EXPECT_TRUE(h->isAttack());
    EXPECT_FALSE(h->isSkillAttack1());
}
