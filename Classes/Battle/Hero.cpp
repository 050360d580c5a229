/*
 * Holds what the heroes of all sides share: their values, their blood, the clips for each status,
 * the skill effects and the walk along roads. A status change starts a clip; frame events inside
 * the clip call the battle world to strike, and the clip's end leads back to Stand, which lets the
 * attack and skill timers run again. The timers raise ready flags and start no action themselves.
 * Walks and lasting skill effects are tagged actions, so that a new order or a death can stop
 * them. Dead is final: no later status replaces it.
 */
#include "Battle/Hero.h"

#include "Battle/BattleEffect.h"
#include "Battle/BattleWorld.h"
#include "Battle/RoadNode.h"
#include "Data/GameDataBaseManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/studio/SkeletonNode.h"
#include "engine/studio/Timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Without a timeline a clip takes this long, so the statuses still lead on as their clips would.
constexpr float kClipTimeWithoutTimeline = 0.5f;

// value - value x percent / 100, floored at 0.
float shortened(float value, int percent) {
    // A value of 2 with 25 percent gives 1.5, and 100 percent or more gives 0.
    float result = value - value * (float(percent) / 100.0f);
    return result <= 0.0f ? 0.0f : result;
}

} // namespace

Hero::Hero() {
    // Lets an opacity set on the hero reach its children, such as the skeleton and the shadow.
    setCascadeOpacityEnabled(true);
    // Read here because setHeroConfigInfo, called from init, looks up a computer hero's values by
    // this map.
    mapID = GameDataBaseManager::getInstance()->getUserInfo().currMapID;
}

Hero::~Hero() = default;

bool Hero::init(HeroConfigInfo info, BattleWorld* world) {
    if (!engine::Node::init()) return false;
    battleWorld = world;
    setID(info.heroID);
    // Must come before setHeroConfigInfo, which leads to setCurrHeroInfo, where userID decides
    // whether the player's talents apply.
    setUserID(info.userId);
    setHeroConfigInfo(info);
    return true;
}

void Hero::onEnter() { engine::Node::onEnter(); }

void Hero::onExit() { engine::Node::onExit(); }

// Can be called again: the sprites are made once, while the values are read anew and the blood is
// refilled. The content size becomes the attack size, and the skeleton and effects are later
// placed by it.
void Hero::setHeroConfigInfo(HeroConfigInfo info) {
    heroConfigInfo = info;
    const float w = info.attackSize.width, h = info.attackSize.height;
    setContentSize(info.attackSize);
    if (!shadowSprite) {
        shadowSprite = engine::Sprite::createWithSpriteFrameName("gamelayer_heroshadow.png");
        if (shadowSprite) {
            shadowSprite->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
            // The shadow, the selection ring and the skeleton share this point: for a height of 80
            // it lies 30 above the lower edge.
            shadowSprite->setPosition(w / 2, h * 3 / 8);
            addChild(shadowSprite, 0);
        }
    }
    if (!selectedSprite) {
        selectedSprite = engine::Sprite::createWithSpriteFrameName("gamelayer_heroselected.png");
        if (selectedSprite) {
            selectedSprite->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
            selectedSprite->setPosition(w / 2, h * 3 / 8);
            selectedSprite->setVisible(select);
            addChild(selectedSprite, 0);
        }
    }
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    if (info.userId == 0) {
        // The player's values follow the battle hero of the player record, whatever kind the record names.
        setCurrHeroInfo(data->getCurrHeroInfo(data->getUserInfo().heroID, info.heroLevel));
    } else {
        // A computer hero takes the map's values as they are, with no talents applied.
        currHeroInfo = data->getMapConfigBaseInfo(mapID, info.userId).hero;
        attackWaitTime = currHeroInfo.attackWaitTime;
        initBlood = currHeroInfo.bloodCount;
        bloodBackWaitTime = currHeroInfo.bloodBackWaitTime;
        bloodBackSpeed = currHeroInfo.bloodBackSpeed;
        initAttackWaitTime = attackWaitTime;
    }
    // Comes last so that a blood bonus from a talent is part of the starting blood.
    setCurrBlood(initBlood);
}

// Sets the working values from the plain ones and then applies the learned talents, so a repeated
// call does not stack them. currHeroInfo itself keeps the plain values, and the current blood is
// left alone.
void Hero::setCurrHeroInfo(CurrHeroInfo info) {
    currHeroInfo = info;
    attackWaitTime = info.attackWaitTime;
    initBlood = info.bloodCount;
    bloodBackWaitTime = info.bloodBackWaitTime;
    bloodBackSpeed = info.bloodBackSpeed;
    initAttackWaitTime = attackWaitTime;
    if (userID != 0) return;
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    TalentBaseInfo talent = data->getTalentBaseInfo(1);
    if (talent.learnState == 1) {
        attackWaitTime = shortened(attackWaitTime, talent.talentValue);
        // The base follows the talent too, because skill B of kind 3 halves this value and later
        // restores it: a wait of 2 with a talent of 10 becomes 1.8, and 0.9 during the skill.
        initAttackWaitTime = attackWaitTime;
    }
    talent = data->getTalentBaseInfo(3);
    if (talent.learnState == 1) initBlood = initBlood + talent.talentValue;
    talent = data->getTalentBaseInfo(4);
    if (talent.learnState == 1) bloodBackWaitTime = shortened(bloodBackWaitTime, talent.talentValue);
    talent = data->getTalentBaseInfo(5);
    // bloodBackSpeed is the time between two regained points, so shortening it makes the blood
    // return faster.
    if (talent.learnState == 1) bloodBackSpeed = shortened(bloodBackSpeed, talent.talentValue);
}

// Takes the damage off the blood and answers whether the hero died of it. The death clip is not
// started here; setDead does that. On a fatal hit taken is only the blood that was left: 30 blood
// and 50 damage give 30.
bool Hero::isDead(int damage, int& taken) {
    taken = damage;
    // While its skill B lasts, a hero of kind 2 loses no blood; taken still holds the full damage.
    if (id == 2 && skillAttack2) return false;
    const int before = currBlood;
    currBlood = before - damage;
    bool died = false;
    if (currBlood <= 0) {
        taken = before;
        setCurrBlood(0);
        setActive(false);
        died = true;
        // A walk must not carry a dead hero on: its next segment would replace the death.
        stopActionByTag(kMoveActionTag);
        move = false;
    }
    if (battleWorld) battleWorld->updateHeroBlood(userID);
    return died;
}

void Hero::setDead() {
    GameSoundManager::playEffect(GameSound::HERO_DEAD);
    setStatus(HeroStatus::Dead);
}

void Hero::setStatus(HeroStatus value) {
    // An equal status is ignored, so repeated orders do not restart a running clip. Clips that
    // loop therefore call their show method directly instead of this one.
    if (value == status || status == HeroStatus::Dead) return;
    status = value;
    switch (value) {
    case HeroStatus::Stand:
        showActionStand();
        break;
    case HeroStatus::Move:
        showActionMove();
        break;
    case HeroStatus::Attack:
        showActionAttack();
        break;
    case HeroStatus::SkillA:
        showActionSkillA();
        break;
    case HeroStatus::SkillB:
        showActionSkillB();
        break;
    case HeroStatus::Injury:
        showActionInjury();
        break;
    case HeroStatus::Dead:
        showActionDead();
        break;
    default:
        break;
    }
}

// Mirrors the skeleton at once but leaves the running clip as it is; a change between front and
// back shows when the next clip starts. Without a skeleton the direction is still stored.
void Hero::setDirection(HeroDirection value) {
    if (value == direction) return;
    direction = value;
    if (!skeleton || !isValidFacing(value)) return;
    skeleton->setScaleX(isLeftFacing(value) ? -1.0f : 1.0f);
}

// The rectangle is centred on the hero's position: at (100, 80) with a size of 40 by 60 it starts
// at (80, 50).
engine::Rect Hero::getInjuryRect() const {
    const engine::Size& size = heroConfigInfo.injurySize;
    return engine::Rect(getPositionX() - size.width / 2, getPositionY() - size.height / 2, size.width, size.height);
}

engine::Rect Hero::getAttackRect() const {
    const engine::Size& size = heroConfigInfo.attackSize;
    return engine::Rect(getPositionX() - size.width / 2, getPositionY() - size.height / 2, size.width, size.height);
}

void Hero::setSelect(bool value) {
    select = value;
    if (selectedSprite) selectedSprite->setVisible(value);
}

// Skills are numbered 0 for A and 1 for B; other numbers are never ready, and setting them does
// nothing.
bool Hero::isSkillActionReady(int skill) const { return (skill == 0 || skill == 1) && skillActionReady[skill]; }

void Hero::setSkillActionReady(int skill, bool value) {
    if (skill == 0 || skill == 1) skillActionReady[skill] = value;
}

void Hero::pause() {
    engine::Node::pause();
    // The clip's timeline runs on the skeleton and not on the hero, so the skeleton is paused as
    // well.
    if (skeleton) skeleton->pause();
    paused = true;
}

void Hero::resume() {
    engine::Node::resume();
    if (skeleton) skeleton->resume();
    paused = false;
}

// --- Clips ------------------------------------------------------------------------------------------------

int Hero::rollClipChoice() {
    GameUtils::seedRandomWithTime();
    return GameUtils::randomNum(0, 99);
}

std::string Hero::clipFor(const std::string& front, const std::string& back) const {
    return isBackFacing(direction) ? back : front;
}

// Plays the front or back clip once and calls ended when it finishes. Each call takes a new
// serial, and an end that arrives with an older one is dropped: if an attack clip has serial 7 and
// a death clip then takes 8, the end of 7 can no longer put the hero back to Stand. The weak
// reference covers a hero that is gone by then.
void Hero::playClip(const std::string& front, const std::string& back, std::function<void()> ended) {
    const std::string name = clipFor(front, back);
    const unsigned serial = ++clipSerial;
    currentClip = name;
    engine::WeakRef<Hero> self(this);
    auto onEnd = [self, serial, ended] {
        Hero* hero = self.get();
        if (hero && hero->clipSerial == serial && ended) ended();
    };
    if (!timeline) {
        // This wait has no tag and is not stopped by a later clip; the serial check makes its end
        // harmless.
        runAction(
            engine::Sequence::create({engine::Wait::create(kClipTimeWithoutTimeline), engine::Invoke::create(onEnd)}));
        return;
    }
    timeline->setAnimationEndCallback(name, onEnd);
    timeline->play(name, false);
}

// Standing is where the attack and skill timers are released after they have fired. The method
// calls itself at the clip's end, so each round rolls for the clip again and releases the timers
// again.
void Hero::showActionStand() {
    if (!isValidFacing(direction)) return;
    attack = false;
    pauseAttackTimer = false;
    pauseSkillTimer[0] = pauseSkillTimer[1] = false;
    const bool second = rollClipChoice() <= 10;
    playClip(second ? "z_stood_2" : "z_stood_1", second ? "b_stood_2" : "b_stood_1", [this] { showActionStand(); });
}

void Hero::showActionMove() {
    if (!isValidFacing(direction)) return;
    // Loops until another clip takes a newer serial. The direction is read in each round, so a
    // turn from front to back shows from the next round on.
    playClip("z_run", "b_run", [this] { showActionMove(); });
}

void Hero::showActionAttack() {
    if (!isValidFacing(direction)) return;
    const bool second = rollClipChoice() <= 25;
    // Fixed for the whole attack: the frame events keep to the side whose clip is playing even if
    // the hero turns meanwhile.
    const bool back = isBackFacing(direction);
    // The handler is set before the clip starts, so that it replaces the one left by an earlier
    // attack or skill before the first event comes.
    if (timeline) {
        if (second)
            timeline->setFrameEventCallback([this, back](const engine::studio::Timeline::FrameEvent& e) {
                back ? onFrameEventBackAttackB(e.frame) : onFrameEventFaceAttackB(e.frame);
            });
        else
            timeline->setFrameEventCallback([this, back](const engine::studio::Timeline::FrameEvent& e) {
                back ? onFrameEventBackAttackA(e.frame) : onFrameEventFaceAttackA(e.frame);
            });
    }
    playClip(second ? "z_att_2" : "z_att_1", second ? "b_att_2" : "b_att_1", [this] { setStatus(HeroStatus::Stand); });
}

void Hero::showActionSkillA() {
    if (!isValidFacing(direction)) return;
    const bool back = isBackFacing(direction);
    if (timeline) {
        // Each new skill A starts with the first-stage handler, which swaps itself for the
        // second-stage one when it fires.
        timeline->setFrameEventCallback([this, back](const engine::studio::Timeline::FrameEvent& e) {
            back ? onFrameEventBackSkillA1(e.frame) : onFrameEventFaceSkillA1(e.frame);
        });
    }
    playClip("z_skill_1", "b_skill_1", [this] { setStatus(HeroStatus::Stand); });
}

void Hero::showActionSkillB() {
    if (!isValidFacing(direction)) return;
    const bool back = isBackFacing(direction);
    if (timeline) {
        timeline->setFrameEventCallback([this, back](const engine::studio::Timeline::FrameEvent& e) {
            back ? onFrameEventBackSkillB(e.frame) : onFrameEventFaceSkillB(e.frame);
        });
    }
    playClip("z_skill_2", "b_skill_2", [this] { setStatus(HeroStatus::Stand); });
}

void Hero::showActionInjury() {
    if (!isValidFacing(direction)) return;
    playClip("z_injury", "b_injury", [this] { setStatus(HeroStatus::Stand); });
}

void Hero::showActionDead() {
    if (!isValidFacing(direction)) return;
    // Ends a lasting skill effect together with its pending end step, so neither outlives the
    // hero's death.
    removeSkillB();
    stopActionByTag(kMoveActionTag);
    move = false;
    playClip("z_dle", "b_dle", [this] { startDeathBlink(); });
}

void Hero::startDeathBlink() {
    engine::WeakRef<Hero> self(this);
    runAction(
        engine::Sequence::create({engine::Blink::create(kDeathBlinkTime, kDeathBlinks), engine::Invoke::create([self] {
                                      if (Hero* hero = self.get()) {
                                          // Set only after the blinking, so the hero stays in
                                          // place until its death has been shown in full.
                                          hero->setDeadRemove(true);
                                          hero->setVisible(false);
                                      }
                                  })}));
}

// The effect node and the timed end of the skill carry the same tag, one as a child and the other
// as an action, so both are cleared here. It does not restore the values that the skill changed;
// the end step does that before it calls this.
void Hero::removeSkillB() {
    if (getChildByTag(kSkillBTag)) removeChildByTag(kSkillBTag);
    stopActionByTag(kSkillBTag);
}

// --- Frame events -----------------------------------------------------------------------------------------

void Hero::onFrameEventFaceAttackA(int) {
    if (battleWorld) battleWorld->showFaceAttackA(this);
}

void Hero::onFrameEventFaceAttackB(int) {
    if (battleWorld) battleWorld->showFaceAttackB(this);
}

void Hero::onFrameEventBackAttackA(int) {
    if (battleWorld) battleWorld->showBackAttackA(this);
}

void Hero::onFrameEventBackAttackB(int) {
    if (battleWorld) battleWorld->showBackAttackB(this);
}

void Hero::onFrameEventFaceSkillA1(int) {
    if (battleWorld) battleWorld->showFaceSkillAttackA1(this);
    if (timeline)
        timeline->setFrameEventCallback(
            [this](const engine::studio::Timeline::FrameEvent& e) { onFrameEventFaceSkillA2(e.frame); });
}

void Hero::onFrameEventFaceSkillA2(int) {
    if (battleWorld) battleWorld->showFaceSkillAttackA2(this);
}

void Hero::onFrameEventBackSkillA1(int) {
    if (battleWorld) battleWorld->showBackSkillAttackA1(this);
    if (timeline)
        timeline->setFrameEventCallback(
            [this](const engine::studio::Timeline::FrameEvent& e) { onFrameEventBackSkillA2(e.frame); });
}

void Hero::onFrameEventBackSkillA2(int) {
    if (battleWorld) battleWorld->showBackSkillAttackA2(this);
}

// Plays an effect as a child of the hero, so it moves along with it. A scaleX of -1 mirrors it for
// a hero facing left.
engine::Node* Hero::addOwnEffect(const char* file, const engine::Vec2& at, int z, int lastFrame, float scaleX,
                                 int tag) {
    engine::Node* node = BattleEffect::play(this, file, at, z, 0, lastFrame, false, nullptr, tag);
    if (node) node->setScaleX(scaleX);
    return node;
}

void Hero::onFrameEventFaceSkillB(int) { useSkillB(direction == HeroDirection::DownLeft ? -1.0f : 1.0f); }

void Hero::onFrameEventBackSkillB(int) { useSkillB(direction == HeroDirection::UpLeft ? -1.0f : 1.0f); }

// Applies skill B by the hero's kind: 1 regains blood at once, 2 takes no damage for a time, 3
// attacks twice as fast for a time. The value v is an amount of blood for kind 1 and a duration in
// seconds for the others.
void Hero::useSkillB(float scaleX) {
    const int kind = currHeroInfo.heroID;
    const float v = currHeroInfo.skills[1].skillValidValue;
    const float w = getContentSize().width, h = getContentSize().height;
    if (kind < 1 || kind > 3) return;
    removeSkillB(); // an earlier skill B still in effect ends without its end step
    if (kind == 1) {
        GameSoundManager::playEffect(GameSound::KNIGHT_SKILL_ATTACK_2);
        // Drawn behind the skeleton, which has order 0, while the second effect is drawn in front
        // of it. Only this one has the skill's tag.
        addOwnEffect("GameEffect/effect_qishi_skill_2_di.csb", engine::Vec2(w / 2, h * 0.375f), -1, 25, scaleX,
                     kSkillBTag);
        addOwnEffect("GameEffect/effect_qishi_skill_2.csb", engine::Vec2(w / 2, h * 0.375f), 1, 24, scaleX);
        // Capped at the full blood: 90 of 100 with v of 20 gives 100. A fraction is cut off.
        currBlood = std::min(initBlood, static_cast<int>(float(currBlood) + v));
        if (battleWorld) battleWorld->updateHeroBlood(userID);
        return;
    }
    // Kinds 2 and 3: the effect shows its first frame for the skill's duration of v seconds.
    const char* file =
        kind == 2 ? "GameEffect/effect_kuangzhanshi_skill_2.csb" : "GameEffect/effect_cike_skill_2_smoke.csb";
    engine::Node* node =
        BattleEffect::play(this, file, engine::Vec2(w / 2, h * 0.5f), -1, 0, 0, true, nullptr, kSkillBTag);
    if (node) node->setScaleX(scaleX);
    engine::WeakRef<Hero> self(this);
    std::function<void()> end;
    if (kind == 2) {
        GameSoundManager::playEffect(GameSound::BERSERKER_SKILL_ATTACK_2);
        skillAttack2 = true;
        end = [self] {
            if (Hero* hero = self.get()) {
                hero->skillAttack2 = false;
                hero->removeSkillB();
            }
        };
    } else {
        GameSoundManager::playEffect(GameSound::ASSASSINATOR_SKILL_ATTACK_2);
        // Computed from the base wait and not from the current one, so using the skill again while
        // it lasts does not halve the wait twice.
        attackWaitTime = initAttackWaitTime * 0.5f;
        end = [self] {
            if (Hero* hero = self.get()) {
                hero->attackWaitTime = hero->initAttackWaitTime;
                hero->removeSkillB();
            }
        };
    }
    engine::Action* duration =
        engine::Sequence::create({engine::Wait::create(v), engine::Invoke::create(std::move(end))});
    // The tag lets removeSkillB cancel this end step; without it, the end of an earlier use would
    // cut a newer one short.
    duration->setTag(kSkillBTag);
    runAction(duration);
}

// Shows the gain and tells the battle world of the new blood, so the caller raises currBlood
// first.
void Hero::addBloodEffect() {
    const float scaleX = direction == HeroDirection::DownLeft ? -1.0f : 1.0f;
    const float w = getContentSize().width, h = getContentSize().height;
    GameSoundManager::playEffect(GameSound::HERO_REBACK_BLOOD);
    engine::Node* ground =
        addOwnEffect("GameEffect/effect_qishi_skill_2_di.csb", engine::Vec2(w / 2, h * 0.375f), -1, 25, scaleX);
    if (ground) ground->setOpacity(80);
    addOwnEffect("GameEffect/effect_qishi_skill_2.csb", engine::Vec2(w / 2, h * 0.375f), 1, 24, scaleX);
    if (battleWorld) battleWorld->updateHeroBlood(userID);
}

// --- Skeleton ---------------------------------------------------------------------------------------------

const char* Hero::skeletonFileOf(int kind) {
    switch (kind) {
    case 1:
        return "GameAnimation/qishi_Action.csb";
    case 2:
        return "GameAnimation/kuangzhanshi_Action.csb";
    case 3:
        return "GameAnimation/cike.csb";
    default:
        return nullptr;
    }
}

const char* Hero::skeletonSheetOf(int kind) {
    switch (kind) {
    case 1:
        return "GameAnimation/qishi.plist";
    case 2:
        return "GameAnimation/kuangzhanshi.plist";
    case 3:
        return "GameAnimation/cike.plist";
    default:
        return nullptr;
    }
}

// Builds the skeleton and its timeline once; a repeated call adds only what is still lacking. It
// needs the content size, so setHeroConfigInfo has to run first. If loading fails the hero goes on
// without a timeline, and playClip then leads from status to status by time.
void Hero::makeSkeleton() {
    const char* file = skeletonFileOf(id);
    if (!file) {
        engine::logWarning("hero of side %d: kind %d has no skeleton", userID, id);
        return;
    }
    if (!skeleton) {
        // Heroes are few (placed at the start and at each revival): the sheet is simply read for each.
        engine::FrameCatalog::getInstance().addSpriteFramesWithFile(skeletonSheetOf(id));
        engine::Node* tree = engine::studio::NodeTreeLoader::createNode(file);
        skeleton = dynamic_cast<engine::studio::SkeletonNode*>(tree);
        if (!skeleton) {
            engine::logWarning("hero of side %d: %s %s", userID, file,
                               tree ? "has no skeleton at its root"
                                    : engine::studio::NodeTreeLoader::getLastError().c_str());
            return;
        }
        const engine::Size& size = getContentSize();
        skeleton->setPosition(size.width / 2, size.height * 3 / 8);
        addChild(skeleton, 0);
    }
    if (!timeline) {
        timeline = engine::studio::NodeTreeLoader::createTimeline(file);
        if (!timeline) {
            engine::logWarning("hero of side %d: %s has no timeline", userID, file);
            return;
        }
        skeleton->runAction(timeline);
    }
}

// --- Timers (the side classes run them each frame) --------------------------------------------------------

void Hero::updateRegeneration(float dt) {
    if (status != HeroStatus::Stand || currBlood >= initBlood) {
        bloodWaitTimer = bloodTickTimer = 0.0f;
        pauseAddBloodTimer = false;
        addBloodReady = false;
        return;
    }
    if (addBloodReady) {
        bloodTickTimer += dt;
        if (bloodTickTimer >= bloodBackSpeed) {
            bloodTickTimer = 0.0f;
            currBlood += 1;
            addBloodEffect();
        }
        return;
    }
    if (pauseAddBloodTimer) return;
    bloodWaitTimer += dt;
    if (bloodWaitTimer >= bloodBackWaitTime) {
        bloodWaitTimer = bloodTickTimer = 0.0f;
        addBloodReady = true;
        pauseAddBloodTimer = true;
    }
}

// Counts up to the threshold once, raises the ready flag and then holds until showActionStand
// clears the pause. The side's class passes the threshold, so it can differ from attackWaitTime.
void Hero::updateAttackTimerWith(float dt, float threshold) {
    if (pauseAttackTimer) return;
    attackTimer += dt;
    if (attackTimer >= threshold) {
        attackTimer = 0.0f;
        pauseAttackTimer = true;
        attackActionReady = true;
    }
}

// Works like the attack timer, separately for each skill. The index is used unchecked and must be
// 0 or 1.
void Hero::updateSkillTimer(int skill, float dt) {
    if (pauseSkillTimer[skill]) return;
    skillTimer[skill] += dt;
    if (skillTimer[skill] >= currHeroInfo.skills[skill].skillWaitTime) {
        skillTimer[skill] = 0.0f;
        pauseSkillTimer[skill] = true;
        skillActionReady[skill] = true;
    }
}

// --- The walk ---------------------------------------------------------------------------------------------

float Hero::segmentDuration(float length) const {
    const float speed = currHeroInfo.moveSpeed;
    // Written this way round so that a speed that is not a number also gives 0, as zero and
    // negative speeds do.
    if (!(speed > 0.0f)) return 0.0f;
    float t = length / speed;
    float duration = static_cast<float>(static_cast<double>(t) * kWalkTimeFactor);
    return std::isfinite(duration) ? duration : 0.0f;
}

bool Hero::isMoveAction() const { return getActionByTag(kMoveActionTag) != nullptr; }

void Hero::stopMoveAction() {
    if (getActionByTag(kMoveActionTag)) {
        stopActionByTag(kMoveActionTag);
        // Only a hero that was really walking is sent to Stand, so a stop order does not break off
        // an attack or a skill clip.
        setStatus(HeroStatus::Stand);
    }
    setMove(false);
}

// Runs before and after each segment, since the drawing order depends on the hero's place and
// direction.
void Hero::updateWalkZOrder() {
    if (!battleWorld) return;
    const int z = battleWorld->getCurrZorder(direction, getPosition(), getLocalZOrder());
    if (z != getLocalZOrder()) setLocalZOrder(z);
}

// Turns a path into one tagged action sequence that faces, walks and reorders the hero segment by
// segment and then reports the arrival. A new walk replaces the one under way.
void Hero::startMoveAction(const std::vector<RoadNode*>& path, const engine::Vec2& destination) {
    if (status == HeroStatus::Dead) return; // a dead hero walks nowhere
    endPoint = destination;
    if (!(currHeroInfo.moveSpeed > 0.0f)) {
        // A hero that cannot move (a level without its data row) stays and counts as arrived, so the battle
        // does not order it on every frame.
        engine::logWarning("hero %d of side %d has move speed %g: it does not walk", id, userID,
                           double(currHeroInfo.moveSpeed));
        stopMoveAction();
        setArriveEndPoint(true);
        return;
    }
    // The list runs backwards, from the destination to the hero, and so must the path: its last
    // node is the one nearest the hero. For destination C, path C, B, A and a hero at A the points
    // are C, B, A, walked as A to B and B to C.
    std::vector<engine::Vec2> points = {destination};
    for (RoadNode* node : path) {
        // Leaving out nodes at the destination avoids a segment of no length at the end.
        if (node && node->getNodeConfigInfo().position != destination)
            points.push_back(node->getNodeConfigInfo().position);
    }
    const engine::Vec2 last =
        path.empty() || !path.back() ? engine::Vec2::ZERO : path.back()->getNodeConfigInfo().position;
    if (getPosition() != last) points.push_back(getPosition());

    engine::WeakRef<Hero> self(this);
    std::vector<engine::TimedAction*> steps;
    // With the destination as the only point there is no segment, and the sequence holds just the
    // arrival step.
    for (int k = int(points.size()) - 2; k >= 0; --k) {
        const engine::Vec2 a = points[k + 1], b = points[k];
        HeroDirection facing;
        // From (100, 50) to (40, 90) the hero faces up and left. Equal heights count as down, and
        // equal x as left.
        if (a.y < b.y)
            facing = a.x < b.x ? HeroDirection::UpRight : HeroDirection::UpLeft;
        else
            facing = a.x < b.x ? HeroDirection::DownRight : HeroDirection::DownLeft;
        steps.push_back(engine::Invoke::create([self, facing] {
            if (Hero* hero = self.get()) {
                // The direction is set before the status, because the run clip picks front or back
                // as it starts.
                hero->setDirection(facing);
                hero->setStatus(HeroStatus::Move);
                hero->setMove(true);
            }
        }));
        auto zOrder = [self] {
            if (Hero* hero = self.get()) hero->updateWalkZOrder();
        };
        steps.push_back(engine::Sequence::create({engine::Invoke::create(zOrder),
                                                  engine::MoveTo::create(segmentDuration((b - a).length()), b),
                                                  engine::Invoke::create(zOrder)}));
    }
    steps.push_back(engine::Invoke::create([self] {
        if (Hero* hero = self.get()) {
            hero->setMove(false);
            hero->setArriveEndPoint(true);
            // The status comes last, so the hero already counts as arrived when the stand clip
            // begins.
            hero->setStatus(HeroStatus::Stand);
        }
    }));
    if (getActionByTag(kMoveActionTag)) {
        stopActionByTag(kMoveActionTag);
        // Going through Stand makes the first step's Move a real change; otherwise it would be
        // ignored as equal and the old run clip would go on.
        setStatus(HeroStatus::Stand);
    }
    setArriveEndPoint(false);
    setMove(true);
    engine::Action* walk = engine::Sequence::create(steps);
    // The tag is how isMoveAction, stopMoveAction and a death find this walk.
    walk->setTag(kMoveActionTag);
    runAction(walk);
}
