/*
 * Plays timelines on real nodes in a running scene, one step() per frame, and checks the loader
 * that makes nodes and timelines from node-tree files. The fixture writes JSON into a temporary
 * directory, loads it through NodeTreeLoader and gathers log lines in m_log, so a test can look
 * for a message there as well as in getLastError. The playback tests bind callbacks that write to
 * a journal or a counter, step a known number of frames, and compare what was called and when.
 */
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/studio/SkeletonNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ScrollView.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::studio;
using testing_support::EngineTest;

namespace {

// Frames 0..20; clip "appear" 0..10 with events at 3 and 7, clip "idle" 11..14 with an event at 12; the star
// fades in over frames 0..10.
const char* kEffect = R"({
  "root": { "name": "Root", "children": [
    { "type": "Sprite", "name": "Star", "frame": "ui_coin.png", "opacity": 0 } ] },
  "timeline": {
    "lastFrame": 20,
    "clips": [ { "name": "appear", "start": 0, "end": 10 }, { "name": "idle", "start": 11, "end": 14 } ],
    "events": [ { "frame": 3, "name": "a" }, { "frame": 7, "name": "b" }, { "frame": 12, "name": "c" } ],
    "tracks": [ { "node": "Star", "property": "opacity",
                  "keys": [ { "frame": 0, "value": 0 }, { "frame": 10, "value": 200 } ] } ] }
})";

class TimelineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // An ASSERT that fails in the base set-up only returns from the base, so the failure has
        // to be asked for here before going on.
        if (HasFatalFailure()) return;
        // The frames that the test trees name, such as ui_coin.png, must be in the catalogue
        // before a tree is built.
        ASSERT_TRUE(FrameCatalog::getInstance().addSpriteFramesWithFile("UI/widgets.plist"));
        // setLogSink hands back the sink it replaces, which is kept for TearDown to restore.
        m_sink = setLogSink([this](const std::string& line) { m_log += line + "\n"; });
        scene = runEmptyScene();
    }
    void TearDown() override {
        // The base goes first so that lines logged while it shuts down still reach m_log. The old
        // sink then returns before the fixture is destroyed, since the lambda writes through
        // "this".
        EngineTest::TearDown();
        setLogSink(m_sink);
    }
    engine::EngineServices::Settings services() override { return {OSTROVEL_RESOURCES_DIR, "", {}}; }
    std::string write(const std::string& name, const std::string& text) {
        std::string path = m_dir.file(name);
        EXPECT_TRUE(FileSystem::getInstance().writeStringAtomic(path, text));
        return path;
    }
    // Loads the effect, runs its timeline on it and adds it to the scene.
    Timeline* loadEffect(Node** nodeOut) {
        std::string file = write("effect.csb", kEffect);
        Node* node = NodeTreeLoader::createNode(file);
        // Node and timeline come from two separate calls on the same file; nothing joins them
        // until runAction below binds the timeline to this node.
        Timeline* timeline = NodeTreeLoader::createTimeline(file);
        EXPECT_NE(node, nullptr) << NodeTreeLoader::getLastError();
        node->runAction(timeline);
        // The node has to be in the running scene for step() to advance its timeline.
        scene->addChild(node);
        *nodeOut = node;
        return timeline;
    }

    Scene* scene = nullptr;
    testing_support::TempDir m_dir;
    std::string m_log;
    LogSink m_sink;
};

} // namespace

TEST_F(TimelineTest, ClipPlayedOnceFiresEventsAtTheirFramesAndHoldsItsEnd) {
    Node* node = nullptr;
    Timeline* timeline = loadEffect(&node);
    std::vector<std::string> journal;
    int stepNo = 0;
    timeline->setFrameEventCallback([&](const Timeline::FrameEvent& e) {
        journal.push_back(e.name + "@" + std::to_string(e.frame) + " step " + std::to_string(stepNo));
    });
    // The last-frame callback is expected before the clip's end callback, both on step 11, when
    // frame 10 is entered.
    timeline->setLastFrameCallback([&] { journal.push_back("last step " + std::to_string(stepNo)); });
    timeline->setAnimationEndCallback("appear", [&] { journal.push_back("end appear"); });
    ASSERT_TRUE(timeline->play("appear", false));
    for (stepNo = 1; stepNo <= 20; ++stepNo)
        step();
    // Frame k is entered on step k + 1 after the play.
    EXPECT_EQ(journal, (std::vector<std::string>{"a@3 step 4", "b@7 step 8", "last step 11", "end appear"}));
    // The clip needs 11 of the 20 steps. The other nine must call nothing and leave the pose
    // alone: frame 10, opacity 200 from the last key.
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(timeline->getCurrentFrame(), 10);
    EXPECT_EQ(node->getChildByName("Star")->getOpacity(), 200);
}

TEST_F(TimelineTest, PosesBetweenKeysAndLoopsWithEndCallbacksEveryPass) {
    Node* node = nullptr;
    Timeline* timeline = loadEffect(&node);
    timeline->gotoFrameAndPlay(0, 10, false);
    // Frame 0 is entered on the first step and frame 5 on the sixth. Halfway between the keys 0 at
    // frame 0 and 200 at frame 10, the opacity is 200 * 5 / 10 = 100.
    step(6); // frame 5
    EXPECT_EQ(node->getChildByName("Star")->getOpacity(), 100);

    int ends = 0, events = 0;
    timeline->setAnimationEndCallback("idle", [&] { ++ends; });
    // The comparison adds 1 or 0, so only "c" counts; it is the one event inside frames 11..14.
    timeline->setFrameEventCallback([&](const Timeline::FrameEvent& e) { events += e.name == "c"; });
    timeline->play("idle", true);
    // A pass takes exactly four steps: frame 11 on the first, 14 on the fourth, and 11 again on
    // the fifth. An extra step at the wrap would leave both counters short of three.
    step(4 * 3); // three passes of frames 11..14
    EXPECT_EQ(ends, 3);
    EXPECT_EQ(events, 3);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_FALSE(timeline->play("nonesuch", false));
    EXPECT_NE(m_log.find("no clip named \"nonesuch\""), std::string::npos);
    EXPECT_TRUE(timeline->isPlaying()) << "an unknown clip leaves the current play alone";
}

TEST_F(TimelineTest, HandlerRebindsItselfAndAReplacedClipNeverEnds) {
    Node* node = nullptr;
    Timeline* timeline = loadEffect(&node);
    std::vector<std::string> calls;
    // The first event goes to one handler which hands the next ones to another.
    timeline->setFrameEventCallback([&](const Timeline::FrameEvent& e) {
        calls.push_back("first " + e.name);
        // The handler is replaced while it is still running, so the timeline must cope with that.
        // The new lambda refers to the test's own "calls", not to anything inside the outer
        // lambda, and stays valid after the outer one is gone.
        timeline->setFrameEventCallback(
            [&](const Timeline::FrameEvent& later) { calls.push_back("second " + later.name); });
    });
    timeline->setAnimationEndCallback("appear", [&] { calls.push_back("end appear"); });
    timeline->play("appear", false);
    step(8);                       // through frame 7
    timeline->play("idle", false); // replaces "appear" before its end
    step(10);
    // Frame 3 falls on step 4 and frame 7 on step 8, the last before the switch; frame 12 is the
    // second frame of "idle". There is no "end appear", because a clip cut off by another play
    // does not report an end.
    EXPECT_EQ(calls, (std::vector<std::string>{"first a", "second b", "second c"}));
}

TEST_F(TimelineTest, NodeMayRemoveItselfAtItsLastFrame) {
    Node* node = nullptr;
    Timeline* timeline = loadEffect(&node);
    // Watches the node without keeping it alive, so it can tell when the last real reference is
    // gone.
    WeakRef<Node> watch(node);
    int lastFrames = 0;
    timeline->setLastFrameCallback([&] {
        ++lastFrames;
        node->removeFromParent();
    });
    // The play loops on purpose. Frames 0..2 take three steps, so a timeline that kept running
    // would report three more last frames during the ten steps that follow.
    timeline->gotoFrameAndPlay(0, 2, true);
    step(3);
    EXPECT_EQ(lastFrames, 1);
    step(10);
    EXPECT_EQ(lastFrames, 1) << "a removed node's timeline stops";
    EXPECT_FALSE(watch) << "released once the frame ended";
}

TEST_F(TimelineTest, LoaderMakesTypedNodesWithTheirParts) {
    // Written first, because its path is spliced into the outer tree below. Its root is called
    // "Icon", but in the outer tree it must answer to the name of the entry that includes it,
    // "Card".
    std::string inner = write("inner.csb", R"({"root": {"type": "Sprite", "name": "Icon", "frame": "ui_coin.png"}})");
    std::string file = write("screen.csb", R"({"root": {"name": "Root", "size": [1280, 720], "children": [
        {"type": "Button", "name": "Go", "normal": "ui_button_normal.png", "pressed": "ui_button_pressed.png",
         "title": {"text": "Go", "font": "fonts/English.ttf", "fontSize": 30}},
        {"type": "ScrollView", "name": "List", "size": [300, 200], "innerSize": [300, 900], "children": [
          {"type": "GlyphText", "name": "Count", "text": "12/30", "atlasFile": "UI/digits.png",
           "itemWidth": 24, "itemHeight": 32, "startChar": "+"}]},
        {"type": "NodeTree", "name": "Card", "file": ")" +
                                               inner + R"(", "position": [5, 6], "z": 3},
        {"type": "Skeleton", "name": "Hero"}]}})");
    Node* root = NodeTreeLoader::createNode(file);
    ASSERT_NE(root, nullptr) << NodeTreeLoader::getLastError();
    auto* go = dynamic_cast<ui::Button*>(root->getChildByName("Go"));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->getTitleText(), "Go");
    // The tree gives the button no size, so it takes that of its normal picture.
    EXPECT_EQ(go->getContentSize(), go->getNormalPicture().size());
    auto* list = dynamic_cast<ui::ScrollView*>(root->getChildByName("List"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isClippingEnabled());
    // Children of a scroll view are placed in its inner container, so looking them up on the view
    // itself would miss them.
    auto* count = dynamic_cast<ui::GlyphText*>(list->getInnerContainer()->getChildByName("Count"));
    ASSERT_NE(count, nullptr);
    // "12/30" has five characters, the slash included, each 24 wide: 120 x 32.
    EXPECT_EQ(count->getContentSize(), Size(5 * 24, 32));
    auto* card = dynamic_cast<Sprite*>(root->getChildByName("Card"));
    ASSERT_NE(card, nullptr) << "a nested tree takes its place, renamed";
    // Position and z come from the including entry, applied to the root of the nested tree.
    EXPECT_EQ(card->getPosition(), Vec2(5, 6));
    EXPECT_EQ(card->getLocalZOrder(), 3);
    EXPECT_NE(dynamic_cast<SkeletonNode*>(root->getChildByName("Hero")), nullptr);
}

TEST_F(TimelineTest, LoaderErrorsNameFileAndNodeAndAnswerNull) {
    // The path is needed before the file exists, since the text written to it has to name that
    // very file.
    std::string selfFile = m_dir.file("self.csb");
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {R"({"root": {"name": "R", "children": [{"type": "Sprite", "name": "S", "frame": "missing.png"}]}})",
         "bad.csb: R/S: frame \"missing.png\" not found"},
        {R"({"root": {"name": "R", "children": [{"type": "ImageView", "name": "I", "file": "no/such.png"}]}})",
         "R/I: picture file \"no/such.png\" not found"},
        {R"({"root": {"name": "R", "children": [{"type": "Text", "name": "T", "font": "fonts/None.ttf"}]}})",
         "R/T: font \"fonts/None.ttf\" not found"},
        {R"({"root": {"name": "R", "children": [{"type": "NodeTree", "name": "N", "file": "gone.csb"}]}})",
         "R/N: nested gone.csb: node-tree file not found"},
        {R"({"root": {"name": "R", "children": [{"type": "Buttn", "name": "B"}]}})", "R/B: unknown node type"},
    };
    for (const Case& c : cases) {
        // All cases overwrite one path, so a loader that remembered results by path would answer
        // with the wrong message from the second case on.
        std::string file = write("bad.csb", c.text);
        EXPECT_EQ(NodeTreeLoader::createNode(file), nullptr) << c.text;
        EXPECT_NE(NodeTreeLoader::getLastError().find(c.message), std::string::npos) << NodeTreeLoader::getLastError();
        EXPECT_NE(m_log.find(c.message), std::string::npos) << "logged too";
    }
    write("self.csb", R"({"root": {"name": "R", "children": [{"type": "NodeTree", "name": "Me", "file": ")" + selfFile +
                          R"("}]}})");
    // The shortest possible cycle: without a check for files already being loaded, this would
    // recurse without end.
    EXPECT_EQ(NodeTreeLoader::createNode(selfFile), nullptr);
    EXPECT_NE(NodeTreeLoader::getLastError().find("includes itself"), std::string::npos);
    EXPECT_EQ(NodeTreeLoader::createTimeline(m_dir.file("none.csb")), nullptr);
}
