/*
 * Shows one map as a tappable card. init builds the layout and attaches the touch listener, while
 * the map's own data is read on each entry to the stage, so setID has to be called before the card
 * enters. The touch handler compares the card's world position at the press with its position
 * during the move, and only a release without enough sideways travel reaches the callback. The
 * position in m_touchPoint and the flag m_isMoved carry that decision from one touch event to the
 * next.
 */
#include "Main/MapLayer/MapViewItemLayer.h"

#include "Data/GameDataBaseManager.h"
#include "Main/MapLayer/MapLayer.h"
#include "Main/MapLayer/MapViewLayer.h"
#include "Main/ScreenHeader/ScreenSupport.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

using ScreenSupport::findNode;
using TouchType = engine::ui::Widget::TouchEventType;

namespace {
// A map id, counted from 0: the card concerned shows the number 4.
constexpr int kHeroTipMap = 3;
constexpr int kMostStars = 3;
} // namespace

MapViewItemLayer* MapViewItemLayer::create() { return engine::createObject<MapViewItemLayer>(); }

bool MapViewItemLayer::init() {
    if (!engine::Layer::init()) return false;
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(MapViewLayer::kSheet, MapViewLayer::kSheetTexture);
    return initLayer();
}

// Binds the layout's nodes and hides the hero tip until fill decides on it. Only the button is
// required: without it init fails, whereas a missing star, number, icon or bubble is skipped
// wherever it is used.
bool MapViewItemLayer::initLayer() {
    engine::Node* root = engine::studio::NodeTreeLoader::createNode(kLayout);
    if (!root) return false; // the loader has logged the file and node at fault
    addChild(root);
    m_pViewItem = findNode<engine::ui::Button>(root, "ViewItem");
    if (m_pViewItem) {
        m_pViewItem->addTouchEventListener(
            [this](engine::Ref* sender, TouchType type) { onTouchButtonViewItem(sender, static_cast<int>(type)); });
        m_pViewItem->setBright(true);
        m_pViewItem->setTouchEnabled(true);
        // The strip of pages behind still gets the drag.
        m_pViewItem->setSwallowTouches(false);
    }
    m_pStar = findNode<engine::Sprite>(root, "Star");
    m_pIndex = findNode<engine::ui::GlyphText>(root, "Index");
    m_pHeroIcon = findNode<engine::Sprite>(root, "Sprite_HeroIcon");
    m_pBubbleBg = findNode<engine::ui::ImageView>(root, "Image_BubbleBg");
    m_pHeroTip = findNode<engine::ui::Text>(root, "Text_HeroTip");
    if (m_pStar) m_pStar->setVisible(true);
    if (m_pIndex) m_pIndex->setVisible(true);
    if (m_pHeroIcon) m_pHeroIcon->setVisible(false);
    if (m_pBubbleBg) m_pBubbleBg->setVisible(false);
    ScreenSupport::setText(m_pHeroTip, "STR_MAPSCENE_HEROTIP");
    return m_pViewItem != nullptr;
}

void MapViewItemLayer::onEnter() {
    engine::Layer::onEnter();
    // The sheet again: entering after the coin shop, its unused frames may have been dropped.
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(MapViewLayer::kSheet, MapViewLayer::kSheetTexture);
    fill();
}

void MapViewItemLayer::onExit() { engine::Layer::onExit(); }

void MapViewItemLayer::fill() {
    // A map id without a row reads as a default record: locked, no star.
    const MapBaseInfo row = GameDataBaseManager::getInstance()->getMapBaseInfo(m_nID);
    if (m_pViewItem) {
        // A card at a module's end has the same picture for normal and pressed, so a press shows
        // only through the larger scale.
        if (isModuleEnd(m_nID)) {
            m_pViewItem->loadTextures("maplayer_item_normal2.png", "maplayer_item_normal2.png",
                                      "maplayer_item_disable2.png");
        } else {
            m_pViewItem->loadTextures("maplayer_item_normal.png", "maplayer_item_select.png",
                                      "maplayer_item_disable.png");
        }
        // Only status 1 unlocks. The same test guards the start of the map in
        // MapLayer::callbackGameEnter, so the two must change together.
        const bool unlocked = row.mapStatus == 1;
        m_pViewItem->setEnabled(unlocked);
        m_pViewItem->setTouchEnabled(unlocked);
        m_pViewItem->setBright(unlocked);
        m_pViewItem->setHighlighted(false);
        m_pViewItem->setVisible(true);
    }
    // Ids start at 0 and the numbers shown at 1: id 14 reads 15.
    if (m_pIndex) m_pIndex->setString(GameUtils::int2string(m_nID + 1));
    if (m_pStar) {
        // More stars than the pictures hold show the most there are.
        const int stars = std::min(row.mapStar, kMostStars);
        // A result of 2 picks "maplayer_star2.png" and a result of 5 is cut to 3. At 0 or below no
        // name is built, as the star is hidden anyway.
        if (stars > 0) m_pStar->setSpriteFrame("maplayer_star" + GameUtils::int2string(stars) + ".png");
        m_pStar->setVisible(stars > 0);
    }
    const bool firstVisit = !GameDataManager::getInstance()->getBoolForKey(MapLayer::kGuideFlag, false);
    if (m_nID == kHeroTipMap && firstVisit && m_pBubbleBg) {
        // The stretchable part keeps its origin and takes the size of the tip's text: insets at
        // (20, 15) with a text of 120 by 40 become (20, 15, 120, 40). Without a text node the old
        // size stays.
        engine::Rect insets = m_pBubbleBg->getCapInsets();
        engine::Size around = m_pHeroTip ? m_pHeroTip->getContentSize() : insets.size;
        m_pBubbleBg->setScale9Enabled(true);
        m_pBubbleBg->setCapInsets(engine::Rect(insets.origin, around));
        m_pBubbleBg->ignoreContentAdaptWithSize(false);
        m_pBubbleBg->setVisible(true);
        if (m_pHeroIcon) m_pHeroIcon->setVisible(true);
    }
}

// getPosition alone does not change when the strip scrolls, since the card stays put inside its
// page. Converting through the parent brings the scroll into the result.
engine::Vec2 MapViewItemLayer::worldPosition() const {
    engine::Node* parent = getParent();
    return parent ? parent->convertToWorldSpace(getPosition()) : getPosition();
}

void MapViewItemLayer::onTouchButtonViewItem(engine::Ref*, int type) {
    switch (static_cast<TouchType>(type)) {
    case TouchType::BEGAN:
        m_touchPoint = worldPosition();
        m_isMoved = false;
        if (m_pViewItem) m_pViewItem->setScale(kPressedScale);
        engine::logDebug("m_touchPoint.x=%f, m_touchPoint.y=%f", m_touchPoint.x, m_touchPoint.y);
        break;
    case TouchType::MOVED: {
        // The card's own travel (the strip scrolled), not the finger's.
        engine::Vec2 point = worldPosition();
        engine::logDebug("point.x=%f, point.y=%f", point.x, point.y);
        // With a press at x 300, a card now at 291 is still tapped and one at 290 is dragged. The
        // flag stays set until the next press or a cancel, so scrolling back to the start does not
        // turn the drag into a tap.
        if (std::fabs(point.x - m_touchPoint.x) >= kDragDistance) m_isMoved = true;
        break;
    }
    case TouchType::ENDED: {
        if (m_pViewItem) m_pViewItem->setScale(1.0f);
        // The scale is restored first, so a drag also ends with the card at its normal size.
        if (m_isMoved) return;
        GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
        // The callback may replace the scene and release this card; the extra reference keeps it
        // alive until the handler returns.
        engine::RefPtr<MapViewItemLayer> keep(this);
        if (m_callback) m_callback(this);
        break;
    }
    case TouchType::CANCELED:
        m_isMoved = false;
        if (m_pViewItem) m_pViewItem->setScale(1.0f);
        break;
    }
}
