#pragma once

#include "Data/GameDataInfo.h"
#include "SDK/Common/GameSound.h"

#include <functional>
#include <string>

namespace engine {
class Node;
class Scene;
class Sprite;
namespace ui {
class Button;
class LoadingBar;
class GlyphText;
} // namespace ui
} // namespace engine

// The screen header that the home, map selection, coin shop and progression screens carry: the coin block (the
// player's coins and a pulsing buy-coins button that pushes the coin shop) and the achievement block (level
// picture, level number, points against the level's threshold and a bar within the level). One object per
// screen, bound to the twelve nodes of the screen's own node tree:
//   "CoinInfo" (node), "CoinIcon" (sprite), "CoinCount" (text atlas), "ButtonBuyCoin" (button),
//   "AchieveInfo" (node), "AchieveExpBarBg" (sprite), "AchieveExpBar" (loading bar), "AchieveExpValue" (text atlas),
//   "AchieveLevelBg" (sprite), "AchieveLevelValue" (text atlas), "ButtonAchieveIconBg" (button), "AchieveIcon"
//   (sprite).
// A node the tree lacks (the coin shop has no buy-coins button) is left alone.
//
// Use, from a screen:
//   initLayer():   m_header.bind(root, {...}); ... m_header.fill();          (after the tree is loaded)
//   onEnter():     m_header.onEnter();     pulse, coins read anew, observers of "GameBuySuccessed" and
//                                          "GameTaskFinishReward" (both refresh the coins)
//   onExit():      m_header.onExit();      observers removed
//   after a change of coins or points: m_header.fill() (or initCoinInfo / initAchieveInfo).
// The header must not outlive its screen; it removes its observers when it is destroyed.
class ScreenHeader {
public:
    struct Config {
        // Only the home screen's achievement block opens something; elsewhere the button is drawn bright and
        // highlighted and takes no touches.
        std::function<void()> onAchieveIcon;
        // The buy-coins tap: its click effect (the talent item's click on the task screen) and the "ClickEvent"
        // value it sends ("ShopSceneButton"; "BuyCoinsButton" on the map selection). The shop is then pushed.
        GameSound::Id buyCoinSound = GameSound::CLICK_CUSTOM_BUTTON;
        std::string buyCoinEventValue = "ShopSceneButton";
    };

    ScreenHeader() = default;
    ScreenHeader(const ScreenHeader&) = delete;
    ScreenHeader& operator=(const ScreenHeader&) = delete;
    ~ScreenHeader();

    // Finds the nodes under `root`, shows each one found and sets the two buttons up.
    void bind(engine::Node* root, Config config);
    void bind(engine::Node* root) { bind(root, Config()); }

    // "CoinCount": currCoins in decimal.
    void initCoinInfo(const UserInfo& user);
    // Level number, "points/threshold", the bar within the level and the level picture
    // "common/achieveicon_" + level + ".png" (a missing picture keeps the current one).
    void initAchieveInfo(const UserInfo& user, const AchieveBaseInfo& level);
    // Both, from the current UserInfo and its level's Achieve row.
    void fill();
    // Reads the coins anew.
    void refreshCoins();
    // Starts the buy-coins pulse (a 3 s pause, then three quick throbs, for ever); one pulse at a time.
    void addEffect();

    void onEnter();
    void onExit();

    // The buy-coins tap (touch ended): click, "ClickEvent", the coin shop pushed.
    void onTouchButtonBuyCoin();

    // The bar within the level: (points - start) / (threshold - start) x 100, kept within 0..100; a level whose
    // threshold does not lie above its start reads 100 once the points reach the threshold, else 0.
    static float getAchievePercent(const UserInfo& user, const AchieveBaseInfo& level);

    // The coin shop (scene tag 8), pushed over the running scene; it pops itself when closed.
    static void pushCoinShop();
    static engine::Scene* createCoinShopScene();
    // The coin shop scene is ShopLayer::createScene() unless a test installs another factory here (an empty one
    // restores the shop).
    using SceneFactory = std::function<engine::Scene*()>;
    static void setCoinShopFactory(SceneFactory factory);

    engine::ui::GlyphText* getCoinCount() const { return m_pCoinCount; }
    engine::ui::Button* getButtonBuyCoin() const { return m_pButtonBuyCoin; }
    engine::ui::Button* getButtonAchieveIconBg() const { return m_pButtonAchieveIconBg; }
    engine::ui::LoadingBar* getAchieveExpBar() const { return m_pAchieveExpBar; }
    engine::ui::GlyphText* getAchieveExpValue() const { return m_pAchieveExpValue; }
    engine::ui::GlyphText* getAchieveLevelValue() const { return m_pAchieveLevelValue; }
    engine::Sprite* getAchieveIcon() const { return m_pAchieveIcon; }
    // Whether the two coin observers are registered (between onEnter and onExit).
    bool isObserving() const { return m_observing; }

    static constexpr int kPulseTag = 0x5043; // the pulse action on "ButtonBuyCoin"

private:
    void addObservers();
    void removeObservers();

    Config m_config;
    bool m_observing = false;
    engine::Node* m_pCoinInfo = nullptr;
    engine::Sprite* m_pCoinIcon = nullptr;
    engine::ui::GlyphText* m_pCoinCount = nullptr;
    engine::ui::Button* m_pButtonBuyCoin = nullptr;
    engine::Node* m_pAchieveInfo = nullptr;
    engine::Sprite* m_pAchieveExpBarBg = nullptr;
    engine::ui::LoadingBar* m_pAchieveExpBar = nullptr;
    engine::ui::GlyphText* m_pAchieveExpValue = nullptr;
    engine::Sprite* m_pAchieveLevelBg = nullptr;
    engine::ui::GlyphText* m_pAchieveLevelValue = nullptr;
    engine::ui::Button* m_pButtonAchieveIconBg = nullptr;
    engine::Sprite* m_pAchieveIcon = nullptr;
};
