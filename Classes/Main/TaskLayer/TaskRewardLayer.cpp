/*
 * Builds the reward popup from its layout file and fills it from a copied task row. The nodes are
 * looked up once during init, setData merely stores the row, and the texts and pictures are
 * written when the popup enters the stage, so setData has to come before that. The touch listener
 * follows the same path: it is registered on entry and removed on exit.
 */
#include "Main/TaskLayer/TaskRewardLayer.h"

#include "BaseLayer.h"
#include "Main/ScreenHeader/ScreenSupport.h"
#include "Main/TaskLayer/TaskRules.h"
#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/Text.h"

using ScreenSupport::findNode;

namespace {
// Accepts null because the node fields stay null when the layout could not be loaded.
template <class T> void show(T* node, bool visible = true) {
    if (node) node->setVisible(visible);
}
void setNumber(engine::ui::GlyphText* atlas, int value) {
    if (atlas) atlas->setString(GameUtils::int2string(value));
}
} // namespace

TaskRewardLayer* TaskRewardLayer::create() { return engine::createObject<TaskRewardLayer>(); }

bool TaskRewardLayer::init() {
    if (!engine::Layer::init()) return false;
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(kSheetFile, kSheetTexture);
    initLayer();
    return true;
}

void TaskRewardLayer::initLayer() {
    engine::Node* root = engine::studio::NodeTreeLoader::createNode(kLayoutFile);
    if (!root) {
        engine::logWarning("%s: %s", kLayoutFile, engine::studio::NodeTreeLoader::getLastError().c_str());
        // The node fields stay null after this return, yet init still answers true: the popup then
        // exists without a picture and still registers its touch listener on entry.
        return;
    }
    addChild(root);
    m_pBoardBg = findNode<engine::Sprite>(root, "BoardBg");
    m_pTaskName = findNode<engine::ui::Text>(root, "TaskName");
    m_pTaskIconBg = findNode<engine::Sprite>(root, "TaskIconBg");
    m_pTaskIcon = findNode<engine::Sprite>(root, "TaskIcon");
    m_pRewardCoin = findNode<engine::Node>(root, "RewardCoin");
    m_pCoinIcon1 = findNode<engine::Sprite>(root, "CoinIcon1");
    m_pCoinCount1 = findNode<engine::ui::GlyphText>(root, "CoinCount1");
    m_pRewardExp = findNode<engine::Node>(root, "RewardExp");
    m_pExpIcon1 = findNode<engine::Sprite>(root, "ExpIcon1");
    m_pExpCount1 = findNode<engine::ui::GlyphText>(root, "ExpCount1");
    m_pRewardCoinExp = findNode<engine::Node>(root, "RewardCoinExp");
    m_pCoinIcon2 = findNode<engine::Sprite>(root, "CoinIcon2");
    m_pCoinCount2 = findNode<engine::ui::GlyphText>(root, "CoinCount2");
    m_pExpIcon2 = findNode<engine::Sprite>(root, "ExpIcon2");
    m_pExpCount2 = findNode<engine::ui::GlyphText>(root, "ExpCount2");
    // Makes the nodes visible whatever the layout saved, the three reward groups included;
    // updateContent later leaves just one of those groups showing.
    for (engine::Node* node :
         std::initializer_list<engine::Node*>{m_pBoardBg, m_pTaskName, m_pTaskIconBg, m_pTaskIcon, m_pRewardCoin,
                                              m_pCoinIcon1, m_pCoinCount1, m_pRewardExp, m_pExpIcon1, m_pExpCount1,
                                              m_pRewardCoinExp, m_pCoinIcon2, m_pCoinCount2, m_pExpIcon2, m_pExpCount2})
        show(node);
}

// Draws nothing by itself. A call made while the popup is on stage changes what the getters
// answer, but the picture stays as it was until the next onEnter.
void TaskRewardLayer::setData(int taskType, const TaskBaseInfo& task) {
    m_nTaskType = taskType;
    m_taskBaseInfo = task;
}

void TaskRewardLayer::onEnter() {
    engine::Layer::onEnter();
    addTouchEventListener();
    updateContent();
}

void TaskRewardLayer::onExit() {
    engine::Layer::onExit();
    removeTouchEventListener();
}

void TaskRewardLayer::updateContent() {
    const TaskBaseInfo& task = m_taskBaseInfo;
    // The text key joins type and taskID: type 3 with taskID 5 gives "STR_TASKSCENE_NAME3_5".
    ScreenSupport::setText(m_pTaskName, "STR_TASKSCENE_NAME" + GameUtils::int2string(m_nTaskType) + "_" +
                                            GameUtils::int2string(task.taskID));
    if (m_pTaskIcon) {
        // A picture that is missing (a level outside the drawn ones) keeps the layout's own.
        m_pTaskIcon->setTexture(m_nTaskType == TaskType::AchieveLevel
                                    ? "common/achieveicon_" + GameUtils::int2string(task.currCount) + ".png"
                                    : "TaskRewardLayer/taskrewardlayer_rewardicon" +
                                          GameUtils::int2string(task.rewardType) + ".png");
    }
    // A rewardType other than 1 or 2 falls back to the coin group, matching TaskRules::claimTask,
    // which pays coins for such a value. Keep the two in step, or the popup shows something other
    // than what was paid.
    const int kind = task.rewardType == TaskRewardType::CoinExp ? 2 : task.rewardType == TaskRewardType::Exp ? 1 : 0;
    show(m_pRewardCoinExp, kind == 2);
    show(m_pRewardExp, kind == 1);
    show(m_pRewardCoin, kind == 0);
    if (kind == 2) {
        setNumber(m_pCoinCount2, task.rewardCoins);
        setNumber(m_pExpCount2, task.rewardPoint);
    } else if (kind == 1) {
        setNumber(m_pExpCount1, task.rewardPoint);
    } else {
        setNumber(m_pCoinCount1, task.rewardCoins);
    }
}

void TaskRewardLayer::addTouchEventListener() { addSwallowingTouchListener(this, m_pTouchListener); }

void TaskRewardLayer::removeTouchEventListener() { removeRegisteredListener(m_pTouchListener); }
