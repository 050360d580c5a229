/*
 * Builds the tab's nodes once, keeps three values (type, selected, red tip) and draws the button
 * from them. setData only stores the values and onEnter brings them to the screen, whereas
 * setSelect and setRedtip store and draw at once. A touch is measured by m_travel from press to
 * release: a release without travel reaches the owner's callback, while a scroll or a cancelled
 * touch just redraws the stored look.
 */
#include "Main/TaskLayer/TaskTypeLayer.h"

#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/Button.h"

using engine::ui::Widget;

TaskTypeLayer* TaskTypeLayer::create() { return engine::createObject<TaskTypeLayer>(); }

bool TaskTypeLayer::init() {
    if (!engine::Layer::init()) return false;
    setContentSize(engine::Size(kWidth, kHeight));
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    initLayer();
    return true;
}

void TaskTypeLayer::initLayer() {
    engine::Node* root = engine::studio::NodeTreeLoader::createNode(kLayoutFile);
    if (!root) {
        // Without the layout the tab stays an empty layer: init still succeeds, and the later
        // methods test the node pointers, which remain null.
        engine::logWarning("%s: %s", kLayoutFile, engine::studio::NodeTreeLoader::getLastError().c_str());
        return;
    }
    addChild(root);
    m_pButtonTaskType = ScreenSupport::findNode<engine::ui::Button>(root, "ButtonTaskType");
    m_pRedTip = ScreenSupport::findNode<engine::Sprite>(root, "RedTip");
    if (m_pButtonTaskType) {
        m_pButtonTaskType->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { onTouchButtonTaskType(sender, type); });
        m_pButtonTaskType->setBright(true);
        m_pButtonTaskType->setTouchEnabled(true);
        // The touch is passed on as well, so that the list around the tab can scroll under a
        // finger that started on it.
        m_pButtonTaskType->setSwallowTouches(false);
    }
    if (m_pRedTip) m_pRedTip->setVisible(true);
}

void TaskTypeLayer::onEnter() {
    engine::Layer::onEnter();
    updateLook();
    if (m_pRedTip) m_pRedTip->setVisible(m_isRedTip);
}

void TaskTypeLayer::setData(int taskType, bool selected, bool redTip) {
    m_nTaskType = taskType;
    m_isSelect = selected;
    m_isRedTip = redTip;
}

void TaskTypeLayer::setSelect(bool selected) {
    // A tap does not change the selection by itself; the owner has to call this from its callback.
    m_isSelect = selected;
    updateLook();
}

void TaskTypeLayer::setRedtip(bool redTip) {
    m_isRedTip = redTip;
    if (m_pRedTip) m_pRedTip->setVisible(redTip);
}

void TaskTypeLayer::updateLook() {
    if (!m_pButtonTaskType) return;
    const std::string type = GameUtils::int2string(m_nTaskType);
    // Type 3, for example, takes tasklayer_tasktype3_normal.png and
    // tasklayer_tasktype3_select.png, with the caption STR_TASKSCENE_BUTTON3.
    m_pButtonTaskType->loadTextures("tasklayer_tasktype" + type + "_normal.png",
                                    "tasklayer_tasktype" + type + "_select.png", "");
    m_pButtonTaskType->setTitleFontName(GameUtils::getFontName());
    m_pButtonTaskType->setTitleText(GameConfigManager::getInstance()->getStr("STR_TASKSCENE_BUTTON" + type));
    engine::Label* title = m_pButtonTaskType->getTitleRenderer();
    // The anchor is the caption's right edge, so texts of different lengths all end 30 units short
    // of the button's right side: at x 170 on a button 200 wide.
    title->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    title->setPosition(engine::Vec2(m_pButtonTaskType->getContentSize().width - 30.0f, 30.0f));
    title->disableEffect();
    title->enableOutline(engine::Color4B::BLACK, 1);
    title->enableShadow(engine::Color4B::BLACK, engine::Size(1.0f, -1.0f), 0);
    m_pButtonTaskType->setEnabled(true);
    m_pButtonTaskType->setTouchEnabled(true);
    m_pButtonTaskType->setBright(true);
    m_pButtonTaskType->setVisible(true);
    // Comes last, so that the pressed look of a selected tab is applied over the bright state set
    // above.
    m_pButtonTaskType->setHighlighted(m_isSelect);
}

void TaskTypeLayer::onTouchButtonTaskType(engine::Ref*, Widget::TouchEventType type) {
    switch (type) {
    case Widget::TouchEventType::BEGAN:
        m_travel.begin(this);
        if (!m_isSelect && m_pButtonTaskType) m_pButtonTaskType->setBright(true);
        break;
    case Widget::TouchEventType::MOVED:
        if (m_pButtonTaskType) {
            if (m_isSelect)
                m_pButtonTaskType->setHighlighted(true);
            else
                m_pButtonTaskType->setBright(true);
        }
        m_travel.move(this, true);
        break;
    case Widget::TouchEventType::ENDED:
        if (m_travel.isMoved()) {
            setSelect(m_isSelect);
            break;
        }
        GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
        if (m_callback) m_callback(this);
        break;
    case Widget::TouchEventType::CANCELED:
        setSelect(m_isSelect);
        break;
    }
}
