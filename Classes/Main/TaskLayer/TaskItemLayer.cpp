/*
 * Builds one task row from its node tree and paints it from a stored copy of the task. The owner
 * creates the row, hands it the task and a callback, and then adds it to the stage, where onEnter
 * does the painting. Touches on the claim button are tracked for movement, and a still tap is
 * passed to the owner; the row itself changes no game data. After a successful claim the owner
 * calls setReceived, which alters just the button and the stamp. Widgets are checked for null
 * before use, so a layout that lacks some of them still gives a working row.
 */
#include "Main/TaskLayer/TaskItemLayer.h"

#include "Main/TaskLayer/TaskRules.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

using engine::ui::Widget;
using ScreenSupport::findNode;

namespace {
template <class T> void show(T* node, bool visible = true) {
    if (node) node->setVisible(visible);
}
void setNumber(engine::ui::GlyphText* atlas, int value) {
    if (atlas) atlas->setString(GameUtils::int2string(value));
}
} // namespace

TaskItemLayer* TaskItemLayer::create() { return engine::createObject<TaskItemLayer>(); }

bool TaskItemLayer::init() {
    if (!engine::Layer::init()) return false;
    setContentSize(engine::Size(kWidth, kHeight));
    // With the anchor respected, the position the owner sets is the row's middle, which is what
    // the list's row arithmetic in TaskLayer assumes.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    initLayer();
    return true;
}

void TaskItemLayer::initLayer() {
    engine::Node* root = engine::studio::NodeTreeLoader::createNode(kLayoutFile);
    // A layout that fails to load does not fail init: the row stays in the list as an empty slot,
    // with its widget pointers null and skipped later.
    if (!root) {
        engine::logWarning("%s: %s", kLayoutFile, engine::studio::NodeTreeLoader::getLastError().c_str());
        return;
    }
    addChild(root);
    m_pItemBg = findNode<engine::ui::ImageView>(root, "ItemBg");
    m_pItemIcon = findNode<engine::Sprite>(root, "ItemIcon");
    m_pItemLine1 = findNode<engine::Sprite>(root, "ItemLine1");
    m_pItemName = findNode<engine::ui::Text>(root, "ItemName");
    m_pItemDesc = findNode<engine::ui::Text>(root, "ItemDesc");
    m_pItemBarBg = findNode<engine::Sprite>(root, "ItemBarBg");
    m_pItemBar = findNode<engine::ui::LoadingBar>(root, "ItemBar");
    m_pItemBarNum = findNode<engine::ui::GlyphText>(root, "ItemBarNum");
    m_pItemLine2 = findNode<engine::Sprite>(root, "ItemLine2");
    m_pItemReward1 = findNode<engine::Node>(root, "ItemReward1");
    m_pItemRewardIcon1 = findNode<engine::Sprite>(root, "ItemRewardIcon1");
    m_pItemRewardNum1 = findNode<engine::ui::GlyphText>(root, "ItemRewardNum1");
    m_pItemReward2 = findNode<engine::Node>(root, "ItemReward2");
    m_pItemRewardCoinIcon = findNode<engine::Sprite>(root, "ItemRewardCoinIcon");
    m_pItemRewardCoinNum = findNode<engine::ui::GlyphText>(root, "ItemRewardCoinNum");
    m_pItemRewardExpIcon = findNode<engine::Sprite>(root, "ItemRewardExpIcon");
    m_pItemRewardExpNum = findNode<engine::ui::GlyphText>(root, "ItemRewardExpNum");
    m_pItemComplete = findNode<engine::Sprite>(root, "ItemComplete");
    m_pButtonClaim = findNode<engine::ui::Button>(root, "ButtonClaim");
    // Makes the bound nodes visible whatever the layout saved; updateLook later hides those that
    // do not fit the task.
    for (engine::Node* node : std::initializer_list<engine::Node*>{
             m_pItemBg, m_pItemIcon, m_pItemLine1, m_pItemName, m_pItemDesc, m_pItemBarBg, m_pItemBar, m_pItemBarNum,
             m_pItemLine2, m_pItemReward1, m_pItemRewardIcon1, m_pItemRewardNum1, m_pItemReward2, m_pItemRewardCoinIcon,
             m_pItemRewardCoinNum, m_pItemRewardExpIcon, m_pItemRewardExpNum, m_pItemComplete, m_pButtonClaim})
        show(node);
    if (m_pButtonClaim) {
        m_pButtonClaim->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { onTouchButtonClaim(sender, type); });
        m_pButtonClaim->setBright(true);
        m_pButtonClaim->setTouchEnabled(true);
        // The touch is left to travel on to the list, so a drag that starts on the button can
        // still scroll. The price is that a release may end a scroll, which onTouchButtonClaim has
        // to tell from a tap.
        m_pButtonClaim->setSwallowTouches(false);
        ScreenSupport::setButtonTitle(m_pButtonClaim,
                                      GameConfigManager::getInstance()->getStr("STR_TASKSCENE_BUTTONCLAIM"));
    }
    // The stamp is a picture, so its language is chosen by sprite frame and not through the string
    // table.
    if (m_pItemComplete) {
        m_pItemComplete->setSpriteFrame(ScreenSupport::isChinese() ? "tasklayer_complete_cn.png"
                                                                   : "tasklayer_complete.png");
    }
}

// Stores only; nothing is redrawn. On a row that is already on the stage the new task shows at the
// next onEnter.
void TaskItemLayer::setData(int taskType, const TaskBaseInfo& task) {
    m_nTaskType = taskType;
    m_nTaskID = task.taskID;
    m_taskBaseInfo = task;
}

void TaskItemLayer::onEnter() {
    engine::Layer::onEnter();
    updateLook();
}

// Replaces the stored task as well as the look, so a later onEnter repaints from the claimed state
// instead of the old one. Type and id stay as setData left them.
void TaskItemLayer::setReceived(const TaskBaseInfo& task) {
    m_taskBaseInfo = task;
    ScreenSupport::setButtonOn(m_pButtonClaim, false);
    show(m_pItemComplete);
}

// The finish status picks one of three looks: Finished has a live button, Received has the stamp
// and no button, and any other status has a visible but dead button.
void TaskItemLayer::updateLook() {
    const TaskBaseInfo& task = m_taskBaseInfo;
    if (m_pButtonClaim) {
        const bool finished = task.finishStatus == FinishStatus::Finished;
        m_pButtonClaim->setEnabled(finished);
        m_pButtonClaim->setTouchEnabled(finished);
        m_pButtonClaim->setVisible(task.finishStatus != FinishStatus::Received);
        // A task still running shows its claim button in the disabled look.
        m_pButtonClaim->setBright(finished);
        m_pButtonClaim->setHighlighted(false);
    }
    show(m_pItemComplete, task.finishStatus == FinishStatus::Received);

    // Coins with experience use the double panel; a single reward uses the other one, whose icon
    // and number are swapped to match. Exactly one panel is visible.
    const bool both = task.rewardType == TaskRewardType::CoinExp;
    show(m_pItemReward2, both);
    show(m_pItemReward1, !both);
    if (both) {
        setNumber(m_pItemRewardCoinNum, task.rewardCoins);
        setNumber(m_pItemRewardExpNum, task.rewardPoint);
    } else if (task.rewardType == TaskRewardType::Exp) {
        if (m_pItemRewardIcon1) m_pItemRewardIcon1->setSpriteFrame("tasklayer_reward2.png");
        setNumber(m_pItemRewardNum1, task.rewardPoint);
    } else {
        // Every reward type other than CoinExp and Exp lands here and is shown as coins.
        if (m_pItemRewardIcon1) m_pItemRewardIcon1->setSpriteFrame("tasklayer_reward1.png");
        setNumber(m_pItemRewardNum1, task.rewardCoins);
    }

    if (m_pItemIcon)
        m_pItemIcon->setSpriteFrame("tasklayer_itemicon" + GameUtils::int2string(task.rewardType) + ".png");
    // Type 1 and task 3 give the key "1_3", so the name is looked up as "STR_TASKSCENE_NAME1_3". A
    // new task needs a name and a description string under this pattern.
    const std::string key = GameUtils::int2string(m_nTaskType) + "_" + GameUtils::int2string(task.taskID);
    ScreenSupport::setText(m_pItemName, "STR_TASKSCENE_NAME" + key);
    ScreenSupport::setText(m_pItemDesc, "STR_TASKSCENE_DESC" + key);
    if (m_pItemBarNum) {
        // The count is printed as stored, without a cap: 12 of 10 reads "12/10".
        m_pItemBarNum->setString(GameUtils::int2string(task.currCount) + "/" + GameUtils::int2string(task.targetCount));
    }
    // A target of 0 or less is reached already: a full bar.
    if (m_pItemBar) m_pItemBar->setPercent(ScreenSupport::percentOf(task.currCount, task.targetCount, 100.0f));
}

void TaskItemLayer::onTouchButtonClaim(engine::Ref*, Widget::TouchEventType type) {
    switch (type) {
    case Widget::TouchEventType::BEGAN:
        m_travel.begin(this);
        break;
    case Widget::TouchEventType::MOVED:
        m_travel.move(this, true);
        break;
    case Widget::TouchEventType::ENDED:
        // The callback is empty until setCallBack is used, and it does nothing once its owner is
        // gone, because the owner is held weakly.
        if (!m_travel.isMoved() && m_callback) m_callback(this);
        break;
    // A cancelled touch claims nothing, and the next BEGAN starts the travel measurement anew.
    case Widget::TouchEventType::CANCELED:
        break;
    }
}
