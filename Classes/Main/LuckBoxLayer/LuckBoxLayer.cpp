/*
 * Runs the lucky box as a chain of animation steps: the chest appears, a video is requested, the
 * chest disappears with a glow, a random prop is credited, and the box closes itself. The chest's
 * timeline callbacks drive most steps; the exception is the touch that moves on from the video
 * request to the disappear clip. Since a step can be reached from a frame event, from a last frame
 * or from a fallback, the flags m_isVideoRequested, m_isGlowShown and m_isRewarded keep it from
 * being repeated where that would matter.
 */
#include "Main/LuckBoxLayer/LuckBoxLayer.h"

#include "Data/GameDataBaseManager.h"
#include "Data/GameDataChange.h"
#include "Main/TaskLayer/TaskRules.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/base/KeepAlive.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/studio/Timeline.h"

#include <algorithm>

namespace {

engine::Vec2 windowCentre() {
    const engine::Size window = engine::Director::getInstance().getWinSize();
    return engine::Vec2(window.width / 2, window.height / 2);
}

} // namespace

LuckBoxLayer* LuckBoxLayer::create() { return engine::createObject<LuckBoxLayer>(); }

LuckBoxLayer::~LuckBoxLayer() { m_callback = nullptr; }

// Nothing is built before the box enters the stage.
bool LuckBoxLayer::init() { return PopupLayer::init(); }

// Without an application object the language is unknown and the English chest is used, as it is
// for languages other than Chinese.
std::string LuckBoxLayer::chestFile() {
    engine::Application* application = engine::Application::getInstance();
    bool chinese = application && application->getCurrentLanguage() == engine::Language::CHINESE;
    return chinese ? "GameAnimation/CN_baoxiang.csb" : "GameAnimation/EN_baoxiang.csb";
}

void LuckBoxLayer::onEnter() {
    PopupLayer::onEnter();
    addLuckBoxAppearAnimation();
}

// Drops the pending close, so the timer does not call removeSelf on a box that has already left
// the stage.
void LuckBoxLayer::onExit() {
    PopupLayer::onExit();
    unschedule(kCloseKey);
}

// Needs both the node and its timeline. If either is missing nothing is added, the result is null
// and *timeline stays as it was, so callers start it at nullptr and test it afterwards. On success
// the timeline is already running as an action but has no clip chosen; the caller starts one.
engine::Node* LuckBoxLayer::addCentred(const std::string& file, int z, engine::studio::Timeline** timeline) {
    engine::Node* node = engine::studio::NodeTreeLoader::createNode(file);
    engine::studio::Timeline* played = node ? engine::studio::NodeTreeLoader::createTimeline(file) : nullptr;
    if (!node || !played) {
        engine::logWarning("LuckBoxLayer: %s", engine::studio::NodeTreeLoader::getLastError().c_str());
        return nullptr;
    }
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setPosition(windowCentre());
    addChild(node, z);
    node->runAction(played);
    *timeline = played;
    return node;
}

void LuckBoxLayer::addLuckBoxAppearAnimation() {
    // The background is made once and loops frames 0 to 30, while the chest starts afresh each
    // time the box enters.
    if (!m_pBackground) {
        engine::studio::Timeline* timeline = nullptr;
        m_pBackground = addCentred(kBackgroundFile, 0, &timeline);
        if (timeline) timeline->gotoFrameAndPlay(0, 30, true);
    }
    playChest("appear");
}

// Plays a clip on a fresh chest. "appear" ends in the video request, "disappear" in the glow and the reward; a
// clip without its frame event runs the event's step at its last frame, and a chest that cannot be played at all
// runs the steps at once, so the box always goes on.
void LuckBoxLayer::playChest(const char* clip) {
    if (m_pChest) {
        m_pChest->removeFromParentAndCleanup(true);
        m_pChest = nullptr;
    }
    // Compares the text, not the pointer, so equal names match wherever the literal is stored.
    const bool appear = std::string(clip) == "appear";
    engine::studio::Timeline* timeline = nullptr;
    m_pChest = addCentred(chestFile(), 0, &timeline);
    if (timeline) {
        if (appear) {
            timeline->setFrameEventCallback(
                [this](const engine::studio::Timeline::FrameEvent&) { callbackFrameEventPlayVideoAd(); });
            // The last frame repeats the request for a clip that has no frame event; when the
            // event did fire, m_isVideoRequested makes this second call do nothing.
            timeline->setLastFrameCallback([this] { callbackFrameEventPlayVideoAd(); });
        } else {
            timeline->setFrameEventCallback(
                [this](const engine::studio::Timeline::FrameEvent&) { callbackFrameEventShowReward(); });
            timeline->setLastFrameCallback([this] {
                // The glow normally starts at the frame event and the reward waits for the last
                // frame. The test avoids a second glow when the event has already fired.
                if (!m_isGlowShown) callbackFrameEventShowReward();
                showReward();
            });
        }
        // A clip that starts leaves the rest to the callbacks. Otherwise they would never fire, so
        // the code below runs the same steps directly.
        if (timeline->play(clip, false)) return;
    }
    engine::logWarning("LuckBoxLayer: the chest %s cannot play \"%s\"", chestFile().c_str(), clip);
    if (appear) {
        callbackFrameEventPlayVideoAd();
    } else {
        callbackFrameEventShowReward();
        showReward();
    }
}

void LuckBoxLayer::callbackFrameEventPlayVideoAd() {
    if (m_isVideoRequested) return;
    AdsManager::getInstance()->showVideo(kVideoSlot);
    m_isVideoRequested = true;
}

bool LuckBoxLayer::onTouchBegan(engine::Touch*, engine::Event*) {
    // Touches before the video request, or after the reward, do nothing except get swallowed. In
    // between, a touch starts the disappear clip, and another touch before its end starts it over
    // on a new chest.
    if (m_isVideoRequested && !m_isRewarded) callbackVideoAdFinish();
    return true;
}

void LuckBoxLayer::callbackVideoAdFinish() { playChest("disappear"); }

// The flag is set before the glow is loaded, so a glow that cannot be built is not tried again at
// the last frame; the reward does not depend on it.
void LuckBoxLayer::callbackFrameEventShowReward() {
    m_isGlowShown = true;
    engine::studio::Timeline* timeline = nullptr;
    engine::Node* glow = addCentred(kGlowFile, 99, &timeline);
    if (!glow) return;
    // The timeline runs on the glow node, so a strong reference in its callback would make the
    // node keep itself alive.
    engine::WeakRef<engine::Node> weak(glow);
    timeline->setLastFrameCallback([weak] {
        if (engine::Node* node = weak.get()) node->removeFromParentAndCleanup(true);
    });
    // Plays frames 0 to 45 once; z-order 99 keeps the glow above the chest and the prop, which
    // both sit at 0.
    timeline->gotoFrameAndPlay(0, 45, false);
}

void LuckBoxLayer::showReward() {
    if (m_isRewarded) return;
    GameSoundManager::playEffect(GameSound::OPEN_LUCK_BOX);
    GameUtils::seedRandomWithTime();
    m_nRewardPropID = GameUtils::randomNum(0, 3);

    // The prop's ID selects the picture: 2 gives common/common_prop_2.png. A missing picture is
    // only logged, and the prop is credited all the same.
    const std::string picture = "common/common_prop_" + GameUtils::int2string(m_nRewardPropID) + ".png";
    if (engine::Sprite* prop = engine::Sprite::create(picture)) {
        prop->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        prop->setPosition(windowCentre());
        // Starts at half size and grows to full size in 0.3 seconds.
        prop->setScale(0.5f);
        prop->runAction(engine::ScaleTo::create(0.3f, 1.0f));
        addChild(prop, 0);
    } else {
        engine::logWarning("LuckBoxLayer: no picture %s", picture.c_str());
    }

    {
        // The day's video spent and the prop given in one change: all of it is stored or none.
        GameDataChange change;
        GameDataManager* settings = GameDataManager::getInstance();
        // Clamped at zero: 3 videos left become 2, and 0 stays 0 instead of turning negative.
        settings->setCurrVideoTime(std::max(settings->getCurrVideoTime() - 1, 0));
        GameDataBaseManager* data = GameDataBaseManager::getInstance();
        PropBaseInfo prop = data->getPropBaseInfo(m_nRewardPropID);
        data->setPropBaseInfo(m_nRewardPropID, "currCount", TaskRules::addSaturated(prop.currCount, 1));
        // Copied into locals so the report holds its own values and does not depend on the box
        // still existing when it runs.
        const int propID = m_nRewardPropID;
        const float price = static_cast<float>(prop.salePrice);
        GameDataChange::whenStored(
            [propID, price] { AdsManager::getInstance()->uploadRewardInfo(propID, 1, price, kRewardSource); });
        change.commit(); // a failed write was reported; nothing of it is kept
    }

    // Runs whether or not the commit succeeded, so a failed write still lets the box close; with
    // m_isRewarded set, a later touch cannot draw a second prop.
    scheduleOnce([this](float dt) { removeSelf(dt); }, kCloseDelay, kCloseKey);
    m_isRewarded = true;
    m_isValidKeyBack = true;
}

// Tells the owner while the box is still on the stage and removes it afterwards. The callback may
// itself remove the box or replace m_callback, so the box is kept alive and a copy of the function
// is called.
void LuckBoxLayer::removeSelf(float) {
    m_isValidKeyBack = false;
    engine::KeepAlive keep(this);
    std::function<void(LuckBoxLayer*)> callback = m_callback;
    if (callback) callback(this);
    removeFromParentAndCleanup(true);
}
