#pragma once

#include "Main/GuideLayer/GuideLayer.h"
#include "SDK/Common/GameSoundManager.h"
#include "engine/app/Application.h"
#include "engine/files/FileSystem.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/MaskNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/studio/Timeline.h"
#include "support/GameTest.h"
#include "support/RecordingAudioEngine.h"
#include "support/TempDir.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace guide_test {

using engine::Rect;
using engine::Vec2;

// Where the fake hosts' targets stand (window coordinates): a battle button, a map card, own, side-1 and
// side-2 towers (80 x 100, as the battle's towers), star badges, the four prop icons, the hero icon, four reward
// cards and the cancel-dispatch popup's stop button.
inline const Rect kBattleButton(900, 300, 300, 236); // the home hub's battle tile
inline const Rect kMapCard(200, 330, 96, 96);        // a map card
inline const Rect kOwn[] = {{210, 290, 80, 100}, {430, 380, 80, 100}};
inline const Rect kEnemy[] = {{620, 380, 80, 100}, {1000, 280, 80, 100}};
inline const Rect kNeutral[] = {{480, 100, 80, 100}, {700, 150, 80, 100}, {900, 480, 80, 100}};
inline const Rect kStars[] = {{646, 442, 32, 32}, {1026, 342, 32, 32}};
inline const Rect kProps[] = {{430, 630, 72, 72}, {540, 630, 72, 72}, {650, 630, 72, 72}, {760, 630, 72, 72}};
inline const Rect kHeroIcon(40, 620, 72, 72);
inline const Rect kCards[] = {{190, 300, 180, 240}, {430, 300, 180, 240}, {670, 300, 180, 240}, {910, 300, 180, 240}};
inline const Rect kStopButton(560, 200, 160, 64);
// A point no target covers.
inline const Vec2 kNowhere(640, 690);

inline Vec2 middle(const Rect& rect) { return Vec2(rect.getMidX(), rect.getMidY()); }

// A host screen that records what reaches it: the touches the overlay passes (with their moves and ends) and
// every selector call, as "selector N at step S" (N 0 for the common selector). `react` runs after the
// recording; by default the common selector (and 01, 02 for the home and map guides) removes the overlay.
class GuideHost : public engine::Layer {
public:
    static GuideHost* create() { return engine::createObject<GuideHost>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        auto* listener = engine::TouchListener::create();
        listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
            touches.push_back("began " + where(touch));
            return true;
        };
        listener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
            touches.push_back("moved " + where(touch));
        };
        listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
            touches.push_back("ended " + where(touch));
        };
        listener->setSwallowTouches(true);
        engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
        return true;
    }

    void onCommon(GuideLayer* guide) { selected(0, guide); }
    void on01(GuideLayer* guide) { selected(1, guide); }
    void on02(GuideLayer* guide) { selected(2, guide); }
    void on03(GuideLayer* guide) { selected(3, guide); }
    void on04(GuideLayer* guide) { selected(4, guide); }
    void on05(GuideLayer* guide) { selected(5, guide); }
    void on06(GuideLayer* guide) { selected(6, guide); }
    void on07(GuideLayer* guide) { selected(7, guide); }
    void on08(GuideLayer* guide) { selected(8, guide); }
    void on09(GuideLayer* guide) { selected(9, guide); }

    // Every selector set on this host.
    void listenTo(GuideLayer* guide) {
        guide->setCallBack(this, &GuideHost::onCommon);
        guide->setCallBack01(this, &GuideHost::on01);
        guide->setCallBack02(this, &GuideHost::on02);
        guide->setCallBack03(this, &GuideHost::on03);
        guide->setCallBack04(this, &GuideHost::on04);
        guide->setCallBack05(this, &GuideHost::on05);
        guide->setCallBack06(this, &GuideHost::on06);
        guide->setCallBack07(this, &GuideHost::on07);
        guide->setCallBack08(this, &GuideHost::on08);
        guide->setCallBack09(this, &GuideHost::on09);
    }

    std::vector<std::string> calls;
    std::vector<std::string> touches;
    std::function<void(int selector, GuideLayer* guide)> react;
    bool removes = true;

private:
    static std::string where(engine::Touch* touch) {
        return std::to_string(int(touch->getLocation().x)) + "," + std::to_string(int(touch->getLocation().y));
    }
    void selected(int selector, GuideLayer* guide) {
        calls.push_back("selector " + std::to_string(selector) + " at step " + std::to_string(guide->getCurrStep()));
        if (react) react(selector, guide);
        const int type = guide->getGuideType();
        const bool removal = selector == 0 || (selector == 1 && type == 0) || (selector == 2 && type == 1);
        if (removes && removal && guide->getParent()) guide->removeFromParentAndCleanup(true);
    }
};

class LanguageApplication : public engine::Application {
public:
    explicit LanguageApplication(engine::Language language) { setCurrentLanguage(language); }
    bool onLaunched() override { return true; }
};

// A running scene with one fake host on it, the game's resources, a recording audio engine with the tap sound.
class GuideTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        audio = engine::RecordingAudioEngine::install();
        GameSoundManager::getInstance()->setSoundEff(GameSound::RESULT_GUIDE_BUTTON_CLICKED,
                                                     "Sound/ResultGuideButtonClicked.mp3");
        audio->calls.clear();
        scene = runEmptyScene();
        host = GuideHost::create();
        scene->addChild(host);
        previousSink = engine::setLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(previousSink);
        GameTest::TearDown();
    }

    // The rectangles the host of a guide type registers, in the host's order.
    static void registerTargets(GuideLayer* guide, int type) {
        auto add = [guide](int kind, const auto& list) {
            for (const Rect& rect : list)
                guide->setStencilRect(kind, rect, 0);
        };
        switch (type) {
        case GuideLayer::BATTLE_GUIDE:
            guide->setStencilRect(GuideLayer::RECT_BATTLE_BUTTON, kBattleButton, 0);
            break;
        case GuideLayer::MAP_ITEM_GUIDE:
            guide->setStencilRect(GuideLayer::RECT_MAP_ITEM, kMapCard, 0);
            break;
        case GuideLayer::GAME_GUIDE_1:
            add(GuideLayer::RECT_AI_TOWER, kEnemy);
            guide->setStencilRect(GuideLayer::RECT_ME_TOWER, kOwn[0], 0);
            break;
        case GuideLayer::GAME_GUIDE_2:
            add(GuideLayer::RECT_AI_TOWER, kEnemy);
            guide->setStencilRect(GuideLayer::RECT_THIRD_TOWER, kNeutral[0], 0);
            guide->setStencilRect(GuideLayer::RECT_ME_TOWER, kOwn[0], 0);
            // The extra own-tower rectangle: the neutral tower's place with an own tower's size.
            guide->setStencilRect(GuideLayer::RECT_ME_TOWER, Rect(kNeutral[0].origin, kOwn[0].size), 0);
            break;
        case GuideLayer::GAME_GUIDE_3:
            add(GuideLayer::RECT_STAR, kStars);
            add(GuideLayer::RECT_THIRD_TOWER, std::vector<Rect>{kNeutral[0], kNeutral[1]});
            guide->setStencilRect(GuideLayer::RECT_ME_TOWER, kOwn[0], 0);
            break;
        case GuideLayer::GAME_GUIDE_4:
            add(GuideLayer::RECT_PROP_ICON, kProps);
            guide->setStencilRect(GuideLayer::RECT_AI_TOWER, kEnemy[0], 1);
            add(GuideLayer::RECT_THIRD_TOWER, kNeutral);
            guide->setStencilRect(GuideLayer::RECT_ME_TOWER, kOwn[0], 0);
            break;
        case GuideLayer::HERO_GUIDE:
            guide->setStencilRect(GuideLayer::RECT_HERO_ICON, kHeroIcon, 0);
            guide->setStencilRect(GuideLayer::RECT_AI_TOWER, kEnemy[1], 1);
            break;
        case GuideLayer::GAME_WIN_GUIDE:
            add(GuideLayer::RECT_REWARD_CARD, kCards);
            break;
        }
    }

    // An overlay set up as a host does and added to the host, with the type's rectangles or those `registrar`
    // registers instead.
    GuideLayer* open(int type, std::function<void(GuideLayer*)> registrar = {}) {
        GuideLayer* guide = GuideLayer::create();
        EXPECT_NE(guide, nullptr);
        guide->setAnchorPoint(Vec2(0, 0));
        guide->setPosition(Vec2(0, 0));
        guide->setGuideType(type);
        if (registrar)
            registrar(guide);
        else
            registerTargets(guide, type);
        host->listenTo(guide);
        host->addChild(guide, 0);
        weak = engine::WeakRef<GuideLayer>(guide);
        return guide;
    }
    // Steps frames until the intro has ended (the step machine runs) or `limit` frames have passed.
    static void introduce(GuideLayer* guide, int limit = 120) {
        for (int i = 0; i < limit && guide->getCurrStep() == 0 && !guide->isEnding(); ++i)
            step();
    }
    GuideLayer* openRunning(int type) {
        GuideLayer* guide = open(type);
        introduce(guide);
        return guide;
    }
    // A touch down and up at a window point, in the next frame.
    static void touch(const Vec2& at) { tap(at); }
    // A touch that moves before it ends (what a drag from a tower does).
    static void drag(const Vec2& from, const Vec2& to) {
        auto& input = director().getEventDispatcher();
        input.queueTouch(engine::TouchPhase::BEGAN, from);
        input.queueTouch(engine::TouchPhase::MOVED, to);
        input.queueTouch(engine::TouchPhase::ENDED, to);
        step();
    }
    // Steps frames until the overlay has gone or `limit` frames have passed.
    void untilGone(int limit = 240) {
        for (int i = 0; i < limit && weak; ++i)
            step();
    }
    size_t taps() const {
        return std::count_if(audio->calls.begin(), audio->calls.end(), [](const std::string& call) {
            return call.rfind("playEffect Sound/ResultGuideButtonClicked.mp3", 0) == 0;
        });
    }
    static std::string clipOf(GuideLayer* guide) {
        engine::studio::Timeline* timeline = guide->getGuideTimeline();
        return timeline ? timeline->getCurrentClip() : "(no timeline)";
    }
    bool loggedSomething(const std::string& part) const {
        return std::any_of(logged.begin(), logged.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    engine::RecordingAudioEngine* audio = nullptr;
    engine::Scene* scene = nullptr;
    GuideHost* host = nullptr;
    engine::WeakRef<GuideLayer> weak;
    std::vector<std::string> logged;
    engine::LogSink previousSink;
};

} // namespace guide_test
