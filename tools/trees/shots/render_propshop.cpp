// Draws the battle's prop shop offscreen with the game's own renderer, over a dimmed battle map, in English or
// Chinese:
//
//   build/tools/trees/shots/render_propshop --out DIR [--lang en|zh] [--resources DIR]
//
// Writes DIR/propshop_<lang>.png (the shop open on the freeze card just after a purchase, its toast rising) and
// DIR/propshop_turn_<lang>.png (the ring half-way through a turn after a tap on the right card). Exit code 1 with
// a message on any failure.

#include "Data/GameDataBaseManager.h"
#include "GameServices.h"
#include "Main/PropShopLayer/PropShopItemLayer.h"
#include "Main/PropShopLayer/PropShopLayer.h"
#include "Main/PropShopLayer/PropShopViewLayer.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameSoundManager.h"

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/OffscreenBackend.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/tiled/TiledMap.h"
#include "engine/ui/Button.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

class RenderApplication : public engine::Application {
public:
    bool onLaunched() override { return true; }
};

bool fail(const std::string& message) {
    std::fprintf(stderr, "render_propshop: %s\n", message.c_str());
    return false;
}

// The shop's owner, standing in for the battle layer.
class Battle : public engine::Layer {
public:
    static Battle* create() { return engine::createObject<Battle>(); }
    void callbackPropShopClose(PropShopLayer*) {}
    void callbackPropShopBuySuccess(PropShopLayer*) {}
};

// A player part of the way through the campaign.
void preparePlayer() {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    data->setUserInfo(0, "currCoins", 1340);
    data->setUserInfo(0, "achieveLevel", 6);
    data->setUserInfo(0, "achievePoint", 512);
    const int counts[] = {2, 0, 1, 3};
    for (int prop = 0; prop < 4; ++prop)
        data->setPropBaseInfo(prop, "currCount", counts[prop]);
}

// The game's time in milliseconds, from the frames drawn (the carousel's 500 ms rule reads it).
int64_t g_frames = 0;

void step(int frames) {
    for (int i = 0; i < frames; ++i) {
        ++g_frames;
        engine::Director::getInstance().step(engine::Director::FIXED_DT);
    }
}

void tap(const engine::Vec2& at) {
    engine::EventDispatcher& input = engine::Director::getInstance().getEventDispatcher();
    input.queueTouch(engine::TouchPhase::BEGAN, at);
    input.queueTouch(engine::TouchPhase::ENDED, at);
    step(1);
}

// The centre of a node's box in window coordinates.
engine::Vec2 windowCentre(engine::Node* node) {
    engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

// A battle scene: map 8 under a dim backdrop (the battle's "MaskBg"), and the shop opened on `propID`.
bool openShop(int propID, PropShopLayer*& shop) {
    engine::Scene* scene = engine::Scene::create();
    Battle* battle = Battle::create();
    scene->addChild(battle);
    engine::TiledMap* map = engine::TiledMap::create("GameLayer/tiledmaps/tiledmap_008.tmx");
    if (!map) return fail("map 8 does not load");
    battle->addChild(map);
    battle->addChild(engine::ColorLayer::create(engine::Color4B(0, 0, 0, 150), 1280, 720));
    engine::Director::getInstance().runWithScene(scene);
    step(1);
    shop = PropShopLayer::open(battle, &Battle::callbackPropShopClose, &Battle::callbackPropShopBuySuccess, propID);
    if (!shop) return fail("the shop does not open");
    step(40);
    return true;
}

bool save(engine::OffscreenBackend& backend, const std::string& path) {
    std::string error;
    bool saved = backend.saveScreenshot(path, error);
    engine::Director::getInstance().reset();
    return saved || fail(error);
}

bool shootPurchase(engine::OffscreenBackend& backend, const std::string& path) {
    PropShopLayer* shop = nullptr;
    if (!openShop(1, shop)) return false;
    PropShopViewLayer* view = shop->getPropShopViewLayer();
    if (!view || view->getPropItems().size() != 4) return fail("the carousel has no cards");
    tap(windowCentre(view->getPropItems()[1]->getButtonBuyItem()));
    step(40);
    return save(backend, path);
}

bool shootTurn(engine::OffscreenBackend& backend, const std::string& path) {
    PropShopLayer* shop = nullptr;
    if (!openShop(0, shop)) return false;
    PropShopViewLayer* view = shop->getPropShopViewLayer();
    if (!view || view->getPropItems().size() != 4) return fail("the carousel has no cards");
    // The right card's board beside its (switched off) buy button.
    PropShopItemLayer* right = view->getPropItems()[2];
    tap(right->convertToWorldSpace(engine::Vec2(right->getContentSize().width / 2, 330)));
    step(3);
    return save(backend, path);
}

} // namespace

int main(int argc, char** argv) {
    engine::installSdlPlatform();
    const char* usage = "usage: render_propshop --out DIR [--lang en|zh] [--resources DIR]";
    std::string out, lang = "en", resources = OSTROVEL_DEFAULT_RESOURCES;
    if (argc % 2 == 0) return fail(usage), 2;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--out") {
            out = argv[i + 1];
        } else if (flag == "--lang") {
            lang = argv[i + 1];
        } else if (flag == "--resources") {
            resources = argv[i + 1];
        } else {
            return fail("unknown flag " + flag + "; " + usage), 2;
        }
    }
    if (out.empty() || (lang != "en" && lang != "zh")) return fail(usage), 2;
    std::filesystem::create_directories(out);

    RenderApplication application;
    application.setCurrentLanguage(lang == "zh" ? engine::Language::CHINESE : engine::Language::ENGLISH);
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / ("ostrovel-render-propshop-" + lang);
    std::filesystem::remove_all(scratch);
    std::string error;
    if (!GameServices::start({resources, scratch.string(), {}}, &error)) return fail(error), 1;
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    data->loadAllTables();
    if (data->isLoadFailed()) return fail(data->getLoadError()), 1;
    GameSoundManager::getInstance()->setOpenMusicSwitch(false);
    GameSoundManager::getInstance()->setOpenSoundSwitch(false);
    preparePlayer();
    GameDataManager::setClock([] { return int64_t(1767225600000) + g_frames * 1000 / 60; });

    std::unique_ptr<engine::OffscreenBackend> backend =
        engine::OffscreenBackend::create(engine::Size(1280, 720), error);
    if (!backend) return fail(error), 1;
    engine::Director::getInstance().setBackend(backend.get());
    bool ok = shootPurchase(*backend, out + "/propshop_" + lang + ".png");
    ok = ok && shootTurn(*backend, out + "/propshop_turn_" + lang + ".png");
    engine::Director::getInstance().setBackend(nullptr);
    GameServices::stop();
    std::filesystem::remove_all(scratch);
    return ok ? 0 : 1;
}
