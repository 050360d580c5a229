// The battle popups' animations hold the frames and frame events the game plays, and every text they show stands
// in both string tables.
#include "SDK/Common/GameConfigManager.h"
#include "engine/files/FileSystem.h"
#include "engine/studio/NodeTreeReader.h"

#include <gtest/gtest.h>

namespace {

const std::string kSource = OSTROVEL_SOURCE_DIR;

engine::studio::NodeTreeDocument read(const std::string& file) {
    engine::studio::NodeTreeDocument document;
    std::string error;
    EXPECT_TRUE(engine::studio::NodeTreeReader::readFile(kSource + "/resources/" + file, document, &error)) << error;
    return document;
}

// Whether a frame event falls in frames first..last.
bool hasEventIn(const engine::studio::TimelineDescription& timeline, int first, int last) {
    for (const auto& event : timeline.events)
        if (event.frame >= first && event.frame <= last) return true;
    return false;
}

} // namespace

TEST(BattlePopupTrees, TheAnimationsHoldTheFramesAndEventsTheGamePlays) {
    // The chest: "shake" loops on the battle's HUD; "appear" requests the video and "disappear" shows the glow at
    // a frame event inside the clip.
    for (const char* chest : {"GameAnimation/EN_baoxiang.csb", "GameAnimation/CN_baoxiang.csb"}) {
        SCOPED_TRACE(chest);
        const auto document = read(chest);
        for (const char* clip : {"shake", "appear", "disappear"}) {
            const auto& clips = document.timeline.clips;
            auto found = std::find_if(clips.begin(), clips.end(), [&](const auto& c) { return c.name == clip; });
            ASSERT_NE(found, clips.end()) << clip;
            if (std::string(clip) != "shake") {
                EXPECT_TRUE(hasEventIn(document.timeline, found->start, found->end)) << clip;
            }
        }
    }
    // Frame ranges the game plays, and the flip's event within them.
    const struct {
        const char* file;
        int lastFrame;
        bool event;
    } effects[] = {
        {"GameEffect/effect_win_star1.csb", 30, false},      {"GameEffect/effect_win_star2.csb", 30, false},
        {"GameEffect/effect_win_star3.csb", 38, false},      {"GameEffect/effect_win_fanpai.csb", 30, true},
        {"GameEffect/effect_lucky_chest_bg.csb", 30, false}, {"GameEffect/effect_lucky_chest_glow.csb", 45, false},
    };
    for (const auto& effect : effects) {
        const auto document = read(effect.file);
        EXPECT_GE(document.timeline.lastFrame, effect.lastFrame) << effect.file;
        if (effect.event) {
            EXPECT_TRUE(hasEventIn(document.timeline, 0, effect.lastFrame)) << effect.file;
        }
    }
}

TEST(BattlePopupTrees, EveryTextOfThePopupsStandsInBothLanguages) {
    const char* keys[] = {
        "STR_LEVELTIP_LEVEL",         "STR_RATELAYER_TEXT",           "STR_RATELAYER_NEXTTIME",
        "STR_RATELAYER_COMMENT",      "STR_RESULTLAYER_BUTTONRETURN", "STR_RESULTLAYER_BUTTONREPLAY",
        "STR_RESULTLAYER_BUTTONNEXT", "STR_RESULTLAYER_CHOOSECARD",   "STR_RESULTLAYER_WATCHVIDEOCARD",
        "STR_RESULTLAYER_HEROUNLOCK", "STR_RESULTLAYER_BUTTONGO",     "STR_RESULTLAYER_TASKTIPS",
        "STR_RESULTLAYER_HEROTIPS",   "STR_RESULTLAYER_TOWERTIPS",    "STR_RESULTLAYER_TALENTTIPS"};
    const std::string saved = engine::FileSystem::getInstance().getResourceRoot();
    engine::FileSystem::getInstance().setResourceRoot(kSource + "/resources");
    for (const char* table : {"configs/english.xml", "configs/chinese.xml"}) {
        GameConfigManager* strings = GameConfigManager::getInstance();
        ASSERT_TRUE(strings->addFile(table)) << table;
        for (const char* key : keys)
            EXPECT_FALSE(strings->getStr(key).empty()) << key << " in " << table;
    }
    GameConfigManager::releaseInstance();
    engine::FileSystem::getInstance().setResourceRoot(saved);
}
