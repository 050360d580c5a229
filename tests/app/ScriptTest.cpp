#include "support/EngineTest.h"

#include "app/Script.h"
#include "engine/app/NullBackend.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"

using namespace engine;
using namespace app;
using testing_support::EngineTest;

namespace {

class ScriptTest : public EngineTest {
protected:
    bool runText(const std::string& text, std::string& error) {
        Script script;
        if (!Script::parse(text, "t.txt", script, error)) return false;
        ScriptRunner runner(director(), {"", limit}, [] {
            step();
            return true;
        });
        bool ok = runner.run(script, error);
        frames = runner.framesRun();
        return ok;
    }
    unsigned long limit = 0;
    unsigned long frames = 0;
};

} // namespace

TEST_F(ScriptTest, MalformedLinesAreReportedWithTheirLineNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"fly 1 2", "t.txt:1: unknown command 'fly'"},
        {"# ok\nframes x", "t.txt:2: usage: frames N"},
        {"frames -1", "t.txt:1: usage: frames N"},
        {"touch down 10", "t.txt:1: usage: touch down|move|up X Y"},
        {"touch tap 1 2", "t.txt:1: touch needs down, move or up"},
        {"touch up 1 nan", "t.txt:1: touch needs two numbers"},
        {"\n\ndrag 1 2 3", "t.txt:3: usage: drag"},
        {"drag 1 2 3 4 0", "t.txt:1: drag FRAMES must be"},
        {"screenshot ../escape", "t.txt:1: usage: screenshot NAME"},
        {"expect scene two", "t.txt:1: expect scene needs"},
        {"expect nothing", "t.txt:1: usage: expect"},
        {"back now", "t.txt:1: back takes no arguments"},
    };
    for (const auto& [text, message] : cases) {
        Script script;
        std::string error;
        EXPECT_FALSE(Script::parse(text, "t.txt", script, error)) << text;
        EXPECT_EQ(error.rfind(message, 0), 0u) << text << " -> " << error;
    }
}

TEST_F(ScriptTest, AByteOrderMarkMayStartTheFileAndNowhereElse) {
    Script script;
    std::string error;
    ASSERT_TRUE(
        Script::parse("\xEF\xBB\xBF"
                      "frames 2\r\nquit\r\n",
                      "t.txt", script, error))
        << error;
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[0].kind, ScriptCommand::Kind::FRAMES);
    EXPECT_EQ(script.commands[0].count, 2u);
    EXPECT_FALSE(
        Script::parse("frames 1\n\xEF\xBB\xBF"
                      "quit\n",
                      "t.txt", script, error));
    EXPECT_EQ(error.rfind("t.txt:2: unknown command", 0), 0u) << error;
}

TEST_F(ScriptTest, TouchesAndDragsArriveAtDesignPointsOneFramePerEvent) {
    Scene* scene = runEmptyScene(4);
    auto* listener = EventListenerTouchOneByOne::create();
    std::vector<Vec2> points;
    listener->onTouchBegan = [&](Touch* t, Event*) {
        points.push_back(t->getLocation());
        return true;
    };
    listener->onTouchMoved = [&](Touch* t, Event*) { points.push_back(t->getLocation()); };
    listener->onTouchEnded = [&](Touch* t, Event*) { points.push_back(t->getLocation()); };
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);
    std::string error;
    ASSERT_TRUE(runText("drag 0 0 100 50 2\ntouch down 7 8\ntouch up 9 10\nexpect scene 4\n", error)) << error;
    EXPECT_EQ(points, (std::vector<Vec2>{{0, 0}, {50, 25}, {100, 50}, {100, 50}, {7, 8}, {9, 10}}));
    EXPECT_EQ(frames, 6u);
}

TEST_F(ScriptTest, ExpectVisibleNeedsTheNodeAndAllItsAncestorsShown) {
    Scene* scene = runEmptyScene(1);
    Node* panel = Node::create();
    scene->addChild(panel, 0, "Panel");
    Node* button = Node::create();
    panel->addChild(button, 0, "Button_Go");
    std::string error;
    EXPECT_TRUE(runText("expect visible Button_Go", error)) << error;
    panel->setVisible(false);
    EXPECT_FALSE(runText("frames 1\nexpect visible Button_Go", error));
    EXPECT_EQ(error, "t.txt:2: node 'Button_Go' is hidden (it or an ancestor is not visible)");
    Node* other = Node::create();
    scene->addChild(other, 0, "Button_Go"); // a shown one of the same name is enough
    EXPECT_TRUE(runText("expect visible Button_Go", error)) << error;
    EXPECT_FALSE(runText("expect visible Nothing", error));
    EXPECT_NE(error.find("no node of that name"), std::string::npos);
}

TEST_F(ScriptTest, QuitEndsTheRunAndTheFrameLimitStopsALongOne) {
    runEmptyScene(1);
    std::string error;
    EXPECT_TRUE(runText("frames 2\nquit\nexpect scene 5\n", error)) << error;
    EXPECT_EQ(frames, 2u);
    limit = 3;
    EXPECT_FALSE(runText("frames 2\nback\nback\n", error));
    EXPECT_EQ(error, "t.txt:3: the frame limit of 3 frames (--frames) is reached");
}

TEST_F(ScriptTest, AScreenshotOnABackendThatDrawsNothingFailsTheRun) {
    runEmptyScene(1);
    NullBackend backend;
    director().setBackend(&backend);
    std::string error;
    EXPECT_FALSE(runText("frames 1\nscreenshot home", error));
    director().setBackend(nullptr);
    EXPECT_EQ(error.rfind("t.txt:2: screenshot: the null backend draws nothing", 0), 0u) << error;
}
