// Draws, offscreen and with the game's own renderer, the screens by which the art is judged: the warning box
// over the start-up screen, and battle maps with their towers, badges and a few soldiers on the roads.
//
//   build/tools/art/screens/render_screens --out DIR [--resources DIR] [--maps 0,22,44]
//
// Writes DIR/warnbox.png and DIR/map_NNN.png (a map as wide as it is). Exit code 1 with a message naming the
// file or frame on any failure.

#include "Main/GameLayer/GameLayer.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/WarnBoxLayer.h"

#include "engine/app/Director.h"
#include "engine/base/Number.h"
#include "engine/files/FileSystem.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/sdl/OffscreenBackend.h"
#include "engine/sdl/SdlPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Draws the warning box and then each requested battle map into PNG files through an offscreen
// backend. main checks the flags, sets the engine's paths and calls warnBox and battleMap in turn,
// stopping at the first failure. Those two register sprite sheets, build a scene and hand it to
// shoot, which lends the shared director a backend for one picture. Errors travel as false: fail
// prints the message where the trouble is found, and the callers only pass the result up. Maps are
// numbered 0 to 44, fifteen to a campaign module, and the module picks the soldiers, towers, hero
// and prop.
const char* kSidePrefix[] = {"me", "ai", "third", "fourth"};

// Always returns false, so a caller can print and give up in one step, either as "return
// fail(...)" or as "done || fail(...)".
bool fail(const std::string& message) {
    std::fprintf(stderr, "render_screens: %s\n", message.c_str());
    return false;
}

// On a missing frame it prints the name and returns null; callers then return false without a
// message of their own.
engine::Sprite* frameSprite(const std::string& frame) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) fail("frame \"" + frame + "\" not found");
    return sprite;
}

// Runs `scene` in a fresh director drawing into a picture of `size`, steps `frames` frames and saves the last.
bool shoot(engine::Scene* scene, const engine::Size& size, int frames, const std::string& path) {
    std::string error;
    std::unique_ptr<engine::OffscreenBackend> backend = engine::OffscreenBackend::create(size, error);
    if (!backend) return fail(error);
    engine::Director& director = engine::Director::getInstance();
    // The backend has to be in place before the scene runs, because the steps below draw into it.
    director.setBackend(backend.get());
    director.runWithScene(scene);
    for (int i = 0; i < frames; ++i)
        director.step(engine::Director::FIXED_DT);
    bool saved = backend->saveScreenshot(path, error);
    // The director outlives this function but the backend does not, so the director is reset and
    // its pointer cleared before the backend is destroyed. Both happen even when saving failed,
    // and the result is reported only afterwards.
    director.reset();
    director.setBackend(nullptr);
    return saved || fail(error);
}

bool addSheet(const std::string& sheet) {
    return engine::FrameCatalog::getInstance().addSpriteFramesWithFile(sheet) || fail("sheet " + sheet);
}

bool warnBox(const std::string& out) {
    if (!addSheet("InitLayer/initlayer.plist")) return false;
    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* bg = frameSprite("initlayer_bg.png");
    if (!bg) return false;
    bg->setPosition(640, 360);
    scene->addChild(bg);
    scene->addChild(engine::ColorLayer::create(engine::Color4B(0, 0, 0, 150), 1280, 720));
    WarnBoxLayer* box = WarnBoxLayer::create();
    if (!box) return fail("the warning box does not build");
    // The anchor must count for the position here; together with the middle anchor it puts the
    // box's centre at 640, 360, the centre of the 1280 by 720 picture.
    box->setIgnoreAnchorPointForPosition(false);
    box->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    box->setPosition(engine::Vec2(640, 360));
    box->setBoxType(0);
    scene->addChild(box, 1000);
    return shoot(scene, engine::Size(1280, 720), 2, out + "/warnbox.png");
}

// The tower type a side fields on a map of this campaign module (the shipped database: module + 1).
int towerTypeOf(int mapId) { return mapId / 15 + 1; }

bool battleMap(int mapId, const std::string& out) {
    // Integer division: maps 0 to 14 give 0, 15 to 29 give 1 and 30 to 44 give 2. The hero and
    // prop tables below have three entries each, so a map number above 44 would read past their
    // ends.
    const int module = mapId / 15;
    // The digit after the side is fixed, so the sheets are tower_00, tower_10, tower_20 and
    // tower_30.
    for (int side = 0; side < 4; ++side)
        if (!addSheet("GameLayer/tower_" + std::to_string(side) + "0.plist")) return false;
    for (const std::string& sheet :
         {std::string("GameLayer/gamelayer.plist"), "GameLayer/soldier_" + std::to_string(100 + module) + ".plist",
          std::string("GameAnimation/qishi.plist"), std::string("GameAnimation/kuangzhanshi.plist"),
          std::string("GameAnimation/cike.plist"), std::string("GameEffect/Images/effect_prop.plist")})
        if (!addSheet(sheet)) return false;
    // The map node, its size and the tower list all come from this layer, so it has to live until
    // the picture is taken.
    GameLayer layer;
    layer.loadTiledMap(GameLayer::getTiledMapFileName(mapId));
    layer.initTiledMap();
    if (!layer.getTiledMap()) return fail("map " + GameLayer::getTiledMapFileName(mapId) + " does not load");
    engine::Node* map = layer.getMapLayer();
    const engine::Size size = layer.getMapLayerSize();
    char frame[64];
    // The soldier count on a badge is worked out from the tower's id, so repeated runs draw the
    // same number: id 3 gives 21 % 17 = 4, plus 6, which is 10. For ids from 0 up the result stays
    // between 6 and 22.
    for (const TowerConfigInfo& tower : layer.getTowerConfigInfos()) {
        // The mask keeps the index inside the four prefixes. On map 22 a tower of user 1 becomes
        // "aitower_02.png".
        std::snprintf(frame, sizeof frame, "%stower_%02d.png", kSidePrefix[tower.userId & 3], towerTypeOf(mapId));
        engine::Sprite* art = frameSprite(frame);
        engine::Sprite* count = frameSprite("gamelayer_soldiercountbg.png");
        if (!art || !count) return false;
        art->setAnchorPoint(engine::Vec2(0, 0));
        art->setPosition(tower.rect.origin);
        map->addChild(art, tower.orderId);
        count->setAnchorPoint(engine::Vec2(0, 0));
        count->setPosition(tower.rect.origin.x + tower.rect.size.width * 2 / 3,
                           tower.rect.origin.y + tower.rect.size.height * 2 / 3);
        // The extra 1000 lifts badges and stars over the tower art, and over the soldiers and hero
        // at 900.
        map->addChild(count, tower.orderId + 1000);
        // The count as the battle writes it: black, size 20, in the middle at two thirds of the badge's height.
        engine::Label* number =
            engine::Label::createWithTTF(std::to_string(6 + (tower.id * 7) % 17), "fonts/English.ttf", 20);
        number->setTextColor(engine::Color4B(0, 0, 0, 255));
        number->setPosition(count->getContentSize().width / 2, count->getContentSize().height * 2 / 3);
        count->addChild(number);
        // The star badge as the battle lays it out: stars 1, 2, 3 side by side, shown by the tower's rank.
        const bool shown[4][3] = {{false, false, false}, {false, true, false}, {true, false, true}, {true, true, true}};
        // Two passes are needed: the first star's place depends on the width of all three, which
        // is known only once they are loaded.
        float x = 0;
        std::vector<engine::Sprite*> stars;
        for (int i = 1; i <= 3; ++i) {
            std::snprintf(frame, sizeof frame, "gamelayer_star%02d.png", i);
            engine::Sprite* star = frameSprite(frame);
            if (!star) return false;
            stars.push_back(star);
            x += star->getContentSize().width;
        }
        // Centres the row on the tower. For a tower at x 200, 100 wide, with three stars of 20, it
        // starts at 200 + 50 - 30 = 220, and the stars stand at 220, 240 and 260.
        float at = tower.rect.origin.x + tower.rect.size.width / 2 - x / 2;
        for (int i = 0; i < 3; ++i) {
            stars[i]->setAnchorPoint(engine::Vec2(0, 0));
            stars[i]->setPosition(at, tower.rect.origin.y + tower.rect.size.height * 2 / 3 -
                                          stars[i]->getContentSize().height / 2);
            // The rank is clamped to the table's four rows. Rank 2 shows the outer stars and hides
            // the middle one; hidden stars still take up their width, so the row does not shift
            // with the rank.
            stars[i]->setVisible(shown[std::clamp(tower.starNum, 0, 3)][i]);
            at += stars[i]->getContentSize().width;
            map->addChild(stars[i], tower.orderId + 1000);
        }
    }
    // A few soldiers on the roads out of the player's towers, walking to the first linked tower.
    for (const TowerConfigInfo& from : layer.getTowerConfigInfos()) {
        // The check for links also protects front() below, which must not be called on an empty
        // list.
        if (from.userId != 0 || from.connIds.empty()) continue;
        for (const TowerConfigInfo& to : layer.getTowerConfigInfos()) {
            if (to.id != from.connIds.front()) continue;
            const engine::Vec2 a = from.position, b = to.position;
            const bool away = b.y > a.y;
            for (int k = 1; k <= 3; ++k) {
                // Places the three soldiers at 0.37, 0.49 and 0.61 of the way, so they walk in
                // file around the middle of the road. The frame alternates 01, 00, 01.
                const float t = 0.25f + 0.12f * float(k);
                std::snprintf(frame, sizeof frame, "mesoldier_%smove_%02d.png", away ? "back" : "face", k % 2);
                engine::Sprite* soldier = frameSprite(frame);
                if (!soldier) return false;
                soldier->setAnchorPoint(engine::Vec2(0.5f, 0));
                // Mirrors the art when the target lies to the left; a target straight above or
                // below leaves it as it is.
                soldier->setFlippedX(b.x < a.x);
                soldier->setPosition(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
                map->addChild(soldier, 900);
            }
        }
    }
    // The player's hero beside its main tower, and a prop at work on an enemy tower: the look of a battle.
    const char* heroWord[] = {"qishi", "kuangzhanshi", "cike"};
    const int heroKind = module;
    for (const TowerConfigInfo& tower : layer.getTowerConfigInfos()) {
        if (tower.userId != 0 || !tower.isMainCity) continue;
        std::snprintf(frame, sizeof frame, "%s_z_stood_1_00.png", heroWord[heroKind]);
        engine::Sprite* shadow = frameSprite("gamelayer_heroshadow.png");
        engine::Sprite* hero = frameSprite(frame);
        if (!shadow || !hero) return false;
        const engine::Vec2 at(tower.position.x + 70, tower.position.y - 30);
        shadow->setPosition(at);
        // Sets the anchor an eighth of the way up the frame, so that this point, not the frame's
        // lower edge, lies at the shadow's position.
        hero->setAnchorPoint(engine::Vec2(0.5f, 16.0f / 128.0f));
        hero->setPosition(at);
        // One order below the hero, so the shadow stays under the figure.
        map->addChild(shadow, 899);
        map->addChild(hero, 900);
        break;
    }
    const char* propFrame[] = {"prop_ice_05.png", "prop_fire_exp_03.png", "prop_horn_02.png"};
    for (const TowerConfigInfo& tower : layer.getTowerConfigInfos()) {
        if (tower.userId != 1) continue;
        engine::Sprite* effect = frameSprite(propFrame[module]);
        if (!effect) return false;
        effect->setAnchorPoint(engine::Vec2(0.5f, 0.1f));
        effect->setPosition(tower.position.x, tower.position.y - 34);
        map->addChild(effect, 1000);
        // Only the first tower of user 1 gets the prop; a map without one is still drawn.
        break;
    }
    // The picture takes the map layer's own size, so the map fills it and nothing is scaled to a
    // screen.
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(map);
    char name[32];
    std::snprintf(name, sizeof name, "/map_%03d.png", mapId);
    return shoot(scene, size, 2, out + name);
}

} // namespace

int main(int argc, char** argv) {
    engine::installSdlPlatform();
    const char* usage = "usage: render_screens --out DIR [--resources DIR] [--maps 0,22,44]";
    std::string out, resources = OSTROVEL_DEFAULT_RESOURCES, maps = "0,22,44";
    // The program's name counts in argc, so complete pairs of flag and value leave it odd. An even
    // count means a flag without its value.
    if (argc % 2 == 0) {
        fail(usage);
        return 2;
    }
    // When a flag is repeated, the last value wins.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--out") {
            out = argv[i + 1];
        } else if (flag == "--resources") {
            resources = argv[i + 1];
        } else if (flag == "--maps") {
            maps = argv[i + 1];
        } else {
            fail("unknown flag " + flag + "; " + usage);
            return 2;
        }
    }
    // Bad arguments exit with 2, before a directory is made; failures after this point that are
    // reported through fail exit with 1.
    if (out.empty()) {
        fail(usage);
        return 2;
    }
    std::vector<int> mapIds;
    std::stringstream list(maps);
    for (std::string id; std::getline(list, id, ',');) {
        // The upper bound keeps the module at 2 or below, which battleMap's tables depend on. An
        // empty --maps value yields no pieces at all, so only the warning box is drawn.
        std::optional<int> map = engine::parseNumber<int>(id, {.min = 0, .max = 44});
        if (!map) {
            fail("--maps: '" + id + "' is not a map number (0 to 44); " + usage);
            return 2;
        }
        mapIds.push_back(*map);
    }
    std::filesystem::create_directories(out);
    engine::FileSystem& files = engine::FileSystem::getInstance();
    files.setResourceRoot(resources);
    const std::string scratch = (std::filesystem::temp_directory_path() / "ostrovel-render-screens").string();
    // The engine's writable files go to a directory under the system's temporary one, apart from
    // the pictures in the output directory.
    std::filesystem::create_directories(scratch);
    if (!files.setWritablePath(scratch)) {
        fail("cannot use " + scratch);
        return 1;
    }
    bool ok = warnBox(out);
    // The condition tests ok first, so no map is drawn after a failure; pictures saved before it
    // stay on disk.
    for (size_t i = 0; ok && i < mapIds.size(); ++i)
        ok = battleMap(mapIds[i], out);
    GameConfigManager::releaseInstance();
    return ok ? 0 : 1;
}
