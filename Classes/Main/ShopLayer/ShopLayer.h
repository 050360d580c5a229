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
class Text;
class GlyphText;
} // namespace ui
} // namespace engine

// The coin shop: the five coin packs of the Goods table, each sold by the host store. It is pushed over the
// screen that opened it (scene tag 8) and pops itself on Close and on the Back key, which uncovers that screen.
// A buy button only asks the host to sell the pack (AdsManager::buyItem with its goodsName) and reports the
// click; the host's purchase callback credits the coins and posts "GameBuySuccessed", on which the shown coin
// count is read anew (so is it on "GameTaskFinishReward").
//
// Slot n of the layout shows the Goods row whose goodsID is n (0 to 4). Its buy button can be pressed only when
// such a row exists and is on sale (showSwitch 1); a slot without a row, or a row not on sale, keeps its button
// hidden and disabled. The reward flag stands on slot 0. The header shows the coins and the achievement block,
// display only.
class ShopLayer : public BaseLayer {
public:
    static constexpr int kSceneTag = 8;
    static constexpr int kSlotCount = 5;

    static engine::Scene* createScene();
    static ShopLayer* create();

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onKeyPressed(engine::KeyCode key, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;
    // Pops the shop (no click sound).
    void keyback() override;

    void initLayer();
    void initCoinInfo(const UserInfo& user) { m_header.initCoinInfo(user); }
    void initAchieveInfo(const UserInfo& user, const AchieveBaseInfo& level) { m_header.initAchieveInfo(user, level); }
    // Fills the slots from the rows (slot = goodsID; a goodsID outside 0 to 4 is skipped).
    void initGoodsInfo(const GoodsInfo& goods);

    void onTouchButtonClose(engine::Ref* sender, int type);
    // The buy handler of slot n (touch ended): click, AdsManager::buyItem(goodsName), "GoodsEvent"
    // "GoodsId_NN_Click". A slot whose button was never enabled does nothing.
    void onTouchButtonBuyItemCoin(int slot, engine::Ref* sender, int type);
    // The two notifications: the coin count is read anew.
    void callbackBuySuccessed(engine::Ref* sender);
    void callbackTaskFinishReward(engine::Ref* sender);

    ScreenHeader& getHeader() { return m_header; }
    engine::ui::Button* getBuyButton(int slot) const;

    static constexpr const char* kLayout = "ShopScene.csb";
    static constexpr const char* kSheet = "ShopLayer/shoplayer.plist";
    static constexpr const char* kSheetTexture = "ShopLayer/shoplayer.png";

private:
    static void loadSheets();

    struct Slot {
        engine::Sprite* pItemBg = nullptr;
        engine::Sprite* pCoinIcon = nullptr;
        engine::Sprite* pCoinCountBg = nullptr;
        engine::ui::GlyphText* pCoinCount = nullptr;
        engine::ui::Button* pButtonBuy = nullptr;
        engine::Sprite* pDollarSign = nullptr;
        engine::ui::GlyphText* pPrice = nullptr;
        engine::Sprite* pRewardFlag = nullptr;
        bool onSale = false; // a row with showSwitch 1 stands in this slot
    };

    engine::ui::ImageView* m_pMaskBg = nullptr;
    engine::Sprite* m_pBoardBg = nullptr;
    engine::Sprite* m_pMostPopularBg = nullptr;
    engine::ui::Text* m_pMostPopular = nullptr;
    std::array<Slot, kSlotCount> m_slots{};
    engine::Sprite* m_pBuyTipCN = nullptr;
    engine::Sprite* m_pBuyTipEN = nullptr;
    engine::Sprite* m_pTitle = nullptr;
    engine::ui::Text* m_pSceneTitle = nullptr;
    engine::ui::Button* m_pButtonClose = nullptr;
    ScreenHeader m_header;
};
