/*
 * Feeds short scripts to the parser and the runner and checks what comes back: the error text, the
 * frames used, the touches delivered and the files dumped. Tests of syntax call Script::parse
 * directly. The others put up an empty scene, set the fixture's fields and call runText, which
 * parses, runs frame by frame and leaves the frame count behind. Errors start with "t.txt:LINE:",
 * so a script's line breaks are part of what a test checks. Hooks into the game are plain
 * callbacks that a test fills in or leaves empty to see the refusal.
 */
#include "support/EngineTest.h"

#include "app/Script.h"
#include "engine/app/NullBackend.h"
#include "engine/files/FileSystem.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Label.h"
#include "support/TempDir.h"

#include <functional>

using namespace engine;
using namespace app;
using testing_support::EngineTest;

namespace {

// The fields are the inputs of the next runText, except frames, which is its result. GoogleTest
// builds a new fixture for each test, so a hook or limit set in one test does not reach another,
// but within a test it stays set for later runs.
class ScriptTest : public EngineTest {
protected:
    // False means either a parse error or a failed run; only the error text tells them apart. A
    // parse error returns before a runner exists, so frames then still holds the count of the run
    // before.
    bool runText(const std::string& text, std::string& error) {
        Script script;
        if (!Script::parse(text, "t.txt", script, error)) return false;
        ScriptRunner::Options options;
        options.screenshotDir = dumps;
        options.frameLimit = limit;
        options.startBattle = startBattle;
        options.battleState = battleState;
        options.setAutoplay = setAutoplay;
        options.beforeFrame = beforeFrame;
        // The capture list can be empty only because step() needs no object; if it became a
        // non-static member, this lambda would have to capture this.
        ScriptRunner runner(director(), options, [] {
            step();
            return true;
        });
        bool ok = runner.run(script, error);
        // Read after a failed run too, so a test can also check how far that one got.
        frames = runner.framesRun();
        return ok;
    }
    // Zero, the default, does not cut a run short: the drag test takes six frames with it.
    unsigned long limit = 0;
    unsigned long frames = 0;
    // Handed over as the screenshot directory, but the dump command writes its NAME.json files
    // here as well.
    std::string dumps;
    // While this is empty, the battle command fails with a message of its own. A callback that
    // returns false gives its reason through the string.
    std::function<bool(int, std::string&)> startBattle;
    // While this is empty, a dump has no "battle" key.
    std::function<std::string()> battleState;
    std::function<bool(bool, std::string&)> setAutoplay;
    std::function<void()> beforeFrame;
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
        {"expect scene 9999999999", "t.txt:1: expect scene needs"}, // beyond a tag: refused, not wrapped
        {"touch down 0x10 5", "t.txt:1: touch needs two numbers"},  // decimal only
        {"expect nothing", "t.txt:1: usage: expect"},
        {"back now", "t.txt:1: back takes no arguments"},
        {"battle", "t.txt:1: usage: battle MAP"},
        {"battle five", "t.txt:1: usage: battle MAP"},
        {"battle 1000", "t.txt:1: usage: battle MAP"},
        {"tap", "t.txt:1: usage: tap NODENAME [N]"},
        {"tap Button 0", "t.txt:1: tap N must be"},
        // Past the limit the message gives the range, not only its lower end.
        {"frames 100000001", "t.txt:1: usage: frames N (a whole number from 0 to 100000000)"},
        {"drag 1 2 3 4 100000001", "t.txt:1: drag FRAMES must be a whole number from 1 to 100000000"},
        {"tap Button 999999999", "t.txt:1: tap N must be a whole number from 1 to 100000000"},
        {"tap Button 1 2", "t.txt:1: usage: tap NODENAME [N]"},
        {"dump ../state", "t.txt:1: usage: dump NAME"},
        {"autoplay", "t.txt:1: usage: autoplay on|off"},
        {"autoplay yes", "t.txt:1: usage: autoplay on|off"},
        {"autoplay on off", "t.txt:1: usage: autoplay on|off"},
    };
    for (const auto& [text, message] : cases) {
        Script script;
        std::string error;
        EXPECT_FALSE(Script::parse(text, "t.txt", script, error)) << text;
        // rfind from position 0 can match only at the start, so each message in the table is a
        // prefix and may leave out the end of the real one.
        EXPECT_EQ(error.rfind(message, 0), 0u) << text << " -> " << error;
    }
}

TEST_F(ScriptTest, AByteOrderMarkMayStartTheFileAndNowhereElse) {
    Script script;
    std::string error;
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows, and the "f" of "frames" is one. The \r\n endings also check that a carriage return
    // does not become part of a word or number.
    ASSERT_TRUE(
        Script::parse("\xEF\xBB\xBF"
                      "frames 2\r\nquit\r\n",
                      "t.txt", script, error))
        << error;
    // An ASSERT, since the next lines index into the commands.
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
    auto* listener = TouchListener::create();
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
    // The drag over 2 frames gives four events: down at 0,0, moves at 1/2 and 2/2 of the way
    // (50,25 and 100,50), and up at the end point. With the separate down and up that makes six
    // events and six frames; expect takes none.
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
    // The running scene has tag 1, so "expect scene 5" would fail if quit did not end the run
    // before it.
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
    // The backend lives on this test's stack, so it is taken out of the director before the test
    // ends. The check above is an EXPECT, which does not leave the test, so this line is reached
    // even if it fails.
    director().setBackend(nullptr);
    EXPECT_EQ(error.rfind("t.txt:2: screenshot: the null backend draws nothing", 0), 0u) << error;
}

TEST_F(ScriptTest, TapTouchesTheCentreOfTheNthShownNodeOfTheNameInDrawingOrder) {
    Scene* scene = runEmptyScene(1);
    auto* listener = TouchListener::create();
    std::vector<std::string> touches;
    listener->onTouchBegan = [&](Touch* t, Event*) {
        touches.push_back("began " + std::to_string(int(t->getLocation().x)) + "," +
                          std::to_string(int(t->getLocation().y)));
        return true;
    };
    listener->onTouchEnded = [&](Touch* t, Event*) { touches.push_back("ended"); };
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);
    // Three "Go" nodes: one hidden, one drawn behind its parent (negative z), one in a moved panel.
    Node* panel = Node::create();
    panel->setPosition(100, 50);
    scene->addChild(panel);
    // The size is not zero, so that a touch at the centre can be told from one at the node's
    // position.
    auto make = [](float x, float y) {
        Node* node = Node::create();
        node->setName("Go");
        node->setContentSize(Size(40, 20));
        node->setPosition(x, y);
        return node;
    };
    Node* hidden = make(0, 0);
    hidden->setVisible(false);
    panel->addChild(hidden, 5);
    panel->addChild(make(10, 10), 1);  // second in drawing order: after its parent
    panel->addChild(make(200, 0), -1); // first: behind its parent
    std::string error;
    ASSERT_TRUE(runText("tap Go\ntap Go 2", error)) << error;
    // Panel position plus node position plus half the size: 100+200+20, 50+0+10 gives 320,60 for
    // the node with z -1, and 100+10+20, 50+10+10 gives 130,70 for the other. Without a number,
    // tap takes the first. Began and ended share one frame, hence two frames for two taps.
    EXPECT_EQ(touches, (std::vector<std::string>{"began 320,60", "ended", "began 130,70", "ended"}));
    EXPECT_EQ(frames, 2u);
    // The hidden node is not counted, so a third does not exist.
    EXPECT_FALSE(runText("tap Go 3", error));
    EXPECT_EQ(error, "t.txt:1: tap: the running scene has 2 shown node(s) named 'Go', not 3");
    EXPECT_FALSE(runText("tap Nothing", error));
    EXPECT_EQ(error, "t.txt:1: tap: the running scene has 0 shown node(s) named 'Nothing'");
}

TEST_F(ScriptTest, DumpWritesTheSceneTreeAndTheBattleStateTheGameGives) {
    testing_support::TempDir dir;
    dumps = dir.file("out");
    Scene* scene = runEmptyScene(3);
    Node* holder = Node::create();
    holder->setPosition(100, 100);
    holder->setName("Holder");
    scene->addChild(holder, 2);
    // The quotes in the text check the escaping in the JSON.
    Label* label = Label::createWithTTF("five \"5\"", "", 20);
    label->setName("Caption");
    holder->addChild(label);
    std::string error;
    ASSERT_TRUE(runText("dump plain", error)) << error;
    // The returned text goes into the dump as it is, as a JSON value and not as a quoted string.
    battleState = [] { return std::string("{\"map\": 5}"); };
    ASSERT_TRUE(runText("dump withbattle", error)) << error;
    const std::string plain = FileSystem::getInstance().getStringFromFile(dir.file("out/plain.json"));
    EXPECT_NE(plain.find("\"scene\": {\"tag\": 3}"), std::string::npos) << plain;
    EXPECT_NE(plain.find("\"kind\": \"Scene\""), std::string::npos);
    EXPECT_NE(plain.find("\"kind\": \"Node\", \"name\": \"Holder\", \"tag\": -1, \"z\": 2, \"visible\": true, "
                         "\"position\": [100, 100]"),
              std::string::npos)
        << plain;
    EXPECT_NE(plain.find("\"kind\": \"Label\", \"name\": \"Caption\""), std::string::npos);
    EXPECT_NE(plain.find("\"text\": \"five \\\"5\\\"\""), std::string::npos) << "escaped: " << plain;
    EXPECT_EQ(plain.find("\"battle\""), std::string::npos);
    const std::string battle = FileSystem::getInstance().getStringFromFile(dir.file("out/withbattle.json"));
    EXPECT_NE(battle.find("\"battle\": {\"map\": 5}"), std::string::npos) << battle;
    EXPECT_EQ(frames, 0u) << "a dump takes no frame";
}

TEST_F(ScriptTest, BattleAsksTheGameAndRunsAFrameOrFailsWithItsMessage) {
    runEmptyScene(1);
    std::string error;
    EXPECT_FALSE(runText("battle 3", error));
    EXPECT_EQ(error, "t.txt:1: battle: this run has no game to start a battle in");
    std::vector<int> asked;
    startBattle = [&](int map, std::string& why) {
        asked.push_back(map);
        if (map == 9) why = "there is no map file GameLayer/tiledmaps/tiledmap_009.tmx";
        return map != 9;
    };
    EXPECT_TRUE(runText("battle 3", error)) << error;
    EXPECT_EQ(frames, 1u);
    EXPECT_FALSE(runText("battle 9", error));
    EXPECT_EQ(error, "t.txt:1: battle 9: there is no map file GameLayer/tiledmaps/tiledmap_009.tmx");
    // The very first "battle 3" ran before the callback was set, so it is not in the list.
    EXPECT_EQ(asked, (std::vector<int>{3, 9}));
}

TEST_F(ScriptTest, AutoplaySwitchesTheGamesPlayerWithoutAFrameWhichLooksBeforeEveryFrame) {
    runEmptyScene(1);
    std::string error;
    EXPECT_FALSE(runText("autoplay on", error));
    EXPECT_EQ(error, "t.txt:1: autoplay: this run has no game to play");
    std::vector<std::string> journal;
    bool refuse = false;
    // Captures refuse by reference, so flipping it later changes the answer without setting a new
    // callback.
    setAutoplay = [&](bool on, std::string& why) {
        journal.push_back(on ? "on" : "off");
        if (refuse) why = "no battle";
        return !refuse;
    };
    beforeFrame = [&] { journal.push_back("look"); };
    EXPECT_TRUE(runText("autoplay on\nframes 2\nautoplay off\n", error)) << error;
    EXPECT_EQ(frames, 2u) << "the switch itself takes no frame";
    // One look for each of the two frames and none for the switches, which take effect in script
    // order around them.
    EXPECT_EQ(journal, (std::vector<std::string>{"on", "look", "look", "off"}));
    refuse = true;
    EXPECT_FALSE(runText("autoplay on", error));
    EXPECT_EQ(error, "t.txt:1: autoplay: no battle");
}
