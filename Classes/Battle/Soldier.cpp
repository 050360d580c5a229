/*
 * Takes a soldier through its life: init reads the statistics, the side's class loads the frames
 * and makes the picture, the walk moves the node while the sprite strides, hits lower the blood,
 * and setDead plays the death and has the soldier marked for removal. Pictures come from the
 * battle's frame set for the kind or, when there is none, from the shared frame cache, for which
 * the sheet read last is remembered. Each way of ending the time on the way passes through
 * leaveTheWay, which reports it to the battle once.
 */
#include "Battle/Soldier.h"

#include "Battle/BattleEffect.h"
#include "Battle/BattleWorld.h"
#include "Data/GameDataBaseManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"

#include <cmath>
#include <cstring>

namespace {

// The soldier sheet read last. Every kind's sheet names its frames alike ("mesoldier_facemove_00.png"), so the
// frames of the kind being spawned are those of the sheet read last; a sheet is read again only when another
// kind was read in between (or its frames were dropped).
std::string& loadedSheet() {
    static std::string sheet;
    return sheet;
}

// The soldier frames a kind's sheet may declare: four sides, two facings, walk and death, up to ten pictures each.
const char* const kPrefixes[] = {"mesoldier", "aisoldier", "thirdsoldier", "fourthsoldier"};
constexpr int kMostPictures = 10;

// "<prefix>_<facing><action>_<two digits>.png".
std::string frameName(const char* prefix, const char* facing, const char* action, int index) {
    // An index from 0 to 99 is put together by hand below, 7 giving "07"; one character per digit
    // would not hold any other number, so those go through the formatter.
    if (index < 0 || index > 99) {
        char name[64];
        std::snprintf(name, sizeof name, "%s_%s%s_%02d.png", prefix, facing, action, index);
        return name;
    }
    std::string name;
    name.reserve(48);
    name.append(prefix).append(1, '_').append(facing).append(action).append(1, '_');
    name.append(1, char('0' + index / 10)).append(1, char('0' + index % 10)).append(".png");
    return name;
}

// The side whose frames a prefix names (its place in kPrefixes), or -1.
int sideOf(const char* prefix) {
    for (int side = 0; side < SoldierFrames::kSides; ++side) {
        // The pointer test settles it at once when the caller passes the table's own literal;
        // strcmp catches equal text stored elsewhere.
        if (prefix == kPrefixes[side] || std::strcmp(prefix, kPrefixes[side]) == 0) return side;
    }
    return -1;
}

std::string sheetOf(int soldierKind) { return engine::formatString("GameLayer/soldier_%03d.plist", soldierKind); }

} // namespace

Soldier::Soldier() {
    // The picture is a child node, so a fade of the soldier has to be passed down to it.
    setCascadeOpacityEnabled(true);
    // Must be known before init, because setSoldierConfigInfo looks up the statistics of sides
    // other than 0 by this map.
    mapID = GameDataBaseManager::getInstance()->getUserInfo().currMapID;
}

Soldier::~Soldier() = default;

bool Soldier::init(int tower, const SoldierConfigInfo& info, BattleWorld* world) {
    if (!engine::Node::init()) return false;
    battleWorld = world;
    id = info.id;
    userID = info.userId;
    towerID = tower;
    setSoldierConfigInfo(info);
    // The statistics were filled just above, so the soldier starts with full blood. Later calls of
    // setSoldierConfigInfo leave currBlood as it is.
    currBlood = currSoldierInfo.soldierBlood;
    return true;
}

void Soldier::setSoldierConfigInfo(const SoldierConfigInfo& info) {
    soldierConfigInfo = info;
    setContentSize(info.bodySize);
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    // Side 0 gets the soldier of the user's current tower and level; the other sides get the one
    // configured for them on this map.
    if (info.userId == 0) {
        UserInfo user = data->getUserInfo();
        currSoldierInfo = data->getCurrTowerInfo(user.towerID, user.towerLevel).soldier;
    } else {
        currSoldierInfo = data->getMapConfigBaseInfo(mapID, info.userId).tower.soldier;
    }
}

void Soldier::onEnter() { engine::Node::onEnter(); }

void Soldier::onExit() { engine::Node::onExit(); }

void Soldier::pause() {
    engine::Node::pause();
    // The stride runs on the sprite and the move on the node, so both have to be paused.
    if (soldierSprite) soldierSprite->pause();
    paused = true;
}

void Soldier::resume() {
    engine::Node::resume();
    if (soldierSprite) soldierSprite->resume();
    paused = false;
}

void Soldier::leaveTheWay() {
    if (!onTheWay) return;
    // Cleared before the report, so a repeated call, even one made during the report, does
    // nothing.
    onTheWay = false;
    if (battleWorld) battleWorld->setCurrMoveSoldierCount(userID, towerID, -1);
}

void Soldier::setActive(bool value) {
    active = value;
    if (!value) leaveTheWay();
}

// Changes the state only; the death animation and the removal start in setDead. With 30 blood, a
// hit of 10 deals 10 and leaves 20, while a hit of 50 deals 30 and leaves 0.
bool Soldier::isDead(int damage, int& dealt) {
    dealt = damage;
    const int before = currBlood;
    currBlood -= damage;
    bool killed = false;
    if (currBlood <= 0) {
        dealt = before;
        currBlood = 0;
        active = false;
        killed = true;
        leaveTheWay(); // a survivor walks on and still counts as on the way
    }
    GameSoundManager::playEffect(GameSound::SOLDIER_DEAD);
    return killed;
}

void Soldier::setDead(bool animate) {
    // Ends the stride on the sprite and the move on the node. This has to come before
    // showDeadAnim, whose new actions run on the same two and would be stopped as well.
    if (soldierSprite) soldierSprite->stopAllActions();
    stopAllActions();
    leaveTheWay(); // a dying soldier is on the way no more, whatever brought it down
    showDeadAnim(animate);
}

void Soldier::addHitedEffectByHero() {
    const engine::Size& body = soldierConfigInfo.bodySize;
    BattleEffect::play(this, "GameEffect/effect_hit.csb", engine::Vec2(body.width / 2, body.height / 2), 1, 0, 10,
                       false);
}

// A plain Soldier stays where it is, and since its showDeadAnim is empty too, setDead does not
// mark it for removal. The side classes supply both.
void Soldier::startMove(const engine::Vec2&) {}

void Soldier::showDeadAnim(bool) {}

engine::Rect Soldier::getAttackRect() const { return bodyRect(); }

float Soldier::walkDuration(float distance, float speed) {
    // Written as a negation so that a speed that is not a number, for which every comparison is
    // false, is caught too.
    if (!(speed > 0.0f)) {
        engine::logWarning("soldier speed %g is not above 0: the walk takes no time", double(speed));
        return 0.0f;
    }
    float t = distance / speed;
    // A distance of 300 at speed 100 gives 3 and then 3.6 seconds. A tiny speed can overflow the
    // division to infinity, which the next line turns into 0.
    float duration = static_cast<float>(static_cast<double>(t) * kWalkTimeFactor);
    return std::isfinite(duration) ? duration : 0.0f;
}

bool Soldier::loadFrames(int soldierKind, SoldierFrames& out) {
    engine::FrameCatalog& cache = engine::FrameCatalog::getInstance();
    const std::string sheet = sheetOf(soldierKind);
    if (!cache.addSpriteFramesWithFile(sheet)) return false;
    // Recorded so that loadSheet knows whose pictures the shared frame names now stand for.
    loadedSheet() = sheet;
    for (const char* prefix : kPrefixes) {
        for (const char* facing : {"face", "back"}) {
            for (const char* action : {"move", "dead"}) {
                for (int i = 0; i < kMostPictures; ++i) {
                    const std::string name = frameName(prefix, facing, action, i);
                    // The first missing number ends the series, so pictures numbered after a gap
                    // are not taken.
                    if (!cache.hasSpriteFrame(name)) break;
                    out.byName[name] = cache.getSpriteFrameByName(name);
                }
            }
        }
    }
    return true;
}

void Soldier::loadSheet() {
    if (battleWorld) {
        frames = battleWorld->getSoldierFrames(currSoldierInfo.soldierID);
        // A set from the battle is enough; the rest serves soldiers that have none.
        if (frames) return;
    }
    engine::FrameCatalog& cache = engine::FrameCatalog::getInstance();
    const std::string sheet = sheetOf(currSoldierInfo.soldierID);
    // The sheet's name alone does not settle it, since frames can leave the cache while the name
    // stays. One frame of side 0 stands for the whole sheet in this test.
    if (sheet != loadedSheet() || !cache.hasSpriteFrame("mesoldier_facemove_00.png")) {
        cache.addSpriteFramesWithFile(sheet);
        loadedSheet() = sheet;
    }
}

// Missing pictures are left out instead of giving null entries: asking for four where three exist
// returns three, and the animation is shorter.
std::vector<engine::SpriteFrame*> Soldier::framesOf(const char* prefix, const char* facing, const char* action,
                                                    int count) const {
    std::vector<engine::SpriteFrame*> found;
    engine::FrameCatalog& cache = engine::FrameCatalog::getInstance();
    for (int i = 0; i < count; ++i) {
        const std::string name = frameName(prefix, facing, action, i);
        if (frames) {
            auto it = frames->byName.find(name);
            if (it != frames->byName.end()) found.push_back(it->second.get());
        } else if (engine::SpriteFrame* frame = cache.getSpriteFrameByName(name)) {
            found.push_back(frame);
        }
    }
    return found;
}

void Soldier::makeSprite(const char* firstFrame) {
    // A repeated call keeps the sprite already made.
    if (soldierSprite) return;
    if (frames) {
        auto it = frames->byName.find(firstFrame);
        soldierSprite = it != frames->byName.end() ? engine::Sprite::createWithSpriteFrame(it->second.get()) : nullptr;
        if (!soldierSprite)
            engine::logWarning("soldier of kind %d: frame %s is missing", currSoldierInfo.soldierID, firstFrame);
    } else {
        soldierSprite = engine::Sprite::createWithSpriteFrameName(firstFrame);
    }
    if (!soldierSprite) return; // logged by the sprite: the soldier walks unseen
    const engine::Size& size = getContentSize();
    // Anchored at its bottom centre, the picture stands an eighth of the body height above the
    // lower edge: a body of 20 x 20 puts it at (10, 2.5).
    soldierSprite->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    soldierSprite->setPosition(size.width / 2, size.height / 8);
    addChild(soldierSprite);
}

Soldier::Look Soldier::lookByKind(const char* prefix, int soldierKind) {
    // Counts of 0 make framesOf return nothing and readyAnimation return null, so the sprite just
    // keeps the picture it has.
    Look look{prefix, 0, 0};
    switch (soldierKind) {
    case 100:
    case 101:
    case 106:
    case 107:
    case 108:
        look.walkFrames = 2;
        look.deathFrames = 4;
        break;
    case 102:
        look.walkFrames = 4;
        look.deathFrames = 3;
        break;
    case 103:
    case 105:
        look.walkFrames = 2;
        look.deathFrames = 3;
        break;
    case 104:
        look.walkFrames = 3;
        look.deathFrames = 3;
        break;
    default:
        break; // an unknown kind walks and dies on its first picture
    }
    return look;
}

engine::Animation* Soldier::readyAnimation(const Look& look, bool away, bool death) const {
    const int count = death ? look.deathFrames : look.walkFrames;
    const int side = sideOf(look.prefix);
    // Without a battle set, or with a prefix not in the table, there is no slot to keep the
    // animation in.
    SoldierFrames::Ready* ready = frames && side >= 0 ? &frames->ready[side][away ? 1 : 0][death ? 1 : 0] : nullptr;
    // The made flag is separate from the animation so that a null result is remembered too and the
    // search is not repeated. Another count makes the animation anew.
    if (ready && ready->made && ready->count == count) return ready->animation.get();
    std::vector<engine::SpriteFrame*> found =
        framesOf(look.prefix, away ? "back" : "face", death ? "dead" : "move", count);
    engine::Animation* animation = nullptr;
    if (!found.empty()) {
        if (!death) {
            // One stride forward and back, as one animation (the frames, then the same backwards).
            std::vector<engine::SpriteFrame*> stride = found;
            // Goes into a copy, because inserting a vector's own range into itself is not allowed.
            // Frames 0, 1 become 0, 1, 1, 0, which lasts 0.4 seconds.
            stride.insert(stride.end(), found.rbegin(), found.rend());
            found.swap(stride);
        }
        animation = engine::Animation::createWithSpriteFrames(found, kFrameDelay);
        animation->setRestoreOriginalFrame(!death); // a walk shows the first picture again; the dead stay down
    }
    if (ready) {
        ready->made = true;
        ready->count = count;
        ready->animation = animation;
    }
    return animation;
}

void Soldier::walkWith(const engine::Vec2& target, const Look& look) {
    movePoint = target;
    const engine::Vec2 position = getPosition();
    const float distance = (target - position).length();
    moveDuration = walkDuration(distance, currSoldierInfo.soldierSpeed);
    // The back is shown only when the target lies higher; at equal height the soldier shows its
    // face.
    const bool away = target.y > position.y;
    engine::Animation* stride = readyAnimation(look, away, false);
    if (soldierSprite) {
        soldierSprite->setFlippedX(target.x < position.x);
        // Repeats without an end of its own: reaching the target does not stop it, but setDead
        // does.
        if (stride) soldierSprite->runAction(engine::RepeatForever::create(engine::Animate::create(stride)));
    }
    runAction(engine::MoveTo::create(moveDuration, target));
}

void Soldier::dieWith(bool animate, const Look& look) {
    if (animate) {
        // movePoint still holds the target of the last walk, so the soldier falls facing the way
        // it was going.
        const bool away = movePoint.y > getPositionY();
        engine::Animation* fall = readyAnimation(look, away, true);
        if (soldierSprite && fall) {
            soldierSprite->setFlippedX(movePoint.x < getPositionX());
            soldierSprite->runAction(engine::Animate::create(fall));
        }
    }
    // The soldier's own action runs only while the soldier lives: the closure may name it plainly.
    runAction(engine::Sequence::create({engine::Wait::create(kDeathTime), engine::Invoke::create([this] {
                                            setDeadRemove(true);
                                            setVisible(false);
                                        })}));
}
