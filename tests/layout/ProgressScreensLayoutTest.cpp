// The progression screens and their popups and toasts, in both languages: tasks, heroes, talents, towers and
// props, from a new player's data and from a player part of the way through the campaign.
#include "layout/LayoutTestSupport.h"

#include "Main/HeroLayer/HeroItemLayer.h"
#include "Main/HeroLayer/HeroLayer.h"
#include "Main/PropLayer/PropItemLayer.h"
#include "Main/PropLayer/PropLayer.h"
#include "Main/TalentLayer/TalentLayer.h"
#include "Main/TaskLayer/TaskItemLayer.h"
#include "Main/TaskLayer/TaskLayer.h"
#include "Main/TaskLayer/TaskRules.h"
#include "Main/TowerLayer/TowerLayer.h"

namespace {

using layout_test::ScreenLayoutTest;

class ProgressLayoutTest : public ScreenLayoutTest {
protected:
    // A player of the middle campaign: rank 6, towers at level 7, hero 2 bought and in battle, a few talents
    // learned, some tasks finished and some received, a few props.
    void midCampaign() {
        GameDataBaseManager* d = data();
        d->setUserInfo(0, "currCoins", 12850);
        d->setUserInfo(0, "achieveLevel", 6);
        d->setUserInfo(0, "achievePoint", 512);
        d->setUserInfo(0, "towerLevel", 7);
        d->setUserInfo(0, "towerID", d->getTowerLevelBaseInfo(7).towerID);
        d->setHeroBaseInfo(1, "unlockStatus", 1);
        d->setHeroBaseInfo(2, "unlockStatus", 1);
        d->setUserInfo(0, "heroID", 2);
        TaskRules::unlockTalents(6, AchieveRise::TaskClaim);
        for (int id : {1, 3, 7, 11})
            d->setTalentBaseInfo(id, "learnState", 1);
        for (int id = 0; id < 5; ++id) {
            d->setTaskBaseInfo(TaskType::AchieveLevel, id, "currCount", id + 2);
            d->setTaskBaseInfo(TaskType::AchieveLevel, id, "finishStatus", FinishStatus::Received);
        }
        TaskRules::calculateTowerLevelTask(7);
        TaskRules::calculateHeroOwnedTask(1);
        TaskRules::calculateHeroOwnedTask(2);
        for (int map = 0; map < 9; ++map)
            TaskRules::calculateLevelTask(map, map % 4 == 2 ? 2 : 3);
        for (int prop = 0; prop < 4; ++prop)
            d->setPropBaseInfo(prop, "currCount", prop == 3 ? 0 : 2 + prop);
    }
};

TEST_P(ProgressLayoutTest, Heroes) {
    // A new player: no hero owned yet.
    show(HeroLayer::createScene());
    check("hero_new");
    director().reset();

    midCampaign();
    data()->setUserInfo(0, "currCoins", 99999);
    HeroLayer* layer = show(HeroLayer::createScene()) ? screen<HeroLayer>() : nullptr;
    ASSERT_TRUE(layer);
    check("hero");
    // Sir Aldric at the top of the list, and the toast of a hero not open yet.
    layer->callbackSelectItem(layer->getHeroItems().at(1));
    step(20);
    check("hero_first");
    layer->callbackSelectItem(layer->getHeroItems().at(4));
    step(20);
    check("hero_notopen");
    // A purchase and its toast.
    layer->callbackSelectItem(layer->getHeroItems().at(3));
    step(40);
    layer->onTouchButtonBuyHero(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    step(20);
    check("hero_bought");
    step(120);
    layer->onTouchButtonSkillTip(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    step(20);
    check("hero_skill");
    director().reset();

    // Sir Aldric in battle: his cell carries the battle mark beside his name.
    data()->setUserInfo(0, "heroID", 1);
    show(HeroLayer::createScene());
    check("hero_aldric");
}

TEST_P(ProgressLayoutTest, Talents) {
    show(TalentLayer::createScene());
    check("talent_new");
    director().reset();
    midCampaign();
    TalentLayer* layer = show(TalentLayer::createScene()) ? screen<TalentLayer>() : nullptr;
    ASSERT_TRUE(layer);
    check("talent");
    // A learned talent of the second row, then a locked one.
    for (int type = 0; type < TalentLayer::kCategories; ++type) {
        layer->onTouchButtonItem(type, 1, engine::ui::Widget::TouchEventType::ENDED);
        step(20);
        check("talent_row2_" + std::to_string(type));
    }
    layer->onTouchButtonItem(0, 4, engine::ui::Widget::TouchEventType::ENDED);
    step(20);
    check("talent_locked");
}

TEST_P(ProgressLayoutTest, Towers) {
    midCampaign();
    TowerLayer* layer = show(TowerLayer::createScene(), 40) ? screen<TowerLayer>() : nullptr;
    ASSERT_TRUE(layer);
    check("tower");
    layer->onTouchButtonUpgrade(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    step(20);
    check("tower_upgraded");
}

TEST_P(ProgressLayoutTest, Props) {
    midCampaign();
    PropLayer* layer = show(PropLayer::createScene()) ? screen<PropLayer>() : nullptr;
    ASSERT_TRUE(layer);
    check("prop");
}

TEST_P(ProgressLayoutTest, Tasks) {
    midCampaign();
    TaskLayer* layer = show(TaskLayer::createScene()) ? screen<TaskLayer>() : nullptr;
    ASSERT_TRUE(layer);
    check("task");
    for (auto& [id, row] : layer->getItemLayers()) {
        if (row->getTaskBaseInfo().finishStatus == FinishStatus::Finished) {
            layer->callbackClickClaim(row);
            break;
        }
    }
    step(14);
    check("task_reward");
}

INSTANTIATE_TEST_SUITE_P(Layout, ProgressLayoutTest, ::testing::Values("en", "zh"), layout_test::languageName);

} // namespace
