// What the battle does for its units: the heroes' attack and skill effects with their damage windows, the clean-up
// of a captured tower's prop effects, the pause, the music.
#include "Battle/Hero.h"
#include "Battle/MeHero.h"
#include "Battle/Soldier.h"
#include "Battle/Tower.h"
#include "Main/GameLayer/GameLayer.h"
#include "SDK/Common/GameSoundManager.h"
#include "support/BattleTest.h"
#include "support/RecordingAudioEngine.h"

#include <gtest/gtest.h>

using engine::Vec2;
using testing_support::BattleTest;
using testing_support::FixtureMap;

namespace {

// The heroes, clean-up and pause tests play on this one map id; the music test passes its own ids,
// because there the id is what is tested.
constexpr int kMap = testing_support::kFixtureMap;

class GameLayerServicesTest : public BattleTest {
protected:
    // The map, the side's record and the player's hero id are written before startBattle, since
    // the battle takes them in while it is set up. The line map gives tower 1 to side 0 and tower
    // 2 to side 1. The result is null when no battle could be made, so callers assert on it before
    // they use hero().
    GameLayer* startWithHero(int kind) {
        installMap(kMap, FixtureMap::line({0, 1}));
        setSide(kMap, 1, 1, 5, 30, 100, 100);
        setUser("heroID", kind);
        return startBattle(kMap);
    }
    // Looks the hero up in the current battle at each call, so it stays right after a restart
    // within one test. at(0) throws when side 0 has no hero.
    Hero* hero() const { return battle()->getHeroes().at(0); }
    // Effects are recognised by node name among the direct children of the map layer, and the
    // first match wins. A null result is also how the tests see that an effect has ended.
    engine::Node* effect(const std::string& name) const {
        for (engine::Node* child : battle()->getMapLayer()->getChildren())
            if (child->getName() == name) return child;
        return nullptr;
    }
};

} // namespace

TEST_F(GameLayerServicesTest, HeroEffectsStandAtTheHeroMirroredToItsLeftWithTheirDrawOrdersAndWindows) {
    struct Case {
        int kind;
        // A pointer to member lets one loop drive all the show methods, since they share a
        // signature.
        void (GameLayer::*show)(Hero*);
        HeroDirection facing;
        const char* file;
        // The order depends on kind and method together: for the first skill effect kind 1 has 999
        // facing down and 1 facing up, while kind 2 has 1 facing down and 999 facing up.
        int z;
        bool mirrored;
        bool attackAfter;      // the attack flag once the effect is shown
        bool skillAttackAfter; // the skill-A flag
    };
    const Case cases[] = {
        {1, &GameLayer::showFaceAttackA, HeroDirection::DownLeft, "effect_qishi_att_1", 999, true, true, false},
        {1, &GameLayer::showFaceAttackB, HeroDirection::DownRight, "effect_qishi_att_2", 999, false, true, false},
        {2, &GameLayer::showBackAttackA, HeroDirection::UpLeft, "effect_kuangzhanshi_att_1", 999, true, true, false},
        {3, &GameLayer::showBackAttackB, HeroDirection::UpRight, "effect_cike_att_2", 999, false, true, false},
        {1, &GameLayer::showFaceSkillAttackA1, HeroDirection::DownLeft, "effect_qishi_skill_1_daoguang", 999, true,
         false, false},
        {1, &GameLayer::showBackSkillAttackA1, HeroDirection::UpLeft, "effect_qishi_skill_1_daoguang", 1, true, false,
         false},
        {2, &GameLayer::showFaceSkillAttackA1, HeroDirection::DownRight, "effect_kuangzhanshi_skill_1_daoguang", 1,
         false, true, false},
        {2, &GameLayer::showBackSkillAttackA1, HeroDirection::UpRight, "effect_kuangzhanshi_skill_1_daoguang", 999,
         false, true, false},
        {3, &GameLayer::showFaceSkillAttackA1, HeroDirection::DownLeft, "effect_cike_skill_1_di", 1, true, false,
         false},
        {1, &GameLayer::showFaceSkillAttackA2, HeroDirection::DownLeft, "effect_qishi_skill_1", 999, true, true, true},
        {2, &GameLayer::showBackSkillAttackA2, HeroDirection::UpLeft, "effect_kuangzhanshi_skill_1", 1, true, false,
         true},
        {3, &GameLayer::showFaceSkillAttackA2, HeroDirection::DownRight, "effect_cike_skill_1", 999, false, true, true},
    };
    for (const Case& c : cases) {
        // A new battle for each row, so no effect or flag of the row before can satisfy a check.
        ASSERT_NE(startWithHero(c.kind), nullptr);
        Hero* h = hero();
        h->setStatus(HeroStatus::Injury); // no clip of its own that shows effects meanwhile
        h->setDirection(c.facing);
        // The flag starts as the opposite of what is expected, so the check below passes only if
        // the show method wrote it. A row expecting false, for example, starts from true.
        h->setAttack(!c.attackAfter);
        (battle()->*c.show)(h);
        engine::Node* shown = effect(c.file);
        ASSERT_NE(shown, nullptr) << c.file;
        EXPECT_EQ(shown->getLocalZOrder(), c.z) << c.file;
        EXPECT_FLOAT_EQ(shown->getScaleX(), c.mirrored ? -1.0f : 1.0f) << c.file;
        EXPECT_EQ(shown->getPosition(), h->getPosition()) << c.file;
        EXPECT_EQ(h->isAttack(), c.attackAfter) << c.file;
        EXPECT_EQ(h->isSkillAttack1(), c.skillAttackAfter) << c.file;
        // The effect stays where it was shown when the hero moves, and leaves by itself.
        h->setPosition(h->getPosition() + Vec2(50, 0));
        // Long enough for the effects in the table to play out; the flag check below needs the
        // effect's end to have come, as that is what clears skill A.
        run(1.1f);
        EXPECT_EQ(effect(c.file), nullptr) << c.file;
        EXPECT_FALSE(h->isSkillAttack1()) << c.file;
    }
}

TEST_F(GameLayerServicesTest, NoEffectForAMissingOrInactiveHeroOrAnUnknownKind) {
    ASSERT_NE(startWithHero(1), nullptr);
    // The count is taken before the refused calls, so a single added node of whatever name would
    // show at the end.
    const size_t children = battle()->getMapLayer()->getChildrenCount();
    battle()->showFaceAttackA(nullptr);
    hero()->setActive(false);
    battle()->showFaceAttackB(hero());
    // Active again, so that in the next case the unknown kind is the only reason to refuse.
    hero()->setActive(true);
    hero()->setID(4);
    // For kind 1 this method clears the attack flag, so a flag that is still true shows that the
    // refusal came before the flags were touched.
    hero()->setAttack(true);
    battle()->showFaceSkillAttackA1(hero());
    EXPECT_TRUE(hero()->isAttack()) << "flags as they were";
    EXPECT_EQ(battle()->getMapLayer()->getChildrenCount(), children);
}

TEST_F(GameLayerServicesTest, AnEffectThatOutlivesItsHeroLeavesNothingBehind) {
    ASSERT_NE(startWithHero(2), nullptr);
    // A second hero of the battle's (not the side's registered one, which only the battle's clean-up removes).
    Hero* h = MeHero::create(HeroConfigInfo{2, 1, 0, 0, {120, 80}, {20, 20}}, battle());
    ASSERT_NE(h, nullptr);
    battle()->getMapLayer()->addChild(h);
    h->setStatus(HeroStatus::Injury);
    battle()->showFaceSkillAttackA2(h); // 60 frames, and it clears the hero's skill-A flag at its end
    // Two effects are now running: one that writes to the hero when it ends and one shown by a
    // plain attack.
    battle()->showFaceAttackA(h);
    ASSERT_NE(effect("effect_kuangzhanshi_skill_1"), nullptr);
    // The hero leaves the field (as the battle removes a dead hero) while its effects still play.
    h->removeFromParent();
    step(); // the release pool lets it go
    // Runs past the end of both effects with the hero already gone. An end step that used a plain
    // pointer to the hero would touch freed memory here.
    run(1.2f);
    EXPECT_EQ(effect("effect_kuangzhanshi_skill_1"), nullptr) << "the effects end on their own";
    EXPECT_EQ(effect("effect_kuangzhanshi_att_1"), nullptr);
}

TEST_F(GameLayerServicesTest, ACapturedTowersPropEffectIsTakenOutOfItsTableOnly) {
    ASSERT_NE(startWithHero(1), nullptr);
    // Bound by reference, because the entries written below must land in the battle's own table
    // and the clean-up must be visible through it.
    auto& freezes = battle()->getPropEffectNodes(1);
    engine::Node* onTower = engine::Node::create();
    engine::Node* elsewhere = engine::Node::create();
    battle()->getMapLayer()->addChild(onTower);
    battle()->getMapLayer()->addChild(elsewhere);
    // Two entries in the same inner table, under keys 2 and 7. The clean-up gets no key, only
    // prop, side and node, so it has to find the entry by its node.
    freezes[0][1][2] = onTower;
    freezes[0][1][7] = elsewhere;
    // Four calls that each miss in one argument: no node, a negative prop, a negative side, and a
    // prop whose table does not hold the node.
    battle()->cleanPropAttackEffect(1, 0, nullptr);
    battle()->cleanPropAttackEffect(-1, 0, onTower);
    battle()->cleanPropAttackEffect(1, -1, onTower);
    battle()->cleanPropAttackEffect(2, 0, onTower);
    EXPECT_EQ(onTower->getParent(), battle()->getMapLayer()) << "nothing for other props, sides or no node";
    battle()->cleanPropAttackEffect(1, 0, onTower);
    EXPECT_EQ(freezes[0][1].count(2), 0u);
    // at() would throw if the clean-up had emptied the whole inner table instead of erasing one
    // entry.
    EXPECT_EQ(freezes[0][1].at(7), elsewhere);
    EXPECT_EQ(elsewhere->getParent(), battle()->getMapLayer());
}

TEST_F(GameLayerServicesTest, PauseHoldsTheUnitsAndTheClockButNotTheBadgesOrTheListeners) {
    ASSERT_NE(startWithHero(1), nullptr);
    GameLayer* b = battle();
    // The arguments name the sender first, side 0 and tower 1, then the destination, side 1 and
    // tower 2. The soldier is therefore listed under side 0.
    b->onDispatchSoldier(0, 1, 1, 2, 1);
    Soldier* soldier = b->getSoldiers().at(0).begin()->second;
    run(0.5f);
    const float clock = b->getGameTime();
    // The bound lies below the 0.5 seconds run, so the check does not hang on the exact sum of the
    // frame times.
    EXPECT_GT(clock, 0.4f);
    const Vec2 where = soldier->getPosition();
    b->setPause(true);
    EXPECT_TRUE(b->isPause());
    EXPECT_TRUE(soldier->isPause());
    EXPECT_TRUE(hero()->isPause());
    EXPECT_TRUE(tower(0, 1)->isPause());
    EXPECT_TRUE(tower(1, 2)->isPause());
    // Read after the pause has begun, so recruiting in the first half second does not count.
    const int garrison = tower(0, 1)->getCurrIdleSoldierCount();
    // Frames keep running during a pause; units and clock must hold still by themselves.
    run(5.0f);
    EXPECT_EQ(soldier->getPosition(), where);
    EXPECT_FLOAT_EQ(b->getGameTime(), clock);
    EXPECT_EQ(tower(0, 1)->getCurrIdleSoldierCount(), garrison) << "no recruiting";
    EXPECT_TRUE(b->hasTouchEventListener());
    b->setPause(true); // not counted: one resume undoes it
    b->setPause(false);
    EXPECT_FALSE(soldier->isPause());
    run(0.5f);
    EXPECT_NE(soldier->getPosition(), where);
    EXPECT_GT(b->getGameTime(), clock);
}

TEST_F(GameLayerServicesTest, TheMusicIsTheModulesTrackAndIsNotRestarted) {
    struct Case {
        int mapId;
        const char* track;
    };
    GameSoundManager* sound = GameSoundManager::getInstance();
    // The ids sit at the edges of the groups: 14 still has the first track and 15 the second, 30
    // and 44 both have the third, which fits a new track every 15 maps.
    for (Case c :
         {Case{0, "GameBg1"}, Case{14, "GameBg1"}, Case{15, "GameBg2"}, Case{30, "GameBg3"}, Case{44, "GameBg3"}}) {
        // A track that is already playing is not started again, so without this stop map 14 would
        // record no start after map 0. The log is cleared afterwards to keep the stop out of it.
        sound->stopBgMusic(false);
        audio->calls.clear();
        ASSERT_NE(startBattle(c.mapId), nullptr);
        std::vector<std::string> music;
        for (const std::string& call : audio->calls)
            if (call.rfind("playBackgroundMusic", 0) == 0) music.push_back(call);
        // Comparing the whole list also demands exactly one start, so a second request during
        // set-up would fail.
        EXPECT_EQ(music, std::vector<std::string>{std::string("playBackgroundMusic Sound/") + c.track + ".mp3 loop"})
            << c.mapId;
    }
    // The same track again plays on undisturbed; the menu music is replaced.
    audio->calls.clear();
    // The last battle started was map 44, so GameBg3 is the track in play from here on.
    battle()->playBgMusic();
    EXPECT_TRUE(audio->calls.empty());
    sound->playBgMusic(GameSound::HALL_BG, true);
    audio->calls.clear();
    battle()->playBgMusic();
    ASSERT_EQ(audio->calls.size(), 1u);
    EXPECT_EQ(audio->calls[0], "playBackgroundMusic Sound/GameBg3.mp3 loop");
    // With the music switch off nothing starts.
    sound->stopBgMusic(false);
    // The music was stopped first, so the silence below comes from the switch and not from the
    // track already playing.
    sound->setOpenMusicSwitch(false);
    audio->calls.clear();
    battle()->playBgMusic();
    EXPECT_TRUE(audio->calls.empty());
}
