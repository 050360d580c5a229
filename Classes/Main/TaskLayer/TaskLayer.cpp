/*
 * Runs the task screen: a list of task types on one side and the rows of the selected type on the
 * other. init builds the tabs and may preselect a type; onEnter settles the selection and builds
 * the rows from stored data. A claim is committed first and shown afterwards, in a reward popup
 * that a delayed step closes. That step may receive the next achievement-level task and open
 * another popup, so rewards can follow one another as a chain. The count of pending steps and the
 * popup tag keep a second chain from starting beside a running one.
 */
#include "Main/TaskLayer/TaskLayer.h"

#include "Data/GameDataBaseManager.h"
#include "Data/GameDataChange.h"
#include "Main/ScreenHeader/Milestones.h"
#include "Main/ScreenHeader/ScreenSupport.h"
#include "Main/TaskLayer/TaskItemLayer.h"
#include "Main/TaskLayer/TaskRewardLayer.h"
#include "Main/TaskLayer/TaskRules.h"
#include "Main/TaskLayer/TaskTypeLayer.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"

using ScreenSupport::findNode;

namespace {
constexpr const char* kSheet = "TaskLayer/tasklayer.plist";
constexpr const char* kSheetTexture = "TaskLayer/tasklayer.png";
constexpr const char* kLayout = "TaskScene.csb";

// The gap above and below a cell: a twentieth of its height.
constexpr float gapOf(float cellHeight) { return cellHeight / 20.0f; }

template <class T> void show(T* node, bool visible = true) {
    if (node) node->setVisible(visible);
}

// The list gets a new container of the content's size; the inner container goes to (0, offset) when the offset
// is negative, else to (0, 0) (the list's bottom end). A content lower than the view stands at the view's top.
engine::ui::Layout* fillList(engine::ui::ScrollView* list, float width, float contentHeight, float viewHeight,
                             float offset) {
    auto* container = engine::ui::Layout::create();
    container->setContentSize(engine::Size(width, contentHeight));
    // Positions count from the bottom, so a short content must be lifted: 400 high in a view of
    // 600, it stands at y 200.
    container->setPosition(engine::Vec2(0.0f, contentHeight < viewHeight ? viewHeight - contentHeight : 0.0f));
    // The container is returned even without a list, so callers can add their children without a
    // check.
    if (!list) return container;
    list->addChild(container);
    list->setInnerContainerSize(engine::Size(width, contentHeight));
    list->setScrollBarEnabled(false);
    list->setScrollBarAutoHideEnabled(true);
    list->setBounceEnabled(true);
    list->setClippingEnabled(true);
    list->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    // For content of 900 in a view of 600, -300 shows the top and 0 the bottom. A positive offset
    // would push the content away from the view's lower edge, hence the cut at 0.
    list->setInnerContainerPosition(engine::Vec2(0.0f, offset < 0.0f ? offset : 0.0f));
    return container;
}
} // namespace

TaskLayer::TaskLayer() : ProgressLayer(kSheet, kSheetTexture) {}

engine::Scene* TaskLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (TaskLayer* layer = create()) scene->addChild(layer);
    scene->setTag(kSceneTag);
    return scene;
}

TaskLayer* TaskLayer::create() { return engine::createObject<TaskLayer>(); }

bool TaskLayer::init() {
    // The base must be set up first, as initLayer relies on its layout loading and common
    // bindings.
    if (!initProgressLayer()) return false;
    initLayer();
    return true;
}

void TaskLayer::initLayer() {
    engine::Node* root = loadLayout(kLayout);
    ScreenHeader::Config config;
    config.buyCoinSound = GameSound::CLICK_TALENT_ITEM;
    bindCommon(std::move(config), "STR_TASKSCENE_TITLE");
    m_pBoardBg = findNode<engine::Sprite>(root, "BoardBg");
    m_pScrollViewBg1 = findNode<engine::ui::ImageView>(root, "ScrollViewBg1");
    m_pScrollViewBg2 = findNode<engine::ui::ImageView>(root, "ScrollViewBg2");
    m_pScrollView1 = findNode<engine::ui::ScrollView>(root, "ScrollView1");
    m_pScrollView2 = findNode<engine::ui::ScrollView>(root, "ScrollView2");
    m_pArrowUp = findNode<engine::Sprite>(root, "ArrowUp");
    m_pArrowDown = findNode<engine::Sprite>(root, "ArrowDown");
    m_pTitleBg = findNode<engine::Sprite>(root, "TitleBg");
    for (engine::Node* node :
         std::initializer_list<engine::Node*>{m_pBoardBg, m_pScrollViewBg1, m_pScrollViewBg2, m_pScrollView1,
                                              m_pScrollView2, m_pArrowUp, m_pArrowDown, m_pTitleBg})
        show(node);
    if (m_pScrollView1) {
        m_pScrollView1->addEventListener(
            [this](engine::Ref* sender, engine::ui::ScrollView::EventType type) { onTouchScrollView1(sender, type); });
    }
    if (m_pScrollView2) {
        m_pScrollView2->setBounceEnabled(true);
        m_pScrollView2->setClippingEnabled(true);
        m_pScrollView2->setScrollBarEnabled(false);
        m_pScrollView2->setScrollBarAutoHideEnabled(true);
        m_pScrollView2->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
        m_pScrollView2->addEventListener([](engine::Ref*, engine::ui::ScrollView::EventType) {});
    }

    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    UserInfo user = data->getUserInfo();
    initCoinInfo(user);
    initAchieveInfo(user, data->getAchieveBaseInfo(user.achieveLevel));
    initTaskInfo(data->getTaskInfo());
    AdsManager::getInstance()->setLevel(-1);
}

void TaskLayer::initTaskInfo(const TaskInfo& tasks) {
    // There is one tab fewer than entries, for types 1 to n. The size is cast before the
    // subtraction, so an empty collection gives -1 and no tabs instead of wrapping round as an
    // unsigned number.
    const int n = static_cast<int>(tasks.size()) - 1;
    const float gap = gapOf(kTabHeight);
    // Each tab has its own gap above and below, so neighbours stand two gaps apart. With a tab
    // height of 100 the gap is 5, and three tabs need 300 + 30 = 330.
    const float height = n > 0 ? n * kTabHeight + 2 * n * gap : gap;
    // Starts at the top of the list; it stays so when no type is selected yet.
    float offset = kTabListHeight - height;
    std::vector<TaskTypeLayer*> tabs;
    for (int type = 1; type <= n; ++type) {
        const bool finished = TaskRules::hasFinishedTask(type);
        // The first type with a finished task wins. If none has one, the selection stays 0 and
        // onEnter falls back to type 1.
        if (finished && m_nSelectType == 0) m_nSelectType = type;
        TaskTypeLayer* tab = TaskTypeLayer::create();
        if (!tab) continue;
        // Type 1 is at the top. In the example of 330, its middle is at 330 - 5 - 50 = 275 and
        // type 2 follows at 165. As y depends on the type alone, a tab that could not be created
        // leaves a blank slot without moving the others.
        const float y = height - gap - kTabHeight / 2.0f - (type - 1) * (kTabHeight + 2 * gap);
        tab->setPosition(engine::Vec2(kTabListWidth / 2.0f, y));
        tab->setData(type, type == m_nSelectType, finished);
        tab->setCallBack(this, &TaskLayer::callbackClickType);
        m_taskTypeLayers[type] = tab;
        tabs.push_back(tab);
        if (type == m_nSelectType) {
            const float top = y + kTabHeight / 2.0f + gap;
            // Brings the top of the selected tab's slot to the top of the view. With a view of
            // 200, type 2 has its slot top at 220, giving -20; type 3 has it at 110, already
            // inside the lowest part, giving 0.
            offset = top > kTabListHeight ? kTabListHeight - top : 0.0f;
        }
    }
    engine::ui::Layout* container = fillList(m_pScrollView1, kTabListWidth, height, kTabListHeight, offset);
    for (TaskTypeLayer* tab : tabs)
        container->addChild(tab);
    if (m_pScrollView1) {
        // A list that fits its view is disabled, so it cannot be dragged about.
        const bool scrolls = height > kTabListHeight;
        m_pScrollView1->setEnabled(scrolls);
        m_pScrollView1->setTouchEnabled(scrolls);
    }
}

void TaskLayer::initTaskItem(int taskType) {
    // The old rows and their container must be off the stage before new ones are made, or both
    // sets would be drawn. Clearing the map and the pointer keeps later code from reaching removed
    // nodes.
    for (auto& [id, row] : m_taskItemLayers)
        row->removeFromParentAndCleanup(true);
    m_taskItemLayers.clear();
    if (m_pItemContainer) m_pItemContainer->removeFromParentAndCleanup(true);
    m_pItemContainer = nullptr;

    const TaskTypeInfo rows = GameDataBaseManager::getInstance()->getTaskTypeInfo(taskType);
    // Looks for the first finished task in list order, so that the list opens at something to
    // claim; 0 means there is none.
    int focus = 0;
    for (const auto& [position, task] : rows) {
        if (task.finishStatus == FinishStatus::Finished) {
            focus = task.taskID;
            break;
        }
    }
    const int m = static_cast<int>(rows.size());
    const float gap = gapOf(kRowHeight);
    // Rows share the gap between them, unlike tabs, so m rows have m + 1 gaps. Four rows of 100
    // need 400 + 25 = 425; no rows leave a single gap.
    const float height = m * kRowHeight + (m + 1) * gap;
    float offset = kRowListHeight - height;
    std::vector<TaskItemLayer*> made;
    int index = 0;
    for (const auto& [position, task] : rows) {
        TaskItemLayer* row = TaskItemLayer::create();
        const float y = height - gap - kRowHeight / 2.0f - index * (kRowHeight + gap);
        // Counted before the null check, so a row that could not be created keeps its slot and the
        // later rows keep their places.
        ++index;
        if (!row) continue;
        row->setPosition(engine::Vec2(kRowListWidth / 2.0f, y));
        row->setData(taskType, task);
        row->setCallBack(this, &TaskLayer::callbackClickClaim);
        m_taskItemLayers[task.taskID] = row;
        made.push_back(row);
        // Puts the focused row at the view's top. In the example of 425 with a view of 200, the
        // second row's middle is at 265, giving 200 - 320 = -120. The last row would give +90,
        // which fillList cuts to 0.
        if (task.taskID == focus) offset = kRowListHeight - (y + kRowHeight / 2.0f + gap);
    }
    m_pItemContainer = fillList(m_pScrollView2, kRowListWidth, height, kRowListHeight, offset);
    for (TaskItemLayer* row : made)
        m_pItemContainer->addChild(row);
}

void TaskLayer::onEnter() {
    ProgressLayer::onEnter();
    if (m_nSelectType == 0) {
        m_nSelectType = 1;
        auto tab = m_taskTypeLayers.find(1);
        if (tab != m_taskTypeLayers.end()) tab->second->setSelect(true);
    }
    // Built on entering rather than in init, so coming back to the screen shows the current state
    // of the tasks.
    initTaskItem(m_nSelectType);
}

void TaskLayer::onEnterTransitionDidFinish() {
    ProgressLayer::onEnterTransitionDidFinish();
    resumeClaimChain();
}

// Picks up finished achievement-level tasks when the screen has settled, without a tap. A pending
// step or an open popup means a chain may still be running, and starting here too would mix two
// sequences of rewards.
void TaskLayer::resumeClaimChain() {
    if (m_nPendingSteps > 0 || getChildByTag(TaskRewardLayer::kPopupTag)) return;
    if (!TaskRules::hasFinishedTask(TaskType::AchieveLevel)) return;
    ChainStep step = TaskRules::receiveNextAchieveTask();
    if (!step.received) return;
    m_header.refreshCoins();
    showTaskRewardLayer(TaskType::AchieveLevel, step.task, step.next);
}

void TaskLayer::callbackClickType(TaskTypeLayer* tab) {
    if (!tab) return;
    m_nSelectType = tab->getTaskType();
    // Deselects all tabs before selecting one, so no record of the previous tab is needed. Tapping
    // the selected tab again simply rebuilds its rows.
    for (auto& [type, layer] : m_taskTypeLayers)
        layer->setSelect(false);
    tab->setSelect(true);
    if (m_pScrollView2) m_pScrollView2->getInnerContainer()->setPosition(engine::Vec2::ZERO);
    initTaskItem(m_nSelectType);
}

void TaskLayer::callbackClickClaim(TaskItemLayer* row) {
    if (!row) return;
    GameSoundManager::playEffect(GameSound::CLICK_COMPLETE_TASK);
    // Declared outside the block because the result is needed after the change has ended.
    TaskClaimResult claim;
    {
        // The claim and its count of claims: one change.
        GameDataChange change;
        claim = TaskRules::claimTask(row->getTaskType(), row->getTaskID());
        // A refused claim leaves before the milestone, so only real claims are counted.
        if (!claim.claimed) return;
        Milestones::countGetTaskReward();
        if (!change.commit()) return; // nothing changed; the failed write was reported
    }
    // The screen changes only after the commit succeeded; otherwise the row would show a reward
    // that was never stored.
    row->setReceived(claim.task);
    m_header.fill();
    showTaskRewardLayer(row->getTaskType(), claim.task, claim.achieve.chainFlag);
    // Asked after the claim, so the tab's red tip goes out when this was the type's last finished
    // task.
    updateTaskFinishRedTips(m_nSelectType);
}

void TaskLayer::showTaskRewardLayer(int taskType, const TaskBaseInfo& task, bool chain) {
    // The mask and the delayed step do not depend on the popup: if it cannot be created, the step
    // still lifts the mask and carries the chain on.
    show(m_pMaskBg);
    GameSoundManager::playEffect(GameSound::TASK_REWARD_HINT);
    TaskRewardLayer* popup = TaskRewardLayer::create();
    if (popup) {
        popup->setData(taskType, task);
        ScreenSupport::openPopup(this, popup, TaskRewardLayer::kPopupTag);
    }
    // The popup may be gone (Back) when the step runs: it is held weakly.
    engine::WeakRef<TaskRewardLayer> weak(popup);
    // A counter and not a flag, since steps can overlap: if Back closes a popup early and another
    // task is claimed within the delay, two steps are pending.
    ++m_nPendingSteps;
    runAction(engine::Sequence::create({engine::Wait::create(kChainDelay), engine::Invoke::create([this, weak, chain] {
                                            // Counted off before the close, because closing may
                                            // start the next step, which adds itself again.
                                            --m_nPendingSteps;
                                            closeRewardAndClaimNext(weak.get(), chain);
                                        })}));
}

void TaskLayer::closeRewardAndClaimNext(TaskRewardLayer* popup, bool chain) {
    // The popup is null or without a parent if it was closed earlier; the rest still has to run,
    // so Back shortens the display but does not break the chain.
    if (popup && popup->getParent()) popup->removeFromParentAndCleanup(true);
    // The mask stays while another reward popup is open, such as one from a claim made during the
    // delay.
    if (!getChildByTag(TaskRewardLayer::kPopupTag)) show(m_pMaskBg, false);
    if (!chain) return;
    // Receives one task per step and hands on step.next, so every received task gets its own popup
    // and delay, and the chain stops once next is false or nothing is received.
    ChainStep step = TaskRules::receiveNextAchieveTask();
    if (!step.received) return;
    m_header.refreshCoins();
    showTaskRewardLayer(TaskType::AchieveLevel, step.task, step.next);
}

void TaskLayer::updateTaskFinishRedTips(int taskType) {
    showTaskFinishRedTips(taskType, TaskRules::hasFinishedTask(taskType));
}

void TaskLayer::showTaskFinishRedTips(int taskType, bool shown) {
    auto tab = m_taskTypeLayers.find(taskType);
    if (tab != m_taskTypeLayers.end()) tab->second->setRedtip(shown);
}

void TaskLayer::onTouchScrollView1(engine::Ref*, engine::ui::ScrollView::EventType type) {
    if (!m_pArrowUp || !m_pArrowDown || !m_pScrollView1) return;
    using Event = engine::ui::ScrollView::EventType;
    if (type == Event::SCROLLING) {
        const float y = m_pScrollView1->getInnerContainerPosition().y;
        // The container's y runs from this negative value, where the top shows, up to 0, where the
        // bottom shows. A view of 200 over a content of 330 gives -130. Strictly between the two
        // there is more in both directions, so both arrows appear.
        const float lowest = m_pScrollView1->getContentSize().height - m_pScrollView1->getInnerContainerSize().height;
        if (y > lowest && y < 0.0f) {
            m_pArrowUp->setVisible(true);
            m_pArrowDown->setVisible(true);
        }
    } else if (type == Event::BOUNCE_TOP) {
        // The ends are handled by the bounce events, as the scrolling branch never hides an arrow.
        m_pArrowUp->setVisible(false);
        m_pArrowDown->setVisible(true);
    } else if (type == Event::BOUNCE_BOTTOM) {
        m_pArrowUp->setVisible(true);
        m_pArrowDown->setVisible(false);
    }
}

// Back closes an open reward popup first and leaves the screen's own Back handling to the next
// press. The delayed step is not cancelled by this.
void TaskLayer::keyback() {
    if (ScreenSupport::removePopup(this, TaskRewardLayer::kPopupTag)) {
        if (!getChildByTag(TaskRewardLayer::kPopupTag)) show(m_pMaskBg, false);
        return;
    }
    ProgressLayer::keyback();
}
