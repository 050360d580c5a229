#pragma once

#include "Data/GameDataInfo.h"
#include "Main/ScreenHeader/ProgressLayer.h"

#include <map>

namespace engine {
class Scene;
class Sprite;
namespace ui {
class LoadingBar;
class ScrollView;
class Text;
class GlyphText;
} // namespace ui
} // namespace engine

class HeroItemLayer;
class SkillLayer;

// The hero screen (scene tag 6): the list of heroes and the panel of the hero viewed (picture, name, description,
// four bars comparing level 1 with level 5), where the player buys a hero (which becomes the battle hero), sends
// a bought hero to battle or stands it down, and opens the skill popup. Hero 1 is never sold here (the result screen
// gives it free on a win of map 4 or a later map). Close and Back lead home. Node tree "HeroScene.csb", sheet
// "HeroLayer/herolayer.plist".
class HeroLayer : public ProgressLayer {
public:
    static constexpr int kSceneTag = 6;

    // The state of a hero, tested in this order.
    enum class HeroState { NOT_OPEN, BOUGHT, ON_SALE };
    static HeroState getHeroState(const HeroBaseInfo& hero);

    static engine::Scene* createScene();
    static HeroLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void keyback() override;

    void initLayer();
    // The list, with the battle hero's cell in view, and the panel of `hero`.
    void initHeroInfo(const UserInfo& user, const HeroBaseInfo& hero);
    // The panel for the hero, by its state and whether it is the record's battle hero.
    void changeHero(const UserInfo& user, const HeroBaseInfo& hero);

    void onTouchButtonBuyHero(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTouchButtonSelectHero(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTouchButtonUnselectHero(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onTouchButtonSkillTip(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void callbackSelectItem(HeroItemLayer* cell);
    void callbackCloseSkillLayer(SkillLayer* popup);
    // The ownership task of a bought hero.
    void updateTaskBuyHero(int heroID);
    void uploadEnterHeroLayerCount(int count);
    // The spending milestones (this screen's name for them).
    void uploadCoinCount(int total) { uploadUseCoinCount(total); }

    int getCurrHeroID() const { return m_nCurrHeroID; }
    int getBattleHeroID() const { return m_nBattleHeroID; }
    const std::map<int, HeroItemLayer*>& getHeroItems() const { return m_heroItemMap; }
    engine::ui::ScrollView* getHeroList() const { return m_pScrollView; }
    // Where this screen's toasts stand: above the hero picture.
    engine::Vec2 getToastPosition() const;

    // Geometry, design units.
    static constexpr float kListWidth = 290.0f, kListHeight = 476.0f;
    static constexpr float kCellSlot = 132.0f; // a cell of 120 and a gap of 6 above and below

    HeroLayer();

protected:
    const char* getTipKey(int code) const override;

private:
    void setBattleMark(int heroID);

    int m_nCurrHeroID = 0;
    int m_nBattleHeroID = 0;
    std::map<int, HeroItemLayer*> m_heroItemMap;

    engine::Sprite* m_pBoardBg = nullptr;
    engine::ui::ImageView* m_pScrollViewBg = nullptr;
    engine::ui::ScrollView* m_pScrollView = nullptr;
    engine::Sprite* m_pHeroFloor = nullptr;
    engine::Sprite* m_pHeroRole = nullptr;
    engine::ui::Text* m_pNotOpen = nullptr;
    engine::ui::Text* m_pFreeUnlock = nullptr;
    engine::ui::Button* m_pButtonUnselectHero = nullptr;
    engine::ui::Button* m_pButtonSelectHero = nullptr;
    engine::ui::Button* m_pButtonBuyHero = nullptr;
    engine::ui::GlyphText* m_pBuyHeroCoin = nullptr;
    engine::Sprite* m_pHeroDescInfoBg = nullptr;
    engine::ui::Text* m_pHeroName = nullptr;
    engine::ui::Text* m_pHeroDesc = nullptr;
    engine::ui::Button* m_pButtonSkillTip = nullptr;
    engine::ui::LoadingBar* m_pHeroBloodBar = nullptr;
    engine::ui::LoadingBar* m_pHeroAttackBar = nullptr;
    engine::ui::LoadingBar* m_pHeroMoveSpeedBar = nullptr;
    engine::ui::LoadingBar* m_pHeroAttackSpeedBar = nullptr;
    engine::ui::GlyphText* m_pHeroBloodNum = nullptr;
    engine::ui::GlyphText* m_pHeroAttackNum = nullptr;
    engine::ui::GlyphText* m_pHeroMoveSpeedNum = nullptr;
    engine::ui::GlyphText* m_pHeroAttackSpeedNum = nullptr;
    engine::Sprite* m_pTitleBg = nullptr;
};
