/*
 * Builds a modal box from a studio layout, shows the texts of its box type and tells its owner
 * which button was pressed. Building fails unless all six required widgets are found, so the later
 * methods use the widget pointers without checking them. Entering the stage registers the touch
 * listener and then fills in the texts, so the box type and message argument have to be set before
 * that. A released button stores its id, runs the owner's callback and only then removes the box,
 * and leaving the stage drops the listener.
 */
#include "SDK/Common/WarnBoxLayer.h"

#include "BaseLayer.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

// Where the damaged-progress message stands (design units): over the place of the coins it does not show.
constexpr float kDamagedMessageY = 372.0f;

// The node of `name` under `root` as a T; null (logged, naming the widget) when it is missing or of another kind.
template <class T> T* findWidget(engine::Node* root, const char* name) {
    // A dynamic_cast of null gives null, so a missing node and a node of another kind both end in
    // the one warning below.
    T* widget = dynamic_cast<T*>(seekNodeByName(root, name));
    if (!widget)
        engine::logWarning("WarnBoxLayer: %s has no widget \"%s\" of the expected kind", WarnBoxLayer::kLayoutFile,
                           name);
    return widget;
}

// Safe to repeat on the same button: initLayout styles both choices first and the two-choice box
// types style them again with other texts. The title is placed by hand, 2 units off the vertical
// middle: a button of 200 by 80 puts it at (100, 42).
void styleTitle(engine::ui::Button* button, const std::string& text) {
    button->setTitleFontName(GameUtils::getFontName());
    button->setTitleText(text);
    engine::Label* title = button->getTitleRenderer();
    title->setVisible(true);
    const engine::Size& size = button->getContentSize();
    title->setPosition(engine::Vec2(size.width / 2, size.height / 2 + 2));
    title->enableOutline(engine::Color4B(0, 0, 0, 255), 1);
    title->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(1, -1), 0);
}

} // namespace

WarnBoxLayer* WarnBoxLayer::create() { return engine::createObject<WarnBoxLayer>(); }

// Repeats the removal done in onExit, for a listener that was added without the box leaving the
// stage afterwards.
WarnBoxLayer::~WarnBoxLayer() { removeTouchEventListener(); }

bool WarnBoxLayer::init() {
    if (!engine::Layer::init()) return false;
    // The sheet has to be registered before the layout is built, because the layout takes its
    // pictures from it.
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(kSheetFile, kSheetTexture);
    return initLayout();
}

bool WarnBoxLayer::initLayout() {
    engine::Node* layout = engine::studio::NodeTreeLoader::createNode(kLayoutFile);
    if (!layout) {
        engine::logWarning("WarnBoxLayer: %s", engine::studio::NodeTreeLoader::getLastError().c_str());
        return false;
    }
    addChild(layout);
    m_pBoardBg = findWidget<engine::Sprite>(layout, "BoardBg");
    m_pTextTitle = findWidget<engine::ui::Text>(layout, "TextTitle");
    m_pTextDesc = findWidget<engine::ui::Text>(layout, "TextDesc");
    m_pButtonNo = findWidget<engine::ui::Button>(layout, "ButtonNo");
    m_pButtonYes = findWidget<engine::ui::Button>(layout, "ButtonYes");
    m_pButtonClose = findWidget<engine::ui::Button>(layout, "ButtonClose");
    // Checked after all six lookups, so one run logs every missing widget. The pointers do not own
    // anything: the widgets live in the layout, which is a child of this box.
    if (!m_pBoardBg || !m_pTextTitle || !m_pTextDesc || !m_pButtonNo || !m_pButtonYes || !m_pButtonClose) return false;
    m_pBoardBg->setVisible(true);
    m_pTextTitle->setVisible(true);
    m_pTextDesc->setVisible(true);

    const struct {
        engine::ui::Button* button;
        int id;
    } buttons[] = {{m_pButtonNo, CLICK_NO}, {m_pButtonYes, CLICK_YES}, {m_pButtonClose, CLICK_CLOSE}};
    for (const auto& entry : buttons) {
        // Copied so that the handler captures the number itself. The table is a local array and is
        // gone when a button is pressed.
        int id = entry.id;
        entry.button->addTouchEventListener([this, id](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            onButtonTouched(sender, id, static_cast<int>(type));
        });
        entry.button->setBright(true);
        entry.button->setTouchEnabled(true);
    }
    GameConfigManager* strings = GameConfigManager::getInstance();
    styleTitle(m_pButtonYes, strings->getStr("STR_WARNBOXLAYER_BUTTONYES"));
    styleTitle(m_pButtonNo, strings->getStr("STR_WARNBOXLAYER_BUTTONCANCLE"));
    return true;
}

// Type 0 is also the initial value, so a box whose type was never set shows the coin texts. An
// unknown type returns early and changes nothing.
void WarnBoxLayer::updateUI() {
    if (boxType == BOX_DAMAGED_PROGRESS) return showDamagedProgress();
    if (boxType == BOX_QUIT) return showQuit();
    if (boxType != BOX_NOT_ENOUGH_COINS) return;
    GameConfigManager* strings = GameConfigManager::getInstance();
    m_pTextTitle->setFontName(GameUtils::getFontName());
    m_pTextTitle->setString(strings->getStr("STR_WARNBOXLAYER_TITLE"));
    m_pTextTitle->setVisible(true);
    m_pTextDesc->setFontName(GameUtils::getFontName());
    m_pTextDesc->setString(strings->getStr("STR_WARNBOXLAYER_MESSAGE"));
    m_pTextDesc->setVisible(true);
}

void WarnBoxLayer::showDamagedProgress() {
    GameConfigManager* strings = GameConfigManager::getInstance();
    // The path goes in as the argument of a fixed "%s", so a percent sign in it is not read as a
    // format.
    std::string message = strings->getStr("STR_WARNBOXLAYER_DAMAGEDMESSAGE", "%s", m_messageArgument.c_str());
    m_pTextTitle->setFontName(GameUtils::getFontName());
    m_pTextTitle->setString(strings->getStr("STR_WARNBOXLAYER_DAMAGEDTITLE"));
    m_pTextTitle->setVisible(true);
    // A path is long: a smaller font in a taller block where the coins stand in the coin box.
    m_pTextDesc->setFontName(GameUtils::getFontName());
    m_pTextDesc->setFontSize(22.0f);
    m_pTextDesc->setContentSize(engine::Size(560.0f, 220.0f));
    m_pTextDesc->setPositionY(kDamagedMessageY);
    m_pTextDesc->setString(message);
    m_pTextDesc->setVisible(true);
    // Coin is not among the widgets initLayout requires, so it is looked up here and may be
    // absent.
    if (engine::Node* coin = seekNodeByName(this, "Coin")) coin->setVisible(false);
    styleTitle(m_pButtonYes, strings->getStr("STR_WARNBOXLAYER_FRESHGAME"));
    styleTitle(m_pButtonNo, strings->getStr("STR_WARNBOXLAYER_QUIT"));
    // With Close hidden and disabled, the owner can only receive CLICK_YES or CLICK_NO.
    m_pButtonClose->setVisible(false);
    m_pButtonClose->setTouchEnabled(false);
}

void WarnBoxLayer::showQuit() {
    GameConfigManager* strings = GameConfigManager::getInstance();
    m_pTextTitle->setFontName(GameUtils::getFontName());
    m_pTextTitle->setString(strings->getStr("STR_WARNBOXLAYER_QUITTITLE"));
    m_pTextTitle->setVisible(true);
    m_pTextDesc->setFontName(GameUtils::getFontName());
    m_pTextDesc->setString(strings->getStr("STR_WARNBOXLAYER_QUITMESSAGE"));
    m_pTextDesc->setVisible(true);
    if (engine::Node* coin = seekNodeByName(this, "Coin")) coin->setVisible(false);
    // Quitting is Yes here but No in the damaged-progress box, so an owner handling both has to
    // read the click id together with the box type.
    styleTitle(m_pButtonYes, strings->getStr("STR_WARNBOXLAYER_QUIT"));
    styleTitle(m_pButtonNo, strings->getStr("STR_WARNBOXLAYER_STAY"));
    m_pButtonClose->setVisible(false);
    m_pButtonClose->setTouchEnabled(false);
}

void WarnBoxLayer::onEnter() {
    engine::Layer::onEnter();
    addTouchEventListener();
    updateUI();
}

void WarnBoxLayer::onExit() {
    removeTouchEventListener();
    engine::Layer::onExit();
}

// Answering true claims the touch, which lets the swallowing listener keep it from the screen
// below.
bool WarnBoxLayer::onTouchBegan(engine::Touch*, engine::Event*) { return true; }
void WarnBoxLayer::onTouchMoved(engine::Touch*, engine::Event*) {}
void WarnBoxLayer::onTouchEnded(engine::Touch*, engine::Event*) {}
void WarnBoxLayer::onTouchCancelled(engine::Touch*, engine::Event*) {}

void WarnBoxLayer::onButtonTouched(engine::Ref*, int buttonId, int touchType) {
    // Other phases, such as a press that is cancelled, leave the box open.
    if (touchType != static_cast<int>(engine::ui::Widget::TouchEventType::ENDED)) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    // Stored before the callback, which reads it through getClickButtonID().
    clickButtonID = buttonId;
    if (m_callback) m_callback(this);
    // This can destroy the box, so no member may be used after it.
    removeFromParentAndCleanup(true);
}

void WarnBoxLayer::addTouchEventListener() { addSwallowingTouchListener(this, m_pTouchListener); }

void WarnBoxLayer::removeTouchEventListener() { removeRegisteredListener(m_pTouchListener); }
