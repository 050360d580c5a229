// Draws, offscreen and with the game's own renderer, the battle's popups and the result screen over the ground
// of a battle map, at chosen moments of their animations, in one language:
//
//   build/tools/trees/shots/render_battle_popups --out DIR [--lang en|zh] [--resources DIR] [--host JAR]
//
// Writes DIR/<name>_<lang>.png for every shot listed in main(). The game data is a fresh copy of the shipped
// database in a scratch directory; the Java desktop host (--host, default the build's jar) answers that rewarded
// videos are ready, so the video card shows. The game's clock is pinned, so the cards and the luck box's prop
// (rolled from the stream reseeded by the clock) are the same on every run. Exit code 1 with a message on any
// failure.

#include "Data/GameDataBaseManager.h"
#include "Main/GameLayer/GameLayer.h"
#include "Main/LevelTipLayer/LevelTipLayer.h"
#include "Main/LuckBoxLayer/LuckBoxLayer.h"
#include "Main/PauseLayer/PauseLayer.h"
#include "Main/RateLayer/RateLayer.h"
#include "Main/ResultLayer/ResultLayer.h"
#include "SDK/Bridge/DesktopHost.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameSoundManager.h"

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/OffscreenBackend.h"
#include "engine/sdl/SdlPlatform.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

class ShotApplication : public engine::Application {
public:
    bool onLaunched() override { return true; }
};

bool fail(const std::string& message) {
    std::fprintf(stderr, "render_battle_popups: %s\n", message.c_str());
    return false;
}

engine::Director& director() { return engine::Director::getInstance(); }

void step(int frames) {
    for (int i = 0; i < frames; ++i)
        director().step(engine::Director::FIXED_DT);
}

void tap(engine::Vec2 at) {
    director().getEventDispatcher().queueTouch(engine::TouchPhase::BEGAN, at);
    director().getEventDispatcher().queueTouch(engine::TouchPhase::ENDED, at);
    step(1);
}

// The ground of map 6 under a dim veil (the battle's "MaskBg"), as the popups are seen in the battle.
engine::Scene* battleBackdrop() {
    static GameLayer* layer = nullptr; // the map node is kept by the scene; the layer object lives for the run
    delete layer;
    layer = new GameLayer();
    layer->loadTiledMap(GameLayer::getTiledMapFileName(6));
    layer->initTiledMap();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer->getMapLayer());
    scene->addChild(engine::ColorLayer::create(engine::Color4B(0, 0, 0, 150), 1280, 720));
    return scene;
}

void centre(engine::Node* popup) {
    popup->setIgnoreAnchorPointForPosition(false);
    popup->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    popup->setPosition(engine::Vec2(640, 360));
}

struct Shooter {
    engine::OffscreenBackend* backend;
    std::string out, lang;
    int written = 0;
    bool save(const std::string& name) {
        std::string error;
        std::string path = out + "/" + name + "_" + lang + ".png";
        if (!backend->saveScreenshot(path, error)) return fail(error);
        ++written;
        return true;
    }
};

// A result screen for `mapID` with the outcome given, opened over the backdrop; `before` changes the data first.
ResultLayer* openResult(int mapID, int winner, int stars, int kills, int towers, bool guideSeen) {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    data->setUserInfo(0, "currMapID", mapID);
    GameDataManager::getInstance()->setBoolForKey("isFinishSettleGuide", guideSeen);
    engine::Scene* scene = battleBackdrop();
    director().runWithScene(scene);
    step(1);
    ResultLayer* result = ResultLayer::create();
    if (!result) return nullptr;
    centre(result);
    result->setData(winner, stars, kills, towers);
    scene->addChild(result, 1000, 1002);
    return result;
}

bool shootAll(Shooter& shoot) {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();

    // The level banner, shown at full strength.
    {
        engine::Scene* scene = battleBackdrop();
        director().runWithScene(scene);
        step(1);
        LevelTipLayer* banner = LevelTipLayer::create();
        if (!banner) return fail("the level banner does not build");
        centre(banner);
        banner->setData(7, 4, 2);
        scene->addChild(banner, 1000, 1004);
        step(40);
        if (!shoot.save("leveltip")) return false;
        director().reset();
    }
    // The pause dialog.
    {
        engine::Scene* scene = battleBackdrop();
        director().runWithScene(scene);
        step(1);
        PauseLayer* pause = PauseLayer::create();
        if (!pause) return fail("the pause dialog does not build");
        centre(pause);
        scene->addChild(pause, 1000, 1001);
        step(3);
        if (!shoot.save("pause")) return false;
        director().reset();
    }
    // The rate prompt.
    {
        engine::Scene* scene = battleBackdrop();
        director().runWithScene(scene);
        step(1);
        RateLayer* rate = RateLayer::create();
        if (!rate) return fail("the rate prompt does not build");
        centre(rate);
        scene->addChild(rate, 1000, 1003);
        step(3);
        if (!shoot.save("rate")) return false;
        director().reset();
    }
    // The luck box: the chest landed, then opened with its prop.
    {
        engine::Scene* scene = battleBackdrop();
        director().runWithScene(scene);
        step(1);
        LuckBoxLayer* box = LuckBoxLayer::create();
        if (!box) return fail("the luck box does not build");
        box->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        box->setPosition(engine::Vec2(0, 0));
        scene->addChild(box, 1000, 1013);
        step(75);
        if (!shoot.save("luckbox_chest")) return false;
        tap(engine::Vec2(640, 360));
        step(40);
        if (!shoot.save("luckbox_opening")) return false;
        step(40);
        if (!shoot.save("luckbox_reward")) return false;
        director().reset();
    }
    // A three-star win on map 7: the cards with the countdown running, a card picked and the others revealed,
    // then the buttons and the guide tip.
    {
        data->setUserInfo(0, "currCoins", 3000);
        data->setHeroBaseInfo(1, "unlockStatus", 1);
        if (!openResult(7, 0, 3, 64, 3, true)) return fail("the result screen does not build");
        step(150);
        if (!shoot.save("result_cards")) return false;
        tap(engine::Vec2(744, 300));
        step(90);
        if (!shoot.save("result_revealed")) return false;
        step(90);
        if (!shoot.save("result_win3")) return false;
        director().reset();
    }
    // A two-star win on map 3 with the first hero not owned yet: the free hero.
    {
        data->setHeroBaseInfo(1, "unlockStatus", 0);
        if (!openResult(3, 0, 2, 31, 1, true)) return fail("the result screen does not build");
        step(90);
        if (!shoot.save("result_hero")) return false;
        step(300);
        if (!shoot.save("result_win2")) return false;
        director().reset();
    }
    // A loss on map 9 with a video card, and its card turned.
    {
        if (!openResult(9, 1, 0, 12, 0, true)) return fail("the result screen does not build");
        step(30);
        if (!shoot.save("result_lost_video")) return false;
        tap(engine::Vec2(640 - 300 + 420, 300 - 140 + 84));
        step(60);
        if (!shoot.save("result_lost_card")) return false;
        director().reset();
    }
    // The first three-star win: the settle guide points at the cards.
    {
        if (!openResult(7, 0, 3, 64, 3, false)) return fail("the result screen does not build");
        step(240);
        if (!shoot.save("result_guide")) return false;
        director().reset();
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    engine::installSdlPlatform();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const char* usage = "usage: render_battle_popups --out DIR [--lang en|zh] [--resources DIR] [--host JAR]";
    std::string out, lang = "en", resources = OSTROVEL_DEFAULT_RESOURCES, host = OSTROVEL_DEFAULT_HOST_JAR;
    if (argc % 2 == 0) {
        fail(usage);
        return 2;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--out") {
            out = argv[i + 1];
        } else if (flag == "--lang") {
            lang = argv[i + 1];
        } else if (flag == "--resources") {
            resources = argv[i + 1];
        } else if (flag == "--host") {
            host = argv[i + 1];
        } else {
            fail("unknown flag " + flag + "; " + usage);
            return 2;
        }
    }
    if (out.empty() || (lang != "en" && lang != "zh")) {
        fail(usage);
        return 2;
    }
    GameDataManager::setClock([] { return int64_t(1800000000) * 1000; });
    ShotApplication application;
    application.setCurrentLanguage(lang == "zh" ? engine::Language::CHINESE : engine::Language::ENGLISH);
    std::filesystem::create_directories(out);
    engine::FileSystem& files = engine::FileSystem::getInstance();
    files.setResourceRoot(resources);
    const std::string scratch = (std::filesystem::temp_directory_path() / ("ostrovel-popup-shots-" + lang)).string();
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    if (!files.setWritablePath(scratch)) {
        fail("cannot use " + scratch);
        return 1;
    }
    std::string error;
    if (!host.empty() && !DesktopHost::start(host, error)) fail(error + " (going on without rewarded videos)");
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    data->loadAllTables();
    if (data->isLoadFailed()) {
        fail(data->getLoadError());
        return 1;
    }
    GameSoundManager::getInstance()->setOpenSoundSwitch(false);
    GameSoundManager::getInstance()->setOpenMusicSwitch(false);

    std::unique_ptr<engine::OffscreenBackend> backend =
        engine::OffscreenBackend::create(engine::Size(1280, 720), error);
    if (!backend) {
        fail(error);
        return 1;
    }
    director().setBackend(backend.get());
    Shooter shoot{backend.get(), out, lang};
    bool ok = shootAll(shoot);
    director().reset();
    director().setBackend(nullptr);
    if (ok) std::printf("wrote %d pictures into %s\n", shoot.written, out.c_str());
    return ok ? 0 : 1;
}
