// The campaign map selection, its pages and cards: the strip's first offset, card looks, tap against drag, the
// way into the loading scene and back home.
#include "Main/MapLayer/MapLayer.h"

#include "Classes/Main/MenuTestSupport.h"
#include "Main/GuideLayer/GuideLayer.h"
#include "Main/HomeLayer/HomeLayer.h"
#include "Main/MapLayer/MapViewItemLayer.h"
#include "Main/MapLayer/MapViewLayer.h"
#include "Main/SetLayer/SetLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"

#include <SQLiteCpp/SQLiteCpp.h>

using menu_test::MenuTest;
using TouchType = engine::ui::Widget::TouchEventType;

namespace {

// The settings key by which the map screen tells a first visit from a later one. The tests write
// it before opening the map and read it back afterwards.
constexpr const char* kGuideFlag = "isFinishClickMapItemGuide";

// Each helper relies on the set-up of MenuTest, which loads the game data anew. Progress a test
// wants on the cards goes into the data first, then openMap() builds the screen from it.
class MapLayerTest : public MenuTest {
protected:
    // The map selection on stage; `laterVisit` counts the first visit (the guide's) as done.
    MapLayer* openMap(bool laterVisit = true) {
        // With false the flag is left as it stands, not cleared. A test that opened the map before
        // has to set it to false itself to get a first visit again.
        if (laterVisit) settings()->setBoolForKey(kGuideFlag, true);
        show(MapLayer::createScene());
        step();
        // Null when the first child of the running scene is not the map screen.
        return screen<MapLayer>();
    }
    static MapViewItemLayer* card(MapLayer* map, int mapID) {
        // A page holds fifteen maps, but the lookup within it takes the whole map ID, not the
        // place on the page: map 20 is on page 1 (20 / 15) and is asked for there as 20.
        return map->getPages().at(mapID / 15)->getMapViewItemLayer(mapID);
    }
    static void unlock(int mapID) { data()->setMapBaseInfo(mapID, "mapStatus", 1); }
};

} // namespace

TEST_F(MapLayerTest, TheOffsetShowsTheCardInTheMiddleExceptNearTheStripsEnds) {
    // With half the view at 640, a card is centred by 640 - cardX, so 2000 gives -1360. From 5760
    // - 1280 = 4480 on, the offset is held at -4480, which makes a step: 4479 still gives -3839. A
    // card at 4760 then shows at 280, left of the middle.
    const float strip = 3 * 1920.0f, view = 1280.0f;
    const std::pair<float, float> cases[] = {
        {150.0f, 0.0f},              // near the left end
        {640.0f, 0.0f},              // exactly at half the view
        {641.0f, -1.0f},             // just past it: centred
        {2000.0f, 640.0f - 2000.0f}, // in the middle of the strip
        {strip - 1281.0f, 640.0f - (strip - 1281.0f)},
        {strip - 1280.0f, view - strip}, // the right end from S - W on ...
        {strip - 1000.0f, view - strip}, // ... also for a card left of the view's middle then
        {strip - 100.0f, view - strip},
    };
    for (const auto& [cardX, offset] : cases)
        EXPECT_FLOAT_EQ(MapLayer::offsetFor(cardX, strip, view), offset) << cardX;
}

TEST_F(MapLayerTest, TheStripOpensOnTheHighestUnlockedMapExceptOnTheFirstVisit) {
    // These maps lie on pages 0, 0, 1 and 2, so both the clamped left end and the later pages are
    // covered.
    for (int maxMap : {0, 7, 20, 44}) {
        SCOPED_TRACE(maxMap);
        data()->setUserInfo(0, "maxMapID", maxMap);
        MapLayer* map = openMap();
        MapViewItemLayer* highest = card(map, maxMap);
        ASSERT_NE(highest, nullptr);
        // A card's position counts from the left edge of its own page, so the pages before it are
        // added: map 20 stands at 1920 plus its x.
        const float cardX = (maxMap / 15) * 1920.0f + highest->getPositionX();
        const float expected = MapLayer::offsetFor(cardX, 3 * 1920.0f, 1280.0f);
        EXPECT_FLOAT_EQ(map->getInitialOffset(), expected);
        EXPECT_FLOAT_EQ(map->getScrollView()->getInnerContainerPosition().x, expected);
        // Ends this round's scene; `map` and `highest` must not be used past this point.
        director().reset();
    }
    // The first visit shows page 0 whatever the progress, and counts as the guide's.
    data()->setUserInfo(0, "maxMapID", 30);
    // The rounds above left the flag set, so it has to be cleared here for the guide's visit.
    settings()->setBoolForKey(kGuideFlag, false);
    MapLayer* map = openMap(false);
    EXPECT_FLOAT_EQ(map->getScrollView()->getInnerContainerPosition().x, 0.0f);
    // The offset for map 30 is still worked out, as its page starts at 3840; it is just not
    // applied to the strip.
    EXPECT_NE(map->getInitialOffset(), 0.0f);
}

TEST_F(MapLayerTest, CardsShowTheirNumberStarsAndLock) {
    data()->setMapBaseInfo(1, "mapStatus", 1);
    const std::pair<int, int> stars[] = {{0, 0}, {1, 1}, {2, 3}, {14, 5}};
    for (const auto& [mapID, count] : stars) {
        unlock(mapID);
        data()->setMapBaseInfo(mapID, "mapStar", count);
    }
    MapLayer* map = openMap();
    // The IDs count from 0 and the printed numbers from 1. The second picture belongs to the last
    // card of a page: 14, 29 and 44. An unlocked card without stars hides its star sprite just as
    // a locked one does.
    struct Case {
        int mapID;
        const char* index;
        const char* normal;
        bool unlocked;
        const char* star; // "" hidden
    };
    const Case cases[] = {
        {0, "1", "maplayer_item_normal.png", true, ""},
        {1, "2", "maplayer_item_normal.png", true, "maplayer_star1.png"},
        {2, "3", "maplayer_item_normal.png", true, "maplayer_star3.png"},
        {3, "4", "maplayer_item_normal.png", false, ""},
        {14, "15", "maplayer_item_normal2.png", true, "maplayer_star3.png"}, // five stars show the most there are
        {29, "30", "maplayer_item_normal2.png", false, ""},
        {44, "45", "maplayer_item_normal2.png", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapID);
        MapViewItemLayer* item = card(map, c.mapID);
        ASSERT_NE(item, nullptr);
        auto* button = dynamic_cast<engine::ui::Button*>(seekNodeByName(item, "ViewItem"));
        EXPECT_EQ(dynamic_cast<engine::ui::GlyphText*>(seekNodeByName(item, "Index"))->getString(), c.index);
        EXPECT_EQ(button->getNormalPicture().name, c.normal);
        EXPECT_EQ(button->isEnabled(), c.unlocked);
        EXPECT_EQ(button->isTouchEnabled(), c.unlocked);
        EXPECT_EQ(button->isBright(), c.unlocked);
        auto* star = dynamic_cast<engine::Sprite*>(seekNodeByName(item, "Star"));
        EXPECT_EQ(star->isVisible(), c.star[0] != '\0');
        // A hidden star has no picture worth checking, so the frame name is compared for visible
        // ones only.
        if (c.star[0]) {
            EXPECT_EQ(star->getSpriteFrameName(), c.star);
        }
    }
}

TEST_F(MapLayerTest, ATapOnAnUnlockedCardStoresTheMapAndLoadsALockedOneDoesNothing) {
    unlock(1);
    MapLayer* map = openMap();
    hostCalls();
    // Map 3 is locked: its card takes no taps.
    tap(centreOf(seekNodeByName(card(map, 3), "ViewItem")));
    step();
    EXPECT_EQ(sceneTag(), MapLayer::kSceneTag);
    // A page that reports a locked map, or no page at all, starts nothing.
    map->callbackGameEnter(nullptr);
    MapViewLayer* first = map->getPages().at(0);
    // Called directly, because the disabled button would already stop a real tap. This shows that
    // the page and the map screen behind it turn a locked map down as well.
    first->callbackViewItemClicked(card(map, 3));
    step();
    EXPECT_EQ(sceneTag(), MapLayer::kSceneTag);
    EXPECT_EQ(data()->getUserInfo().currMapID, 0);
    // Forgets earlier sounds, so the exact comparison below proves a single click for this tap.
    audio->calls.clear();
    tap(centreOf(seekNodeByName(card(map, 1), "ViewItem")));
    step();
    EXPECT_EQ(effects(), std::vector<std::string>{"Sound/ClickCustomButton.mp3"});
    EXPECT_EQ(data()->getUserInfo().currMapID, 1);
    EXPECT_EQ(sceneTag(), 11);
}

// The map the player taps is the map that runs, also when its write fails (a full disk, a refused statement):
// the choice stays in memory for this run, and the file keeps what it had.
TEST_F(MapLayerTest, TheTappedMapRunsWhenItsWriteFails) {
    unlock(2);
    MapLayer* map = openMap();
    // The trigger is stored in the database file, so it also binds the game's own connection. It
    // aborts just those updates that name currMapID; other writes still go through. The temporary
    // connection closes at the end of the statement.
    SQLite::Database(GameDataBaseManager::gameDataBasePath(), SQLite::OPEN_READWRITE)
        .exec(
            "CREATE TRIGGER refuse BEFORE UPDATE OF currMapID ON UserInfo BEGIN SELECT RAISE(ABORT, 'refused'); "
            "END;");
    tap(centreOf(seekNodeByName(card(map, 2), "ViewItem")));
    step();
    EXPECT_EQ(sceneTag(), 11);
    EXPECT_EQ(data()->getUserInfo().currMapID, 2);
    // A separate connection reads what is really in the file; the manager would answer from
    // memory, where the choice is already 2.
    EXPECT_EQ(SQLite::Database(GameDataBaseManager::gameDataBasePath())
                  .execAndGet("SELECT currMapID FROM UserInfo;")
                  .getInt(),
              0);
}

TEST_F(MapLayerTest, ACardTravellingTenUnitsSidewaysIsADragNotATap) {
    MapLayer* map = openMap();
    MapViewItemLayer* item = card(map, 0);
    int reported = 0;
    struct Recorder : engine::Ref {
        int* count;
        void onCard(MapViewItemLayer*) { ++*count; }
    };
    engine::RefPtr<Recorder> recorder(new Recorder);
    // A new Ref starts with one reference and RefPtr adds its own. Dropping the first leaves
    // `recorder` as the sole owner, so the object goes when the test ends.
    recorder->release();
    recorder->count = &reported;
    item->setCallBack(recorder.get(), &Recorder::onCard);
    const engine::Vec2 home = item->getPosition();
    // The limit is inclusive and works both ways: 9 is still a tap, 10 and -10 are drags. The
    // closing 0 follows two drags and shows that a new touch forgets the last one.
    for (float travel : {9.0f, 10.0f, -10.0f, 0.0f}) {
        SCOPED_TRACE(travel);
        reported = 0;
        item->setPosition(home);
        item->onTouchButtonViewItem(nullptr, static_cast<int>(TouchType::BEGAN));
        EXPECT_FLOAT_EQ(item->getViewItem()->getScale(), 1.2f);
        item->setPosition(home + engine::Vec2(travel, 15.0f)); // up and down does not count
        item->onTouchButtonViewItem(nullptr, static_cast<int>(TouchType::MOVED));
        // The card is back home before the release. A drag must therefore be remembered from the
        // move on; comparing only the start and end positions would take it for a tap.
        item->setPosition(home);
        item->onTouchButtonViewItem(nullptr, static_cast<int>(TouchType::MOVED));
        item->onTouchButtonViewItem(nullptr, static_cast<int>(TouchType::ENDED));
        EXPECT_FLOAT_EQ(item->getViewItem()->getScale(), 1.0f);
        EXPECT_EQ(reported, std::abs(travel) >= 10.0f ? 0 : 1);
    }
    // A touch the platform takes away restores the look and reports nothing.
    reported = 0;
    item->onTouchButtonViewItem(nullptr, static_cast<int>(TouchType::BEGAN));
    item->onTouchButtonViewItem(nullptr, static_cast<int>(TouchType::CANCELED));
    EXPECT_FLOAT_EQ(item->getViewItem()->getScale(), 1.0f);
    EXPECT_EQ(reported, 0);
}

TEST_F(MapLayerTest, DraggingThePagesScrollsThemAndStartsNoBattle) {
    MapLayer* map = openMap();
    engine::Vec2 start = centreOf(seekNodeByName(card(map, 0), "ViewItem"));
    auto& events = director().getEventDispatcher();
    events.queueTouch(engine::TouchPhase::BEGAN, start);
    step();
    // Ten frames of 30 units each make 300 to the left. The finger starts on a card, so the card
    // must give the touch up to the scrolling.
    for (int k = 1; k <= 10; ++k) {
        events.queueTouch(engine::TouchPhase::MOVED, start + engine::Vec2(-30.0f * k, 0));
        step();
    }
    events.queueTouch(engine::TouchPhase::ENDED, start + engine::Vec2(-300.0f, 0));
    step(30);
    EXPECT_EQ(sceneTag(), MapLayer::kSceneTag);
    // The bound leaves slack below the 300 units the finger travelled, as the exact resting place
    // is not the point here.
    EXPECT_LT(map->getScrollView()->getInnerContainerPosition().x, -200.0f);
}

TEST_F(MapLayerTest, BackClosesTheSettingsFirstThenGoesHome) {
    MapLayer* map = openMap();
    tapNode("ButtonSet");
    step(15);
    // Stops here if the popup is not open: the first Back would then leave the map, and the checks
    // below would fail for a misleading reason.
    ASSERT_NE(map->getChildByTag(SetLayer::kPopupTag), nullptr);
    pressBack();
    EXPECT_EQ(map->getChildByTag(SetLayer::kPopupTag), nullptr);
    EXPECT_FALSE(node("MaskBg")->isVisible());
    EXPECT_EQ(sceneTag(), MapLayer::kSceneTag);
    pressBack();
    step();
    EXPECT_EQ(sceneTag(), HomeLayer::kSceneTag);
    // The Return button goes home too, with its click; the buy-coins button reports its own value.
    openMap();
    // Empties the record of host calls, so the event found below comes from this tap.
    hostCalls();
    tapNode("ButtonBuyCoin");
    step();
    EXPECT_EQ(sceneTag(), 8);
    EXPECT_TRUE(has(hostCalls(), "uploadUMengEvent ClickEvent,BuyCoinsButton"));
    // Leaves the shop for the map again, where the Return button is.
    pressBack();
    step();
    audio->calls.clear();
    tapNode("ButtonReturn");
    step();
    EXPECT_EQ(sceneTag(), HomeLayer::kSceneTag);
    EXPECT_EQ(effects(), std::vector<std::string>{"Sound/ClickCustomButton.mp3"});
}

TEST_F(MapLayerTest, TheAchievementBlockOnlyDisplaysHere) {
    openMap();
    auto* badge = node<engine::ui::Button>("ButtonAchieveIconBg");
    // Touch is switched off on its own, without the greyed look of a disabled button: the badge
    // stays bright and highlighted.
    EXPECT_FALSE(badge->isTouchEnabled());
    EXPECT_TRUE(badge->isBright());
    EXPECT_TRUE(badge->isHighlighted());
}

TEST_F(MapLayerTest, TheHeroTipShowsOnMapThreeOnTheFirstVisitOnly) {
    for (bool first : {true, false}) {
        SCOPED_TRACE(first ? "first visit" : "later visit");
        // Needed for the first round only; the later visit has its flag set by openMap().
        if (first) settings()->setBoolForKey(kGuideFlag, false);
        MapLayer* map = openMap(!first);
        // Map 2 is the counter-check: its bubble stays hidden in both rounds, while that of map 3
        // shows in the first.
        for (int mapID : {2, 3})
            EXPECT_EQ(seekNodeByName(card(map, mapID), "Image_BubbleBg")->isVisible(), first && mapID == 3);
        director().reset();
    }
}

TEST_F(MapLayerTest, APageShowsAtMostFifteenMapsAndKnowsOnlyItsOwn) {
    openMap();
    MapViewLayer* page = MapViewLayer::create(0);
    ASSERT_NE(page, nullptr);
    std::map<int, MapBaseInfo> rows;
    // One row more than fits. All rows carry module 0, so row 15 is left out for lack of room and
    // not for belonging to another page.
    for (int id = 0; id < 16; ++id) {
        rows[id].mapID = id;
        rows[id].mapModule = 0;
    }
    page->setData(rows);
    EXPECT_NE(page->getMapViewItemLayer(14), nullptr);
    EXPECT_EQ(page->getMapViewItemLayer(15), nullptr) << "the sixteenth has no place";
    EXPECT_EQ(page->getMapViewItemLayer(20), nullptr);
    // Places run from 0 to 14; an index beyond either end gives null.
    EXPECT_EQ(page->getTower(15), nullptr);
    EXPECT_EQ(page->getTower(-1), nullptr);
    EXPECT_NE(page->getTower(14), nullptr);
}

TEST_F(MapLayerTest, BackFromTheCoinShopTheCardsShowWhatWasUnlockedMeanwhile) {
    MapLayer* map = openMap();
    MapViewItemLayer* item = card(map, 5);
    auto* button = dynamic_cast<engine::ui::Button*>(seekNodeByName(item, "ViewItem"));
    EXPECT_FALSE(button->isEnabled());
    tapNode("ButtonBuyCoin");
    step();
    // Changed while the shop is in front, with no word to the cards. They have to read the data
    // again when the map returns.
    unlock(5);
    data()->setUserInfo(0, "currCoins", 4321);
    pressBack();
    step();
    // The very same screen comes back, not a rebuilt one, which is also why `button` may still be
    // used below.
    EXPECT_EQ(screen<MapLayer>(), map);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(node<engine::ui::GlyphText>("CoinCount")->getString(), "4321");
    EXPECT_EQ(button->getNormalPicture().name, "maplayer_item_normal.png");
}

TEST_F(MapLayerTest, TheFirstVisitLeadsToTheFirstCardAndIntoTheBattleOfMapZero) {
    // A value other than 0, so the 0 found at the end proves that the battle's start wrote it.
    data()->setUserInfo(0, "currMapID", 7);
    settings()->setBoolForKey(kGuideFlag, false);
    MapLayer* map = openMap(false);
    GuideLayer* guide = map->getGuideLayer();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getGuideType(), GuideLayer::MAP_ITEM_GUIDE);
    // Set by opening the map already, before the player has tapped the card.
    EXPECT_TRUE(settings()->getBoolForKey(kGuideFlag, false));
    const auto rects = guide->getStencilRects(GuideLayer::MAP_ITEM_GUIDE, GuideLayer::RECT_MAP_ITEM);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], GuideLayer::toWindowRect(map->getPages().at(0)->getTower(0)));
    // The middle of the guide's opening is the middle of the card's button, so the tap further
    // down lands inside the opening.
    EXPECT_EQ(rects[0].origin + engine::Vec2(rects[0].size.width / 2, rects[0].size.height / 2),
              centreOf(seekNodeByName(card(map, 0), "ViewItem")))
        << "the first card stands on its place";
    EXPECT_FALSE(map->getScrollView()->isTouchEnabled());
    EXPECT_FALSE(node<engine::ui::Button>("ButtonReturn")->isTouchEnabled());
    pressBack();
    EXPECT_EQ(sceneTag(), MapLayer::kSceneTag) << "Back is ignored during the guide";
    // Gives the guide time to run before the card is tapped.
    step(180);
    tap(centreOf(seekNodeByName(card(map, 0), "ViewItem")));
    int frames = 0;
    // The scene change comes some frames after the tap. The limit of 600 makes a guide that leads
    // nowhere fail the check below instead of hanging the run.
    while (sceneTag() == MapLayer::kSceneTag && frames < 600) {
        step();
        ++frames;
    }
    EXPECT_EQ(sceneTag(), 11);
    EXPECT_EQ(data()->getUserInfo().currMapID, 0) << "the first battle is always map 0";
}
