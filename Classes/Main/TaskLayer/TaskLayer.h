#pragma once

#include "Data/GameDataInfo.h"
#include "Main/ScreenHeader/ProgressLayer.h"
#include "engine/ui/ScrollView.h"

#include <map>

namespace engine {
class Scene;
class Sprite;
namespace ui {
class Layout;
}
} // namespace engine

class TaskTypeLayer;
class TaskItemLayer;
class TaskRewardLayer;

// The task screen (scene tag 9): a list of tabs, one per task type 1 to 8, and the rows of the selected type.
// Claiming a finished row credits it (TaskRules) and shows a reward popup for 2 s; after a level-up the finished
// achievement-level tasks (which have no tab) follow, one popup each, 2 s apart: the claim chain. A chain cut
// short (the screen left while a popup was up) is resumed the next time the screen is entered. A red tip marks
// the tabs whose type holds a finished task. Close and Back lead home; the header's buy-coins button pushes the
// coin shop. Node tree "TaskScene.csb", sheet "TaskLayer/tasklayer.plist".
class TaskLayer : public ProgressLayer {
public:
    static constexpr int kSceneTag = 9;

    static engine::Scene* createScene();
    static TaskLayer* create();
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void keyback() override;

    void initLayer();
    // The tabs of types 1 to n (n = the task types less type 0) and the first type holding a finished task.
    void initTaskInfo(const TaskInfo& tasks);
    // The rows of a type, scrolled so that the first finished row (else the first row) is in view.
    void initTaskItem(int taskType);

    void callbackClickType(TaskTypeLayer* tab);
    void callbackClickClaim(TaskItemLayer* row);
    // Opens the reward popup (tag 1010) for the row and, 2 s later, runs closeRewardAndClaimNext.
    void showTaskRewardLayer(int taskType, const TaskBaseInfo& task, bool chain);
    // Removes that popup unless it is gone already and, when `chain` is set, receives the next finished
    // achievement-level task with its own popup.
    void closeRewardAndClaimNext(TaskRewardLayer* popup, bool chain);
    // The tab of the type shows its red tip exactly when one of its rows is finished.
    void updateTaskFinishRedTips(int taskType);
    void showTaskFinishRedTips(int taskType, bool show);

    void onTouchScrollView1(engine::Ref* sender, engine::ui::ScrollView::EventType type);

    int getSelectType() const { return m_nSelectType; }
    const std::map<int, TaskTypeLayer*>& getTypeLayers() const { return m_taskTypeLayers; }
    const std::map<int, TaskItemLayer*>& getItemLayers() const { return m_taskItemLayers; }
    engine::ui::ScrollView* getTypeList() const { return m_pScrollView1; }
    engine::ui::ScrollView* getItemList() const { return m_pScrollView2; }

    // Geometry, design units.
    static constexpr float kTabHeight = 89.0f, kTabListWidth = 220.0f, kTabListHeight = 450.0f;
    static constexpr float kRowHeight = 119.0f, kRowListWidth = 974.0f, kRowListHeight = 450.0f;
    static constexpr float kChainDelay = 2.0f; // seconds a reward popup stands

    TaskLayer();

private:
    // The chain after an entry: a finished achievement-level task left from an earlier visit is received now.
    void resumeClaimChain();

    int m_nSelectType = 0;
    engine::ui::Layout* m_pItemContainer = nullptr;
    std::map<int, TaskTypeLayer*> m_taskTypeLayers;
    std::map<int, TaskItemLayer*> m_taskItemLayers;
    // Timed chain steps not run yet; while one is pending an entry starts no second chain.
    int m_nPendingSteps = 0;

    engine::Sprite* m_pBoardBg = nullptr;
    engine::ui::ImageView* m_pScrollViewBg1 = nullptr;
    engine::ui::ImageView* m_pScrollViewBg2 = nullptr;
    engine::ui::ScrollView* m_pScrollView1 = nullptr;
    engine::ui::ScrollView* m_pScrollView2 = nullptr;
    engine::Sprite* m_pArrowUp = nullptr;
    engine::Sprite* m_pArrowDown = nullptr;
    engine::Sprite* m_pTitleBg = nullptr;
};
