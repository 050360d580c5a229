/*
 * These tests write small tile maps to disk, load them through a real GameLayer and compare the
 * node, tower and side lists it builds with values worked out by hand. Each map goes from Object
 * records through writeMap to a file, then loaded() calls loadTiledMap followed by initTiledMap,
 * and the checks read the layer's getters. Tiled measures y downwards from the top and the layer
 * upwards from the bottom, so expected positions are flipped against the height of 720. No battle
 * is started, so the results depend on the map text alone.
 */
#include "Main/GameLayer/GameLayer.h"

#include "engine/base/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// One map object: its name, position and size as the editor writes them (y down from the top), and its custom
// properties. An absent name is written as no attribute at all.
struct Object {
    const char* name;
    float x, y, width, height;
    std::map<std::string, std::string> properties;
};
using Group = std::pair<std::string, std::vector<Object>>;

// A 32 x 18 map of 40-point tiles (1280 x 720) holding only the given object groups.
std::string writeMap(const testing_support::TempDir& dir, const std::vector<Group>& groups) {
    std::string text =
        "<map orientation=\"orthogonal\" width=\"32\" height=\"18\" tilewidth=\"40\" "
        "tileheight=\"40\">\n";
    for (const auto& [groupName, objects] : groups) {
        text += " <objectgroup name=\"" + groupName + "\">\n";
        for (const Object& o : objects) {
            text += "  <object";
            if (o.name) text += " name=\"" + std::string(o.name) + "\"";
            text += engine::formatString(" x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\"><properties>", o.x, o.y,
                                         o.width, o.height);
            // Keys and values go into the XML unescaped, so a fixture text must not hold a quote,
            // an ampersand or an angle bracket.
            for (const auto& [key, value] : o.properties)
                text += "<property name=\"" + key + "\" value=\"" + value + "\"/>";
            text += "</properties></object>\n";
        }
        text += " </objectgroup>\n";
    }
    text += "</map>\n";
    const std::string path = dir.file("map.tmx");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the caller gets the path and loads it.
    std::ofstream(path) << text;
    return path;
}

// The order id is the text "5" put before the id, so id "7" gets 57 and a test can tell the two
// fields apart. Null links leave the property out, while "" writes it with an empty value; the two
// are separate cases below.
Object node(const char* name, const std::string& id, float x, float y, const char* links) {
    Object o{name, x, y, 0, 0, {{"strId", id}, {"strOrderId", "5" + id}}};
    if (links) o.properties["strConnId"] = links;
    return o;
}

// The box is the same for each tower, so expected rectangles differ only by side.
Object tower(const std::string& id, const std::string& side, std::map<std::string, std::string> extra = {}) {
    Object o{"tower", 100, 300, 80, 100, {{"strId", id}, {"strUserId", side}}};
    // insert keeps keys that are already there, so extra can add properties but cannot replace
    // strId or strUserId.
    o.properties.insert(extra.begin(), extra.end());
    return o;
}

// A battle layer that has only read the map file (no layout, no database).
engine::RefPtr<GameLayer> loaded(const std::string& path) {
    engine::RefPtr<GameLayer> layer(new GameLayer());
    layer->release(); // the RefPtr holds the only reference
    layer->loadTiledMap(path);
    layer->initTiledMap();
    return layer;
}

} // namespace

// Ids are padded with zeros on the left: 0 becomes 000 and 44 becomes 044.
TEST(GameLayerMap, FileNameHasTheMapIdInThreeDigits) {
    EXPECT_EQ(GameLayer::getTiledMapFileName(0), "GameLayer/tiledmaps/tiledmap_000.tmx");
    EXPECT_EQ(GameLayer::getTiledMapFileName(44), "GameLayer/tiledmaps/tiledmap_044.tmx");
}

// Seven objects go in and five come out, in file order, because the two without a usable name are
// dropped. The expected lists are therefore indexed by the position among the kept nodes.
TEST(GameLayerMap, RoadNodesTakeIdsOrderAndPositionAndTheirLinkListsAsWritten) {
    testing_support::TempDir dir;
    engine::RefPtr<GameLayer> layer = loaded(writeMap(dir, {{"nodeLayer",
                                                             {
                                                                 node("a", "1", 100, 200, "4|7"),
                                                                 node("b", "2", 10, 700, "4|7|"), // trailing separator
                                                                 node("c", "3", 0, 0, ""),        // empty list
                                                                 node("d", "4", 0, 0, nullptr),   // no list at all
                                                                 node("", "5", 0, 0, "1"),        // empty name: skipped
                                                                 node(nullptr, "6", 0, 0, "1"),   // no name: skipped
                                                                 node("e", "12a", 0, 0, " 3|x|-2"),
                                                             }}}));
    const auto& nodes = layer->getNodeConfigInfos();
    ASSERT_EQ(nodes.size(), 5u);
    // An empty piece or one without a number reads as 0: "4|7|" ends in an empty piece and gives
    // 4, 7, 0, and " 3|x|-2" gives 3, 0, -2. An empty or absent list is one empty piece, so it
    // gives a single 0, not an empty vector.
    const std::vector<std::vector<int>> links = {{4, 7}, {4, 7, 0}, {0}, {0}, {3, 0, -2}};
    // The last id was written as "12a"; its leading digits count and the rest is ignored.
    const std::vector<int> ids = {1, 2, 3, 4, 12};
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(nodes[i].id, ids[i]) << i;
        EXPECT_EQ(nodes[i].connIds, links[i]) << i;
    }
    EXPECT_EQ(nodes[0].orderId, 51);
    EXPECT_EQ(nodes[0].position, Vec2(100, 520)); // a point object: y = 720 - 200
    // The file's y of 700 becomes 720 - 700 = 20.
    EXPECT_EQ(nodes[1].position, Vec2(10, 20));
    EXPECT_EQ(layer->getMapLayerSize(), Size(1280, 720));
    ASSERT_NE(layer->getTiledMap(), nullptr);
    EXPECT_EQ(layer->getTiledMap()->getParent(), layer->getMapLayer()) << "the map is drawn on the map node";
    EXPECT_EQ(layer->getTiledMap()->getLocalZOrder(), 0);
}

TEST(GameLayerMap, TowersTakeTheirFieldsTheFirstMatchingNodeAndTheirSidesBox) {
    testing_support::TempDir dir;
    // This box has a name and the one before it in the group has none, which shows that names play
    // no part in the choice.
    Object lastBox{"any name", 14, 24, 52, 64, {}};
    engine::RefPtr<GameLayer> layer = loaded(writeMap(
        dir, {{"nodeLayer", {node("n", "7", 140, 360, "8|9"), node("dup", "7", 1, 1, "1"), node("m", "8", 0, 0, "7")}},
              {"towerLayer",
               {tower("7", "1", {{"nStarNum", "2"}, {"isMainCity", "1"}}), tower("8", "2", {{"nStarNum", "3x"}}),
                tower("9", "5"), tower("7", "0")}},
              {"ai_tower", {Object{nullptr, 1, 2, 3, 4, {}}, lastBox}},
              {"third_tower", {Object{nullptr, 10, 20, 60, 70, {}}}}}));
    const auto& towers = layer->getTowerConfigInfos();
    ASSERT_EQ(towers.size(), 4u);
    const TowerConfigInfo& t = towers[0];
    EXPECT_EQ(t.id, 7);
    EXPECT_EQ(t.userId, 1);
    EXPECT_EQ(t.starNum, 2);
    EXPECT_TRUE(t.isMainCity);
    EXPECT_EQ(t.orderId, 57); // the first node of id 7, not the duplicate
    EXPECT_EQ(t.position, Vec2(140, 360));
    EXPECT_EQ(t.connIds, (std::vector<int>{8, 9}));
    // The object's upper-left corner in y-up coordinates: reported y (720 - 300 - 100) plus the height.
    EXPECT_EQ(t.rect, Rect(100, 420, 80, 100));
    // The last box of the side's group decides: y = tower height - 720 + (720 - 24 - 64).
    EXPECT_EQ(t.sideRect, Rect(14, 12, 52, 64));

    EXPECT_EQ(towers[1].starNum, 3);
    // Side 2 takes its box from third_tower: y = 100 - 720 + (720 - 20 - 70) = 10.
    EXPECT_EQ(towers[1].sideRect, Rect(10, 10, 60, 70));
    EXPECT_EQ(towers[2].sideRect, Rect()) << "a side outside 0..3 has no box";
    EXPECT_EQ(towers[2].position, Vec2()) << "no road node of id 9";
    EXPECT_TRUE(towers[2].connIds.empty());
    EXPECT_EQ(towers[2].orderId, 0);
    // This tower repeats id 7 and is still listed, so tower ids are not made unique on loading.
    EXPECT_EQ(towers[3].sideRect, Rect()) << "no me_tower group";
}

// Only "0" and "false" among these texts turn the flag off; an empty value counts as true, but a
// missing property as false.
TEST(GameLayerMap, MainCityTextsFollowTheBoolRule) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"1", true}, {"true", true}, {"", true}, {"yes", true}, {"0", false}, {"false", false}, {nullptr, false}};
    // The case index serves as tower id and as place in the list, so result i belongs to case i.
    std::vector<Object> towers;
    for (size_t i = 0; i < cases.size(); ++i)
        towers.push_back(cases[i].first ? tower(std::to_string(i), "0", {{"isMainCity", cases[i].first}})
                                        : tower(std::to_string(i), "0"));
    testing_support::TempDir dir;
    engine::RefPtr<GameLayer> layer = loaded(writeMap(dir, {{"towerLayer", towers}}));
    ASSERT_EQ(layer->getTowerConfigInfos().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(layer->getTowerConfigInfos()[i].isMainCity, cases[i].second)
            << "isMainCity=" << (cases[i].first ? cases[i].first : "(absent)");
}

// The named towers belong to sides 3, 0, 1, 0, 3, and a side already listed is not added again,
// which leaves 3, 0, 1. Side 0 owns towers 2 and 4, hence the count of 2.
TEST(GameLayerMap, SidesAreListedInTheOrderOfTheirFirstTowerAndThePlayersTowersCounted) {
    testing_support::TempDir dir;
    Object unnamed = tower("9", "2");
    unnamed.name = "";
    engine::RefPtr<GameLayer> layer = loaded(writeMap(
        dir, {{"towerLayer",
               {tower("1", "3"), tower("2", "0"), unnamed, tower("3", "1"), tower("4", "0"), tower("5", "3")}}}));
    EXPECT_EQ(layer->getUserIDs(), (std::vector<int>{3, 0, 1}));
    EXPECT_EQ(layer->getInitTowerCount(), 2);
    // Side 3 has towers 1 and 5; the lookup returns the one that comes first in the file.
    EXPECT_EQ(layer->getTowerConfigInfo(3).id, 1);
    EXPECT_EQ(layer->getTowerConfigInfo(0).id, 2);
    // No starting side-2 tower (the unnamed one is skipped): a default record.
    TowerConfigInfo none = layer->getTowerConfigInfo(2);
    EXPECT_EQ(none.id, 0);
    // 0 is also the number of the player's side, so userId alone does not tell a default record
    // from a found one.
    EXPECT_EQ(none.userId, 0);
    EXPECT_EQ(none.rect, Rect());
    EXPECT_TRUE(none.connIds.empty());
}

// A readable map without groups still sets the layer size, whereas a file that cannot be opened
// leaves the size at zero and puts nothing on the map node.
TEST(GameLayerMap, AbsentGroupsAndAMissingFileLeaveTheListsEmpty) {
    testing_support::TempDir dir;
    engine::RefPtr<GameLayer> noGroups = loaded(writeMap(dir, {}));
    EXPECT_TRUE(noGroups->getNodeConfigInfos().empty());
    EXPECT_TRUE(noGroups->getTowerConfigInfos().empty());
    EXPECT_EQ(noGroups->getMapLayerSize(), Size(1280, 720));

    // The sink is swapped only around the load that is meant to fail, and the former one is put
    // back before the checks so that later log lines still reach it.
    engine::LogSink previous = engine::setLogSink([](const std::string&) {});
    engine::RefPtr<GameLayer> missing = loaded(dir.file("nothing.tmx"));
    engine::setLogSink(previous);
    EXPECT_EQ(missing->getTiledMap(), nullptr);
    EXPECT_TRUE(missing->getMapLayer()->getChildren().empty());
    EXPECT_EQ(missing->getMapLayerSize(), Size());
    EXPECT_TRUE(missing->getNodeConfigInfos().empty());
    EXPECT_TRUE(missing->getTowerConfigInfos().empty());
    EXPECT_TRUE(missing->getUserIDs().empty());
}
