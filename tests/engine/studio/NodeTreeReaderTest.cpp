/*
 * Feeds JSON text to NodeTreeReader::parse and checks the node descriptions, the timeline and the
 * error text that come back. A well-formed document is walked field by field, a table of faulty
 * ones pins a fragment of each message, and the last test goes beyond the nesting limit and asks
 * readFile for a file that is absent. Texts are built in memory by two small wrappers, so a case
 * spells out only the part that matters, and no engine services are started.
 */
#include "engine/studio/NodeTreeReader.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::studio;

namespace {

// The timeline gives no "lastFrame", so the reader has to derive it. The track names its node
// without the root: "List/Count" is the node whose own path reads "Root/List/Count".
const char* kTree = R"({
  "root": { "name": "Root", "size": [1280, 720], "children": [
    { "type": "Sprite", "name": "Bg", "frame": "bg.png", "position": [640, 360], "z": -1, "flipX": true },
    { "type": "Button", "name": "Play", "tag": 7, "normal": "n.png", "pressed": "p.png",
      "title": { "text": "Go", "fontSize": 30, "outlineColor": [0, 0, 0, 255], "outlineWidth": 2 } },
    { "type": "ScrollView", "name": "List", "direction": "horizontal", "innerSize": [2000, 300], "children": [
      { "type": "GlyphText", "name": "Count", "text": "12/30", "atlasFile": "UI/digits.png",
        "itemWidth": 24, "itemHeight": 32, "startChar": "+" } ] } ] },
  "timeline": {
    "clips": [ { "name": "appear", "start": 0, "end": 10 } ],
    "events": [ { "frame": 4, "name": "hit" } ],
    "tracks": [ { "node": "List/Count", "property": "position",
                  "keys": [ { "frame": 0, "value": [0, 0] }, { "frame": 12, "value": [10, 0] } ] } ] }
})";

// Gives a document with no timeline, so the fault in such a case can only lie in the node tree.
std::string withRoot(const std::string& root) { return std::string(R"({"root": )") + root + "}"; }

// The tree around the timeline is the root with one child, "A". A track may therefore name "A", or
// the root by an empty name, while "B" resolves to nothing.
std::string withTimeline(const std::string& timeline) {
    return std::string(R"({"root": {"name": "Root", "children": [{"name": "A"}]}, "timeline": )") + timeline + "}";
}

} // namespace

TEST(NodeTreeReader, ReadsTypedNodesAndTheTimeline) {
    NodeTreeDocument document;
    std::string error;
    ASSERT_TRUE(NodeTreeReader::parse(kTree, "Tree.csb", document, &error)) << error;
    const NodeDescription& root = *document.root;
    // A fatal check, because the lines below index into the children.
    ASSERT_EQ(root.children.size(), 3u);
    const NodeDescription& bg = *root.children[0];
    EXPECT_EQ(bg.kind, NodeKind::SPRITE);
    EXPECT_EQ(bg.z, -1);
    EXPECT_TRUE(bg.flipX);
    const NodeDescription& play = *root.children[1];
    EXPECT_EQ(play.kind, NodeKind::BUTTON);
    EXPECT_EQ(play.tag, 7);
    EXPECT_EQ(play.text.text, "Go");
    EXPECT_EQ(play.text.outlineWidth, 2);
    const NodeDescription& count = *root.children[2]->children[0];
    // The direction is kept as a flag: "horizontal" in the text must turn up as vertical being
    // false.
    EXPECT_FALSE(root.children[2]->vertical);
    EXPECT_EQ(count.path, "Root/List/Count");
    EXPECT_EQ(count.startChar, '+');
    // The clip ends at 10, the event is at 4 and the last key at 12, so the derived last frame is
    // 12: keys count as well as clips.
    EXPECT_EQ(document.timeline.lastFrame, 12) << "the largest frame named";
    EXPECT_EQ(document.timeline.events[0].frame, 4);
}

TEST(NodeTreeReader, ErrorsNameTheFileAndTheNodePath) {
    struct Case {
        std::string text;
        const char* message;
    };
    // Each message is a fragment that may stand anywhere in the error, so it can leave out the
    // file name, which the loop checks for every case. Path parts are joined with "/" from the
    // root down. A timeline error names the track by its node path instead, and the root, whose
    // path is empty there, appears as "(root)".
    const Case cases[] = {
        {"{\"root\": {", "Bad.csb: not a node-tree file"},
        {"[1, 2]", "Bad.csb: not a node-tree file (no \"root\""},
        {R"({"root": {"name": "Root"}} trailing)", "not a node-tree file"},
        {withRoot(
             R"({"name": "Root", "children": [{"name": "Card", "children": [{"type": "Sprit", "name": "Icon"}]}]})"),
         "Bad.csb: Root/Card/Icon: unknown node type \"Sprit\""},
        {withRoot(R"({"name": "Root", "position": [1]})"), "Root: \"position\" must be [number, number]"},
        {withRoot(R"({"name": "Root", "opacity": 300})"), "Root: \"opacity\" is out of range"},
        {withRoot(R"({"name": "Root", "color": [1, 2, "x"]})"), "Root: \"color\" must be [r, g, b]"},
        {withRoot(R"({"name": "Root", "children": {}})"), "Root: \"children\" must be an array"},
        {withRoot(R"({"name": "Root", "children": [{"type": "GlyphText", "name": "N"}]})"),
         "Root/N: a GlyphText needs"},
        {withRoot(R"({"name": "Root", "children": [{"type": "NodeTree", "name": "Sub"}]})"),
         "Root/Sub: a NodeTree needs"},
        {withRoot(R"({"name": "R", "size": [-1, 2]})"), "R: \"size\" must not be negative"},
        {withTimeline(R"({"clips": [{"name": "a", "start": 5, "end": 2}]})"), "timeline: clip \"a\" ends before"},
        {withTimeline(R"({"lastFrame": 3, "clips": [{"name": "a", "start": 0, "end": 9}]})"),
         "ends after the last frame"},
        {withTimeline(R"({"clips": [{"name": "a", "start": 0, "end": 1}, {"name": "a", "start": 0, "end": 1}]})"),
         "declared twice"},
        {withTimeline(
             R"({"tracks": [{"node": "B", "property": "position", "keys": [{"frame": 0, "value": [0, 0]}]}]})"),
         "timeline track B: no such node"},
        {withTimeline(R"({"tracks": [{"node": "A", "property": "skew", "keys": []}]})"), "unknown property \"skew\""},
        {withTimeline(R"({"tracks": [{"node": "A", "property": "opacity", "keys": [{"frame": 3, "value": 1},
                                                                                    {"frame": 3, "value": 2}]}]})"),
         "ascending frame order"},
        {withTimeline(R"({"tracks": [{"node": "", "property": "visible", "keys": [{"frame": 0, "value": 1}]}]})"),
         "timeline track (root): a visible key's value must be true or false"},
        {withTimeline(R"({"events": [{"frame": -1}]})"), "\"frame\" is out of range"},
        // A misspelt or foreign key never passes silently: the file, the node path and the key are named.
        {withRoot(R"({"name": "Root", "children": [{"type": "Sprite", "name": "Icon", "positon": [1, 2]}]})"),
         "Bad.csb: Root/Icon: unknown key \"positon\""},
        {withRoot(R"({"name": "Root", "children": [{"type": "Button", "name": "Ok", "title": {"txt": "Go"}}]})"),
         "Root/Ok title: unknown key \"txt\""},
        {R"({"root": {"name": "R"}, "timline": {}})", "Bad.csb: unknown key \"timline\""},
        {withTimeline(R"({"tracks": [{"node": "A", "property": "opacity", "key": []}]})"),
         "timeline track A: unknown key \"key\""},
        {withTimeline(R"({"clips": [{"name": "a", "start": 0, "end": 1, "loop": true}]})"),
         "timeline clip: unknown key \"loop\""},
    };
    for (const Case& c : cases) {
        NodeTreeDocument document;
        std::string error;
        EXPECT_FALSE(NodeTreeReader::parse(c.text, "Bad.csb", document, &error)) << c.text;
        // A failed parse must leave no root behind, or a caller could go on with a half-read tree.
        EXPECT_EQ(document.root, nullptr);
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
        // Searching backwards from position 0 can match only at position 0, so this tests that the
        // error begins with the file name.
        EXPECT_EQ(error.rfind("Bad.csb: ", 0), 0u) << error;
    }
}

TEST(NodeTreeReader, RefusesTreesBeyondTheLimits) {
    std::string deep = R"({"name": "n"})";
    // Each pass puts one more parent around the tree. The innermost node ends up kMaxDepth + 2
    // levels below the outermost one, which is past the limit whether or not the root is counted
    // as a level.
    for (int i = 0; i < NodeTreeReader::kMaxDepth + 2; ++i)
        deep = R"({"name": "n", "children": [)" + deep + "]}";
    NodeTreeDocument document;
    std::string error;
    EXPECT_FALSE(NodeTreeReader::parse(withRoot(deep), "Deep.csb", document, &error));
    EXPECT_NE(error.find("nested too deep"), std::string::npos) << error;
    EXPECT_FALSE(NodeTreeReader::readFile("no/such/file.csb", document, &error));
    // The string still held the parse error from above; comparing the whole text shows that
    // readFile replaces it instead of adding to it.
    EXPECT_EQ(error, "no/such/file.csb: node-tree file not found");
}
