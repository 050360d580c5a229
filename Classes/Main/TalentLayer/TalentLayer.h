#pragma once

#include "Data/GameDataInfo.h"
#include "Main/ScreenHeader/ProgressLayer.h"

#include <array>
#include <vector>

namespace engine {
class Scene;
class Sprite;
namespace ui {
class LoadingBar;
class Text;
} // namespace ui
} // namespace engine

// The talent screen (scene tag 5): the three talent categories side by side (6 hero, 4 tower, 6 prop items),
// each with a bar of its learned talents and an icon whose explanation bubble shows while it is touched; below,
// the panel of one talent with its picture, description, unlock requirement and either the learn button with the
// price or the learned label. Learning (TalentRules) takes the coins or, when they are short, opens the coin
// shop. Close and Back lead home. Node tree "TalentScene.csb", sheet "TalentLayer/talentlayer.plist".
class TalentLayer : public ProgressLayer {
public:
    static constexpr int kSceneTag = 5;
    static constexpr int kCategories = 3;

    static engine::Scene* createScene();
    static TalentLayer* create();
    bool init() override;
    void onEnter() override;

    void initLayer();
    // Sorts the catalogue's rows into the three lists (at most as many as the category has items) and draws them.
    void initTalentInfo(const TalentInfo& talents);
    void initHeroTalentInfo() { initCategory(0); }
    void initTowerTalentInfo() { initCategory(1); }
    void initPropTalentInfo() { initCategory(2); }
    // Shows the talent in the panel and makes it the current one; a row of no category changes nothing.
    void initTalentBaseInfo(const TalentBaseInfo& talent);

    // Item `index` (0 based) of a category: the click, the flash, and the talent in the panel. An item without a
    // talent does nothing.
    void onTouchButtonItem(int talentType, int index, engine::ui::Widget::TouchEventType type);
    // The learn step on the talent in the panel.
    void onTouchButtonLearnItem(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // The category bubbles follow the finger over the icon backgrounds (tested in the board's space).
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    int getCurrTalentType() const { return m_nCurrTalentType; }
    int getCurrTalentId() const { return m_nCurrTalentId; }
    int getLearnedCount(int talentType) const { return m_learnedCount[talentType]; }
    const std::vector<TalentBaseInfo>& getTalentList(int talentType) const { return m_talentLists[talentType]; }

    TalentLayer();

protected:
    const char* getTipKey(int code) const override;

private:
    // The nodes of one category.
    struct Category {
        engine::Sprite* iconBg = nullptr;
        engine::Sprite* icon = nullptr;
        engine::ui::ImageView* bubble = nullptr;
        engine::ui::Text* bubbleDesc = nullptr;
        engine::Node* progress = nullptr;
        engine::Sprite* progressBarBg = nullptr;
        engine::ui::LoadingBar* progressBar = nullptr;
        engine::Node* frameBgs = nullptr;
        engine::Node* buttons = nullptr;
        engine::Node* frames = nullptr;
        engine::Node* redTips = nullptr;
        std::vector<engine::Sprite*> frameBg;
        std::vector<engine::ui::Button*> button;
        std::vector<engine::Sprite*> frame;
        std::vector<engine::Sprite*> redTip;
    };

    void bindCategory(int talentType, const char* prefix, int items);
    void initCategory(int talentType);
    // Item `index` of a category in its learned (or not learned) look.
    void drawItem(int talentType, int index, const TalentBaseInfo& talent, int achieveLevel);
    void updateProgress(int talentType);
    // The index of the category whose icon background holds the window point, or -1.
    int findCategoryAt(const engine::Vec2& windowPoint) const;
    void hideBubbles();

    std::array<std::vector<TalentBaseInfo>, kCategories> m_talentLists;
    int m_nCurrTalentType = 0;
    int m_nCurrTalentId = 0;
    std::array<int, kCategories> m_learnedCount{};
    std::array<Category, kCategories> m_category;

    engine::Sprite* m_pBoardBg = nullptr;
    engine::Sprite* m_pTalentIconBg = nullptr;
    engine::Sprite* m_pTalentInfoBg = nullptr;
    engine::Sprite* m_pTalentIcon = nullptr;
    engine::ui::Text* m_pTalentDesc = nullptr;
    engine::Sprite* m_pTalentUnlockBg = nullptr;
    engine::ui::Text* m_pUnlockDesc = nullptr;
    engine::ui::Text* m_pCourseCleared = nullptr;
    engine::ui::Button* m_pButtonLearnItem = nullptr;
    engine::Sprite* m_pTitleBg = nullptr;
};
