/*
 * Builds the popup from its layout once, then refills it from the database manager on each entry
 * to the stage. The widget pointers are found by name and borrowed from the node tree; one may be
 * null if the layout lacks that node, so the filling code tests them before use. The touch
 * listener is added on entry and removed on exit. A touch that ends off the board marks the popup
 * closed, runs the owner's callback and then takes the layer off its parent, in that order.
 */
#include "Main/AchieveLayer/AchieveLayer.h"

#include "BaseLayer.h"
#include "Data/GameDataBaseManager.h"
#include "Main/ScreenHeader/ScreenSupport.h"
#include "SDK/Common/GameUtils.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/Text.h"

using ScreenSupport::findNode;

namespace {
constexpr float kOpenScale = 0.5f;
constexpr float kOpenTime = 0.1f; // seconds

// Also makes the text visible, so a number hidden by an earlier fill comes back when there is a
// value to show.
void showNumber(engine::ui::Text* text, int value) {
    if (!text) return;
    text->setFontName(GameUtils::getFontName());
    text->setString(GameUtils::int2string(value));
    text->setVisible(true);
}

template <class T> void setShown(T* node, bool shown) {
    if (node) node->setVisible(shown);
}
} // namespace

AchieveLayer* AchieveLayer::create() { return engine::createObject<AchieveLayer>(); }

// Repeats the removal done in onExit(), for a layer destroyed while its listener is still
// registered.
AchieveLayer::~AchieveLayer() { removeTouchEventListener(); }

bool AchieveLayer::init() {
    if (!engine::Layer::init()) return false;
    // The sheet's frames must be in the catalog before fill() sets a talent icon by frame name.
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(kSheet, kSheetTexture);
    return initLayer();
}

bool AchieveLayer::initLayer() {
    engine::Node* root = engine::studio::NodeTreeLoader::createNode(kLayout);
    if (!root) return false; // the loader has logged the file and node at fault
    addChild(root);
    m_pBoardBg = findNode<engine::Sprite>(root, "BoardBg");
    m_pAchieveIcon = findNode<engine::Sprite>(root, "AchieveIcon");
    m_pRewardCoinIcon = findNode<engine::Sprite>(root, "RewardCoinIcon");
    m_pAchieveLevel = findNode<engine::ui::Text>(root, "AchieveLevel");
    m_pAchieveLevelNum = findNode<engine::ui::Text>(root, "AchieveLevelNum");
    m_pAchieveExp = findNode<engine::ui::Text>(root, "AchieveExp");
    m_pAchieveExpNum = findNode<engine::ui::Text>(root, "AchieveExpNum");
    m_pAchieveReward = findNode<engine::ui::Text>(root, "AchieveReward");
    m_pRewardCoinNum = findNode<engine::ui::Text>(root, "RewardCoinNum");
    m_pNextAchieveUnlock = findNode<engine::ui::Text>(root, "NextAchieveUnlock");
    // The casts give the braced list a single element type; a mix of Sprite and Text pointers
    // would not compile here.
    for (engine::Node* shown :
         {static_cast<engine::Node*>(m_pBoardBg), static_cast<engine::Node*>(m_pAchieveIcon),
          static_cast<engine::Node*>(m_pRewardCoinIcon), static_cast<engine::Node*>(m_pAchieveLevel),
          static_cast<engine::Node*>(m_pAchieveLevelNum), static_cast<engine::Node*>(m_pAchieveExp),
          static_cast<engine::Node*>(m_pAchieveExpNum), static_cast<engine::Node*>(m_pAchieveReward),
          static_cast<engine::Node*>(m_pRewardCoinNum), static_cast<engine::Node*>(m_pNextAchieveUnlock)}) {
        setShown(shown, true);
    }
    // Layout names count from 1 and the arrays from 0, so index 0 holds TalentIconBg1, TalentIcon1
    // and TalentIconFrame1. All slots start hidden, and fill() shows those it uses.
    for (int k = 0; k < kTalentSlots; ++k) {
        std::string number = GameUtils::int2string(k + 1);
        m_pTalentIconBg[k] = findNode<engine::Sprite>(root, "TalentIconBg" + number);
        m_pTalentIcon[k] = findNode<engine::Sprite>(root, "TalentIcon" + number);
        m_pTalentIconFrame[k] = findNode<engine::Sprite>(root, "TalentIconFrame" + number);
        setShown(m_pTalentIconBg[k], false);
        setShown(m_pTalentIcon[k], false);
        setShown(m_pTalentIconFrame[k], false);
    }
    // These captions do not depend on the user's level, so they are set once here and fill() never
    // changes their text.
    ScreenSupport::setText(m_pAchieveLevel, "STR_ACHIEVELAYER_ACHIEVELEVEL");
    ScreenSupport::setText(m_pAchieveExp, "STR_ACHIEVELAYER_ACHIEVEPOINT");
    ScreenSupport::setText(m_pAchieveReward, "STR_ACHIEVELAYER_ACHIEVEREWARD");
    ScreenSupport::setText(m_pNextAchieveUnlock, "STR_ACHIEVELAYER_NEXTUNLOCKTALENT");
    return true;
}

// Type 1 with id 4 gives "talentlayer_towericon4.png". The id is not checked, so the sheet needs a
// frame for each talent that can be shown.
std::string AchieveLayer::talentIconFrame(int talentType, int talentID) {
    const char* family = talentType == 0   ? "talentlayer_heroicon"
                         : talentType == 1 ? "talentlayer_towericon"
                                           : "talentlayer_propicon";
    return family + GameUtils::int2string(talentID) + ".png";
}

void AchieveLayer::onEnter() {
    engine::Layer::onEnter();
    addTouchEventListener();
    fill();
    if (m_pBoardBg) {
        // Set back to half size on each entry, so the growth to full size plays again when the
        // layer re-enters the stage.
        m_pBoardBg->setScale(kOpenScale);
        m_pBoardBg->runAction(engine::ScaleTo::create(kOpenTime, 1.0f));
    }
}

void AchieveLayer::fill() {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    const UserInfo user = data->getUserInfo();
    const int level = user.achieveLevel;
    if (m_pAchieveIcon) {
        // The level is part of the file name: level 3 loads "common/achieveicon_3.png", so a new
        // level needs its own picture.
        m_pAchieveIcon->setTexture("common/achieveicon_" + GameUtils::int2string(level) + ".png");
        m_pAchieveIcon->setVisible(true);
    }
    showNumber(m_pAchieveLevelNum, level);
    showNumber(m_pAchieveExpNum, user.achievePoint);

    // The next level's coins: the first achievement-level task that targets it.
    bool rewardFound = false;
    for (const auto& [position, task] : data->getTaskTypeInfo(0)) {
        // At level 3 only a task with target 4 matches, and the break below keeps a later task
        // with the same target from replacing its coins.
        if (task.targetCount != level + 1) continue;
        showNumber(m_pRewardCoinNum, task.rewardCoins);
        rewardFound = true;
        break;
    }
    // No next level (the top one): no reward line rather than the layout's placeholder.
    setShown(m_pAchieveReward, rewardFound);
    setShown(m_pRewardCoinIcon, rewardFound);
    setShown(m_pRewardCoinNum, rewardFound);

    // The talents the next level unlocks take the slots in catalogue order; a fourth one finds no slot.
    const TalentInfo talents = data->getTalentInfo();
    int slot = 0;
    // The second bound keeps a count larger than kCapacity from indexing past that capacity.
    for (int i = 0; i < talents.count && i < TalentInfo::kCapacity; ++i) {
        const TalentBaseInfo& talent = talents.items[i];
        if (talent.unlockCondition != level + 1) continue;
        // The scan ends at the first match without a slot, so only that talent is logged, not the
        // ones after it.
        if (slot >= kTalentSlots) {
            engine::logDebug("AchieveLayer: talent %d has no slot left", talent.talentID);
            break;
        }
        // The slot is used up even if one of its three nodes is missing; that talent is then left
        // out rather than moved to the next slot.
        const int k = slot++;
        if (!m_pTalentIconBg[k] || !m_pTalentIcon[k] || !m_pTalentIconFrame[k]) continue;
        m_pTalentIconBg[k]->setVisible(true);
        m_pTalentIconFrame[k]->setVisible(true);
        m_pTalentIcon[k]->setSpriteFrame(talentIconFrame(talent.talentType, talent.talentID));
        m_pTalentIcon[k]->setVisible(true);
    }
}

void AchieveLayer::onExit() {
    engine::Layer::onExit();
    removeTouchEventListener();
}

void AchieveLayer::addTouchEventListener() { addSwallowingTouchListener(this, m_pTouchListener); }

void AchieveLayer::removeTouchEventListener() { removeRegisteredListener(m_pTouchListener); }

// Claiming every touch is what brings its end to onTouchEnded(), where the decision to close is
// made.
bool AchieveLayer::onTouchBegan(engine::Touch*, engine::Event*) { return true; }
void AchieveLayer::onTouchMoved(engine::Touch*, engine::Event*) {}
void AchieveLayer::onTouchCancelled(engine::Touch*, engine::Event*) {}

void AchieveLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
    // Once closed, further touch ends are ignored, so the owner is not called back a second time.
    if (!touch || m_closed) return;
    if (m_pBoardBg) {
        // The board's box in window coordinates, wherever its parent stands.
        engine::Rect box = m_pBoardBg->getBoundingBox();
        // The bounding box is in the parent's space but the touch is in window coordinates.
        // Converting both corners carries the parent's scale as well as its position: under a
        // parent at the window's origin with scale 2, corners (100, 50) and (300, 150) become
        // (200, 100) and (600, 300). Two corners describe the box only while the parent is neither
        // rotated nor mirrored.
        engine::Node* parent = m_pBoardBg->getParent();
        engine::Vec2 low = parent ? parent->convertToWorldSpace(box.origin) : box.origin;
        engine::Vec2 high =
            parent ? parent->convertToWorldSpace(box.origin + engine::Vec2(box.size.width, box.size.height))
                   : box.origin + engine::Vec2(box.size.width, box.size.height);
        engine::Rect onWindow(low.x, low.y, high.x - low.x, high.y - low.y);
        if (onWindow.containsPoint(touch->getLocation())) return;
    }
    // Set before the callback, so a touch end that arrives while the owner's code runs returns
    // early.
    m_closed = true;
    // The callback may itself remove the popup, and the parent may hold the last reference; this
    // one keeps the object alive until the removal below has returned.
    engine::RefPtr<AchieveLayer> keep(this);
    if (m_callback) m_callback(this);
    removeFromParentAndCleanup(true);
}
