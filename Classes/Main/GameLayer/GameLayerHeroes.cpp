// The heroes in the battle: their arrival and revival, their choice of action each frame, the kills they are
// credited with and the HUD bars, and their attack and skill effects.
#include "Main/GameLayer/GameLayer.h"

#include "Battle/AiHero.h"
#include "Battle/BattleEffect.h"
#include "Battle/FourthHero.h"
#include "Battle/Hero.h"
#include "Battle/MeHero.h"
#include "Battle/RoadNode.h"
#include "Battle/Soldier.h"
#include "Battle/ThirdHero.h"
#include "Battle/Tower.h"
#include "Data/GameDataBaseManager.h"
#include "Main/GameLayer/GameLayerShared.h"
#include "Main/TalentLayer/TalentRules.h"
#include "Main/TaskLayer/TaskRules.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <climits>
#include <functional>

using namespace gamelayer;

namespace {

// Statuses in which a hero is busy: no new action is chosen for it.
bool isBusy(HeroStatus status) {
    // updateHeroAction and both reach checks ask this, so a hero in one of these statuses neither
    // picks an action nor is turned toward a target. Stand and the remaining statuses count as
    // free.
    return status == HeroStatus::Dead || status == HeroStatus::SkillB || status == HeroStatus::SkillA ||
           status == HeroStatus::Attack;
}

// The facing of a hero at `from` toward `to`: up when the target lies higher, right when it lies to the right.
HeroDirection facingToward(const engine::Vec2& from, const engine::Vec2& to) {
    // Ties fall to the down and left sides because both comparisons are strict. From (100, 50) to
    // (140, 50) the heights are equal, so the result is DownRight; two identical points give
    // DownLeft.
    if (from.y < to.y) return from.x < to.x ? HeroDirection::UpRight : HeroDirection::UpLeft;
    return from.x < to.x ? HeroDirection::DownRight : HeroDirection::DownLeft;
}

// Filter handed to the soldier grid's findFirst, so that an inactive soldier is not picked as a
// target.
bool isActiveSoldier(Soldier* soldier) { return soldier->isActive(); }

// One member of the hero effect family: file, last frame, sound, draw orders front and back, and the attack
// flag that a skill-A effect sets before it is shown (-1: not touched).
struct HeroEffect {
    const char* file;
    int lastFrame;
    GameSound::Id sound;
    // zFront is used when showHeroEffect is called with isBack false, zBack when it is true. Both
    // are draw orders within the map layer.
    int zFront;
    int zBack;
    int attackFlag;
};

// [stage][hero kind - 1]: attack A, attack B, skill A1, skill A2.
const HeroEffect kHeroEffects[4][3] = {
    {{"GameEffect/effect_qishi_att_1.csb", 10, GameSound::KNIGHT_ATTACK_1, 999, 999, -1},
     {"GameEffect/effect_kuangzhanshi_att_1.csb", 15, GameSound::BERSERKER_ATTACK_1, 999, 999, -1},
     {"GameEffect/effect_cike_att_1.csb", 15, GameSound::ASSASSINATOR_ATTACK_1, 999, 999, -1}},
    {{"GameEffect/effect_qishi_att_2.csb", 7, GameSound::KNIGHT_ATTACK_2, 999, 999, -1},
     {"GameEffect/effect_kuangzhanshi_att_2.csb", 15, GameSound::BERSERKER_ATTACK_2, 999, 999, -1},
     {"GameEffect/effect_cike_att_2.csb", 15, GameSound::ASSASSINATOR_ATTACK_2, 999, 999, -1}},
    {{"GameEffect/effect_qishi_skill_1_daoguang.csb", 24, GameSound::NONE, 999, 1, 0},
     {"GameEffect/effect_kuangzhanshi_skill_1_daoguang.csb", 20, GameSound::NONE, 1, 999, 1},
     {"GameEffect/effect_cike_skill_1_di.csb", 25, GameSound::NONE, 1, 1, 0}},
    {{"GameEffect/effect_qishi_skill_1.csb", 7, GameSound::KNIGHT_SKILL_ATTACK_1, 999, 999, 1},
     {"GameEffect/effect_kuangzhanshi_skill_1.csb", 60, GameSound::BERSERKER_SKILL_ATTACK_1, 1, 1, 0},
     {"GameEffect/effect_cike_skill_1.csb", 25, GameSound::ASSASSINATOR_SKILL_ATTACK_1, 999, 999, 1}},
};

} // namespace

// --- Arrival and revival -------------------------------------------------------------------------------------

void GameLayer::addHero(int side, int heroID, int heroLevel, int towerId) {
    // Builds the hero of a side on the given tower and enters it in m_mapHero, where the side's
    // previous entry is replaced. Negative sides and towers and ids or levels below 1 are refused
    // here; a side above 3 gets past this check and is turned away by the switch.
    if (side < 0 || heroID < 1 || heroLevel < 1 || towerId < 0) return;
    HeroConfigInfo info;
    info.heroID = heroID;
    info.heroLevel = heroLevel;
    info.userId = side;
    info.spareValue = 0;
    info.attackSize = engine::Size(120, 80);
    info.injurySize = engine::Size(20, 20);
    // A tower id without a config record places the hero at the origin instead of failing.
    const TowerConfigInfo* at = recordOf(m_vecTowerConfigInfo, towerId);
    const engine::Vec2 position = at ? at->position : engine::Vec2::ZERO;
    Tower* tower = getTower(side, towerId);
    // Two above the tower leaves a free layer between them for the revival effect, which is drawn
    // at the hero's order minus 1. With a tower at 10, the hero is at 12 and the effect at 11.
    const int z = tower ? tower->getLocalZOrder() + 2 : 0;
    Hero* hero = nullptr;
    switch (side) {
    case 0:
        hero = MeHero::create(info, this);
        break;
    case 1:
        hero = AiHero::create(info, this);
        break;
    case 2:
        hero = ThirdHero::create(info, this);
        break;
    case 3:
        hero = FourthHero::create(info, this);
        break;
    default:
        return;
    }
    if (!hero) return;
    hero->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    hero->setPosition(position);
    // Position and draw order must be set before addHeroReliveAnim runs, since it reads both from
    // the hero.
    m_pMapLayer->addChild(hero, z);
    m_mapHero[side] = hero;
    addHeroReliveAnim(hero);
    // The key is written only when a road node lies at the starting position, so a reader must
    // allow for its absence.
    if (RoadNode* start = findRoadNode(position)) hero->userData["StartRoadNode"] = start;
}

void GameLayer::addHero(int side) {
    // Brings a side's hero in at its main tower, using the stored hero id and the level reached so
    // far, so levels gained in battle survive a death. A side out of range, without a hero or
    // without a main tower is left unchanged.
    if (!isSide(side) || !m_hasHero[side] || m_userInfo[side].heroID <= 0) return;
    const int main = getMainTower(side);
    if (main < 0) return;
    if (side == 0) addHeroIconReliveAnim();
    addHero(side, m_userInfo[side].heroID, m_nHeroLevel[side], main);
}

void GameLayer::addHeroReliveAnim(Hero* hero) {
    if (!hero) return;
    // Heroes placed before m_isEnterFinished is set appear without the sound; the visual effect
    // plays either way.
    if (m_isEnterFinished) GameSoundManager::playEffect(GameSound::HERO_RELIVE);
    BattleEffect::play(m_pMapLayer.get(), "GameEffect/effect_fuhuo.csb", hero->getPosition(),
                       hero->getLocalZOrder() - 1, 0, 40, false);
}

void GameLayer::addHeroIconReliveAnim() {
    if (!m_pUserInfoLayer || !m_pHeroIcon) return;
    BattleEffect::play(m_pUserInfoLayer, "GameEffect/effect_Hero_Hint_Revive.csb", m_pHeroIcon->getPosition(), 10, 0,
                       15, false);
}

void GameLayer::updateReliveHero(float dt) {
    // Counts the waiting time of each dead hero and revives it when the time is up. A pause
    // freezes the timers, because no dt is added while it lasts.
    if (m_isPause) return;
    for (int side = 0; side < 4; ++side) {
        if (!m_isHeroDead[side]) continue;
        m_dtHeroReliveElapsed[side] += dt;
        if (m_dtHeroReliveElapsed[side] >= m_dtHeroReliveWaitTime[side]) {
            addHero(side); // nothing for a side without a main city: its hero does not come back
            // Must follow addHero, so that the bar reads the blood of the new hero and not of the
            // one it replaced.
            updateHeroBlood(side);
            // Back to zero so that the next death waits its full time. Clearing the dead flag as
            // well means the revival is attempted once per death.
            m_dtHeroReliveElapsed[side] = 0.0f;
            m_isHeroDead[side] = false;
            // The countdown, the icon shade and the icon button exist for side 0 alone, so the
            // other sides are done here.
            if (side != 0) continue;
            if (m_pAtlasLabelShadeTimer) {
                m_pAtlasLabelShadeTimer->setString("0");
                m_pAtlasLabelShadeTimer->setVisible(false);
            }
            if (m_pHeroIconShade) m_pHeroIconShade->setVisible(false);
            m_isHeroMoveMode = false;
            setButtonState(m_pHeroIconButton, true, true, true, true);
        } else if (side == 0) {
            // The cast drops the fraction: with a wait of 10 and 3.4 elapsed, 6.6 is left and the
            // label shows 6. During the last second it shows 0.
            const int left = static_cast<int>(m_dtHeroReliveWaitTime[0] - m_dtHeroReliveElapsed[0]);
            if (m_pAtlasLabelShadeTimer) {
                m_pAtlasLabelShadeTimer->setString(GameUtils::int2string(left));
                m_pAtlasLabelShadeTimer->setVisible(true);
            }
            if (m_pHeroIconShade) m_pHeroIconShade->setVisible(true);
            // Reset on each frame of the wait, so a move order cannot stay pending for a dead
            // hero.
            m_isHeroMoveMode = false;
            setButtonState(m_pHeroIconButton, false, false, true, true);
        }
    }
}

// --- Each frame's action -------------------------------------------------------------------------------------

void GameLayer::updateHeroAction(float) {
    // Gives each free hero one decision per frame: fight if an enemy is in reach, otherwise walk
    // toward its end point. Attack and skills are only started here, by setting the status.
    for (auto& [side, hero] : m_mapHero) {
        if (!hero || isBusy(hero->getStatus())) continue;
        // Soldiers come before towers: the tower check runs only when the soldier check fails.
        // Both checks may also turn a standing hero toward its target.
        const bool inReach = isExistSoldierInAttackRect(hero) || isExistTowerInAttackRect(hero);
        if (inReach) {
            if (hero->isMoveAction()) hero->stopMoveAction();
            // Heroes 1 and 2 keep skill B (a heal, invulnerability) for the last drop of blood; hero 3 uses its
            // frenzy whenever it is ready.
            const int kind = hero->getID();
            // Hero 1 with 30 blood and both skills ready therefore gets skill A; with exactly 1
            // blood left it gets skill B. Hero 3 passes at any blood.
            const bool mayUseB = (kind == 1 || kind == 2) ? hero->getCurrBlood() == 1 : true;
            if (mayUseB && hero->isSkillActionReady(1)) {
                // The readiness is used up together with the status change, so the same charge
                // cannot start the skill again once the hero is free.
                hero->setSkillActionReady(1, false);
                hero->setStatus(HeroStatus::SkillB);
            } else if (hero->isSkillActionReady(0)) {
                hero->setSkillActionReady(0, false);
                hero->setStatus(HeroStatus::SkillA);
            } else if (hero->isAttackActionReady()) {
                hero->setAttackActionReady(false);
                hero->setStatus(HeroStatus::Attack);
            } else {
                // With an enemy in reach but nothing ready, the hero holds its ground instead of
                // walking on.
                hero->setStatus(HeroStatus::Stand);
            }
            continue;
        }
        // A path is computed only for a hero that is not already walking, so the search is not
        // repeated each frame of a walk.
        if (!hero->isActive() || hero->isArriveEndPoint() || hero->isMoveAction()) continue;
        std::vector<RoadNode*> starts, ends, path;
        // A hero standing off the road network (or sent to a point off it) cannot walk on; the heroes after it
        // still get their turn.
        if (!findRoadNode(hero->getPosition(), starts) || !findRoadNode(hero->getEndPoint(), ends)) continue;
        findRoadPath(hero->getPosition(), starts, ends, path);
        hero->startMoveAction(path, hero->getEndPoint());
    }
}

bool GameLayer::isExistSoldierInAttackRect(Hero* hero) {
    // Besides answering, this turns a standing hero toward the soldier found. A walking hero keeps
    // its direction, and the soldier counts only if it lies that way.
    if (!hero || isBusy(hero->getStatus())) return false;
    const engine::Vec2 at = hero->getPosition();
    const engine::Rect reach = hero->getAttackRect();
    for (const auto& [side, soldiers] : m_mapSoldier) {
        // The hero's own side is never a target, and sides without soldiers are passed over before
        // the grid is searched.
        if (side == hero->getUserID() || soldiers.empty()) continue;
        Soldier* soldier = soldierGrid().findFirst(side, reach, isActiveSoldier);
        if (!soldier) continue;
        const HeroDirection facing = facingToward(at, soldier->getPosition());
        if (!hero->isMove()) {
            hero->setDirection(facing);
            return true;
        }
        // A walking hero does not strike what lies behind it.
        return hero->getDirection() == facing;
    }
    return false;
}

bool GameLayer::isExistTowerInAttackRect(Hero* hero) {
    // Same rule as for soldiers, with towers as targets: a standing hero is turned, a walking one
    // must already face the tower.
    if (!hero || isBusy(hero->getStatus())) return false;
    const engine::Vec2 at = hero->getPosition();
    const engine::Rect reach = hero->getAttackRect();
    for (const auto& [side, towers] : m_mapTower) {
        if (side == hero->getUserID()) continue;
        for (const auto& [id, tower] : towers) {
            // Reach is tested against the tower's injury rectangle, while the facing below is
            // taken from its configured position. A tower whose edge is touched is thus in reach
            // even if its position lies outside the attack rectangle.
            if (!tower || !tower->isActive() || !tower->getInjuryRect().intersectsRect(reach)) continue;
            const HeroDirection facing = facingToward(at, tower->getTowerConfigInfo().position);
            if (!hero->isMove()) {
                hero->setDirection(facing);
                return true;
            }
            return hero->getDirection() == facing;
        }
    }
    return false;
}

// --- Kills, experience and the HUD bars ----------------------------------------------------------------------

void GameLayer::updateHeroKillSoldiers(Hero* hero, int n) {
    // Credits n soldier kills: first to the task count, then as experience, which may raise the
    // hero by a level and refreshes the bars. The task count comes before the level check, so
    // kills at level 5 still go into it.
    if (!hero) return;
    const int heroId = hero->getID();
    const int side = hero->getUserID();
    if (!isSide(side)) return;
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    // Once the hero-kill task is finished the battle stops counting the hero's kills.
    if (data->getTaskBaseInfo(TaskType::Hero, HeroTask::HeroKillsMore).finishStatus == FinishStatus::Unfinished)
        addCount(m_nHeroKillSoldierCount, n);
    if (m_nHeroLevel[side] > 4) return; // a hero at level 5 gains no experience
    addCount(m_nHeroExp, n);
    // The plain n was added above, so the talent adds only the part beyond 1. With n = 3 and a
    // talent value of 2, this adds 3 more, 6 in total; a value of 1 adds nothing. The product is
    // clamped before the cast so that it fits an int.
    if (side == 0)
        addCount(m_nHeroExp, static_cast<int>(std::clamp<long long>((long long)n * (TalentRules::getHeroKillExp() - 1),
                                                                    INT_MIN, INT_MAX)));
    // At most one level is gained per call. The experience is not reset, because the thresholds
    // are running totals; any surplus counts at the next kill.
    if (m_nHeroExp >= m_currHeroInfo[side].nextUpgradeExp) {
        GameSoundManager::playEffect(GameSound::HERO_UPGRADE_LEVEL);
        // The level must rise before the record is fetched, since the new blood, threshold and
        // waiting time come from the record of the new level.
        m_nHeroLevel[side] += 1;
        if (side == 0 && m_nHeroLevel[side] == 5) TaskRules::calculateHeroLevelTask();
        m_currHeroInfo[side] = data->getCurrHeroInfo(heroId, m_nHeroLevel[side]);
        hero->setCurrHeroInfo(m_currHeroInfo[side]);
        // A level gained refills the hero's blood. The full value is read after the new record has
        // been handed to the hero.
        hero->setCurrBlood(hero->getInitBlood());
        updateHeroBlood(side);
        float wait = m_currHeroInfo[side].reliveWaitTime;
        if (side == 0) wait = TalentRules::getHeroReliveWaitTime(wait);
        // Only stored here; updateReliveHero compares against it after the hero's death.
        m_dtHeroReliveWaitTime[side] = wait;
    }
    // Must precede updateHeroExp, which reads the experience back from the hero.
    hero->setCurrExp(m_nHeroExp);
    updateHeroExp(side);
}

void GameLayer::updateHeroKillHeros(Hero*, int) {}

void GameLayer::updateHeroBlood(int side) {
    // Only side 0 has a blood bar. The count check comes first because indexing the map below
    // would otherwise insert an empty entry.
    if (side != 0 || !m_mapHero.count(0) || !m_pBloodBar) return;
    // These defaults hold when there is no hero to read and give 0 of 100, an empty bar. With a
    // hero at 30 of 120 blood, the bar stands at 25 percent.
    int blood = 0;
    float full = 100.0f;
    Hero* hero = m_mapHero[0];
    if (hero && m_hasHero[0] && m_userInfo[0].heroID > 0) {
        blood = hero->getCurrBlood();
        full = float(hero->getInitBlood());
    }
    // A hero level without its data row has no full blood: an empty bar, not a division by zero.
    m_pBloodBar->setPercent(full > 0.0f ? float(blood) / full * 100.0f : 0.0f);
    m_pBloodBar->setVisible(true);
}

void GameLayer::updateHeroExp(int side) {
    if (side != 0 || !m_mapHero.count(0) || !m_pExpBar) return;
    // Without a hero these defaults give 0 of 10, an empty bar. Otherwise the bar shows progress
    // within the current level: 15 experience between thresholds 10 and 30 is 5 of 20, or 25
    // percent.
    int exp = 0, start = 0, next = 10;
    const bool on = m_hasHero[0] && m_userInfo[0].heroID > 0;
    Hero* hero = m_mapHero[0];
    if (hero && on) {
        exp = hero->getCurrExp();
        CurrHeroInfo info = hero->getCurrHeroInfo();
        start = info.currUpgradeExp;
        next = info.nextUpgradeExp;
    }
    // Equal thresholds (a level without a next one) show a full bar.
    float percent = next != start ? float(exp - start) / float(next - start) * 100.0f : 100.0f;
    // Experience is no longer gained above level 4, so the bar is held full whatever the
    // thresholds say.
    if (m_nHeroLevel[0] > 4) percent = 100.0f;
    m_pExpBar->setPercent(percent);
    m_pExpBar->setVisible(true);
    if (m_pHeroLevelNum) {
        m_pHeroLevelNum->setString(GameUtils::int2string(m_nHeroLevel[0]));
        m_pHeroLevelNum->setVisible(on);
    }
}

// --- Attack and skill effects --------------------------------------------------------------------------------

void GameLayer::showHeroEffect(Hero* hero, EffectStage stage, bool isBack) {
    // Shared body of the eight show methods below: picks the table row for stage and hero kind,
    // plays it at the hero's position and switches the hero's attack flags around it.
    if (!hero || !hero->isActive()) return;
    const int kind = hero->getID();
    // The kind minus 1 indexes the table, which has three columns, so other ids must stop here.
    if (kind < 1 || kind > 3) return;
    const HeroEffect& effect = kHeroEffects[int(stage)][kind - 1];
    const engine::Vec2 position = hero->getPosition();
    const HeroDirection facing = hero->getDirection();
    // The picture is flipped only for a hero facing left in the matching view: UpLeft for back
    // effects, DownLeft for front ones. A back effect on a hero facing DownLeft is not flipped.
    const bool mirrored = isBack ? facing == HeroDirection::UpLeft : facing == HeroDirection::DownLeft;
    // For hero 2, skill A1 switches the attack flag on and skill A2 switches it off; for heroes 1
    // and 3 it is the reverse. The attack rows hold -1 and leave the flag to the end of this
    // method.
    if (effect.attackFlag >= 0) hero->setAttack(effect.attackFlag == 1);
    // The effect may outlive the hero (removed after its death blinking): the closure checks it is still there.
    engine::WeakRef<Hero> weakHero(hero);
    // Stays empty for skill A1, so the end of that effect changes no flag.
    std::function<void()> finished;
    if (stage == EffectStage::ATTACK_A || stage == EffectStage::ATTACK_B) {
        finished = [weakHero] {
            if (Hero* h = weakHero.get()) h->setAttack(false);
        };
    } else if (stage == EffectStage::SKILL_A2) {
        finished = [weakHero] {
            if (Hero* h = weakHero.get()) h->setSkillAttack1(false);
        };
    }
    engine::Node* node =
        BattleEffect::play(m_pMapLayer.get(), effect.file, position, isBack ? effect.zBack : effect.zFront, 0,
                           effect.lastFrame, false, std::move(finished));
    if (node) node->setScaleX(mirrored ? -1.0f : 1.0f);
    GameSoundManager::playEffect(effect.sound);
    // Raised while the attack effect plays and lowered by its closure at the last frame. Skill A2
    // does the same with its own flag, so the two must keep matching the closures above.
    if (stage == EffectStage::ATTACK_A || stage == EffectStage::ATTACK_B) hero->setAttack(true);
    if (stage == EffectStage::SKILL_A2) hero->setSkillAttack1(true);
}

// The face variants take the front draw order and flip for DownLeft.
void GameLayer::showFaceAttackA(Hero* hero) { showHeroEffect(hero, EffectStage::ATTACK_A, false); }

void GameLayer::showFaceAttackB(Hero* hero) { showHeroEffect(hero, EffectStage::ATTACK_B, false); }

// The back variants take the back draw order and flip for UpLeft.
void GameLayer::showBackAttackA(Hero* hero) { showHeroEffect(hero, EffectStage::ATTACK_A, true); }

void GameLayer::showBackAttackB(Hero* hero) { showHeroEffect(hero, EffectStage::ATTACK_B, true); }

// For hero 1 the view changes the layering of this stage: order 999 from the front, 1 from the
// back. Hero 2 has the two the other way round, and hero 3 uses 1 for both.
void GameLayer::showFaceSkillAttackA1(Hero* hero) { showHeroEffect(hero, EffectStage::SKILL_A1, false); }

void GameLayer::showFaceSkillAttackA2(Hero* hero) { showHeroEffect(hero, EffectStage::SKILL_A2, false); }

void GameLayer::showBackSkillAttackA1(Hero* hero) { showHeroEffect(hero, EffectStage::SKILL_A1, true); }

void GameLayer::showBackSkillAttackA2(Hero* hero) { showHeroEffect(hero, EffectStage::SKILL_A2, true); }
