/*
 * Shows the tower's level and sells the next one. initLayer finds the nodes, shows them all and
 * fills them from the player's record; initTowerInfo looks up the level rows, draws the bars and
 * lets getUpgradeState decide which upgrade nodes stay visible. A tap on the button passes the
 * same getUpgradeState on freshly read data, then the coin check, and writes payment, level and
 * task progress in one GameDataChange. Only after its commit does the screen refresh, by running
 * initTowerInfo again with the new level's row.
 */
#include "Main/TowerLayer/TowerLayer.h"

#include "Data/GameDataBaseManager.h"
#include "Data/GameDataChange.h"
#include "Main/ScreenHeader/Milestones.h"
#include "Main/ScreenHeader/ScreenSupport.h"
#include "Main/TaskLayer/TaskRules.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Bridge/AnalyticsEvents.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

using engine::ui::Widget;
using ScreenSupport::findNode;

namespace {
constexpr const char* kSheet = "TowerLayer/towerlayer.plist";
constexpr const char* kSheetTexture = "TowerLayer/towerlayer.png";
constexpr const char* kLayout = "TowerScene.csb";
constexpr const char* kUpgradeEffect = "GameEffect/effect_UI_ta_shengji.csb";
constexpr const char* kButtonFlash = "GameEffect/effect_UI_shengjianniu_shanguang.csb";
// The code handed to showTipsLayer after an upgrade; getTipKey must know the same value, or the
// toast has no text.
constexpr int kTipUpgraded = 6;
constexpr int kEffectZOrder = 500;
// The interval (seconds) the speed bars start from: an interval of 10 s is an empty bar.
constexpr double kSlowestInterval = 10.0;

// Skips a null node, so a part absent from the layout is left out without a test at each call.
template <class T> void show(T* node, bool visible = true) {
    if (node) node->setVisible(visible);
}

// A bar pair: the preview (next level) and the current bar, each against the top level; a top figure of 0 or
// less reads as a full bar.
void setBars(engine::ui::LoadingBar* preview, engine::ui::LoadingBar* current, engine::ui::GlyphText* number,
             double next, double now, double top, const std::string& text) {
    // The three belong together: if one is absent, none of them is updated.
    if (!preview || !current || !number) return;
    // With 40 now, 50 next and 200 at the top, the preview stands at 25 percent and the current
    // bar at 20, so the difference shows what the upgrade brings.
    preview->setPercent(ScreenSupport::percentOf(next, top, 100.0f));
    current->setPercent(ScreenSupport::percentOf(now, top, 100.0f));
    number->setString(text);
}
} // namespace

TowerLayer::TowerLayer() : ProgressLayer(kSheet, kSheetTexture) {}

// The top level is tested first, so at level 30 the row's achievement requirement no longer
// counts; level 29 is the last that can be OPEN. Coins are deliberately not part of the state: a
// player short of them still gets an active button, and the tap leads to the coin shop.
TowerLayer::UpgradeState TowerLayer::getUpgradeState(const UserInfo& user, const TowerLevelBaseInfo& row) {
    if (user.towerLevel > kTopLevel - 1) return UpgradeState::TOP_LEVEL;
    if (user.achieveLevel < row.nextAchieveLevel) return UpgradeState::LOCKED;
    return UpgradeState::OPEN;
}

engine::Scene* TowerLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // If the layer can't be created, the caller still gets a scene with its tag, only an empty
    // one.
    if (TowerLayer* layer = create()) scene->addChild(layer);
    scene->setTag(kSceneTag);
    return scene;
}

TowerLayer* TowerLayer::create() { return engine::createObject<TowerLayer>(); }

bool TowerLayer::init() {
    // The base part has to be set up before initLayer, which loads the layout and binds the common
    // nodes through it.
    if (!initProgressLayer()) return false;
    initLayer();
    return true;
}

void TowerLayer::initLayer() {
    engine::Node* root = loadLayout(kLayout);
    bindCommon(ScreenHeader::Config(), "STR_TOWERSCENE_TITLE");
    m_pBoardBg = findNode<engine::Sprite>(root, "BoardBg");
    m_pLevelNumBg = findNode<engine::Sprite>(root, "LevelNumBg");
    m_pLevelNum = findNode<engine::ui::GlyphText>(root, "LevelNum");
    m_pTowerIconBg = findNode<engine::Sprite>(root, "TowerIconBg");
    m_pTowerIcon = findNode<engine::Sprite>(root, "TowerIcon");
    m_pSoldierIcon = findNode<engine::Sprite>(root, "SoldierIcon");
    m_pTowerInfoBg = findNode<engine::Sprite>(root, "TowerInfoBg");
    m_pPopulationBar2 = findNode<engine::ui::LoadingBar>(root, "PopulationBar2");
    m_pPopulationBar1 = findNode<engine::ui::LoadingBar>(root, "PopulationBar1");
    m_pPopulationBarNum = findNode<engine::ui::GlyphText>(root, "PopulationBarNum");
    m_pRecruitSoldierSpeedBar2 = findNode<engine::ui::LoadingBar>(root, "RecruitSoldierSpeedBar2");
    m_pRecruitSoldierSpeedBar1 = findNode<engine::ui::LoadingBar>(root, "RecruitSoldierSpeedBar1");
    m_pRecruitSoldierSpeedBarNum = findNode<engine::ui::GlyphText>(root, "RecruitSoldierSpeedBarNum");
    m_pDispatchSoldierSpeedBar2 = findNode<engine::ui::LoadingBar>(root, "DispatchSoldierSpeedBar2");
    m_pDispatchSoldierSpeedBar1 = findNode<engine::ui::LoadingBar>(root, "DispatchSoldierSpeedBar1");
    m_pDispatchSoldierSpeedBarNum = findNode<engine::ui::GlyphText>(root, "DispatchSoldierSpeedBarNum");
    m_pMaxLevel = findNode<engine::Sprite>(root, "MaxLevel");
    m_pLockBg = findNode<engine::Sprite>(root, "LockBg");
    m_pUnockDesc = findNode<engine::ui::Text>(root, "UnockDesc");
    m_pButtonUpgrade = findNode<engine::ui::Button>(root, "ButtonUpgrade");
    m_pUpgradeCoinNum = findNode<engine::ui::GlyphText>(root, "UpgradeCoinNum");
    m_pTitleBg = findNode<engine::Sprite>(root, "TitleBg");
    // Shows even nodes that exclude each other, such as MaxLevel and LockBg. initTowerInfo, called
    // further down, hides those that don't fit the state, so it has to run after this loop.
    for (engine::Node* node : std::initializer_list<engine::Node*>{m_pBoardBg,
                                                                   m_pLevelNumBg,
                                                                   m_pLevelNum,
                                                                   m_pTowerIconBg,
                                                                   m_pTowerIcon,
                                                                   m_pSoldierIcon,
                                                                   m_pTowerInfoBg,
                                                                   m_pPopulationBar2,
                                                                   m_pPopulationBar1,
                                                                   m_pPopulationBarNum,
                                                                   m_pRecruitSoldierSpeedBar2,
                                                                   m_pRecruitSoldierSpeedBar1,
                                                                   m_pRecruitSoldierSpeedBarNum,
                                                                   m_pDispatchSoldierSpeedBar2,
                                                                   m_pDispatchSoldierSpeedBar1,
                                                                   m_pDispatchSoldierSpeedBarNum,
                                                                   m_pMaxLevel,
                                                                   m_pLockBg,
                                                                   m_pUnockDesc,
                                                                   m_pUpgradeCoinNum,
                                                                   m_pTitleBg})
        show(node);
    if (m_pButtonUpgrade) {
        m_pButtonUpgrade->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { onTouchButtonUpgrade(sender, type); });
        ScreenSupport::setButtonOn(m_pButtonUpgrade, true);
    }
    // Pairs of text node and string key. The first entry spells out std::pair because the list's
    // element type is deduced from it; the other entries are converted to that type.
    for (const auto& [name, key] : {std::pair{"Level", "STR_TOWERSCENE_LEVEL"},
                                    {"Attributes", "STR_TOWERSCENE_ATTRIBUTES"},
                                    {"Population", "STR_TOWERSCENE_POPULATION"},
                                    {"RecruitSpeed", "STR_TOWERSCENE_RECRUITSPEED"},
                                    {"DispatchSpeed", "STR_TOWERSCENE_DISPATCHSPEED"}})
        ScreenSupport::setText(findNode<engine::ui::Text>(root, name), key);

    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    // One copy of the record feeds all three parts, so coins, achievement and tower show the same
    // moment.
    UserInfo user = data->getUserInfo();
    initCoinInfo(user);
    initAchieveInfo(user, data->getAchieveBaseInfo(user.achieveLevel));
    initTowerInfo(user, data->getTowerLevelBaseInfo(user.towerLevel));
    AdsManager::getInstance()->setLevel(-1);
}

void TowerLayer::initTowerInfo(const UserInfo& user, const TowerLevelBaseInfo& row) {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    const int level = user.towerLevel;
    // At level 12 this is row 13. At level 30 it is row 30 again, so the preview bars coincide
    // with the current ones and no row beyond the table is asked for.
    const TowerLevelBaseInfo next = data->getTowerLevelBaseInfo(level > kTopLevel - 1 ? kTopLevel : level + 1);
    const TowerLevelBaseInfo top = data->getTowerLevelBaseInfo(kTopLevel);

    if (m_pLevelNum) m_pLevelNum->setString(GameUtils::int2string(level));
    if (m_pTowerIcon)
        m_pTowerIcon->setTexture("TowerLayer/towerlayer_towericon" + GameUtils::int2string(user.towerID) + ".png");
    // Runs whenever the tower part is filled, so the effect also plays when the screen is built,
    // not only after an upgrade. The icon's position goes through window coordinates because the
    // effect becomes part of TowerIconBg and needs that node's own space.
    if (m_pTowerIconBg && m_pTowerIcon) {
        ScreenSupport::playOnceEffect(m_pTowerIconBg, kUpgradeEffect,
                                      m_pTowerIconBg->convertToNodeSpace(ScreenSupport::windowPositionOf(m_pTowerIcon)),
                                      kEffectZOrder, 0, 24);
    }
    if (m_pSoldierIcon)
        m_pSoldierIcon->setSpriteFrame("towerlayer_soldiericon" + GameUtils::int2string(row.soldierID) + ".png");

    setBars(m_pPopulationBar2, m_pPopulationBar1, m_pPopulationBarNum, next.soldierTotal, row.soldierTotal,
            top.soldierTotal, GameUtils::int2string(row.soldierTotal) + "/" + GameUtils::int2string(top.soldierTotal));
    // A shorter interval is better, so the bars use the seconds saved against 10. With 6 s now and
    // 2 s at the top level, this gives 4 of 8, half a bar. The numbers beside the bars keep the
    // plain seconds, here 6 and 2. A top interval of 10 s or more gives 0 or less, which setBars
    // draws as full.
    auto speed = [](float seconds) { return kSlowestInterval - seconds; };
    setBars(m_pRecruitSoldierSpeedBar2, m_pRecruitSoldierSpeedBar1, m_pRecruitSoldierSpeedBarNum,
            speed(next.soldierRecruitSpeed), speed(row.soldierRecruitSpeed), speed(top.soldierRecruitSpeed),
            GameUtils::float2string(row.soldierRecruitSpeed) + "/" + GameUtils::float2string(top.soldierRecruitSpeed));
    setBars(m_pDispatchSoldierSpeedBar2, m_pDispatchSoldierSpeedBar1, m_pDispatchSoldierSpeedBarNum,
            speed(next.soldierDispatchSpeed), speed(row.soldierDispatchSpeed), speed(top.soldierDispatchSpeed),
            GameUtils::float2string(row.soldierDispatchSpeed) + "/" +
                GameUtils::float2string(top.soldierDispatchSpeed));

    // The state is one of three, and each node below is tied to one of them, so the price, the
    // lock and the top-level sign can't appear together. Texts are set in every state, even when
    // their node is then hidden.
    const UpgradeState state = getUpgradeState(user, row);
    if (m_pUpgradeCoinNum) m_pUpgradeCoinNum->setString(GameUtils::int2string(row.nextUpgradeCoin));
    ScreenSupport::setText(m_pUnockDesc, "STR_TOWERSCENE_UPGRADEDESC" + GameUtils::int2string(row.towerLevel));
    show(m_pUpgradeCoinNum, state == UpgradeState::OPEN);
    ScreenSupport::setButtonOn(m_pButtonUpgrade, state == UpgradeState::OPEN);
    show(m_pUnockDesc, state == UpgradeState::LOCKED);
    show(m_pLockBg, state == UpgradeState::LOCKED);
    show(m_pMaxLevel, state == UpgradeState::TOP_LEVEL);
    // Follows the state in both directions: an upgrade can lead from OPEN to LOCKED or TOP_LEVEL,
    // and the flash must then go.
    if (state == UpgradeState::OPEN)
        addBuyButtonEffect();
    else
        removeBuyButtonEffect();
}

void TowerLayer::addBuyButtonEffect() {
    // initTowerInfo calls this after each upgrade that stays OPEN; removing the old flash first
    // keeps it to one.
    removeBuyButtonEffect();
    if (!m_pTowerInfoBg || !m_pButtonUpgrade) return;
    engine::Node* flash = engine::studio::NodeTreeLoader::createNode(kButtonFlash);
    // The timeline is only requested once its node exists, and a flash without a timeline is not
    // attached, since it would stand still.
    engine::studio::Timeline* timeline = flash ? engine::studio::NodeTreeLoader::createTimeline(kButtonFlash) : nullptr;
    if (!flash || !timeline) {
        engine::logWarning("%s: %s", kButtonFlash, engine::studio::NodeTreeLoader::getLastError().c_str());
        return;
    }
    flash->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    flash->setPosition(m_pTowerInfoBg->convertToNodeSpace(ScreenSupport::windowPositionOf(m_pButtonUpgrade)));
    // The name is the only handle to the flash: no member keeps it, and removeBuyButtonEffect
    // looks it up by this name.
    m_pTowerInfoBg->addChild(flash, kEffectZOrder, kButtonFlashName);
    // The timeline is attached to the node before playback starts, as it needs a target to
    // animate.
    flash->runAction(timeline);
    timeline->gotoFrameAndPlay(0, 45, true);
}

void TowerLayer::removeBuyButtonEffect() {
    // Finding no flash is normal here, for instance on the first call.
    if (m_pTowerInfoBg && m_pTowerInfoBg->getChildByName(kButtonFlashName))
        m_pTowerInfoBg->removeChildByName(kButtonFlashName, true);
}

void TowerLayer::onTouchButtonUpgrade(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    // Read again at the tap rather than kept from the last drawing, so the checks and the new coin
    // total rest on the current record.
    UserInfo user = data->getUserInfo();
    const int level = user.towerLevel;
    const TowerLevelBaseInfo row = data->getTowerLevelBaseInfo(level);
    // The top level and the achievement requirement hold here too, not only through the button.
    if (getUpgradeState(user, row) != UpgradeState::OPEN) return;
    const TowerLevelBaseInfo next = data->getTowerLevelBaseInfo(level + 1);
    // Stops before anything is paid if the lookup did not return the row of exactly the next
    // level. OPEN already ensures that level + 1 is at most 30.
    if (next.towerLevel != level + 1) return;
    // Having exactly the price is enough: 500 coins at a price of 500 leaves 0. With less, nothing
    // is written and the shop opens.
    if (user.currCoins < row.nextUpgradeCoin) {
        GameSoundManager::playEffect(GameSound::UPGRADE_TOWER_FAILURE);
        ScreenHeader::pushCoinShop();
        return;
    }
    {
        // Paid, raised and its tasks counted in one change: a crash at any moment keeps all of it or none.
        GameDataChange change;
        // The check above keeps this from going negative; 1200 coins at a price of 300 leaves 900.
        data->setUserInfo(0, "currCoins", user.currCoins - row.nextUpgradeCoin);
        data->setUserInfo(0, "towerID", next.towerID);
        data->setUserInfo(0, "towerLevel", level + 1);
        // Has to stay between the opening of the change and its commit, so that the task progress
        // is stored or dropped together with the level.
        setTowerLevelTaskFinish(level + 1);
        const int upgraded = level + 1;
        // The event waits until the data is stored, so an upgrade that fails to be saved is not
        // reported. The level is captured by value because the lambda may run after this block's
        // variables are gone.
        GameDataChange::whenStored([upgraded] {
            AdsManager::getInstance()->uploadUMengEvent(
                AnalyticsEvents::kTowerEvent, AnalyticsEvents::towerValue(upgraded, AnalyticsEvents::kUpgrade));
        });
        Milestones::addUseCoinCount(row.nextUpgradeCoin);
        // Leaving here skips the success sound, the redraw and the toast, so the screen keeps
        // showing the old level.
        if (!change.commit()) return; // nothing changed; the failed write was reported
    }
    GameSoundManager::playEffect(GameSound::UPGRADE_TOWER_SUCCESS);
    // The local copy still holds the old coins and level, so it is read again before drawing. next
    // is now the current level's row and takes the place of row; after the step from 29 to 30,
    // initTowerInfo then shows the top-level sign.
    user = data->getUserInfo();
    initCoinInfo(user);
    initTowerInfo(user, next);
    showTipsLayer(kTipUpgraded, getToastPosition());
}

void TowerLayer::setTowerLevelTaskFinish(int level) { TaskRules::calculateTowerLevelTask(level); }

void TowerLayer::uploadEnterTowerLayerCount(int count) { Milestones::uploadEnterTowerLayerCount(count); }

// Counts a visit once the transition has finished, so a screen that is built but not fully entered
// is not counted.
void TowerLayer::onEnterTransitionDidFinish() {
    ProgressLayer::onEnterTransitionDidFinish();
    Milestones::countEnterTowerLayer();
}

engine::Vec2 TowerLayer::getToastPosition() const {
    engine::Vec2 position = ScreenSupport::toastPosition();
    // Only x follows the tower picture; y stays at the common toast height. Without the picture
    // the common position is used whole.
    if (m_pTowerIcon) position.x = ScreenSupport::windowPositionOf(m_pTowerIcon).x;
    return position;
}

const char* TowerLayer::getTipKey(int code) const {
    // Other codes have no text of this screen, which nullptr tells the caller.
    return code == kTipUpgraded ? "STR_UPGRADETOWER_SUCCESS" : nullptr;
}
