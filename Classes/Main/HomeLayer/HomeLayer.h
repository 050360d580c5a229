#pragma once

#include "BaseLayer.h"
#include "Data/GameDataInfo.h"
#include "Main/ScreenHeader/ScreenHeader.h"

#include <array>

namespace engine {
class Scene;
class Sprite;
namespace ui {
class Button;
class ImageView;
} // namespace ui
} // namespace engine

class AchieveLayer;
class GuideLayer;
class WarnBoxLayer;
class LoginGiftLayer;
class SetLayer;

// The home hub (scene tag 2), the screen every other screen returns to. Six navigation buttons replace it with
// the tower upgrade, map selection, task, prop, hero and talent screens; the buy-coins button of its header pushes
// the coin shop over it; the settings and achievement buttons open their popups (tags 1001, 1009); the offer-wall
// button, shown while the host has an offer wall, opens it.
//
// Red points over the hero, task, tower and talent buttons show what can be done there now (they are evaluated
// when the screen is built and after a credited login gift). On the very first visit a tutorial overlay leads to
// the battle button; on later entries the screen offers the daily login gift of the day when one is due.
// Decorations (the pulse of the buy-coins and offer-wall buttons, four looping effects over the background) run
// once per screen, also after trips to the coin shop.
//
// The Back key closes an open popup first (the login gift ignores it, the settings are stored) and with nothing
// open asks the host for its exit advertisement; without a host to take it the game asks itself, in its warning
// box, whether to quit (Yes ends the game, its progress saved; No, or Back again, stays).
class HomeLayer : public BaseLayer {
public:
    static constexpr int kSceneTag = 2;
    static constexpr int kQuitBoxTag = 1016; // the quit question, when no host takes the wish to leave
    // Red point indices: the hero, task, tower (main) and talent buttons.
    enum RedTip { REDTIP_HERO = 0, REDTIP_TASK = 1, REDTIP_TOWER = 2, REDTIP_TALENT = 3, REDTIP_COUNT = 4 };

    static engine::Scene* createScene();
    static HomeLayer* create();
    ~HomeLayer() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onKeyPressed(engine::KeyCode key, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;
    void keyback() override;

    void initLayer();

    // Button handlers; each acts on the touch-ended phase only.
    void onTouchButtonMain(engine::Ref* sender, int type);
    void onTouchButtonBattle(engine::Ref* sender, int type);
    void onTouchButtonTask(engine::Ref* sender, int type);
    void onTouchButtonProp(engine::Ref* sender, int type);
    void onTouchButtonHero(engine::Ref* sender, int type);
    void onTouchButtonTalent(engine::Ref* sender, int type);
    void onTouchButtonBuyCoin(engine::Ref* sender, int type);
    void onTouchButtonSet(engine::Ref* sender, int type);
    void onTouchButtonIntegralWall(engine::Ref* sender, int type);
    void onTouchButtonAchieveIconBg(engine::Ref* sender, int type);

    // Popup and overlay callbacks.
    void callbackCloseSetLayer(SetLayer* popup);
    // The quit question's answer: Yes saves the settings and ends the game, No (or its close) stays.
    void callbackQuitBox(WarnBoxLayer* box);
    void callbackCloseAchieveLayer(AchieveLayer* popup);
    void callbackBattleGuideEnd(GuideLayer* guide);
    void callbackLoginGiftLayer(LoginGiftLayer* popup);
    // The two notifications: the coin count is read anew.
    void callbackBuySuccessed(engine::Ref* sender);
    void callbackTaskFinishReward(engine::Ref* sender);

    // Switches red point `index` on (a looping hint over its button) or off.
    void showRedTips(int index, bool show);
    bool isRedTipShown(int index) const;
    // The red-point rules on fresh copies of the game data; each switches its point on when it holds.
    void updateRedTips();
    static bool isRedTipDue(int index);
    // The daily gift: the first unclaimed day of the seven, offered when the login-day counter has reached it.
    // Nothing while the gift popup is already open.
    void showLoginGiftLayer();
    // The decorations: the two pulses and the four effects over the background, once per screen.
    void addEffect();

    ScreenHeader& getHeader() { return m_header; }
    GuideLayer* getGuideLayer() const { return m_pGuideLayer.get(); }

    static constexpr const char* kLayout = "HomeScene.csb";
    static constexpr const char* kSheet = "HomeLayer/homelayer.plist";
    static constexpr const char* kSheetTexture = "HomeLayer/homelayer.png";
    static constexpr const char* kRedTipTree = "GameAnimation/tanhao.csb";

private:
    static void loadSheets();
    void bindButtons(engine::Node* root);
    void captionButtons();
    void updateOfferWall();
    void uploadAchieveLevel();
    // Starts the battle-button overlay; false (nothing switched off, nothing stored) when it cannot be shown:
    // a missing battle button or an overlay that cannot be made.
    bool startBattleGuide();
    void setButtonsTouchEnabled(bool enabled);
    void openPopup(engine::Node* popup, int tag);
    void refreshHeader();
    // Replaces the running scene (guarded against a null scene).
    static void goTo(engine::Scene* scene);

    engine::WeakRef<GuideLayer> m_pGuideLayer; // the battle-button overlay while it is shown (a child)
    std::array<engine::Node*, REDTIP_COUNT> m_pRedTipAnims{};
    engine::ui::ImageView* m_pMaskBg = nullptr;
    engine::Sprite* m_pBg = nullptr;
    engine::ui::Button* m_pButtonMain = nullptr;
    engine::ui::Button* m_pButtonBattle = nullptr;
    engine::ui::Button* m_pButtonTask = nullptr;
    engine::ui::Button* m_pButtonProp = nullptr;
    engine::ui::Button* m_pButtonHero = nullptr;
    engine::ui::Button* m_pButtonTalent = nullptr;
    engine::ui::Button* m_pButtonSet = nullptr;
    engine::ui::Button* m_pButtonIntegralWall = nullptr;
    std::array<engine::Sprite*, REDTIP_COUNT> m_pRedTipHolders{};
    ScreenHeader m_header;
    bool m_effectAdded = false;
};
