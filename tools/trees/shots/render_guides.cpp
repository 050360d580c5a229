// Draws the tutorial overlay offscreen with the game's own renderer, over a plain background with stand-ins for
// the targets (the towers of the guided battle maps, the home hub's battle tile, a map card, prop and hero icons,
// reward cards), so the guides' look can be judged without their host screens.
//
//   build/tools/trees/shots/render_guides --out DIR [--resources DIR] [--only TREE] [--texts yes]
//
// Writes DIR/guide_<tree>_step<N>_<en|zh>.png (kShots: game guide 1 at its first step in both languages and at
// two later steps, the other guides at their first step); with --texts yes instead one picture per clip of each tree
// ("guide_battle_1_step0103_zh.png"), to read every text. Exit code 1 with a message on any failure.

#include "Main/GameLayer/GameLayer.h"
#include "Main/GuideLayer/GuideLayer.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameSoundManager.h"

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/sdl/OffscreenBackend.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/studio/Timeline.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Rect;
using engine::Vec2;

class RenderApplication : public engine::Application {
public:
    bool onLaunched() override { return true; }
};

bool fail(const std::string& message) {
    std::fprintf(stderr, "render_guides: %s\n", message.c_str());
    return false;
}

const char* kSidePrefix[] = {"me", "ai", "third", "fourth"};
const char* kTreeNames[] = {"main",     "checkpoint", "battle_1",       "battle_2",       "battle_3",
                            "battle_4", "battle_5",   "settlement_win", "settlement_fail"};

// A picture from the frame cache placed by its lower-left corner; its box is registered as `kind`.
engine::Sprite* place(engine::Node* parent, const std::string& frame, Vec2 at, Vec2 scale = Vec2(1, 1)) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) {
        fail("frame " + frame + " not found");
        return nullptr;
    }
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(at);
    sprite->setScale(scale.x, scale.y);
    parent->addChild(sprite);
    return sprite;
}

struct Shot {
    int type;
    int step; // the step shot (game guide 1 is brought there as a player and the battle would); 0 every clip
    bool chinese;
};

// What docs/screenshots holds: game guide 1 at its first step in both languages and at two later steps, the
// first step of every other guide in one language or the other.
const std::vector<Shot> kShots = {
    {2, 1, false}, {2, 1, true}, {2, 3, false}, {2, 8, true}, {0, 1, false}, {1, 1, true},
    {3, 1, false}, {4, 1, true}, {5, 2, false}, {6, 1, true}, {7, 1, false}, {8, 1, true},
};

// Sets the stand-ins of the targets of `type` into `scene` and registers their rectangles.
bool addTargets(int type, engine::Scene* scene, GuideLayer* guide) {
    auto& frames = engine::FrameCatalog::getInstance();
    for (const char* sheet : {"UI/widgets.plist", "GameLayer/gamelayer.plist", "GameLayer/tower_00.plist",
                              "GameLayer/tower_10.plist", "GameLayer/tower_20.plist", "GameLayer/tower_30.plist",
                              "HomeLayer/homelayer.plist", "MapLayer/maplayer.plist"})
        if (!frames.addSpriteFramesWithFile(sheet)) return fail(std::string("sheet ") + sheet);
    if (type == GuideLayer::BATTLE_GUIDE) {
        engine::Sprite* button = place(scene, "homelayer_battle_normal.png", Vec2(830, 300));
        if (!button) return false;
        guide->setStencilRect(GuideLayer::RECT_BATTLE_BUTTON, GuideLayer::toWindowRect(button), 0);
        return true;
    }
    if (type == GuideLayer::MAP_ITEM_GUIDE) {
        engine::Sprite* card = place(scene, "maplayer_item_normal.png", Vec2(200, 330));
        if (!card) return false;
        guide->setStencilRect(GuideLayer::RECT_MAP_ITEM, GuideLayer::toWindowRect(card), 0);
        return true;
    }
    if (type == GuideLayer::GAME_WIN_GUIDE) {
        for (int i = 0; i < 4; ++i) {
            engine::Sprite* card = place(scene, "ui_board_paper.png", Vec2(190 + 240 * i, 300), Vec2(1.875f, 2.5f));
            if (!card) return false;
            guide->setStencilRect(GuideLayer::RECT_REWARD_CARD, GuideLayer::toWindowRect(card), 0);
        }
        return true;
    }
    if (type == GuideLayer::GAME_LOSE_GUIDE) return true;

    // The battle guides: the towers of map (type - 2) in tower order, as the battle host registers them.
    const int mapId = type - GuideLayer::GAME_GUIDE_1;
    GameLayer layer;
    layer.loadTiledMap(GameLayer::getTiledMapFileName(mapId));
    layer.initTiledMap();
    if (!layer.getTiledMap()) return fail("map " + GameLayer::getTiledMapFileName(mapId) + " does not load");
    engine::Node* map = layer.getMapLayer();
    map->removeFromParentAndCleanup(false);
    scene->addChild(map);
    // Only the towers over the plain background: the holes and pointers are what the picture is about.
    if (engine::Node* tiles = layer.getTiledMap() ? map->getChildren().front() : nullptr) tiles->setVisible(false);
    std::vector<Rect> bySide[4];
    Rect mainCity;
    for (const TowerConfigInfo& tower : layer.getTowerConfigInfos()) {
        char frame[40];
        std::snprintf(frame, sizeof frame, "%stower_01.png", kSidePrefix[tower.userId & 3]);
        engine::Sprite* art = place(map, frame, tower.rect.origin);
        if (!art) return false;
        Rect box = GuideLayer::toWindowRect(art);
        bySide[tower.userId & 3].push_back(box);
        if (tower.userId == 1 && tower.isMainCity && mainCity.size.width == 0) mainCity = box;
        if (type == GuideLayer::GAME_GUIDE_3 && tower.userId != 0) {
            engine::Sprite* star =
                place(map, "gamelayer_star02.png", Vec2(tower.rect.origin.x + 26, tower.rect.origin.y + 62));
            if (!star) return false;
            guide->setStencilRect(GuideLayer::RECT_STAR, GuideLayer::toWindowRect(star), 0);
        }
    }
    auto add = [&](int kind, int side) {
        for (const Rect& box : bySide[side])
            guide->setStencilRect(kind, box, 0);
    };
    switch (type) {
    case GuideLayer::GAME_GUIDE_1:
        add(GuideLayer::RECT_AI_TOWER, 1);
        add(GuideLayer::RECT_ME_TOWER, 0);
        break;
    case GuideLayer::GAME_GUIDE_2: {
        add(GuideLayer::RECT_AI_TOWER, 1);
        add(GuideLayer::RECT_THIRD_TOWER, 2);
        add(GuideLayer::RECT_ME_TOWER, 0);
        Rect extra(bySide[2].back().origin, bySide[0].back().size);
        guide->setStencilRect(GuideLayer::RECT_ME_TOWER, extra, 0);
        break;
    }
    case GuideLayer::GAME_GUIDE_3:
        add(GuideLayer::RECT_THIRD_TOWER, 2);
        add(GuideLayer::RECT_ME_TOWER, 0);
        break;
    case GuideLayer::GAME_GUIDE_4:
        for (int prop = 0; prop < 4; ++prop) {
            engine::Sprite* icon = place(scene, "ui_prop_" + std::to_string(prop) + ".png", Vec2(430 + 110 * prop, 630),
                                         Vec2(0.85f, 0.85f));
            if (!icon) return false;
            guide->setStencilRect(GuideLayer::RECT_PROP_ICON, GuideLayer::toWindowRect(icon), 0);
        }
        add(GuideLayer::RECT_AI_TOWER, 1);
        add(GuideLayer::RECT_THIRD_TOWER, 2);
        add(GuideLayer::RECT_ME_TOWER, 0);
        break;
    case GuideLayer::HERO_GUIDE: {
        engine::Sprite* icon = place(scene, "gamelayer_heroicon_00.png", Vec2(40, 620));
        if (!icon) return false;
        guide->setStencilRect(GuideLayer::RECT_HERO_ICON, GuideLayer::toWindowRect(icon), 0);
        if (mainCity.getMinX() >= 1280) mainCity.origin.x -= map->getContentSize().width - 1280;
        guide->setStencilRect(GuideLayer::RECT_AI_TOWER, mainCity, 0);
        break;
    }
    }
    return true;
}

// A touch-down and up at a window point, delivered in the next frame.
void touch(Vec2 at) {
    engine::EventDispatcher& input = engine::Director::getInstance().getEventDispatcher();
    input.queueTouch(engine::TouchPhase::BEGAN, at);
    input.queueTouch(engine::TouchPhase::ENDED, at);
    engine::Director::getInstance().step(engine::Director::FIXED_DT);
}

Vec2 middleOf(const Rect& rect) { return Vec2(rect.getMidX(), rect.getMidY()); }

// What a player and the battle do to bring game guide 1 from its first step to `step`: taps, guided touches
// on the own tower and the outcomes the battle reports (without the battle).
void advanceGuide1(GuideLayer* guide, int step) {
    const Rect own = guide->getStencilRects(GuideLayer::GAME_GUIDE_1, GuideLayer::RECT_ME_TOWER).front();
    if (step >= 2) touch(Vec2(640, 360));
    if (step >= 3) touch(Vec2(640, 360));
    if (step >= 5) {
        touch(middleOf(own)); // passed: the drag succeeds
        guide->runStep(5);
    }
    if (step >= 7) {
        touch(middleOf(own)); // passed: released on the own tower, the popup opens
        guide->setStencilRect(GuideLayer::RECT_STOP_BUTTON, Rect(560, 200, 160, 64), 0);
        guide->runStep(7);
    }
}

// The clips of each guide tree (with --texts, each is shot after it has played a while).
const std::vector<std::vector<const char*>> kClips = {
    {"appear", "disappear"},
    {"appear", "disappear"},
    {"appear", "step0101", "step0102", "step0103", "step0104", "step0105", "step0106", "disappear"},
    {"appear", "step0201", "step0202", "step0203", "step0204", "disappear"},
    {"appear", "step0301", "step0302", "step0303", "disappear"},
    {"appear", "step0401", "step0402", "step0403", "step0404", "step0405", "step0406", "disappear"},
    {"appear", "step0501", "disappear"},
    {"appear", "disappear"},
    {"appear", "disappear"},
};

// `step` 0: every clip of the tree in turn, each shot 26 frames after it started.
bool shoot(int type, int step, bool chinese, const std::string& out) {
    RenderApplication application;
    application.setCurrentLanguage(chinese ? engine::Language::CHINESE : engine::Language::ENGLISH);
    std::string error;
    std::unique_ptr<engine::OffscreenBackend> backend =
        engine::OffscreenBackend::create(engine::Size(1280, 720), error);
    if (!backend) return fail(error);
    engine::Director& director = engine::Director::getInstance();
    director.setBackend(backend.get());
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::ColorLayer::create(engine::Color4B(84, 112, 92, 255), 1280, 720));
    GuideLayer* guide = GuideLayer::create();
    if (!guide) return fail("the overlay does not build");
    guide->setGuideType(type);
    if (!addTargets(type, scene, guide)) return false;
    guide->setAnchorPoint(Vec2(0, 0));
    guide->setPosition(Vec2(0, 0));
    scene->addChild(guide, 0);
    director.runWithScene(scene);
    for (int i = 0; i < 90 && guide->getCurrStep() == 0; ++i)
        director.step(engine::Director::FIXED_DT);
    bool saved = true;
    if (step == 0) {
        for (const char* clip : kClips[type]) {
            if (engine::studio::Timeline* timeline = guide->getGuideTimeline()) timeline->play(clip, false);
            for (int i = 0; i < 26; ++i)
                director.step(engine::Director::FIXED_DT);
            char name[96];
            std::snprintf(name, sizeof name, "/guide_%s_%s_%s.png", kTreeNames[type], clip, chinese ? "zh" : "en");
            saved = saved && backend->saveScreenshot(out + name, error);
        }
    } else {
        if (type == GuideLayer::GAME_GUIDE_1) advanceGuide1(guide, step);
        // Long enough for a step clip to end, and a drag hand half-way along its way.
        for (int i = 0; i < 26; ++i)
            director.step(engine::Director::FIXED_DT);
        char name[96];
        std::snprintf(name, sizeof name, "/guide_%s_step%d_%s.png", kTreeNames[type], guide->getCurrStep(),
                      chinese ? "zh" : "en");
        saved = backend->saveScreenshot(out + name, error);
    }
    director.reset();
    director.setBackend(nullptr);
    return saved || fail(error);
}

} // namespace

int main(int argc, char** argv) {
    engine::installSdlPlatform();
    const char* usage = "usage: render_guides --out DIR [--resources DIR] [--only TREE] [--texts yes]";
    std::string out, resources = OSTROVEL_DEFAULT_RESOURCES, only;
    bool texts = false;
    if (argc % 2 == 0) {
        fail(usage);
        return 2;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--out")
            out = argv[i + 1];
        else if (flag == "--resources")
            resources = argv[i + 1];
        else if (flag == "--only")
            only = argv[i + 1];
        else if (flag == "--texts")
            texts = std::string(argv[i + 1]) == "yes";
        else {
            fail("unknown flag " + flag + "; " + usage);
            return 2;
        }
    }
    if (out.empty()) {
        fail(usage);
        return 2;
    }
    std::filesystem::create_directories(out);
    engine::FileSystem& files = engine::FileSystem::getInstance();
    files.setResourceRoot(resources);
    const std::string scratch = (std::filesystem::temp_directory_path() / "ostrovel-render-guides").string();
    std::filesystem::create_directories(scratch);
    if (!files.setWritablePath(scratch)) {
        fail("cannot use " + scratch);
        return 1;
    }
    GameSoundManager::getInstance()->setOpenSoundSwitch(false);
    std::vector<Shot> shots = kShots;
    if (texts) {
        shots.clear();
        for (int type = 0; type <= 8; ++type)
            for (bool chinese : {false, true})
                shots.push_back({type, 0, chinese});
    }
    bool ok = true;
    for (const Shot& shot : shots) {
        if (!only.empty() && only != kTreeNames[shot.type]) continue;
        ok = ok && shoot(shot.type, shot.step, shot.chinese, out);
    }
    GameSoundManager::releaseInstance();
    GameDataManager::releaseInstance();
    return ok ? 0 : 1;
}
