/*
 * Builds a banner from a layout, fills its texts on entering the stage and plays one timed
 * sequence that ends in its removal. init() fails when a node is missing, so onEnter() uses the
 * node pointers without checks. setData() only stores the numbers; onEnter() reads them, so a
 * later call does not change the texts.
 */
#include "Main/LevelTipLayer/LevelTipLayer.h"

#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Director.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"

LevelTipLayer* LevelTipLayer::create() { return engine::createObject<LevelTipLayer>(); }

LevelTipLayer::~LevelTipLayer() { m_callback = nullptr; }

bool LevelTipLayer::init() {
    if (!PopupLayer::init()) return false;
    return initLayer();
}

bool LevelTipLayer::initLayer() {
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(kSheetFile, kSheetTexture);
    engine::Node* layout = loadLayout("LevelTipLayer", kLayoutFile);
    if (!layout) return false;
    m_pSpriteBg = bindNode<engine::Sprite>(layout, "SpriteBg", kLayoutFile, true);
    engine::ui::Text** texts[] = {&m_pTextLevel,      &m_pTextLevelNum, &m_pTextAiTowerX,
                                  &m_pTextAiTowerNum, &m_pTextMeTowerX, &m_pTextMeTowerNum};
    const char* names[] = {"TextLevel",      "TextLevelNum", "TextAiTowerX",
                           "TextAiTowerNum", "TextMeTowerX", "TextMeTowerNum"};
    bool complete = m_pSpriteBg != nullptr;
    // names[i] is stored through texts[i], so both lists must keep the same order. The search goes
    // on after a miss, so each text is still looked up, while complete stays false from the first
    // null on.
    for (size_t i = 0; i < std::size(names); ++i) {
        *texts[i] = bindNode<engine::ui::Text>(layout, names[i], kLayoutFile, true);
        complete = complete && *texts[i];
    }
    if (!complete) return false;
    m_pSpriteBg->setVisible(true);
    for (engine::ui::Text** text : texts)
        (*text)->setVisible(true);
    return true;
}

void LevelTipLayer::setData(int level, int aiTowerCount, int meTowerCount) {
    m_nLevel = level;
    m_nAiTowerCount = aiTowerCount;
    m_nMeTowerCount = meTowerCount;
}

std::string LevelTipLayer::levelText(int level) { return (level <= 9 ? "0" : "") + GameUtils::int2string(level); }

void LevelTipLayer::onEnter() {
    PopupLayer::onEnter();
    setText(m_pTextLevel, GameConfigManager::getInstance()->getStr("STR_LEVELTIP_LEVEL"));
    setText(m_pTextLevelNum, levelText(m_nLevel));
    setText(m_pTextAiTowerX, "X");
    setText(m_pTextAiTowerNum, GameUtils::int2string(m_nAiTowerCount));
    setText(m_pTextMeTowerX, "X");
    setText(m_pTextMeTowerNum, GameUtils::int2string(m_nMeTowerCount));
    for (engine::ui::Text* text :
         {m_pTextLevel, m_pTextLevelNum, m_pTextAiTowerX, m_pTextAiTowerNum, m_pTextMeTowerX, m_pTextMeTowerNum})
        text->setVisible(true);

    const engine::Size window = engine::Director::getInstance().getWinSize();
    // The slide brings the board's position to the middle of the window's top edge. endShow() must
    // stay last, because it removes the layer whose board runs this sequence.
    m_pSpriteBg->runAction(engine::Sequence::create({
        engine::FadeIn::create(kFadeIn),
        engine::Wait::create(kStay),
        engine::EaseSineOut::create(engine::MoveTo::create(kSlideUp, engine::Vec2(window.width / 2, window.height))),
        engine::Invoke::create([this] { endShow(); }),
    }));
}

void LevelTipLayer::endShow() {
    // The owner is called while the banner is still attached. The removal may destroy the layer,
    // so no member may be used after it.
    if (m_callback) m_callback(this);
    removeFromParentAndCleanup(true);
}
