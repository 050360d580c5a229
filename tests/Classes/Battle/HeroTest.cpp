// Heroes on a small battle: values and talents, the damage rule, rectangles, statuses with their clips through
// the real skeleton files, frame events, skill B, the timers and the death.
#include "Battle/Hero.h"
#include "Battle/AiHero.h"
#include "Battle/MeHero.h"
#include "Battle/Tower.h"
#include "Data/GameDataBaseManager.h"
#include "Main/GameLayer/GameLayer.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/app/Director.h"
#include "engine/studio/NodeTreeReader.h"
#include "engine/studio/SkeletonNode.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/LoadingBar.h"
#include "support/BattleTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

using engine::Vec2;
using testing_support::BattleTest;
using testing_support::FixtureMap;

namespace {

constexpr int kMap = testing_support::kFixtureMap;

// A clip of a hero figure as the file gives it: its length in frames and its frame events, relative to its start.
struct ClipOf {
    int length = 0;
    std::vector<int> events;
};
// Takes the expected frames from the file, so the tests follow the animation when it changes. A
// failed read is reported but does not stop the test, and an unknown clip name gives length 0 and
// no events.
ClipOf clipOf(const std::string& file, const std::string& name) {
    engine::studio::NodeTreeDocument document;
    std::string error;
    EXPECT_TRUE(
        engine::studio::NodeTreeReader::readFile(std::string(OSTROVEL_RESOURCES_DIR) + "/" + file, document, &error))
        << error;
    ClipOf clip;
    for (const auto& c : document.timeline.clips) {
        if (c.name != name) continue;
        // Both ends belong to the clip: one from frame 10 to 19 has length 10, and an event at
        // frame 12 is kept as 2.
        clip.length = c.end - c.start + 1;
        for (const auto& e : document.timeline.events)
            if (e.frame >= c.start && e.frame <= c.end) clip.events.push_back(e.frame - c.start);
    }
    return clip;
}
// A timeline shows a clip's first frame on the first step after it starts: the frame at `relative` on step
// relative + 1.
int stepsTo(int relative) { return relative + 1; }

// Counts the steps by adding them up in float instead of dividing, because the rounding of many
// small additions can bring the threshold a frame sooner or later than the quotient says. A
// threshold of 0 needs no frame.
int framesToReach(float threshold) {
    float timer = 0.0f;
    int frames = 0;
    while (!(timer >= threshold)) {
        timer += engine::Director::FIXED_DT;
        ++frames;
    }
    return frames;
}

// Runs heroes inside a real battle: a test starts one with the hero kinds it wants, picks a hero
// by its side and then steps the frames. What the heroes do is read back from their own state,
// from the effect nodes on the map layer and from the blood bar.
class HeroTest : public BattleTest {
protected:
    // The player's hero of `kind` at the player's main city (tower 1) against a computer side at 2.
    GameLayer* startWithHero(int kind, int aiHero = 0) {
        // The records must be complete before startBattle builds the heroes from them. In these
        // tests kind 1 is the knight, 2 the berserker and 3 the assassin.
        installMap(kMap, FixtureMap::line({0, 1}));
        setSide(kMap, 1, 1, 5, 30, 100, 100, 1, 3, 50.0f, aiHero);
        setUser("heroID", kind);
        setUser("heroLevel", 1);
        return startBattle(kMap);
    }
    Hero* hero(int side) const {
        // A side without a hero gives null, so a test can assert on it before going on.
        auto it = battle()->getHeroes().find(side);
        return it == battle()->getHeroes().end() ? nullptr : it->second;
    }
    // The battle's map-node children made from a node-tree file (its root carries the file's word).
    int effects(const std::string& name) const {
        int count = 0;
        for (engine::Node* child : battle()->getMapLayer()->getChildren())
            count += child->getName() == name;
        return count;
    }
    // Gives the first match or null. The tests assert the count with effects() before they use the
    // node.
    engine::Node* effect(const std::string& name) const {
        for (engine::Node* child : battle()->getMapLayer()->getChildren())
            if (child->getName() == name) return child;
        return nullptr;
    }
    // The bar counts in percent: 70 of 100 blood reads 70.
    float bloodBar() const {
        return dynamic_cast<engine::ui::LoadingBar*>(seekNodeByName(battle(), "BloodBar"))->getPercent();
    }
    // The hero's values with chosen timings (the level row's other values kept).
    static void retime(Hero* h, float attackWait, float bloodWait, float bloodSpeed, float skillA = 50,
                       float skillB = 50, float skillValue = 0) {
        // Works on a copy that is written back whole. skills[0] is skill A and skills[1] is skill
        // B, whose value means points healed for the knight and seconds of effect for the other
        // two kinds. The long default waits keep both skills quiet in tests that watch something
        // else.
        CurrHeroInfo info = h->getCurrHeroInfo();
        info.attackWaitTime = attackWait;
        info.bloodBackWaitTime = bloodWait;
        info.bloodBackSpeed = bloodSpeed;
        info.skills[0].skillWaitTime = skillA;
        info.skills[1].skillWaitTime = skillB;
        info.skills[1].skillValidValue = skillValue;
        h->setCurrHeroInfo(info);
    }
};

} // namespace

TEST_F(HeroTest, HeroesArePlacedAtTheirMainCitiesWithTheirStartingStatus) {
    ASSERT_NE(startWithHero(1, 2), nullptr);
    Hero* mine = hero(0);
    Hero* theirs = hero(1);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(mine->getPosition(), nodePosition(1));
    // The same + 2 that a hero facing the viewer gets on a road node, so it is drawn in front of
    // its city.
    EXPECT_EQ(mine->getLocalZOrder(), tower(0, 1)->getLocalZOrder() + 2);
    EXPECT_EQ(mine->getStatus(), HeroStatus::Stand);
    EXPECT_EQ(mine->getDirection(), HeroDirection::DownLeft);
    EXPECT_FLOAT_EQ(mine->getSkeleton()->getScaleX(), -1.0f) << "facing left: mirrored";
    EXPECT_EQ(mine->getSkeleton()->getName(), "qishi");
    EXPECT_EQ(mine->getSkeleton()->getPosition(), Vec2(60, 30));
    EXPECT_TRUE(mine->isArriveEndPoint()) << "a new hero counts as arrived";
    EXPECT_NE(mine->userData.count("StartRoadNode"), 0u);
    EXPECT_EQ(effects("effect_fuhuo"), 2) << "both arrivals shown";
    EXPECT_EQ(played("HeroRelive"), 0) << "no sound for the heroes placed at set-up";

    EXPECT_EQ(theirs->getStatus(), HeroStatus::Injury) << "a computer hero enters with its injury clip";
    EXPECT_EQ(theirs->getCurrentClip(), "z_injury");
    const int injury = clipOf("GameAnimation/kuangzhanshi_Action.csb", "z_injury").length;
    // A clip of n frames needs n steps: one short of that the hero is still in Injury, and the
    // last one brings Stand.
    step(injury - 1);
    EXPECT_EQ(theirs->getStatus(), HeroStatus::Injury);
    step();
    EXPECT_EQ(theirs->getStatus(), HeroStatus::Stand) << "and stands once it has ended";
    EXPECT_EQ(theirs->getSkeleton()->getName(), "kuangzhanshi");
}

TEST_F(HeroTest, ThePlayersValuesFollowThePlayerRecordAndItsTalents) {
    learnTalent(1, 120); // attack interval shortened past 0: 0
    learnTalent(3, 50);  // 50 more blood
    // Talents 4 and 5 are percentages taken off: 25 leaves 0.75 of the wait before regeneration,
    // 50 leaves half of the time between two points. Talent 3 above adds flat points instead.
    learnTalent(4, 25);
    learnTalent(5, 50);
    ASSERT_NE(startWithHero(1, 1), nullptr);
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    const CurrHeroInfo level1 = data->getCurrHeroInfo(1, 1);
    Hero* mine = hero(0);
    EXPECT_EQ(mine->getInitBlood(), level1.bloodCount + 50);
    EXPECT_EQ(mine->getCurrBlood(), level1.bloodCount + 50);
    // 120 percent off would leave -0.2 of the interval; it is held at 0.
    EXPECT_FLOAT_EQ(mine->getAttackWaitTime(), 0.0f);
    EXPECT_FLOAT_EQ(mine->getInitAttackWaitTime(), 0.0f);
    EXPECT_FLOAT_EQ(mine->getBloodBackWaitTime(), level1.bloodBackWaitTime * 0.75f);
    EXPECT_FLOAT_EQ(mine->getBloodBackSpeed(), level1.bloodBackSpeed * 0.5f);
    // A level-up: the new level's blood plus the talent; the current blood is the battle's to set.
    const CurrHeroInfo level2 = data->getCurrHeroInfo(1, 2);
    // Set away from full blood, so that a refill by setCurrHeroInfo would show.
    mine->setCurrBlood(10);
    mine->setCurrHeroInfo(level2);
    EXPECT_EQ(mine->getInitBlood(), level2.bloodCount + 50);
    EXPECT_EQ(mine->getCurrBlood(), 10);
    // The computer side's hero takes its map configuration, untouched by the player's talents.
    Hero* theirs = hero(1);
    const MapConfigBaseInfo config = data->getMapConfigBaseInfo(kMap, 1);
    EXPECT_EQ(theirs->getInitBlood(), config.hero.bloodCount);
    EXPECT_FLOAT_EQ(theirs->getAttackWaitTime(), config.hero.attackWaitTime);

    // The player's hero takes its values from the player record whatever kind the creation record names; its
    // figure follows the creation record.
    HeroConfigInfo other{2, 1, 0, 0, {120, 80}, {20, 20}};
    MeHero* made = MeHero::create(other, battle());
    // This hero is not put into the map layer, so the reference holds it.
    engine::RefPtr<MeHero> keep(made);
    EXPECT_EQ(made->getCurrHeroInfo().heroID, 1);
    EXPECT_EQ(made->getID(), 2);
    EXPECT_EQ(made->getSkeleton()->getName(), "kuangzhanshi");
}

TEST_F(HeroTest, DamageKillsAtZeroAndTheBerserkersGuardTakesNothing) {
    ASSERT_NE(startWithHero(2), nullptr);
    Hero* mine = hero(0);
    // A full blood of 100 makes the points left and the bar's percent the same number.
    mine->setInitBlood(100);
    mine->setCurrBlood(100);
    // No hit in this test takes -1, so an out-parameter left unwritten would show.
    int taken = -1;
    EXPECT_FALSE(mine->isDead(30, taken));
    EXPECT_EQ(taken, 30);
    EXPECT_EQ(mine->getCurrBlood(), 70);
    EXPECT_FLOAT_EQ(bloodBar(), 70.0f) << "the bar follows every hit";

    mine->setSkillAttack2(true); // hero kind 2's skill B in effect
    EXPECT_FALSE(mine->isDead(500, taken));
    // The hit is reported at its full 500 although no blood was lost, so this number does not tell
    // a caller whether the guard was up.
    EXPECT_EQ(taken, 500);
    EXPECT_EQ(mine->getCurrBlood(), 70);
    mine->setSkillAttack2(false);

    EXPECT_TRUE(mine->isDead(70, taken)) << "exactly the blood left kills";
    EXPECT_EQ(taken, 70);
    EXPECT_EQ(mine->getCurrBlood(), 0);
    EXPECT_FALSE(mine->isActive());
    EXPECT_FLOAT_EQ(bloodBar(), 0.0f);
}

TEST_F(HeroTest, TheBloodBarOfAHeroWithoutFullBloodIsEmptyNotADivisionByZero) {
    ASSERT_NE(startWithHero(1), nullptr);
    Hero* mine = hero(0);
    // Blood over full blood would be 0 / 0 here, which is NaN in floating point, so a full blood
    // of 0 needs its own answer: an empty bar.
    mine->setInitBlood(0);
    mine->setCurrBlood(0);
    battle()->updateHeroBlood(0);
    EXPECT_FLOAT_EQ(bloodBar(), 0.0f);
    EXPECT_FALSE(std::isnan(bloodBar()));
}

TEST_F(HeroTest, RectanglesAreCentredOnTheHero) {
    ASSERT_NE(startWithHero(1), nullptr);
    Hero* mine = hero(0);
    mine->setPosition(500, 300);
    // 500 - 120 / 2 is 440 and 300 - 80 / 2 is 260. The injury rectangle follows the same rule
    // with its 20 by 20: 490 and 290.
    EXPECT_EQ(mine->getAttackRect(), engine::Rect(440, 260, 120, 80));
    EXPECT_EQ(mine->getInjuryRect(), engine::Rect(490, 290, 20, 20));
}

TEST_F(HeroTest, FacingMirrorsTheSkeletonForTheTwoLeftFacings) {
    ASSERT_NE(startWithHero(1), nullptr);
    Hero* mine = hero(0);
    struct Case {
        HeroDirection facing;
        float scale;
    };
    // The facings alternate between right and left, starting from DownLeft, so each case has to
    // flip the scale and none passes on what the one before it left behind.
    for (Case c : {Case{HeroDirection::DownRight, 1}, Case{HeroDirection::UpLeft, -1}, Case{HeroDirection::UpRight, 1},
                   Case{HeroDirection::DownLeft, -1}}) {
        mine->setDirection(c.facing);
        EXPECT_FLOAT_EQ(mine->getSkeleton()->getScaleX(), c.scale) << int(c.facing);
    }
    mine->setDirection(HeroDirection::None);
    EXPECT_EQ(mine->getDirection(), HeroDirection::None);
    EXPECT_FLOAT_EQ(mine->getSkeleton()->getScaleX(), -1.0f) << "an invalid facing is only stored";
}

TEST_F(HeroTest, EveryStatusPlaysItsClipForTheFacing) {
    ASSERT_NE(startWithHero(3), nullptr);
    Hero* mine = hero(0);
    struct Case {
        HeroStatus status;
        const char* front[2];
        const char* back[2];
    };
    // Attack and Stand choose between two clips by a roll, so each entry has room for two. A
    // status with a single clip names it twice.
    const Case cases[] = {
        {HeroStatus::Move, {"z_run", "z_run"}, {"b_run", "b_run"}},
        {HeroStatus::Attack, {"z_att_1", "z_att_2"}, {"b_att_1", "b_att_2"}},
        {HeroStatus::SkillA, {"z_skill_1", "z_skill_1"}, {"b_skill_1", "b_skill_1"}},
        {HeroStatus::SkillB, {"z_skill_2", "z_skill_2"}, {"b_skill_2", "b_skill_2"}},
        {HeroStatus::Injury, {"z_injury", "z_injury"}, {"b_injury", "b_injury"}},
        {HeroStatus::Stand, {"z_stood_1", "z_stood_2"}, {"b_stood_1", "b_stood_2"}},
    };
    for (HeroDirection facing :
         {HeroDirection::DownLeft, HeroDirection::DownRight, HeroDirection::UpLeft, HeroDirection::UpRight}) {
        mine->setDirection(facing);
        for (const Case& c : cases) {
            // Setting the status a hero already has is ignored, so None in between makes the next
            // call a real change that starts a clip.
            mine->setStatus(HeroStatus::None);
            mine->setStatus(c.status);
            const bool back = isBackFacing(facing);
            const std::string clip = mine->getTimeline()->getCurrentClip();
            // Either clip of the pair is accepted, because the roll hangs on the second in which
            // the test runs.
            EXPECT_TRUE(clip == (back ? c.back : c.front)[0] || clip == (back ? c.back : c.front)[1])
                << int(facing) << " " << int(c.status) << " plays " << clip;
            EXPECT_TRUE(mine->getTimeline()->isPlaying());
        }
    }
    // The current status again changes nothing: the clip goes on where it is.
    mine->setStatus(HeroStatus::Move);
    // Moves the clip off its first frame, so that a restart would show in the frame number.
    step(10);
    const int frame = mine->getTimeline()->getCurrentFrame();
    mine->setStatus(HeroStatus::Move);
    EXPECT_EQ(mine->getTimeline()->getCurrentFrame(), frame);
}

TEST_F(HeroTest, TheRollOfTheClocksSecondChoosesTheSecondStandUpToTenAndTheSecondAttackUpToTwentyFive) {
    ASSERT_NE(startWithHero(1), nullptr);
    Hero* mine = hero(0);
    // A second of the clock for every roll: the stream seeded with the second, one draw from 0 to 99.
    std::map<int, int64_t> secondOf;
    // Tries one second after another until all 100 rolls have turned up; emplace keeps the first
    // second found for a roll. The upper bound ends the search after 100000 tries, and a roll
    // still missing is caught by the assert in the loop below.
    for (int64_t s = 1798272000; secondOf.size() < 100 && s < 1798372000; ++s) {
        GameUtils::seedRandom(static_cast<long>(s));
        secondOf.emplace(GameUtils::randomNum(0, 99), s);
    }
    // The clock and the test share this value, so writing to it moves the time without installing
    // a new clock.
    auto now = std::make_shared<int64_t>(0);
    GameDataManager::setClock([now] { return *now; });
    struct Case {
        int roll;
        HeroStatus status;
        const char* clip;
    };
    // Both limits are inclusive: rolls 0 to 10 give the second stand, 11 in 100, and rolls 0 to 25
    // give the second attack, 26 in 100. The cases sit on either side of each limit.
    const Case cases[] = {
        {0, HeroStatus::Stand, "z_stood_2"},  {10, HeroStatus::Stand, "z_stood_2"},
        {11, HeroStatus::Stand, "z_stood_1"}, {99, HeroStatus::Stand, "z_stood_1"},
        {0, HeroStatus::Attack, "z_att_2"},   {25, HeroStatus::Attack, "z_att_2"},
        {26, HeroStatus::Attack, "z_att_1"},  {99, HeroStatus::Attack, "z_att_1"},
    };
    // A facing towards the viewer fixes the z_ clips, so the roll alone decides the number at the
    // end.
    mine->setDirection(HeroDirection::DownRight);
    for (const Case& c : cases) {
        // The clock counts milliseconds. The added 999 stays within the same second, so the roll
        // holds only if the seed is the whole second with the rest dropped.
        ASSERT_EQ(secondOf.count(c.roll), 1u) << c.roll;
        *now = secondOf[c.roll] * 1000 + 999;
        mine->setStatus(HeroStatus::None);
        mine->setStatus(c.status);
        EXPECT_EQ(mine->getTimeline()->getCurrentClip(), c.clip) << "roll " << c.roll;
    }
}

TEST_F(HeroTest, AttackClipsShowTheirEffectAtTheirFrameEventAndOpenTheDamageWindow) {
    ASSERT_NE(startWithHero(1), nullptr);
    Hero* mine = hero(0);
    mine->setDirection(HeroDirection::DownLeft);
    mine->setStatus(HeroStatus::Attack);
    // The clip depends on the clock's second, so the test asks which one is playing and takes the
    // effect, the sound and the lengths that belong to it.
    const bool second = mine->getCurrentClip() == "z_att_2";
    const std::string file = second ? "effect_qishi_att_2" : "effect_qishi_att_1";
    const ClipOf clip = clipOf("GameAnimation/qishi_Action.csb", mine->getCurrentClip());
    ASSERT_EQ(clip.events.size(), 1u);
    // Stops one step short: an event at relative frame 5 comes on step 6, so after 5 steps nothing
    // may have happened yet.
    step(stepsTo(clip.events[0]) - 1);
    EXPECT_EQ(effects(file), 0) << "before the event";
    EXPECT_FALSE(mine->isAttack());
    step();
    ASSERT_EQ(effects(file), 1) << "at the clip's frame event";
    EXPECT_TRUE(mine->isAttack());
    EXPECT_FLOAT_EQ(effect(file)->getScaleX(), -1.0f) << "facing down-left: mirrored";
    EXPECT_EQ(effect(file)->getLocalZOrder(), 999);
    EXPECT_EQ(effect(file)->getPosition(), mine->getPosition());
    EXPECT_EQ(played(second ? "KnightAttack2" : "KnightAttack1"), 1);
    // The effect lasts 8 frames for the second attack and 11 for the first, counted from the
    // event. The damage window is tied to it and not to the hero's own clip.
    step(second ? 8 : 11);
    EXPECT_EQ(effects(file), 0) << "the effect removes itself at its last frame";
    EXPECT_FALSE(mine->isAttack()) << "and closes the window";
    // Steps through what is left of the clip. The effect may outlast it, in which case the
    // difference is negative and no further step is taken.
    step(std::max(0, clip.length - stepsTo(clip.events[0]) - (second ? 8 : 11)));
    EXPECT_EQ(mine->getStatus(), HeroStatus::Stand) << "the attack clip leads back to Stand";
}

TEST_F(HeroTest, SkillAShowsItsOpeningThenItsBlowAndTheBlowHandlerStays) {
    ASSERT_NE(startWithHero(1), nullptr);
    Hero* mine = hero(0);
    mine->setDirection(HeroDirection::DownRight);
    // Opened by hand, so that the closing by the skill's first event has something to close.
    mine->setAttack(true);
    mine->setStatus(HeroStatus::SkillA);
    const ClipOf skill = clipOf("GameAnimation/qishi_Action.csb", "z_skill_1");
    ASSERT_EQ(skill.events.size(), 2u);
    step(stepsTo(skill.events[0]));
    ASSERT_EQ(effects("effect_qishi_skill_1_daoguang"), 1) << "the first event";
    EXPECT_FALSE(mine->isAttack()) << "the knight's opening closes the window";
    EXPECT_FLOAT_EQ(effect("effect_qishi_skill_1_daoguang")->getScaleX(), 1.0f);
    EXPECT_EQ(effect("effect_qishi_skill_1_daoguang")->getLocalZOrder(), 999);
    // The first event's frame has already been shown, so the distance between the two events is
    // the number of steps to the second.
    step(skill.events[1] - skill.events[0]);
    ASSERT_EQ(effects("effect_qishi_skill_1"), 1) << "the second event";
    EXPECT_TRUE(mine->isAttack());
    EXPECT_TRUE(mine->isSkillAttack1());
    step(8);
    EXPECT_EQ(effects("effect_qishi_skill_1"), 0);
    EXPECT_FALSE(mine->isSkillAttack1());
    EXPECT_TRUE(mine->isAttack()) << "the blow's end leaves the window open for the knight";
    // The handler set by the opening stays: a clip played without a new one reaches the blow again.
    mine->getTimeline()->play("z_att_1", false);
    // The clip was started on the timeline directly. Going through setStatus would have put an
    // attack handler in place of the one this checks.
    step(stepsTo(clipOf("GameAnimation/qishi_Action.csb", "z_att_1").events.at(0)));
    EXPECT_EQ(effects("effect_qishi_skill_1"), 1);
}

TEST_F(HeroTest, SkillBHealsGuardsOrHastesByKind) {
    // Kind 1: a heal by the skill's value, capped at full blood.
    ASSERT_NE(startWithHero(1), nullptr);
    Hero* knight = hero(0);
    retime(knight, 1, 100, 100, 50, 50, 30.7f);
    knight->setInitBlood(100);
    // The heal counts in whole points: 50 + 30.7 is 80.7 and becomes 80, while 95 + 30.7 passes
    // the full blood and stops at 100.
    for (auto [before, after] : {std::pair{50, 80}, std::pair{95, 100}}) {
        knight->setCurrBlood(before);
        // Calling the frame event handler directly gives the effect at once, with no skill clip to
        // step through.
        knight->onFrameEventFaceSkillB(0);
        EXPECT_EQ(knight->getCurrBlood(), after) << before;
    }
    EXPECT_EQ(played("KnightSkillAttack2"), 2);
    ASSERT_NE(knight->getChildByTag(Hero::kSkillBTag), nullptr);
    EXPECT_EQ(knight->getChildByTag(Hero::kSkillBTag)->getPosition(), Vec2(60, 30));
    EXPECT_EQ(knight->getChildByTag(Hero::kSkillBTag)->getLocalZOrder(), -1);
}

TEST_F(HeroTest, TheBerserkersGuardLastsItsValueAndRestartsWhenUsedAgain) {
    ASSERT_NE(startWithHero(2), nullptr);
    Hero* berserker = hero(0);
    retime(berserker, 1, 100, 100, 50, 50, 2.0f); // two seconds of guard
    berserker->setDirection(HeroDirection::UpLeft);
    berserker->onFrameEventBackSkillB(0);
    EXPECT_TRUE(berserker->isSkillAttack2());
    // Held by a reference because the second use takes this node off the hero, and the test still
    // asks it for its parent afterwards.
    engine::RefPtr<engine::Node> guard(berserker->getChildByTag(Hero::kSkillBTag));
    ASSERT_NE(guard.get(), nullptr);
    EXPECT_EQ(guard->getName(), "effect_kuangzhanshi_skill_2");
    EXPECT_FLOAT_EQ(guard->getScaleX(), -1.0f);
    EXPECT_EQ(guard->getPosition(), Vec2(60, 40));
    run(1.5f);
    berserker->onFrameEventBackSkillB(0); // used again: the first guard ends at once, the new one lasts 2 s
    EXPECT_EQ(guard->getParent(), nullptr) << "the first guard is gone";
    EXPECT_NE(berserker->getChildByTag(Hero::kSkillBTag), nullptr);
    // If the first guard's timer were still running, it would end 0.5 s into this stretch and take
    // the new guard's flag with it.
    run(1.5f);
    EXPECT_TRUE(berserker->isSkillAttack2()) << "3 s after the first use, 1.5 s after the second";
    // Makes 2.1 s since the second use, just past the guard's two seconds.
    run(0.6f);
    EXPECT_FALSE(berserker->isSkillAttack2());
    EXPECT_EQ(berserker->getChildByTag(Hero::kSkillBTag), nullptr);
}

TEST_F(HeroTest, TheAssassinsHasteHalvesTheIntervalAndRestoresTheUnhastenedOne) {
    ASSERT_NE(startWithHero(3), nullptr);
    Hero* assassin = hero(0);
    retime(assassin, 1.6f, 100, 100, 50, 50, 1.0f);
    // Neither result below may come from this 5.0: the haste is half of the base interval, 1.6 / 2
    // = 0.8, and its end brings back 1.6. Since the half is taken from the base, using the skill
    // again cannot shorten the interval further.
    assassin->setAttackWaitTime(5.0f); // whatever it held before
    assassin->onFrameEventFaceSkillB(0);
    EXPECT_FLOAT_EQ(assassin->getAttackWaitTime(), 0.8f);
    EXPECT_EQ(played("AssassinatorSkillAttack2"), 1);
    // The skill's value of 1.0 is the length of the haste in seconds, and the extra tenth carries
    // the run past its end.
    run(1.1f);
    EXPECT_FLOAT_EQ(assassin->getAttackWaitTime(), 1.6f) << "back to the interval without skill effects";
}

TEST_F(HeroTest, DeathRemovesTheSkillBThenBlinksToRemovable) {
    ASSERT_NE(startWithHero(2), nullptr);
    Hero* berserker = hero(0);
    // Ten seconds of guard outlast the time before the death, so its removal can only come from
    // setDead.
    retime(berserker, 1, 100, 100, 50, 50, 10.0f);
    berserker->onFrameEventFaceSkillB(0);
    int taken = 0;
    // The guard would swallow the killing blow. Clearing just the flag leaves its node and its
    // timer on the hero, and setDead has to remove both.
    berserker->setSkillAttack2(false);
    ASSERT_TRUE(berserker->isDead(berserker->getCurrBlood(), taken));
    berserker->setDead();
    EXPECT_EQ(berserker->getStatus(), HeroStatus::Dead);
    EXPECT_EQ(berserker->getCurrentClip(), "z_dle");
    EXPECT_EQ(berserker->getChildByTag(Hero::kSkillBTag), nullptr) << "the guard goes at once";
    EXPECT_EQ(berserker->getActionByTag(Hero::kSkillBTag), nullptr);
    EXPECT_EQ(played("HeroDead"), 1);
    berserker->setStatus(HeroStatus::Stand);
    EXPECT_EQ(berserker->getStatus(), HeroStatus::Dead) << "Dead is final";
    // The death runs in two parts, first the whole clip and then the blinking. The hero may be
    // removed only after the second, which also leaves it hidden.
    step(clipOf("GameAnimation/kuangzhanshi_Action.csb", "z_dle").length); // the death clip
    EXPECT_FALSE(berserker->isDeadRemove());
    run(0.55f); // the blinking
    EXPECT_TRUE(berserker->isDeadRemove());
    EXPECT_FALSE(berserker->isVisible());
}

TEST_F(HeroTest, AComputerAssassinHasItsFigureAndAHeroWithoutOneStillReachesItsRemoval) {
    ASSERT_NE(startWithHero(1, 3), nullptr);
    Hero* assassin = hero(1);
    ASSERT_NE(assassin->getSkeleton(), nullptr) << "a computer side's hero of kind 3 gets the figure too";
    EXPECT_EQ(assassin->getSkeleton()->getName(), "cike");

    // A hero whose kind has no figure: the statuses lead on all the same.
    HeroConfigInfo unknown{4, 1, 1, 0, {120, 80}, {20, 20}};
    AiHero* faceless = AiHero::create(unknown, battle());
    ASSERT_NE(faceless, nullptr);
    // Added to the map layer so that the steps reach it; its statuses advance only while frames
    // run.
    battle()->getMapLayer()->addChild(faceless);
    EXPECT_EQ(faceless->getSkeleton(), nullptr);
    EXPECT_EQ(faceless->getStatus(), HeroStatus::Injury);
    // Without a timeline no clip end can ever be reported, so time alone has to end the injury.
    run(0.6f);
    EXPECT_EQ(faceless->getStatus(), HeroStatus::Stand) << "its injury clip ends without a timeline";
    int taken = 0;
    faceless->isDead(1000, taken);
    faceless->setDead();
    // Covers the death and the blinking after it, again by time alone.
    run(1.1f);
    EXPECT_TRUE(faceless->isDeadRemove());
    faceless->removeFromParent();
}

TEST_F(HeroTest, RegenerationWaitsWhileStandingThenTicksOnePointAtATime) {
    ASSERT_NE(startWithHero(1), nullptr);
    Hero* mine = hero(0);
    // The blood speed is the number of seconds between two points, so a smaller value heals
    // faster: 0.5 gives two points a second. The attack interval of 100 keeps an attack from
    // getting ready meanwhile.
    retime(mine, 100, 3.0f, 0.5f);
    mine->setInitBlood(100);
    mine->setCurrBlood(80);
    // The wait only makes the hero ready. The first point needs a further interval, which is why
    // the blood is still 80 after it.
    step(framesToReach(3.0f));
    EXPECT_TRUE(mine->isAddBloodReady()) << "3 s of standing below full blood";
    EXPECT_EQ(mine->getCurrBlood(), 80);
    step(framesToReach(0.5f));
    EXPECT_EQ(mine->getCurrBlood(), 81) << "the first point 0.5 s later";
    EXPECT_EQ(played("HeroRebackBlood"), 1);
    EXPECT_NE(mine->getChildByName("effect_qishi_skill_2_di"), nullptr) << "with the tick's effect";
    step(framesToReach(0.5f));
    EXPECT_EQ(mine->getCurrBlood(), 82);
    // An attack in between: the wait starts again from the full 3 s.
    mine->setStatus(HeroStatus::Attack);
    step();
    EXPECT_FALSE(mine->isAddBloodReady());
    EXPECT_FLOAT_EQ(mine->getBloodWaitTimer(), 0.0f);
    step(40); // the clip ends: standing again
    ASSERT_EQ(mine->getStatus(), HeroStatus::Stand);
    // Some of the 40 steps were already spent standing. This ends at most 20 frames after the wait
    // is over, fewer than the 30 that the first point takes, so the blood must still be 82.
    step(framesToReach(3.0f) - 20);
    EXPECT_EQ(mine->getCurrBlood(), 82);
    mine->setCurrBlood(100);
    step();
    EXPECT_FLOAT_EQ(mine->getBloodWaitTimer(), 0.0f) << "full blood: nothing to wait for";
}

TEST_F(HeroTest, AttackAndSkillTimersFireOnceAndWaitForTheNextStand) {
    ASSERT_NE(startWithHero(1), nullptr);
    Hero* mine = hero(0);
    mine->setStatus(HeroStatus::Move); // walking: no stand clip restarts the timers
    retime(mine, 1.0f, 100, 100, 0.5f, 2.0f);
    step(framesToReach(0.5f));
    EXPECT_TRUE(mine->isSkillActionReady(0));
    EXPECT_FALSE(mine->isAttackActionReady());
    // Half a second has already passed, so only the remaining frames are stepped to reach 1 s
    // exactly.
    step(framesToReach(1.0f) - framesToReach(0.5f));
    EXPECT_TRUE(mine->isAttackActionReady()) << "ready after the frame in which 1 s is first reached";
    // On firing, the attack timer goes back to 0 and stops itself. Clearing the ready flag
    // therefore does not start another round; a new stand does.
    EXPECT_TRUE(mine->isPauseAttackTimer());
    EXPECT_FLOAT_EQ(mine->getAttackTimer(), 0.0f);
    mine->setAttackActionReady(false);
    // Two more seconds make 3 in all, which is also enough for skill B with its 2 s.
    step(framesToReach(1.0f) * 2);
    EXPECT_FALSE(mine->isAttackActionReady()) << "stopped until the hero stands again";
    EXPECT_TRUE(mine->isSkillActionReady(1));
    mine->pause();
    mine->setSkillActionReady(1, false);
    // The stand restarts the timers, but a paused hero does not count, so even more than 2 s leave
    // skill B unready.
    mine->showActionStand();
    step(framesToReach(2.0f) + 5);
    EXPECT_FALSE(mine->isSkillActionReady(1)) << "paused: no timer runs";
    mine->resume();
    step(framesToReach(0.5f));
    EXPECT_TRUE(mine->isSkillActionReady(0)) << "the stand restarted them";
    // An interval of 0 fires on the first frame after every restart.
    retime(mine, 0.0f, 100, 100);
    mine->setAttackActionReady(false);
    // Lets the timer run without going through a stand. With an interval of 0 the first step
    // already reaches it.
    mine->setPauseAttackTimer(false);
    step();
    EXPECT_TRUE(mine->isAttackActionReady());
}
