// Draws the five progression screens (and their popups) offscreen with the game's own renderer, from a player
// part of the way through the campaign, in English or Chinese:
//
//   build/tools/trees/shots/render_progress --out DIR [--lang en|zh] [--resources DIR]
//
// Writes DIR/<screen>_<lang>.png for task, task_reward, hero, hero_skill, talent, tower and prop. Exit code 1
// with a message on any failure.

#include "Data/GameDataBaseManager.h"
#include "Main/HeroLayer/HeroLayer.h"
#include "Main/HeroLayer/SkillLayer.h"
#include "Main/PropLayer/PropLayer.h"
#include "Main/TalentLayer/TalentLayer.h"
#include "Main/TaskLayer/TaskItemLayer.h"
#include "Main/TaskLayer/TaskLayer.h"
#include "Main/TaskLayer/TaskRules.h"
#include "Main/TowerLayer/TowerLayer.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameSoundManager.h"

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/files/SettingsStore.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/OffscreenBackend.h"
#include "engine/sdl/SdlPlatform.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

// Puts the game's data into a fixed state, then runs screens one after another on an offscreen
// backend and saves one picture of each. Main reads the flags, sets up files and tables, and fills
// in the player before a Renderer exists. Each shot hands a fresh scene to the shared Director,
// steps it by hand with a fixed time step, saves the frame and resets the Director. The shots
// share the same player data, so what one of them changes there is still changed for those after
// it. The first failure skips the remaining shots and gives a non-zero exit code.
class RenderApplication : public engine::Application {
public:
    bool onLaunched() override { return true; }
};

// Returns false so that a caller can report and give up in one expression. In main the comma form
// prints the message, drops that false and returns the exit code after it.
bool fail(const std::string& message) {
    std::fprintf(stderr, "render_progress: %s\n", message.c_str());
    return false;
}

// A player of the middle campaign: rank 6, towers at level 7, hero 2 bought and in battle, a few talents
// learned, some tasks finished and some received.
void preparePlayer() {
    // Needs the tables loaded, since the tower row for level 7 is read back from them below.
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    data->setUserInfo(0, "currCoins", 12850);
    data->setUserInfo(0, "achieveLevel", 6);
    data->setUserInfo(0, "achievePoint", 512);
    data->setUserInfo(0, "towerLevel", 7);
    // Taken from the level 7 row rather than written as a number, so the tower's ID and level
    // agree.
    data->setUserInfo(0, "towerID", data->getTowerLevelBaseInfo(7).towerID);
    data->setHeroBaseInfo(1, "unlockStatus", 1);
    data->setHeroBaseInfo(2, "unlockStatus", 1);
    data->setUserInfo(0, "heroID", 2);
    // Rank 6 here matches achieveLevel above. The unlocking comes before four talents are marked
    // as learned.
    TaskRules::unlockTalents(6, AchieveRise::TaskClaim);
    for (int id : {1, 3, 7, 11})
        data->setTalentBaseInfo(id, "learnState", 1);
    for (int id = 0; id < 5; ++id) {
        // Counts run from 2 for task 0 to 6 for task 4, so the last one equals the player's rank.
        data->setTaskBaseInfo(TaskType::AchieveLevel, id, "currCount", id + 2);
        data->setTaskBaseInfo(TaskType::AchieveLevel, id, "finishStatus", FinishStatus::Received);
    }
    // The rules work out the progress for level 7 first; task 0 is then overwritten as Received,
    // so that status is the one that stays.
    TaskRules::calculateTowerLevelTask(7);
    data->setTaskBaseInfo(TaskType::TowerLevel, 0, "finishStatus", FinishStatus::Received);
    TaskRules::calculateHeroOwnedTask(1);
    TaskRules::calculateHeroOwnedTask(2);
    data->setTaskBaseInfo(TaskType::Hero, 0, "finishStatus", FinishStatus::Received);
    TaskRules::addHeroKillSoldiers(64);
    for (int win = 0; win < 6; ++win)
        TaskRules::calculateHeroWinTask();
    TaskRules::calculateTalentTask();
    // Maps 2 and 6 are passed 2 and the other seven 3, so the results are not uniform.
    for (int map = 0; map < 9; ++map)
        TaskRules::calculateLevelTask(map, map % 4 == 2 ? 2 : 3);
    // Props 0, 1 and 2 get 2, 3 and 4 pieces and prop 3 gets none, so the empty case is in the
    // picture too.
    for (int prop = 0; prop < 4; ++prop)
        data->setPropBaseInfo(prop, "currCount", prop == 3 ? 0 : 2 + prop);
}

class Renderer {
public:
    explicit Renderer(std::string out, std::string lang) : m_out(std::move(out)), m_lang(std::move(lang)) {}

    // Must succeed before shoot, which uses m_backend without a check. It is kept out of the
    // constructor so that failure can come back as a bool.
    bool open() {
        std::string error;
        m_backend = engine::OffscreenBackend::create(engine::Size(1280, 720), error);
        if (!m_backend) return fail(error);
        engine::Director::getInstance().setBackend(m_backend.get());
        return true;
    }
    // The Director is reset and loses its pointer to the backend here, before m_backend is
    // destroyed as a member.
    ~Renderer() {
        engine::Director::getInstance().reset();
        engine::Director::getInstance().setBackend(nullptr);
    }

    // Runs the scene, steps `frames` frames (after `then`, when given), saves the last one.
    bool shoot(engine::Scene* scene, const std::string& name, int frames, std::function<void()> then = nullptr) {
        engine::Director& director = engine::Director::getInstance();
        director.runWithScene(scene);
        // Two frames let the scene become the running one, because the callbacks look it up
        // through the Director.
        step(2);
        if (then) then();
        step(frames);
        std::string error;
        std::string path = m_out + "/" + name + "_" + m_lang + ".png";
        // Saved before the reset, while the scene is still there; the reset then leaves the
        // Director clear for the next shot, even when saving failed.
        bool saved = m_backend->saveScreenshot(path, error);
        director.reset();
        return saved || fail(error);
    }

    static void step(int frames) {
        for (int i = 0; i < frames; ++i)
            engine::Director::getInstance().step(engine::Director::FIXED_DT);
    }
    static void tap(const engine::Vec2& at) {
        engine::EventDispatcher& input = engine::Director::getInstance().getEventDispatcher();
        input.queueTouch(engine::TouchPhase::BEGAN, at);
        input.queueTouch(engine::TouchPhase::ENDED, at);
        step(1);
    }

private:
    std::string m_out, m_lang;
    std::unique_ptr<engine::OffscreenBackend> m_backend;
};

} // namespace

int main(int argc, char** argv) {
    engine::installSdlPlatform();
    const char* usage = "usage: render_progress --out DIR [--lang en|zh] [--resources DIR]";
    std::string out, lang = "en", resources = OSTROVEL_DEFAULT_RESOURCES;
    // Flags come in pairs after the program name, so a valid argc is odd: "--out shots" gives 3.
    // Usage errors return 2, later failures 1.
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
    // The language also becomes part of the file names and the scratch path, so only the two known
    // values pass.
    if (out.empty() || (lang != "en" && lang != "zh")) return fail(usage), 2;
    std::filesystem::create_directories(out);

    RenderApplication application;
    application.setCurrentLanguage(lang == "zh" ? engine::Language::CHINESE : engine::Language::ENGLISH);
    engine::FileSystem& files = engine::FileSystem::getInstance();
    files.setResourceRoot(resources);
    // One directory per language, emptied first, so nothing an earlier run left there can change
    // the pictures.
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / ("ostrovel-render-progress-" + lang);
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    if (!files.setWritablePath(scratch.string())) return fail("cannot use " + scratch.string()), 1;
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    // Comes after the resource root and writable path are set, and before preparePlayer edits the
    // loaded rows.
    data->loadAllTables();
    if (data->isLoadFailed()) return fail(data->getLoadError()), 1;
    GameSoundManager::getInstance()->setOpenMusicSwitch(false);
    GameSoundManager::getInstance()->setOpenSoundSwitch(false);
    preparePlayer();

    Renderer renderer(out, lang);
    bool ok = renderer.open();
    // Because && stops at the first false, a scene is not even created once an earlier shot has
    // failed. This plain picture is taken before the next shot claims a reward.
    ok = ok && renderer.shoot(TaskLayer::createScene(), "task", 10);
    ok = ok && renderer.shoot(TaskLayer::createScene(), "task_reward", 14, [] {
        auto* layer = dynamic_cast<TaskLayer*>(engine::Director::getInstance().getRunningScene()->getChildren()[0]);
        if (!layer) return;
        for (auto& [id, row] : layer->getItemLayers()) {
            // Takes the first row that is finished but not yet received. The loop ends right after
            // the claim, so it does not depend on the row map staying unchanged. With no such row
            // the screen is saved without a claim.
            if (row->getTaskBaseInfo().finishStatus == FinishStatus::Finished) {
                layer->callbackClickClaim(row);
                break;
            }
        }
    });
    ok = ok && renderer.shoot(HeroLayer::createScene(), "hero", 10);
    ok = ok && renderer.shoot(HeroLayer::createScene(), "hero_skill", 16, [] {
        auto* layer = dynamic_cast<HeroLayer*>(engine::Director::getInstance().getRunningScene()->getChildren()[0]);
        // Calls the button's handler directly with the ENDED event instead of sending a touch, so
        // the button's position does not matter.
        if (layer) layer->onTouchButtonSkillTip(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    });
    ok = ok && renderer.shoot(TalentLayer::createScene(), "talent", 10);
    ok = ok && renderer.shoot(TowerLayer::createScene(), "tower", 40);
    ok = ok && renderer.shoot(PropLayer::createScene(), "prop", 10);
    // Reached after failed shots as well, but not after the early returns above.
    GameDataBaseManager::releaseInstance();
    GameDataManager::releaseInstance();
    GameConfigManager::releaseInstance();
    engine::SettingsStore::destroyInstance();
    return ok ? 0 : 1;
}
