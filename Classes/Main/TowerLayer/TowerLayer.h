#pragma once

#include "Data/GameDataInfo.h"
#include "Main/ScreenHeader/ProgressLayer.h"

namespace engine {
class Scene;
class Sprite;
namespace ui {
class LoadingBar;
class Text;
class GlyphText;
} // namespace ui
} // namespace engine

// The tower upgrade screen (scene tag 10): the player's tower at its level (1 to 30) with its picture, its
// soldier and three bars (garrison, recruit interval, dispatch interval) showing the current and the next level
// against level 30; then the price with the upgrade button, the achievement level the next step needs, or the
// top-level sign. An upgrade needs level 29 or below, the achievement level and the coins (short coins open the
// coin shop). Close and Back lead home. Node tree "TowerScene.csb", sheet "TowerLayer/towerlayer.plist".
class TowerLayer : public ProgressLayer {
public:
    static constexpr int kSceneTag = 10;
    static constexpr int kTopLevel = 30;

    // What the upgrade part shows.
    enum class UpgradeState { TOP_LEVEL, LOCKED, OPEN };
    static UpgradeState getUpgradeState(const UserInfo& user, const TowerLevelBaseInfo& row);

    static engine::Scene* createScene();
    static TowerLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    void initLayer();
    // The tower part from the player's record and the row of its level.
    void initTowerInfo(const UserInfo& user, const TowerLevelBaseInfo& row);
    void addBuyButtonEffect();
    void removeBuyButtonEffect();
    void onTouchButtonUpgrade(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void setTowerLevelTaskFinish(int level);
    void uploadEnterTowerLayerCount(int count);

    // Where this screen's toasts stand: above the tower picture.
    engine::Vec2 getToastPosition() const;

    static constexpr const char* kButtonFlashName = "UpgradeLight";

    TowerLayer();

protected:
    const char* getTipKey(int code) const override;

private:
    engine::Sprite* m_pBoardBg = nullptr;
    engine::Sprite* m_pLevelNumBg = nullptr;
    engine::ui::GlyphText* m_pLevelNum = nullptr;
    engine::Sprite* m_pTowerIconBg = nullptr;
    engine::Sprite* m_pTowerIcon = nullptr;
    engine::Sprite* m_pSoldierIcon = nullptr;
    engine::Sprite* m_pTowerInfoBg = nullptr;
    engine::ui::LoadingBar* m_pPopulationBar2 = nullptr;
    engine::ui::LoadingBar* m_pPopulationBar1 = nullptr;
    engine::ui::GlyphText* m_pPopulationBarNum = nullptr;
    engine::ui::LoadingBar* m_pRecruitSoldierSpeedBar2 = nullptr;
    engine::ui::LoadingBar* m_pRecruitSoldierSpeedBar1 = nullptr;
    engine::ui::GlyphText* m_pRecruitSoldierSpeedBarNum = nullptr;
    engine::ui::LoadingBar* m_pDispatchSoldierSpeedBar2 = nullptr;
    engine::ui::LoadingBar* m_pDispatchSoldierSpeedBar1 = nullptr;
    engine::ui::GlyphText* m_pDispatchSoldierSpeedBarNum = nullptr;
    engine::Sprite* m_pMaxLevel = nullptr;
    engine::Sprite* m_pLockBg = nullptr;
    engine::ui::Text* m_pUnockDesc = nullptr;
    engine::ui::Button* m_pButtonUpgrade = nullptr;
    engine::ui::GlyphText* m_pUpgradeCoinNum = nullptr;
    engine::Sprite* m_pTitleBg = nullptr;
};
