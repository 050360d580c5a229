/*
 * Binds the popup's widgets once in init and fills them from the game data each time the layer
 * enters the scene. The hero is looked up in onEnter, so setHeroID has to be called before the
 * popup is added to a running parent. The touch listener lives from onEnter to onExit. Closing
 * goes from the button's handler through the stored callback to the removal from the parent.
 * Widgets that the layout lacks stay null and are skipped.
 */
#include "Main/HeroLayer/SkillLayer.h"

#include "BaseLayer.h"
#include "Data/GameDataBaseManager.h"
#include "Main/ScreenHeader/ScreenSupport.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using engine::ui::Widget;
using ScreenSupport::findNode;

SkillLayer* SkillLayer::create() { return engine::createObject<SkillLayer>(); }

bool SkillLayer::init() {
    if (!engine::Layer::init()) return false;
    // onEnter picks the icons by frame name, so the sheet has to be in the catalogue before the
    // popup is shown.
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(kSheetFile, kSheetTexture);
    initLayer();
    return true;
}

void SkillLayer::initLayer() {
    engine::Node* root = engine::studio::NodeTreeLoader::createNode(kLayoutFile);
    if (!root) {
        engine::logWarning("%s: %s", kLayoutFile, engine::studio::NodeTreeLoader::getLastError().c_str());
        return;
    }
    addChild(root);
    m_pBoardBg = findNode<engine::Sprite>(root, "BoardBg");
    if (m_pBoardBg) m_pBoardBg->setVisible(true);
    for (int k = 0; k < 2; ++k) {
        // The layout counts from 1 and the arrays from 0: k = 0 binds SkillIcon1, SkillName1 and
        // SkillDesc1.
        const std::string n = GameUtils::int2string(k + 1);
        m_pSkillIcon[k] = findNode<engine::Sprite>(root, "SkillIcon" + n);
        m_pSkillName[k] = findNode<engine::ui::Text>(root, "SkillName" + n);
        m_pSkillDesc[k] = findNode<engine::ui::Text>(root, "SkillDesc" + n);
        for (engine::Node* node :
             std::initializer_list<engine::Node*>{m_pSkillIcon[k], m_pSkillName[k], m_pSkillDesc[k]})
            if (node) node->setVisible(true);
    }
    m_pButtonClose = findNode<engine::ui::Button>(root, "ButtonClose");
    if (m_pButtonClose) {
        m_pButtonClose->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { onTouchButtonClose(sender, type); });
        m_pButtonClose->setBright(true);
        m_pButtonClose->setTouchEnabled(true);
    }
}

void SkillLayer::onEnter() {
    engine::Layer::onEnter();
    addTouchEventListener();
    HeroBaseInfo hero = GameDataBaseManager::getInstance()->getHeroBaseInfo(m_nHeroID);
    for (int k = 0; k < 2; ++k) {
        const int skill = hero.heroSkill[k];
        // A slot without a skill id stays empty.
        const bool has = skill > 0;
        // The id is part of both the frame name and the text keys: skill 3 gives
        // "skilllayer_icon3.png" and "STR_SKILLLAYER_NAME3".
        const std::string id = GameUtils::int2string(skill);
        if (m_pSkillIcon[k]) {
            if (has) m_pSkillIcon[k]->setSpriteFrame("skilllayer_icon" + id + ".png");
            m_pSkillIcon[k]->setVisible(has);
        }
        // The texts are set for an empty slot too, but the visibility calls below hide them before
        // they can be drawn.
        ScreenSupport::setText(m_pSkillName[k], "STR_SKILLLAYER_NAME" + id);
        ScreenSupport::setText(m_pSkillDesc[k], "STR_SKILLLAYER_DESC" + id);
        if (m_pSkillName[k]) m_pSkillName[k]->setVisible(has);
        if (m_pSkillDesc[k]) m_pSkillDesc[k]->setVisible(has);
    }
}

void SkillLayer::onExit() {
    engine::Layer::onExit();
    removeTouchEventListener();
}

void SkillLayer::addTouchEventListener() { addSwallowingTouchListener(this, m_pTouchListener); }

void SkillLayer::removeTouchEventListener() { removeRegisteredListener(m_pTouchListener); }

void SkillLayer::onTouchButtonClose(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    // The owner is told while the popup is still in the tree. The removal stays last because it
    // may release the final reference, after which no member may be touched.
    if (m_callback) m_callback(this);
    removeFromParentAndCleanup(true);
}
