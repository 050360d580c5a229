/*
 * Builds the coin shop from its node tree, fills the slots from the goods rows and turns a tap on
 * a buy button into a sale request to the host. Setup runs in one line: init loads the sheets,
 * initLayer finds the nodes and switches the buy buttons off, and initGoodsInfo then switches on
 * those whose row is on sale. The onSale flag of a slot is shared by setup and the buy handler, so
 * what can be pressed and what can be bought agree. The handler does not wait for a result; a
 * finished purchase arrives later through a callback that refreshes the coin display.
 */
#include "Main/ShopLayer/ShopLayer.h"

#include "Data/GameDataBaseManager.h"
#include "Main/ScreenHeader/ProgressLayer.h"
#include "Main/ScreenHeader/ScreenSupport.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Bridge/AnalyticsEvents.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

using ScreenSupport::findNode;
using TouchType = engine::ui::Widget::TouchEventType;

namespace {
// Skips a null node, so initLayer can pass on each lookup result without a check of its own.
template <class T> void setShown(T* node, bool shown) {
    if (node) node->setVisible(shown);
}
// Slot names count from 0: slotName("ItemBg", 3) gives "ItemBg3".
std::string slotName(const char* prefix, int slot) { return prefix + GameUtils::int2string(slot); }
} // namespace

engine::Scene* ShopLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // If the layer cannot be created, the caller still gets a tagged scene, only an empty one.
    if (ShopLayer* layer = create()) scene->addChild(layer);
    scene->setTag(kSceneTag);
    return scene;
}

ShopLayer* ShopLayer::create() { return engine::createObject<ShopLayer>(); }

void ShopLayer::loadSheets() {
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(kSheet, kSheetTexture);
    // The header's pictures come from the common sheet.
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(ProgressLayer::kCommonSheet,
                                                                ProgressLayer::kCommonTexture);
}

bool ShopLayer::init() {
    if (!BaseLayer::init()) return false;
    loadSheets();
    // initLayer returns no result. When the layout cannot be built, init still succeeds with null
    // node pointers and no slot on sale.
    initLayer();
    return true;
}

void ShopLayer::initLayer() {
    engine::Node* root = engine::studio::NodeTreeLoader::createNode(kLayout);
    if (!root) return; // the loader has logged the file and node at fault
    addChild(root);

    // The pointers kept from here on refer to nodes of the tree under root, which the layer holds
    // as its child; they are valid only while that tree exists.
    m_pMaskBg = findNode<engine::ui::ImageView>(root, "MaskBg");
    setShown(m_pMaskBg, false);
    m_pBoardBg = findNode<engine::Sprite>(root, "BoardBg");
    m_pMostPopularBg = findNode<engine::Sprite>(root, "MostPopularBg");
    m_pMostPopular = findNode<engine::ui::Text>(root, "MostPopular");
    setShown(m_pBoardBg, true);
    setShown(m_pMostPopularBg, true);
    setShown(m_pMostPopular, true);

    for (int i = 0; i < kSlotCount; ++i) {
        Slot& slot = m_slots[i];
        slot.pItemBg = findNode<engine::Sprite>(root, slotName("ItemBg", i));
        slot.pCoinIcon = findNode<engine::Sprite>(root, slotName("ItemCoinIcon", i));
        slot.pCoinCountBg = findNode<engine::Sprite>(root, slotName("ItemCoinCountBg", i));
        slot.pCoinCount = findNode<engine::ui::GlyphText>(root, slotName("ItemCoinCount", i));
        slot.pDollarSign = findNode<engine::Sprite>(root, slotName("ItemDollarSign", i));
        slot.pPrice = findNode<engine::ui::GlyphText>(root, slotName("ItemCoinPrice", i));
        slot.pRewardFlag = findNode<engine::Sprite>(root, slotName("ItemRewardFlag", i));
        // The casts give the braced list a single element type, which the loop needs because
        // sprites and glyph texts are different classes.
        for (engine::Node* shown :
             {static_cast<engine::Node*>(slot.pItemBg), static_cast<engine::Node*>(slot.pCoinIcon),
              static_cast<engine::Node*>(slot.pCoinCountBg), static_cast<engine::Node*>(slot.pCoinCount),
              static_cast<engine::Node*>(slot.pDollarSign), static_cast<engine::Node*>(slot.pPrice)}) {
            setShown(shown, true);
        }
        // The flag follows the slot, not the data.
        setShown(slot.pRewardFlag, i == 0);

        // A button sells nothing until a row on sale is found for its slot.
        slot.pButtonBuy = findNode<engine::ui::Button>(root, slotName("ButtonBuyItemCoin", i));
        if (slot.pButtonBuy) {
            // The slot number is captured by value, so each button reports its own slot after the
            // loop has moved on.
            slot.pButtonBuy->addTouchEventListener([this, i](engine::Ref* sender, TouchType type) {
                onTouchButtonBuyItemCoin(i, sender, static_cast<int>(type));
            });
            ScreenSupport::setButtonOn(slot.pButtonBuy, false);
        }
    }

    m_pBuyTipCN = findNode<engine::Sprite>(root, "BuyTipCN");
    m_pBuyTipEN = findNode<engine::Sprite>(root, "BuyTipEN");
    m_pTitle = findNode<engine::Sprite>(root, "Title");
    m_pSceneTitle = findNode<engine::ui::Text>(root, "SceneTitle");
    setShown(m_pBuyTipCN, false);
    setShown(m_pBuyTipEN, true);
    setShown(m_pTitle, true);
    setShown(m_pSceneTitle, true);
    m_pButtonClose = findNode<engine::ui::Button>(root, "ButtonClose");
    if (m_pButtonClose) {
        m_pButtonClose->addTouchEventListener(
            [this](engine::Ref* sender, TouchType type) { onTouchButtonClose(sender, static_cast<int>(type)); });
        m_pButtonClose->setBright(true);
        m_pButtonClose->setTouchEnabled(true);
    }

    m_header.bind(root);

    ScreenSupport::setText(m_pSceneTitle, "STR_COINSCENE_TITLE");
    ScreenSupport::setText(m_pMostPopular, "STR_COINSCENE_POPULAR");
    // Replaces the default visibility set above, so that one of the two tips shows and the other
    // is hidden.
    const bool chinese = ScreenSupport::isChinese();
    setShown(m_pBuyTipCN, chinese);
    setShown(m_pBuyTipEN, !chinese);

    m_header.fill();
    // This must follow the slot loop: it writes through the pointers found there, and the loop's
    // switching off would otherwise undo the buttons it turns on.
    initGoodsInfo(GameDataBaseManager::getInstance()->getGoodsInfo());
    AdsManager::getInstance()->setLevel(-1);
}

void ShopLayer::initGoodsInfo(const GoodsInfo& goods) {
    // Both limits are needed, since a count above the capacity would read past the end of the
    // array.
    for (int row = 0; row < goods.count && row < GoodsInfo::kCapacity; ++row) {
        const GoodsBaseInfo& item = goods.items[row];
        if (item.goodsID < 0 || item.goodsID >= kSlotCount) {
            engine::logDebug("ShopScene: goods %d has no slot", item.goodsID);
            continue;
        }
        // The slot comes from goodsID, not from the row number: a row 0 with goodsID 3 fills slot
        // 3. If two rows share a goodsID, the later one wins.
        Slot& slot = m_slots[item.goodsID];
        if (slot.pCoinCount) {
            slot.pCoinCount->setString(GameUtils::int2string(item.coinCount));
            slot.pCoinCount->setVisible(true);
        }
        if (slot.pPrice) {
            slot.pPrice->setString(GameUtils::float2string(item.goodsPrice));
            slot.pPrice->setVisible(true);
        }
        // Only the value 1 means on sale. A row with another value still shows its coins and
        // price, but its button stays off.
        slot.onSale = item.showSwitch == 1;
        ScreenSupport::setButtonOn(slot.pButtonBuy, slot.onSale);
    }
}

engine::ui::Button* ShopLayer::getBuyButton(int slot) const {
    // Null means either a slot number out of range or a slot whose button was not found in the
    // layout.
    return slot >= 0 && slot < kSlotCount ? m_slots[slot].pButtonBuy : nullptr;
}

void ShopLayer::onEnter() {
    BaseLayer::onEnter();
    // Entering can happen more than once for a layer that was initialised once, so the sheets are
    // requested again here, ahead of the header that draws from the common one.
    loadSheets();
    m_header.onEnter();
}

void ShopLayer::onEnterTransitionDidFinish() {
    BaseLayer::onEnterTransitionDidFinish();
    // The layer's own touch and key listeners start only once the transition is over; onExit
    // removes them again.
    addTouchEventListener();
    addKeyboardEventListener();
    ScreenSupport::playMenuMusic();
}

void ShopLayer::onExit() {
    BaseLayer::onExit();
    removeTouchEventListener();
    removeKeyboardEventListener();
    m_header.onExit();
}

void ShopLayer::onExitTransitionDidStart() { BaseLayer::onExitTransitionDidStart(); }

bool ShopLayer::onTouchBegan(engine::Touch*, engine::Event*) { return true; }

void ShopLayer::onKeyPressed(engine::KeyCode key, engine::Event* event) { BaseLayer::onKeyPressed(key, event); }

void ShopLayer::onKeyReleased(engine::KeyCode key, engine::Event* event) { BaseLayer::onKeyReleased(key, event); }

void ShopLayer::keyback() { engine::Director::getInstance().popScene(); }

void ShopLayer::onTouchButtonClose(engine::Ref*, int type) {
    // A press is reported in several steps. Acting on the last one alone makes one tap pop one
    // scene.
    if (type != static_cast<int>(TouchType::ENDED)) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    engine::Director::getInstance().popScene();
}

void ShopLayer::onTouchButtonBuyItemCoin(int slot, engine::Ref*, int type) {
    if (type != static_cast<int>(TouchType::ENDED)) return;
    // The range test must come before the array access. The onSale test also covers calls that do
    // not come from an enabled button.
    if (slot < 0 || slot >= kSlotCount || !m_slots[slot].onSale) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    // The slot number serves as the goodsID, which holds because initGoodsInfo places each row by
    // that id.
    GoodsBaseInfo item = GameDataBaseManager::getInstance()->getGoodsBaseInfo(slot);
    AdsManager::getInstance()->buyItem(item.goodsName);
    // The click is reported right after the request, so the event counts taps and not completed
    // purchases.
    AdsManager::getInstance()->uploadUMengEvent(AnalyticsEvents::kGoodsEvent,
                                                AnalyticsEvents::goodsValue(item.goodsID, AnalyticsEvents::kClick));
}

// No coins are added here; the display only catches up with the stored amount.
void ShopLayer::callbackBuySuccessed(engine::Ref*) { m_header.refreshCoins(); }

void ShopLayer::callbackTaskFinishReward(engine::Ref*) { m_header.refreshCoins(); }
