// The tutorial's content: every tree, clip, frame range, text and stencil picture the overlay asks for is there in
// both languages.
#include "GuideTestSupport.h"

#include "engine/ui/Text.h"

#include <set>

using namespace guide_test;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own, and they load the
// resources directly without opening an overlay.
class GuideContentTest : public GuideTest {};

// The guide trees' step clips by guide type.
const std::vector<std::vector<std::string>> kStepClips = {
    {},
    {},
    {"step0101", "step0102", "step0103", "step0104", "step0105", "step0106"},
    {"step0201", "step0202", "step0203", "step0204"},
    {"step0301", "step0302", "step0303"},
    {"step0401", "step0402", "step0403", "step0404", "step0405", "step0406"},
    {"step0501"},
    {},
    {},
};

// Gathers the path of the node and of everything below it, parents first. The root is entered
// under the path given, so with "" a direct child named Panel becomes "/Panel" and the root's own
// name is left out. Siblings of the same name fall together in the set, and their order is lost.
void collectNames(engine::Node* node, const std::string& path, std::set<std::string>& out) {
    out.insert(path);
    for (engine::Node* child : node->getChildren())
        collectNames(child, path + "/" + child->getName(), out);
}

} // namespace

TEST_F(GuideContentTest, EveryGuideTreeHasItsClipsAndTextsInBothLanguages) {
    ASSERT_TRUE(engine::FrameCatalog::getInstance().addSpriteFramesWithFile(GuideLayer::kSheetFile));
    // The type is also the index into kStepClips, so that table needs a row for each type from 0
    // to 8, even an empty one.
    for (int type = 0; type <= 8; ++type) {
        std::set<std::string> shapes[2];
        // Serves both as the language flag and as the index into shapes.
        for (int chinese = 0; chinese < 2; ++chinese) {
            const std::string file = GuideLayer::getGuideFileName(type, chinese);
            SCOPED_TRACE(file);
            engine::RefPtr<engine::Node> tree = engine::studio::NodeTreeLoader::createNode(file);
            engine::RefPtr<engine::studio::Timeline> timeline = engine::studio::NodeTreeLoader::createTimeline(file);
            ASSERT_TRUE(tree && timeline) << engine::studio::NodeTreeLoader::getLastError();
            std::vector<std::string> clips = kStepClips[type];
            // These two clips are expected of every type, also of those without step clips: type 6
            // is checked for appear, step0501 and disappear.
            clips.insert(clips.begin(), "appear");
            clips.push_back("disappear");
            for (const std::string& clip : clips)
                EXPECT_NE(timeline->findClip(clip), nullptr) << clip;
            // Each clip shows exactly one text, in the language's font.
            engine::Node* panel = tree->findDescendantByName("Panel");
            ASSERT_NE(panel, nullptr);
            size_t texts = 0;
            for (engine::Node* child : panel->getChildren()) {
                auto* text = dynamic_cast<engine::ui::Text*>(child);
                if (!text) continue;
                ++texts;
                EXPECT_FALSE(text->getString().empty()) << child->getName();
                EXPECT_EQ(text->getFontName(), chinese ? "fonts/Chinese.ttf" : "fonts/English.ttf");
            }
            // One text fewer than clips is enough, as two clips may show the same one: type 2 has
            // 8 clips and needs at least 7 texts.
            EXPECT_GE(texts, clips.size() - 1);
            // The timeline has to be attached to the tree before it is stepped, or its clips would
            // have no nodes to show and hide.
            tree->runAction(timeline.get());
            for (const std::string& clip : clips) {
                timeline->play(clip, false);
                timeline->step(1.0f);
                // Counts children of any kind, so a visible child that is not a text fails the
                // check too.
                size_t shown = std::count_if(panel->getChildren().begin(), panel->getChildren().end(),
                                             [](engine::Node* child) { return child->isVisible(); });
                EXPECT_EQ(shown, 1u) << clip;
            }
            // Hidden nodes are collected as well, so the clip played last has no influence on the
            // comparison.
            collectNames(tree.get(), "", shapes[chinese]);
        }
        EXPECT_EQ(shapes[0], shapes[1]) << "the two languages' trees have the same nodes";
    }
}

TEST_F(GuideContentTest, PointerTreesHoldTheirFrameRangesAndStencilPicturesTheirTargetsSizes) {
    ASSERT_TRUE(engine::FrameCatalog::getInstance().addSpriteFramesWithFile(GuideLayer::kSheetFile));
    const std::pair<const char*, int> pointers[] = {
        {"yindao_arrow", 30},
        {"yindao_hand", 20},
        {"yindao_hand_checkpoint", 20},
        {"yindao_battle_arrow1", 40},
        {"yindao_battle_arrow2", 40},
        {"yindao_battle_arrow3", 42},
        {"yindao_battle_arrow4", 42},
        {"yindao_battle_stopattack", 75},
        {"yindao_battle_firespell", 70},
        {"yindao_battle_freezespell", 70},
        {"yindao_battle_flashspell", 70},
        {"yindao_battle_roarspell", 73},
    };
    for (const auto& [name, last] : pointers) {
        const std::string file = std::string("GameAnimation/") + name + ".csb";
        engine::RefPtr<engine::Node> tree = engine::studio::NodeTreeLoader::createNode(file);
        engine::RefPtr<engine::studio::Timeline> timeline = engine::studio::NodeTreeLoader::createTimeline(file);
        ASSERT_TRUE(tree && timeline) << engine::studio::NodeTreeLoader::getLastError();
        // The frame is a lower bound: a longer timeline passes, a shorter one would end before the
        // range does.
        EXPECT_GE(timeline->getLastFrame(), last) << file;
    }
    const std::pair<const char*, engine::Size> stencils[] = {
        {"GuideLayer/guidelayer_battlecity.png", {300, 236}}, {"GuideLayer/guidelayer_mapitem.png", {96, 96}},
        {"GuideLayer/guidelayer_tower.png", {80, 100}},       {"GuideLayer/guidelayer_star.png", {32, 32}},
        {"GuideLayer/guidelayer_card.png", {180, 240}},
    };
    for (const auto& [file, size] : stencils) {
        engine::RefPtr<engine::Sprite> picture = engine::Sprite::create(file);
        ASSERT_TRUE(picture) << file;
        // Here the match is exact, in width and height, so a picture redrawn at another size needs
        // its entry changed too.
        EXPECT_EQ(picture->getContentSize(), size) << file;
    }
}
