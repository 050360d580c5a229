#pragma once

#include "BaseLayer.h"
#include "Classes/SDK/Bridge/HostForTest.h"
#include "Data/GameDataBaseManager.h"
#include "Main/PropShopLayer/PropShopItemLayer.h"
#include "Main/PropShopLayer/PropShopLayer.h"
#include "Main/PropShopLayer/PropShopViewLayer.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "support/GameTest.h"
#include "support/LogCapture.h"
#include "support/RecordingAudioEngine.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace propshop_test {

// The geometry the layouts give (tools/trees/make_propshop_layouts.py): cards of 280 x 420 in a panel whose lower
// left corner stands at (220, 92) of the window, so the slots s0..s3 lie at x 140, 420, 700, 980 of the panel
// and the centre card at the window's middle.
constexpr float kCardWidth = 280.0f;
constexpr float kS0 = 140.0f, kS1 = 420.0f, kS2 = 700.0f, kS3 = 980.0f;
constexpr float kPanelX = 220.0f, kCardY = 302.0f;
inline engine::Vec2 window(float panelX, float y = kCardY + 40.0f) { return engine::Vec2(kPanelX + panelX, y); }
// The centre card's buy button, in the window.
inline const engine::Vec2 kCentreBuy(640.0f, kCardY - 154.0f);

// The shop's owner, as the battle layer stands to it: it records the callbacks, and a touch listener of its own
// below the shop tells whether a touch got through.
// One value of the player's database file, read with a connection of its own.
inline int storedInt(const std::string& sql) {
    const std::string file = engine::FileSystem::getInstance().getWritablePath() + "KelvarinDB.db";
    return SQLite::Database(file).execAndGet(sql).getInt();
}

class Owner : public engine::Layer {
public:
    static Owner* create() { return engine::createObject<Owner>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        auto* listener = engine::TouchListener::create();
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++touchesBelow;
            return true;
        };
        engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
        return true;
    }
    void callbackPropShopClose(PropShopLayer* shop) {
        lines.push_back("close");
        if (onClose) onClose(shop);
    }
    void callbackPropShopBuySuccess(PropShopLayer* shop) {
        lines.push_back("buy-success");
        if (onBuySuccess) onBuySuccess(shop);
    }
    std::vector<std::string> lines;
    std::function<void(PropShopLayer*)> onClose, onBuySuccess;
    int touchesBelow = 0;
};

// A battle scene with the owner on stage, the shipped game data in a fresh player database, the recording audio
// engine with the shop's sounds, and the game's clock pinned where the test moves it (milliseconds).
class PropShopTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        GameDataBaseManager* data = GameDataBaseManager::getInstance();
        data->loadAllTables();
        ASSERT_FALSE(data->isLoadFailed()) << data->getLoadError();
        audio = engine::RecordingAudioEngine::install();
        GameSoundManager* sound = GameSoundManager::getInstance();
        sound->setSoundEff(GameSound::CLICK_CUSTOM_BUTTON, "Sound/ClickCustomButton.mp3");
        sound->setSoundEff(GameSound::BUY_PROP_SUCCESS, "Sound/BuyPropSuccess.mp3");
        sound->setSoundEff(GameSound::PROP_ROLL, "Sound/PropRoll.mp3");
        audio->calls.clear();
        GameDataManager::setClock([this] { return nowMs; });
        m_debug.emplace();
        runEmptyScene();
        owner = Owner::create();
        director().getRunningScene()->addChild(owner.get());
        step();
    }
    void TearDown() override {
        m_debug.reset();
        GameTest::TearDown();
    }

    // The shop opened over the owner as the battle opens it, on stage.
    PropShopLayer* openShop(int propID) {
        PropShopLayer* shop =
            PropShopLayer::open(owner.get(), &Owner::callbackPropShopClose, &Owner::callbackPropShopBuySuccess, propID);
        step();
        return shop;
    }
    PropShopViewLayer* view() const {
        PropShopLayer* shop = PropShopLayer::getOpenShop(owner.get());
        return shop ? shop->getPropShopViewLayer() : nullptr;
    }
    PropShopItemLayer* card(int propID) const {
        for (PropShopItemLayer* item : view()->getPropItems())
            if (item->getPropBaseInfo().propID == propID) return item;
        return nullptr;
    }
    // The props in build order, and per card its x (panel), scale, z-order and whether its button is live.
    std::vector<int> order() const {
        std::vector<int> out;
        for (PropShopItemLayer* item : view()->getPropItems())
            out.push_back(item->getPropBaseInfo().propID);
        return out;
    }
    std::vector<float> xs() const {
        std::vector<float> out;
        for (PropShopItemLayer* item : view()->getPropItems())
            out.push_back(item->getPositionX());
        return out;
    }
    std::vector<float> scales() const {
        std::vector<float> out;
        for (PropShopItemLayer* item : view()->getPropItems())
            out.push_back(item->getCurrScale());
        return out;
    }
    std::vector<int> zs() const {
        std::vector<int> out;
        for (PropShopItemLayer* item : view()->getPropItems())
            out.push_back(item->getLocalZOrder());
        return out;
    }
    std::vector<bool> live() const {
        std::vector<bool> out;
        for (PropShopItemLayer* item : view()->getPropItems()) {
            engine::ui::Button* button = item->getButtonBuyItem();
            out.push_back(button->isEnabled() && button->isTouchEnabled());
        }
        return out;
    }

    // Input, each event in a frame of its own.
    void touch(engine::TouchPhase phase, const engine::Vec2& at) {
        director().getEventDispatcher().queueTouch(phase, at);
        step();
    }
    void tapAt(const engine::Vec2& at) {
        touch(engine::TouchPhase::BEGAN, at);
        touch(engine::TouchPhase::ENDED, at);
    }
    // Down at `from`, then one move per step of `dxs` (sideways), up where the finger is.
    engine::Vec2 drag(const engine::Vec2& from, const std::vector<float>& dxs) {
        engine::Vec2 at = from;
        touch(engine::TouchPhase::BEGAN, at);
        for (float dx : dxs) {
            at.x += dx;
            touch(engine::TouchPhase::MOVED, at);
        }
        touch(engine::TouchPhase::ENDED, at);
        return at;
    }
    // A turn or a settle (0.1 s) and the frame after it.
    void settle() { step(8); }

    // The sound files played since the last call.
    std::vector<std::string> takeSounds() {
        std::vector<std::string> out;
        for (const std::string& call : audio->calls) {
            const std::string prefix = "playEffect Sound/";
            if (call.rfind(prefix, 0) == 0)
                out.push_back(call.substr(prefix.size(), call.find(' ', prefix.size()) - prefix.size()));
        }
        audio->calls.clear();
        return out;
    }

    int64_t nowMs = 1000000;
    engine::RecordingAudioEngine* audio = nullptr;
    engine::RefPtr<Owner> owner;
    // The debug lines of the log since the set-up.
    const std::vector<std::string>& debug() const { return m_debug->lines(); }

private:
    std::optional<testing_support::LogCapture> m_debug;
};

// The same with the Java host, which records what the game reports to it.
class PropShopHostTest : public PropShopTest {
protected:
    void SetUp() override {
        PropShopTest::SetUp();
        if (HasFatalFailure()) return;
        OSTROVEL_START_HOST();
    }
    // The host calls since the last take, each as "method arg,arg" (the JNI signature left out).
    static std::vector<std::string> hostCalls() {
        std::vector<std::string> calls;
        for (const std::string& call : testing_support::takeHostCalls()) {
            size_t open = call.find('(');
            size_t space = call.find(' ');
            calls.push_back(open == std::string::npos || space == std::string::npos || space < open
                                ? call
                                : call.substr(0, open) + call.substr(space));
        }
        return calls;
    }
};

} // namespace propshop_test
