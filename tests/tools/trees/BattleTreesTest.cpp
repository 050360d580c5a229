// The battle's node trees hold what the battle plays: the heroes' clips with their frame events, and effect
// timelines that cover the frames played.
#include "engine/studio/NodeTreeReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace engine;

namespace {

// Checks the battle's .csb node trees as plain data: each file is parsed from the source tree into
// a document, and no scene node is built or drawn. Both tests go through read, then look at the
// root's kind and at the timeline. The hero test ties named clips to the frame events inside their
// ranges, while the effect test only asks that a timeline is long enough. File names, clip names
// and frame numbers are written out here, so a change to what the battle plays needs a matching
// change in these tables.
const std::string kResources = std::string(OSTROVEL_SOURCE_DIR) + "/resources/";

// A failed read is recorded but does not stop the caller, which still gets the document as it
// stands. That is why the tests assert the root before they follow it.
studio::NodeTreeDocument read(const std::string& file) {
    studio::NodeTreeDocument document;
    std::string error;
    EXPECT_TRUE(studio::NodeTreeReader::readFile(kResources + file, document, &error)) << error;
    return document;
}

// The frame events inside a clip.
int eventsIn(const studio::TimelineDescription& timeline, const studio::Clip& clip) {
    // Both ends of the clip count: with a clip of 10 to 20, events at 10 and 20 are inside and one
    // at 21 is not. Each comparison adds 0 or 1 to the sum.
    int count = 0;
    for (const auto& event : timeline.events)
        count += event.frame >= clip.start && event.frame <= clip.end;
    return count;
}

} // namespace

// Nine names with two facings make the 18 clips expected below. As each of the 18 distinct names
// must also be found, a file cannot pass with an extra or a renamed clip.
TEST(BattleTrees, HeroFiguresHoldEveryClipWithItsFrameEvents) {
    // Clip (without its facing prefix) -> frame events the battle needs in it.
    const std::map<std::string, int> clips = {{"stood_1", 0}, {"stood_2", 0}, {"run", 0},    {"att_1", 1}, {"att_2", 1},
                                              {"skill_1", 2}, {"skill_2", 1}, {"injury", 0}, {"dle", 0}};
    for (const char* file :
         {"GameAnimation/qishi_Action.csb", "GameAnimation/kuangzhanshi_Action.csb", "GameAnimation/cike.csb"}) {
        studio::NodeTreeDocument document = read(file);
        ASSERT_TRUE(document.root) << file;
        EXPECT_EQ(document.root->kind, studio::NodeKind::SKELETON) << file;
        const studio::TimelineDescription& timeline = document.timeline;
        EXPECT_EQ(timeline.clips.size(), 18u) << file;
        for (const auto& [name, events] : clips) {
            for (const char* facing : {"z_", "b_"}) {
                const std::string clip = facing + name;
                auto it = std::find_if(timeline.clips.begin(), timeline.clips.end(),
                                       [&](const studio::Clip& c) { return c.name == clip; });
                ASSERT_NE(it, timeline.clips.end()) << file << " " << clip;
                // The count must match exactly, so a surplus event fails as well as a lost one;
                // "z_skill_1" needs two, "z_run" none.
                EXPECT_EQ(eventsIn(timeline, *it), events) << file << " " << clip;
                for (const auto& event : timeline.events) {
                    if (event.frame >= it->start && event.frame <= it->end) {
                        EXPECT_GT(event.frame, it->start) << file << " " << clip << ": an event after the first frame";
                    }
                }
            }
        }
    }
}

TEST(BattleTrees, EffectTimelinesCoverTheFramesTheBattlePlays) {
    // Each number is the last frame that must exist, not the timeline's exact length. An entry of
    // 0 asks for little more than a file that parses and has a plain node as its root.
    const std::map<std::string, int> played = {
        {"GameEffect/effect_hit.csb", 10},
        {"GameEffect/effect_baoshi_blue.csb", 5},
        {"GameEffect/effect_baoshi_red.csb", 5},
        {"GameEffect/effect_switch.csb", 15},
        {"GameEffect/effect_fuhuo.csb", 40},
        {"GameEffect/effect_Hero_Hint_Revive.csb", 15},
        {"GameEffect/effect_qishi_att_1.csb", 10},
        {"GameEffect/effect_qishi_att_2.csb", 7},
        {"GameEffect/effect_kuangzhanshi_att_1.csb", 15},
        {"GameEffect/effect_kuangzhanshi_att_2.csb", 15},
        {"GameEffect/effect_cike_att_1.csb", 15},
        {"GameEffect/effect_cike_att_2.csb", 15},
        {"GameEffect/effect_qishi_skill_1_daoguang.csb", 24},
        {"GameEffect/effect_kuangzhanshi_skill_1_daoguang.csb", 20},
        {"GameEffect/effect_cike_skill_1_di.csb", 25},
        {"GameEffect/effect_qishi_skill_1.csb", 7},
        {"GameEffect/effect_kuangzhanshi_skill_1.csb", 60},
        {"GameEffect/effect_cike_skill_1.csb", 25},
        {"GameEffect/effect_qishi_skill_2_di.csb", 25},
        {"GameEffect/effect_qishi_skill_2.csb", 24},
        {"GameEffect/effect_kuangzhanshi_skill_2.csb", 0},
        {"GameEffect/effect_cike_skill_2_smoke.csb", 0},
    };
    for (const auto& [file, last] : played) {
        studio::NodeTreeDocument document = read(file);
        ASSERT_TRUE(document.root) << file;
        EXPECT_GE(document.timeline.lastFrame, last) << file;
        EXPECT_EQ(document.root->kind, studio::NodeKind::NODE) << file;
    }
}
