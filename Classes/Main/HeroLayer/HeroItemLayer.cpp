/*
 * Builds one hero cell from its layout, fills it from the hero's record when it enters the scene,
 * and turns a tap on its icon into a call to the owner. The owner sets the id before that, since
 * onEnter picks the picture, name, lock and coming-soon text by it. A tap does not select the cell
 * here: the callback decides, and comes back through setSelect. Widgets the layout lacks stay null
 * and are skipped.
 */
#include "Main/HeroLayer/HeroItemLayer.h"

#include "Data/GameDataBaseManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using engine::ui::Widget;
using ScreenSupport::findNode;

namespace {
constexpr int kFlashZOrder = 500;
} // namespace

HeroItemLayer* HeroItemLayer::create() { return engine::createObject<HeroItemLayer>(); }

bool HeroItemLayer::init() {
    if (!engine::Layer::init()) return false;
    setContentSize(engine::Size(kWidth, kHeight));
    // With the anchor honoured, setPosition places the cell's middle, which the slot arithmetic in
    // HeroLayer::initHeroInfo relies on.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    initLayer();
    return true;
}

void HeroItemLayer::initLayer() {
    engine::Node* root = engine::studio::NodeTreeLoader::createNode(kLayoutFile);
    // A layout that fails to load is logged and leaves an empty cell: init still returns true and
    // every widget pointer stays null.
    if (!root) {
        engine::logWarning("%s: %s", kLayoutFile, engine::studio::NodeTreeLoader::getLastError().c_str());
        return;
    }
    addChild(root);
    m_pButtonHeroIcon = findNode<engine::ui::Button>(root, "ButtonHeroIcon");
    m_pHeroIcon = findNode<engine::Sprite>(root, "HeroIcon");
    m_pHeroUnlock = findNode<engine::Sprite>(root, "HeroUnlock");
    m_pHeroSelect = findNode<engine::Sprite>(root, "HeroSelect");
    m_pHeroUnactive = findNode<engine::ui::Text>(root, "HeroUnactive");
    m_pHeroItemName = findNode<engine::ui::Text>(root, "HeroItemName");
    if (m_pButtonHeroIcon) {
        m_pButtonHeroIcon->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { onTouchButtonHeroIcon(sender, type); });
        m_pButtonHeroIcon->setBright(true);
        m_pButtonHeroIcon->setTouchEnabled(true);
        // The touch stays available to others, so a drag that begins on an icon can still scroll
        // the list.
        m_pButtonHeroIcon->setSwallowTouches(false);
        m_pButtonHeroIcon->setVisible(true);
    }
    // The lock and the battle mark both start visible. onEnter settles the lock, but only
    // setBattle settles the mark, so the owner has to call it for each cell.
    for (engine::Node* node : std::initializer_list<engine::Node*>{m_pHeroIcon, m_pHeroUnlock, m_pHeroSelect})
        if (node) node->setVisible(true);
    ScreenSupport::setText(m_pHeroUnactive, "STR_HEROSCENE_COMINGSOON");
}

void HeroItemLayer::onEnter() {
    engine::Layer::onEnter();
    HeroBaseInfo hero = GameDataBaseManager::getInstance()->getHeroBaseInfo(m_nHeroID);
    if (m_pHeroIcon) {
        m_pHeroIcon->setSpriteFrame("herolayer_herohead" + GameUtils::int2string(m_nHeroID) + ".png");
        m_pHeroIcon->setVisible(true);
    }
    ScreenSupport::setText(m_pHeroItemName, "STR_HEROSCENE_HERONAME" + GameUtils::int2string(m_nHeroID));
    // Lock and coming-soon text are independent: a hero with unlockStatus 0 and showSwitch 0 shows
    // both.
    if (m_pHeroUnlock) m_pHeroUnlock->setVisible(hero.unlockStatus < 1);
    if (m_pHeroUnactive) m_pHeroUnactive->setVisible(hero.showSwitch < 1);
}

// The flag is kept even when there is no button. Passing the present value, as the touch handler
// does, redraws the look without changing the state.
void HeroItemLayer::setSelect(bool selected) {
    m_isSelect = selected;
    if (!m_pButtonHeroIcon) return;
    m_pButtonHeroIcon->setBright(true);
    m_pButtonHeroIcon->setHighlighted(selected);
    m_pButtonHeroIcon->setVisible(true);
}

void HeroItemLayer::setBattle(bool battle) {
    if (m_pHeroSelect) m_pHeroSelect->setVisible(battle);
}

// Changes only the picture; the stored unlockStatus is read again at the next onEnter.
void HeroItemLayer::setUnlock(bool unlocked) {
    if (m_pHeroUnlock) m_pHeroUnlock->setVisible(!unlocked);
}

void HeroItemLayer::showEffect() {
    if (m_pButtonHeroIcon) {
        ScreenSupport::playOnceEffect(this, kFlashEffect, m_pButtonHeroIcon->getPosition(), kFlashZOrder, 0, 10);
    }
}

void HeroItemLayer::onTouchButtonHeroIcon(engine::Ref*, Widget::TouchEventType type) {
    switch (type) {
    case Widget::TouchEventType::BEGAN:
        m_travel.begin(this);
        if (!m_isSelect && m_pButtonHeroIcon) m_pButtonHeroIcon->setBright(true);
        break;
    case Widget::TouchEventType::MOVED:
        if (m_pButtonHeroIcon) {
            // A selected cell stays drawn pressed while the finger moves over it.
            if (m_isSelect)
                m_pButtonHeroIcon->setHighlighted(true);
            else
                m_pButtonHeroIcon->setBright(true);
        }
        m_travel.move(this, true);
        break;
    case Widget::TouchEventType::ENDED:
        // A touch that scrolled the list is not a tap: the look is restored, with no sound and no
        // callback.
        if (m_travel.isMoved()) {
            setSelect(m_isSelect);
            break;
        }
        GameSoundManager::playEffect(GameSound::CLICK_HERO_ICON);
        if (m_callback) m_callback(this);
        break;
    case Widget::TouchEventType::CANCELED:
        setSelect(m_isSelect);
        break;
    }
}
