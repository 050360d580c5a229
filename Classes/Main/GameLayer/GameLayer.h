#pragma once

#include "BaseLayer.h"
#include "Battle/BattleRoads.h"
#include "Battle/BattleWorld.h"
#include "Battle/FindResult.h"
#include "Battle/HeroDirection.h"
#include "Battle/NodeConfigInfo.h"
#include "Battle/Soldier.h"
#include "Battle/TowerConfigInfo.h"
#include "Data/GameDataInfo.h"
#include "Main/GameLayer/SoldierGrid.h"
#include "SDK/Common/GameSound.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/tiled/TiledMap.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Hero;
class MapNode;
class MapPath;
class PropAttackRange;
class RoadNode;
class Soldier;
class TowerGrid;
class Tower;
class TowerSoldierNum;
class TowerStarNum;
class GuideLayer;
class RateLayer;
class ResultLayer;
class CancleDispatchLayer;
class LevelTipLayer;
class LuckBoxLayer;
class PauseLayer;
class PropShopLayer;

namespace engine {
class Scene;
class Sprite;
namespace ui {
class Button;
class ImageView;
class Layout;
class LoadingBar;
class GlyphText;
} // namespace ui
} // namespace engine

// The battle: one full-screen layer per battle, from set-up to its scene being replaced. It owns the state of
// the battle (the map's records, the road graph, the per-side counts and limits, the units on the field and the
// head-up display loaded from "GameScene.csb") and is the authority on soldier counts: towers report every
// change as a delta and get the count back, floored at 0. The units keep a plain pointer to it and call the
// services below; every unit is a child of the map node ("MapLayer"), so it goes with the scene.
//
// A side is an int 0 to 3: 0 the player, 1 the first computer side, 2 the neutral side, 3 the second computer
// side. Positions are in the map node's space (design units, origin lower left, y up). Per-side loops follow
// m_vecUserID (the starting sides in the order of each side's first tower in the map file); other loops over
// units go side ascending, then id ascending.
//
// The rules live in one file each (docs/battle.md has the map): set-up in GameLayerSetUp.cpp, the map file and
// its records in GameLayerMap.cpp, the road graph in Battle/BattleRoads, the field, the counts and the orders in
// GameLayer.cpp, the heroes in GameLayerHeroes.cpp, combat in GameLayerCombat.cpp, capture in
// GameLayerCapture.cpp, the end of the battle in GameLayerEnd.cpp, and the touch input, popups, props, prop
// effects and tutorial in the files so named. The sections below name their file.
class GameLayer : public BaseLayer, public BattleWorld {
public:
    // The height of the visible window in design units; a tower's hit box is placed relative to it.
    static constexpr float WINDOW_HEIGHT = 720.0f;
    // The battle's sheet and its HUD.
    static constexpr const char* kSheet = "GameLayer/gamelayer.plist";
    static constexpr const char* kSheetTexture = "GameLayer/gamelayer.png";
    static constexpr const char* kLayoutFile = "GameScene.csb";
    // The pictures of the HUD's layout and of the heroes' attack and skill effects.
    static constexpr const char* kHudSheet = "GameLayer/gamescene.plist";
    static constexpr const char* kHeroEffectSheet = "GameEffect/Images/effect_hero.plist";
    // Action tags and draw orders the battle uses on the map node.
    static constexpr int kEffectZOrder = 999;

    // A new scene (without a scene tag) holding one new battle on the stored map (currMapID of UserInfo).
    static engine::Scene* createScene();
    // Null when the layout, one of its required nodes or the base layer cannot be set up (logged).
    static GameLayer* create();
    // The pictures the next battle (on the stored map) shows in its first frames: the battle's sheets and effects,
    // the heroes' skeletons and the map file, whose tileset pictures go with it. Reads the database: main thread.
    static std::vector<std::string> entryPictures();
    // Decodes those pictures (and a map file's tileset pictures) into the picture cache, ahead of the battle. It
    // touches the files and the cache alone, so a worker thread may run it while the loading scene stands.
    static void decodeAhead(const std::vector<std::string>& pictures);

    GameLayer();
    ~GameLayer() override;
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    // The per-frame update, once the battle has started: nothing while the battle is paused or over; otherwise
    // the battle clock (while it runs), the prop cooldowns, the heroes' revivals, the collision passes, the
    // heroes' actions and the enemy's prop schedule, in this order. dt in seconds.
    void update(float dt) override;
    void keyback() override;
    // One finger at a time. A touch-down on the HUD panel picks up a ready prop, which the touch then carries
    // onto the field and casts where it is released (a cancelled touch is released the same way).
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // --- Set-up, in initLayer's order (the map file and its records: GameLayerMap.cpp; the rest: GameLayerSetUp.cpp) -
    // "GameLayer/tiledmaps/tiledmap_%03d.tmx" for map ids 0..44.
    static std::string getTiledMapFileName(int nMapID);
    // Why the battle of a map could never end, naming its file, or "" when it can: a battle ends when a main city
    // falls, so a map file that cannot be read, holds no tower or no main city is refused (the battle does not
    // start). The first form reads the map's file.
    static std::string whyBattleCannotEnd(int nMapID);
    static std::string whyBattleCannotEnd(const engine::TiledMap* map, const std::string& file);
    // Loads the map file into m_pTiledMap and adds it to the map node at z-order 0; a file that does not load
    // leaves it null (the reader logs why) and the map node empty.
    void loadTiledMap(const std::string& strFileName);
    // Sizes the map node from the map, reads the road nodes and then the towers, counts the player's towers
    // and lists the sides present. With no map loaded it leaves everything as it was.
    void initTiledMap();
    // Appends one record per named object of "nodeLayer", in file order.
    void readNodeConfigInfo();
    // Appends one record per named object of "towerLayer", in file order, each with the links and position of
    // the first road node of the same id and the hit box of its side.
    void readTowerConfigInfo();
    // Fills `info.sideRect` from the box group of `info.userId` ("me_tower", "ai_tower", "third_tower",
    // "fourth_tower"); left empty for another side or an absent group.
    void readTowerConfigInfo(TowerConfigInfo& info);
    // A copy of the first tower record of that side, in file order; a default record when there is none.
    TowerConfigInfo getTowerConfigInfo(int userId) const;
    // The road nodes (hidden, on the map node at their order) and the road graph with one road each way per
    // link. A second road node with an id already seen is left out (logged): the first one of the file counts,
    // as it does for the towers standing on it.
    void initMapPath();
    // The towers side by side in m_vecUserID order, each side's in file order.
    void initTowers();
    void initTowerStarNums();
    void initTowerSoldierNums();
    // The player's part of the HUD: hero button and icon, level, soldier counter, prop counts and icons.
    void initUserInfo();
    // The one-time events of entering certain maps for the first time.
    void uploadEnterGameLayerMapID(int mapID);

    // True from construction until the end of the stage-entry handler: towers entering then start with their
    // initial garrison; a tower placed later (a capture) with the small one.
    bool isGameInit() const override { return m_isGameInit; }
    void setGameInit(bool isInit) { m_isGameInit = isInit; }

    // --- Road graph (the rules live in BattleRoads; the battle's calls hand them on) -----------------------
    void addMapNode(RoadNode* node) { m_roads.addMapNode(node); }
    void addMapRoad(RoadNode* node, int nId) { m_roads.addMapRoad(node, nId); }
    void addMapRoad(RoadNode* a, RoadNode* b) { m_roads.addMapRoad(a, b); }
    RoadNode* findRoadNode(const engine::Vec2& point) const { return m_roads.findRoadNode(point); }
    bool findRoadNode(const engine::Vec2& point, std::vector<RoadNode*>& out) const {
        return m_roads.findRoadNode(point, out);
    }
    void findRoadPath(const engine::Vec2& from, const std::vector<RoadNode*>& starts,
                      const std::vector<RoadNode*>& ends, std::vector<RoadNode*>& path) const {
        m_roads.findRoadPath(from, starts, ends, path);
    }
    const BattleRoads& getRoadGraph() const { return m_roads; }

    // --- Battlefield objects (GameLayer.cpp) -----------------------------------------------------------------
    // A tower of the record's side's class, at the record's rect origin, at z-order orderId; it replaces any
    // tower of that side and id in m_mapTower. Nothing for a side outside 0..3.
    void addTower(TowerConfigInfo& info);
    // Badges of a tower (an older badge of the same tower id is removed first), at z-order orderId + 1000.
    void addTowerSoldierNum(const TowerConfigInfo& info);
    void addTowerStarNum(const TowerConfigInfo& info);
    // Remove the tower id's badge when it shows that side.
    void delTowerSoldierNum(int side, int towerId);
    void delTowerStarNum(int side, int towerId);
    // One soldier of the side leaving its tower, walking straight to the target tower's record position.
    void addSoldier(int side, int towerId, int targetSide, int targetTowerId);
    // A copy of the side's towers by id (empty for a side without towers); one tower or null.
    std::map<int, Tower*> getTower(int side) const;
    Tower* getTower(int side, int towerId) const;
    void addTowerRebuildAnim(Tower* tower);

    // --- Battlefield queries: the computer towers, the touch input, a walking hero (GameLayer.cpp) -------------------
    // Listed ids of towers of the side whose safe level is greater than `safeLevel` are appended to `out`.
    bool isExistTower(int side, int safeLevel, std::vector<int> towerIds, std::vector<int>& out) const override;
    // The same for active towers only, leaving out `excludedId`.
    bool isExistSafeTower(int side, int safeLevel, int excludedId, std::vector<int> towerIds,
                          std::vector<int>& out) const override;
    // Some listed tower of the side holds more idle soldiers than `count` (respectively at most `count`).
    bool isMoreSoldierCount(int count, int side, std::vector<int> towerIds) const override;
    bool isLessSoldierCount(int count, int side, std::vector<int> towerIds) const;
    // Greedy choice in list order among the listed towers of the side: each new choice has no more idle
    // soldiers and is no farther (from `position` to the tower node) than the previous one; ties go to the later
    // tower; nothing beyond 10000 units. findMore also needs at least `count` idle soldiers. -1 when none.
    int findLessSoldierCount(const engine::Vec2& position, int count, int side,
                             std::vector<int> towerIds) const override;
    int findMoreSoldierCount(const engine::Vec2& position, int count, int side,
                             std::vector<int> towerIds) const override;
    // The tower whose hit box holds the point (sides, then ids ascending): `out` gets its road position.
    bool isTouchTower(const engine::Vec2& point, engine::Vec2& out) const;
    // A road within 20 units of the point whose perpendicular foot lies on it: `out` gets the foot.
    bool isTouchRoad(const engine::Vec2& point, engine::Vec2& out) const;
    // An active own tower under the point becomes the drag source; the answer is whether it may dispatch.
    bool isTouchAttackTower(const engine::Vec2& point, engine::Vec2& out);
    // Another tower under the point becomes the drag target (null when none).
    bool isTouchAttackTargetTower(const engine::Vec2& point, engine::Vec2& out);
    bool isConnectAttackTower(int towerId) const;
    bool isCurrDispatchSoldier() const;
    // The lowest id of the side's main cities, active or not; -1 when it has none.
    int getMainTower(int side) const;
    // The order of the road node exactly at the point (roads by number, start before end): orderId - 2 facing
    // away (UpLeft, UpRight), + 2 otherwise; `defaultOrder` anywhere else.
    int getCurrZorder(HeroDirection direction, const engine::Vec2& point, int defaultOrder) const override;

    // --- Soldier counts, limits, dispatch and help requests (GameLayer.cpp; safe levels: GameLayerCapture.cpp) -------
    // Adds the delta to the tower's garrison (respectively its soldiers on the way), floors it at 0, writes it
    // into the tower of that side and id when it is on the field and onto the tower id's badge when the badge
    // shows that side, and for side 0 refreshes the HUD counter "inPlay/limit".
    void setCurrIdleSoldierCount(int side, int towerId, int delta) override;
    void setCurrMoveSoldierCount(int side, int towerId, int delta) override;
    int getCurrIdleSoldierCount(int side, int towerId);
    int getCurrMoveSoldierCount(int side, int towerId) override;
    // Idle plus on-the-way soldiers over all the side's tower ids.
    int getCurrTotalSoldierCount(int side) const override;
    // The sum of the capacities the side's towers on stage registered; 0 for a side without one.
    int getCurrTotalSoldierCountLimit(int side) const override;
    void setCurrTotalSoldierCountLimit(int side, int delta) override;
    // Spawns `count` soldiers of the side at its tower, each walking to the target tower; the counts were moved
    // by the tower already.
    void onDispatchSoldier(int side, int towerId, int targetSide, int targetTowerId, int count) override;
    // Every listed active tower of the side queues a help request towards `requesterId`.
    void onRequestSoldier(int side, int requesterId, std::vector<int> towerIds) override;
    // A relay: the listed active towers other than `excludedId` queue a request towards `relayId`.
    void onTransformRequestSoldier(int side, int relayId, int excludedId, std::vector<int> towerIds) override;
    // The node count of the cheapest road path (both ends counted) to the nearest active tower of another side
    // that the roads reach; unchanged when none is reachable.
    void updateSafeLevel(Tower* tower);
    void updateSafeLevel();

    // --- Services of the units (GameLayer.cpp) ---------------------------------------------------------------
    // The pictures of a soldier kind, read from its sheet the first time a soldier of that kind is made in this
    // battle; null when the sheet cannot be read.
    const SoldierFrames* getSoldierFrames(int soldierKind) override;
    // Removes a prop effect node that a captured tower hands back from the effect table of that prop and caster.
    void cleanPropAttackEffect(int propId, int casterSide, engine::Node* node) override;

    // --- Per-frame rules (GameLayer.cpp; the collision passes: GameLayerCombat.cpp) ----------------------------------
    // The two collision passes: every soldier, then every hero, against what it meets.
    virtual void updateCollision(float dt);
    // Counts every side's running prop cooldowns down; a cooldown of length 0 or less ends at once.
    void updateActiveProp(float dt);

    // --- Heroes: arrival, revival, actions, kills, the HUD bars and the effects (GameLayerHeroes.cpp) ----------------
    // A side's hero at a tower; refused for a side, kind, level or tower below the valid range.
    void addHero(int side, int heroID, int heroLevel, int towerId);
    // The revival of a side's hero at its main city (nothing without one).
    void addHero(int side);
    void addHeroReliveAnim(Hero* hero);
    void addHeroIconReliveAnim();
    // Counts the dead heroes' waits down and revives each at its side's main city when the wait is over; the
    // player's hero button shows the whole seconds left meanwhile.
    void updateReliveHero(float dt);
    // Gives every hero that is not busy (attacking, using a skill, dead) its next status: a skill, the attack or
    // standing when an enemy is within reach, else the walk on to its end point. A hero that stands off the road
    // network is skipped; the heroes after it still act.
    void updateHeroAction(float dt);
    // Whether an enemy soldier (respectively an active enemy tower) lies within the hero's reach; the first one
    // found decides. A standing hero turns to face it; a walking hero strikes only what lies in its facing.
    bool isExistSoldierInAttackRect(Hero* hero);
    bool isExistTowerInAttackRect(Hero* hero);
    // Credits the player's hero with n kills: the hero-kill count (while its task is unfinished) and, below
    // level 5, n experience (plus talent 2's share); one level at most per call, with a full heal, the new
    // values and the new revival wait.
    void updateHeroKillSoldiers(Hero* hero, int n);
    void updateHeroKillHeros(Hero* hero, int n);
    // The player's blood bar: the hero's current blood over its full blood (0 % without a hero or full blood).
    void updateHeroBlood(int side) override;
    // The player's experience bar and level label.
    void updateHeroExp(int side);
    // The hero's attack and skill-A effects on the map node (sound, mirroring, the hero's damage windows).
    // Nothing for a missing or inactive hero or a kind other than 1 to 3.
    void showFaceAttackA(Hero* hero) override;
    void showFaceAttackB(Hero* hero) override;
    void showBackAttackA(Hero* hero) override;
    void showBackAttackB(Hero* hero) override;
    void showFaceSkillAttackA1(Hero* hero) override;
    void showFaceSkillAttackA2(Hero* hero) override;
    void showBackSkillAttackA1(Hero* hero) override;
    void showBackSkillAttackA2(Hero* hero) override;

    // --- Combat (GameLayerCombat.cpp) ------------------------------------------------------------------------
    // In every test `attack` receives the damage the tested unit takes back and `dealt` what the other party
    // reported from its own hit; the callers start both at 0. Every test answers false once the battle is over.
    void collisionSoldier(float dt);
    void collisionHero(float dt);
    bool isCollisionSoldierWithSoldier(Soldier* soldier, int side, int& attack, int& dealt);
    bool isCollisionSoldierWithHero(Soldier* soldier, int side, int& attack, int& dealt);
    bool isCollisionSoldierWithTower(Soldier* soldier, int side, int& attack, int& dealt);
    bool isCollisionHeroWithSoldier(Hero* hero, int side, int& attack, int& dealt);
    bool isCollisionHeroWithHero(Hero* hero, int side, int& attack, int& dealt);
    bool isCollisionHeroWithTower(Hero* hero, int side, int& attack, int& dealt);
    // Remove the listed dead units that are ready to go. A unit's map entry is erased only while it still holds
    // that unit: a hero revived before its dead one was removed, or a tower taken back in the same pass, stays.
    void cleanDeadSoldier(float dt);
    // Takes a soldier leaving the map of soldiers out of the roster too.
    void forgetInRoster(const Soldier* soldier);
    void cleanDeadHero(float dt);
    void cleanDeadTower(float dt);

    // --- The end of the battle (GameLayerEnd.cpp) ------------------------------------------------------------
    // A main city fell to `winner`: records the winner, unlocks the next map after a player victory on the
    // highest unlocked map, stops input, props and the hero button, and (unless a game guide is on screen)
    // pauses the battle and schedules the result step 0.2 s later.
    void setResultInfo(int winner);
    // The result step: stars, task counters and kill totals, then the rate prompt or the result screen.
    void updateGameOver(float dt);
    // Opens the rate prompt (the result screen follows when it closes), respectively the result screen with the
    // battle's outcome. A popup that cannot be made is logged and leaves no backdrop; without the rate prompt
    // the result screen opens at once.
    void addRateLayer();
    void addResultLayer(int winner, int stars, int kills, int gains);
    // The rate prompt closed: the result screen follows 0.2 s later.
    void callbackCloseRateLayer(RateLayer* sender);
    // The result screen's Back (home), Again and Next (a new battle of the map it stored): the units resume and
    // the scene is replaced.
    void callbackResultBack(ResultLayer* sender);
    void callbackResultAgain(ResultLayer* sender);
    void callbackResultNext(ResultLayer* sender);
    static constexpr int kPopupZOrder = 1000;
    static constexpr int kResultLayerTag = 1002;
    static constexpr int kRateLayerTag = 1003;
    // Whether the result step has run (the outcome is written) and which popup it opened: 0 none, 1 the rate
    // prompt, 2 the result screen.
    bool isResultDone() const { return m_isResultDone; }
    int getResultPopup() const { return m_nResultPopup; }

    // --- The in-battle tutorial (GameLayerGuide.cpp) ---------------------------------------------------------
    // Map ids 0 to 3 show game guides 1 to 4 (overlay types 2 to 5), map id 4 the hero guide (type 6), each
    // once: its stored flag ("isFinishGameGuide" + (map id + 1), "isFinishHeroGuide") is written true when it
    // starts. A guide starts only when every target it points at is on the field (and, for the hero guide,
    // the player fields a battle hero); the overlay is made and added first, and only then are the hero,
    // pause and buy buttons switched off, the battle paused and the flag stored. Its rectangles are the
    // targets' boxes in window coordinates, converted through the scrolling map node and the HUD panel.
    //
    // The battle's touch handling reports each guided order to the hook of the running game guide (the
    // guide's number in the name) with the overlay's step; the hooks move the overlay on, resuming and
    // pausing the battle where the guide's table says. A hook does nothing without an overlay and for steps
    // it does not list. A battle decided while a game guide is on screen ends the guide at once; its result
    // follows the overlay's removal.
    // The guide of the map; true when one started (the battle then starts at once, without the banner).
    bool startNewerGuide(int mapID);
    bool startGameGuide1();
    bool startGameGuide2();
    bool startGameGuide3();
    bool startGameGuide4();
    bool startHeroGuide();
    // The overlay's callbacks. The type callbacks act only for their type at its end step (the hero guide's
    // also at step 1, the tap on the hero icon); the common one removes the overlay and gives back the buy
    // buttons, then processes a result that fell due meanwhile.
    void callbackRemoveGuide(GuideLayer* sender);
    void callbackGameGuide1(GuideLayer* sender);
    void callbackGameGuide2(GuideLayer* sender);
    void callbackGameGuide3(GuideLayer* sender);
    void callbackGameGuide4(GuideLayer* sender);
    void callbackHeroGuide(GuideLayer* sender);
    // A guided drag has been decided (ok: an order was given; at step 6 of game guide 1: the release on the
    // drag's own tower).
    void finishAttackTowerGuide1(int step, bool ok);
    void finishAttackTowerGuide2(int step, bool ok);
    void finishAttackTowerGuide3(int step, bool ok);
    void finishAttackTowerGuide4(int step, bool ok);
    // A guided prop drop has been decided (ok: the prop was cast); only the prop guide has prop steps.
    void finishPropIconGuide1(int step, bool ok);
    void finishPropIconGuide2(int step, bool ok);
    void finishPropIconGuide3(int step, bool ok);
    void finishPropIconGuide4(int step, bool ok);
    // A tower was captured by soldiers (after the new tower, its badges and the safe levels are in place). Game
    // guide 2 moves on from step 3 once the tower it will point at next has become the player's.
    void finishDestoryTowerGuide1(int step);
    void finishDestoryTowerGuide2(int step);
    void finishDestoryTowerGuide3(int step);
    void finishDestoryTowerGuide4(int step);
    // The running guide's tower rectangles registered afresh after a capture.
    void resetStencilRect();
    // Whether a point of the map node lies in the running game guide's destination rectangle (window
    // coordinates); true when no game guide is shown.
    bool isInGuideDestRect(const engine::Vec2& mapPoint) const;
    GuideLayer* getGuideLayer() const { return m_pGuideLayer; }
    bool isGuideRunning() const { return m_isGuideRunning; }

    // --- Orders, as a finger gives them (GameLayer.cpp) ------------------------------------------------------
    // The touch input and the auto player both act through these, so a scripted player gives exactly the orders
    // a drag would. Points are in the map node's space.
    // A touch-down on the field: the own active tower under the point becomes the drag source (the drag target
    // is forgotten); true when that tower may dispatch, so a drag starts. Both refuse once the battle is decided.
    bool beginTowerDrag(const engine::Vec2& point);
    // The release of a drag from the source away from it: among the source's linked active towers the one
    // whose direction lies within 15 degrees of the drag (closest, ties to the later) becomes the target, and
    // the source streams its soldiers there. No order (false) without a source, without such a tower, or when
    // the target is an own tower already sending to the source.
    bool dispatchByDrag(const engine::Vec2& point);
    // The cancel-dispatch popup's stop: the drag source stops sending (nothing once it has been captured).
    void stopDispatchSoldier();
    Tower* getTouchBeganTower() const { return m_pTouchBeganTower; }
    Tower* getTouchEndedTower() const { return m_pTouchEndedTower; }

    // Pauses or resumes the battle layer's own update, timers and actions and every prop effect, hero, soldier
    // and tower; the HUD, badges and road nodes go on, and the layer's listeners stay live.
    void setPause(bool isPause);
    bool isPause() const { return m_isPause; }
    // Starts the track of the map's module (2 + map id / 15) unless it is already playing.
    void playBgMusic();

    // --- State, for the battle's own rules, tests and the headless dump -----------------------------------
    int getMapID() const { return m_nMapID; }
    const engine::TiledMap* getTiledMap() const { return m_pTiledMap.get(); }
    // The map node: parent of the tiled map and of every battlefield object. Its content size is the map's in
    // design units once initTiledMap() has run.
    engine::Node* getMapLayer() const;
    engine::Size getMapLayerSize() const;
    engine::Node* getHudLayout() const { return m_pRootNode.get(); }
    const std::vector<NodeConfigInfo>& getNodeConfigInfos() const { return m_vecNodeConfigInfo; }
    const std::vector<TowerConfigInfo>& getTowerConfigInfos() const { return m_vecTowerConfigInfo; }
    const std::vector<int>& getUserIDs() const { return m_vecUserID; }
    int getInitTowerCount() const { return m_nInitTowerCount; }
    MapPath* getMapPath() const { return m_roads.getMapPath(); }
    const std::map<int, RoadNode*>& getRoadNodes() const { return m_roads.getRoadNodes(); }
    const std::map<int, std::map<RoadNode*, RoadNode*>>& getRoads() const { return m_roads.getRoads(); }
    const std::map<int, std::map<int, Tower*>>& getTowers() const { return m_mapTower; }
    const std::map<int, std::map<int, Soldier*>>& getSoldiers() const { return m_mapSoldier; }
    // The same soldiers in the same order as one list.
    const SoldierRoster& getSoldierRoster() const { return m_vecSoldierRoster; }
    const std::map<int, Hero*>& getHeroes() const { return m_mapHero; }
    const std::map<int, TowerSoldierNum*>& getTowerSoldierNums() const { return m_mapTowerSoldierNum; }
    const std::map<int, TowerStarNum*>& getTowerStarNums() const { return m_mapTowerStarNum; }
    const std::map<int, std::map<int, int>>& getIdleSoldierCounts() const { return m_mapIdleSoldierCount; }
    const std::map<int, std::map<int, int>>& getMoveSoldierCounts() const { return m_mapMoveSoldierCount; }
    const std::map<int, int>& getSoldierCountLimits() const { return m_mapSoldierCountLimit; }
    float getGameTime() const { return m_dtGameTime; }
    bool isGameTimeRunning() const { return m_isGameTimeRunning; }
    bool isHeroDead(int side) const { return side >= 0 && side < 4 && m_isHeroDead[side]; }
    bool isHeroMoveMode() const { return m_isHeroMoveMode; }
    int getHeroExp() const { return m_nHeroExp; }
    float getHeroReliveElapsed(int side) const { return side >= 0 && side < 4 ? m_dtHeroReliveElapsed[side] : 0; }
    float getPropCurrWaitTime(int side, int propId) const;
    bool isPropCoolDown(int side, int propId) const;
    // Starts a side's cooldown of a prop (what a cast does; each prop's cast calls it).
    void startPropCoolDown(int side, int propId);
    int getKillSoldierCount() const { return m_nKillSoldierCount; }
    int getHeroKillSoldierCount() const { return m_nHeroKillSoldierCount; }
    int getStarNum() const { return m_nStarNum; }
    int getLastTowerCount() const { return m_nLastTowerCount; }
    int getGainTowerCount() const { return m_nGainTowerCount; }
    const std::vector<Soldier*>& getDeadSoldiers() const { return m_vecDeadSoldier; }
    const std::vector<Hero*>& getDeadHeroes() const { return m_vecDeadHero; }
    const std::vector<Tower*>& getDeadTowers() const { return m_vecDeadTower; }
    // The collision pass's view of the soldiers (built at the start of each pass).
    const SoldierGrid& getSoldierGrid() const { return *m_pSoldierGrid; }
    bool isGameOver() const { return m_isGameOver; }
    bool isEnterFinished() const { return m_isEnterFinished; }
    int getWinUserID() const { return m_nWinUserID; }
    bool hasHero(int side) const { return side >= 0 && side < 4 && m_hasHero[side]; }
    int getHeroLevel(int side) const { return side >= 0 && side < 4 ? m_nHeroLevel[side] : 0; }
    float getHeroReliveWaitTime(int side) const { return side >= 0 && side < 4 ? m_dtHeroReliveWaitTime[side] : 0; }
    float getPropWaitTime(int side, int propId) const;
    bool isPropReady(int side, int propId) const;
    const UserInfo& getUserInfo(int side) const { return m_userInfo[side < 0 || side > 3 ? 0 : side]; }
    const CurrHeroInfo& getCurrHeroInfo(int side) const { return m_currHeroInfo[side < 0 || side > 3 ? 0 : side]; }
    // The prop effect table of a prop by caster side, tower side and tower id (each prop's cast fills it).
    std::map<int, std::map<int, std::map<int, engine::Node*>>>& getPropEffectNodes(int propId);
    // The text of the HUD's soldier counter, as shown.
    std::string getSoldierNumText() const;

    // --- Props: buttons, counts, cooldowns, the enemy's schedule and the shop (GameLayerProps.cpp) -------------------
    // Prop ids: 0 fire, 1 freeze, 2 lightning, 3 horn. The stock lives in the database only (currCount of the
    // prop rows): it is read fresh every time and changed through the prop setter.
    //
    // (The cooldowns count down in updateActiveProp, with the per-frame rules: the player's bar "PropIconBar_<id>"
    // shows the percent left while above 0.)
    // The first computer side's schedule: reseeds the game's random stream with the clock's whole seconds; an
    // entry whose battle second has come stops the battle clock until its roll casts a prop (one cast a frame).
    void updatePropAttack(float dt);
    // The touch-down on the HUD panel at a window point: picks up the first ready prop (owned, not cooling down)
    // whose icon holds the point, with its greyed range marker on "PropLayer"; false when none.
    bool isSelectedProp(const engine::Vec2& touch);
    // A move of the carried prop by a window delta: the range marker follows and shows in colour exactly while
    // a tower the prop acts on lies in its hit area.
    void dragSelectedProp(const engine::Vec2& delta);
    // The release of the carried prop: the cast where the range marker stands, the task counter and the host's
    // report after a cast, the button's refresh and the marker's removal. False when nothing was cast (nothing
    // spent, no cooldown) or no prop was carried.
    bool releaseSelectedProp();
    // The cast of a prop by side 0 (at the range marker) or side 1 (at its chosen tower): true when the prop
    // acts on at least one tower. Other sides and prop ids outside 0 to 3 answer false.
    bool addPropAttackEffect(int caster, int propID);
    // The computer side's aim: the horn at its own weakest active tower, the other props at the player's;
    // `pos` gets that tower's map position. False when the side has no active tower.
    bool findPropAttackPosition(int caster, int propID, engine::Vec2& pos);
    // The active tower of the side with the fewest idle soldiers (ties to the later id); `pos` its position.
    bool isActivePropAttackTower(int side, engine::Vec2& pos);
    // Spends one of the player's prop (talent 16 may give one back instead) and shows the new count.
    void setCurrPropCount(int propID);
    // The prop's HUD button from the stored count: ready again when it is not cooling down, count and its
    // background, icon, and the buy button offered exactly when none is owned.
    void updatePropState(int propID);
    // The buy buttons "BuyPropButton_0" to "_3" (touch phase as ui::Widget::TouchEventType; ENDED only): the HUD
    // panel slides out of view in 0.1 s and the prop shop opens on that prop. One pending or open shop at a
    // time; nothing once the battle is decided.
    void onTouchBuyPropButton0(engine::Ref* sender, int eventType);
    void onTouchBuyPropButton1(engine::Ref* sender, int eventType);
    void onTouchBuyPropButton2(engine::Ref* sender, int eventType);
    void onTouchBuyPropButton3(engine::Ref* sender, int eventType);
    // The shop over the paused battle behind the dim backdrop; refused (the HUD slides back) while a shop is
    // open, once the battle is decided, or when the shop cannot be made.
    void addPropShopLayer(int propID);
    // The shop closed (null from the Back key): the backdrop goes, the HUD panel slides back in 0.1 s and the
    // battle resumes when it is in place.
    void callbackPropShopClose(PropShopLayer* sender);
    // A purchase in the shop: every prop's button is refreshed from the stored counts.
    void callbackPropShopBuySuccess(PropShopLayer* sender);

    // --- Prop effects (GameLayerPropEffects.cpp) -------------------------------------------------------------
    // The four props at a hit area (centre a window point, half-axes a and b in design units): fire burns idle
    // soldiers of one enemy tower, freeze stops one from recruiting and sending, lightning strikes every tower
    // of one enemy side 0.1 s apart, the horn makes every tower of the caster's side twice as fast. True when
    // the prop was cast on at least one tower; then the cast is booked (ready flag, stock, cooldown).
    bool showPropAttackEffect1(int caster, const engine::Vec2& centre, float a, float b);
    bool showPropAttackEffect2(int caster, const engine::Vec2& centre, float a, float b);
    bool showPropAttackEffect3(int caster, const engine::Vec2& centre, float a, float b);
    bool showPropAttackEffect4(int caster, const engine::Vec2& centre, float a, float b);
    // Kills up to `count` idle soldiers of a tower (its count and the battle's, never below 0).
    void setCurrTowerIdleSoldier(int side, int towerId, int count);
    // The end of a prop on a tower (used with false): 1 fire's flag; 2 freeze's flag with recruiting and sending
    // switched back; 3 lightning's flag; 4 the horn's flag and the normal pace.
    void setCurrTowerAttackedByProp1(int side, int towerId, bool isAttacked);
    void setCurrTowerAttackedByProp2(int side, int towerId, bool isAttacked);
    void setCurrTowerAttackedByProp3(int side, int towerId, bool isAttacked);
    void setCurrTowerAttackedByProp4(int side, int towerId, bool isAttacked);
    // Files the effect node (or null) on the tower under the prop and the caster's side.
    void setCurrTowerPropAction(int propID, int caster, int side, int towerId, engine::Node* node);

    // --- Prop state, for tests and the headless dump --------------------------------------------------------
    bool isPropDrag() const { return m_isPropDrag; }
    int getSelectedPropID() const { return m_nSelectedPropID; }
    PropAttackRange* getPropAttackRange() const { return m_pPropAttackRange; }
    const std::map<int, MapPropAttackTime>& getPropAttackTimes() const { return m_mapPropAttackTime; }
    // The towers hit by each caster's latest cast of a prop, and their positions at that cast.
    const std::map<int, std::map<int, std::map<int, Tower*>>>& getPropEffectTowers(int propId) const;
    const std::map<int, std::map<int, std::map<int, engine::Vec2>>>& getPropEffectPoints(int propId) const;
    static constexpr int kPropShopTag = 1005;
    static constexpr int kHudSlideActionTag = 7001; // the HUD panel's slides for the prop shop

    // --- Touch orders, hero moves and the Back key (GameLayerTouch.cpp) --------------------------------------
    // One finger at a time (the engine's dispatcher ignores a second one while one is down; a touch-down while
    // a touch is claimed is refused here too). A claimed touch is a carried prop (a touch-down on the HUD panel
    // that picks one up), a drag from an own tower that may dispatch, or a scroll of a map wider than the window;
    // in hero-move mode a touch-down on the field moves the player's hero at once and is not claimed. Locations
    // are window points; a release of a tower drag outside its source is an order to the linked tower in the
    // drag's direction (dispatchByDrag, as the auto player gives it), inside it a tap, which opens the
    // cancel-dispatch popup on a tower that is sending. A cancelled touch ends as a release does. (The touch
    // handlers are declared with the layer's other handlers above.)
    // The hero button (touch phase as ui::Widget::TouchEventType; ENDED only): sound 113, hero-move mode on or
    // off, the button highlighted and the hero's ring shown while it is on.
    void onTouchHeroIconButton(engine::Ref* sender, int eventType);
    // Plans a move of the player's hero to a window point: `path` the road path (end first), `endPoint` the
    // road position of the tower under the point or the nearest road point within 20 units. False without an
    // active hero standing on a road, or when the point is on no tower and near no road (the unknown-position
    // sign shows); true places the destination flag.
    bool isFindMovePath(const engine::Vec2& touch, std::vector<RoadNode*>& path, engine::Vec2& endPoint);
    // The two signs at a point of the map node (z-order 2000), each fading out in 1.5 s and then removed: the
    // destination flag (sound 114) and the unknown-position sign (sound 115).
    void addDestinationFlag(const engine::Vec2& point);
    void addUnknownPosition(const engine::Vec2& point);
    bool isTouching() const { return m_isTouching; }
    bool isTowerDrag() const { return m_isTowerDrag; }
    engine::Node* getAttackArrow() const { return m_pAttackArrow; }

    // --- The cancel-dispatch popup (GameLayerTouch.cpp) ------------------------------------------------------
    // Opens the popup centred on a point of the map node (the tapped tower's road node), at z-order 2000 under
    // tag 1000; a popup open already is removed first, so there is never more than one. Nothing (logged) when
    // the popup cannot be made.
    void addCancleDispatchLayer(const engine::Vec2& position);
    // Its stop button: the drag source stops sending (nothing once it has been captured); at the first game
    // guide's step 8 the battle resumes and the guide goes on to step 9.
    void callbackSoldierStop(CancleDispatchLayer* sender);
    static constexpr int kCancleDispatchZOrder = 2000;
    static constexpr int kCancleDispatchTag = 1000;

    // --- The battle's popups (GameLayerPopups.cpp) -----------------------------------------------------------
    // Every popup is a child of the battle layer at z-order 1000 under its tag, with "MaskBg" shown behind it. A
    // popup that cannot be made is logged and undoes the backdrop and the pause it came with. Once the battle is
    // decided the pause, chest and buy buttons do nothing.
    static constexpr int kPauseLayerTag = 1001;
    static constexpr int kLevelTipLayerTag = 1004;
    static constexpr int kLuckBoxLayerTag = 1013;
    static constexpr float kPopupFadeIn = 0.2f;        // seconds
    static constexpr float kLuckBoxOfferDelay = 30.0f; // seconds after the entry transition
    static constexpr float kHudSlide = 0.1f;           // seconds
    // The pause button (ENDED only): the click, the paused flag, the pause dialog.
    void onTouchPauseButton(engine::Ref* sender, int eventType);
    // The level banner, which holds the battle (setPause) until it calls back 2.2 s later; its callback starts
    // play: the battle music, sound 123 and the per-frame update. Without a banner play starts at once.
    void addLevelTipLayer();
    void callbackLevelTipLayer(LevelTipLayer* sender);
    // The towers a side 0 to 2 has on the field, active or not; 0 for any other side.
    int getTowerNum(int side) const;
    // The pause dialog: only the paused flag holds the battle while it fades in from opacity 100 (0.2 s); then
    // the engine's whole frame loop is paused. Play resumes it; Return (the campaign map) and Replay (the
    // loading screen, the same map again) leave the battle at the next frame.
    void addPauseLayer();
    void callbackPauseReturn(PauseLayer* sender);
    void callbackPauseReplay(PauseLayer* sender);
    void callbackPausePlay(PauseLayer* sender);
    // Return's and Replay's common way out: the backdrop and both pauses undone, the adverts hidden, then the
    // scene that `makeNext` makes asked for at the next frame.
    void leavePausedBattle(engine::Scene* (*makeNext)());
    bool isPropShopPending() const { return m_isPropShopPending; }
    // The luck box. The offer, 30 s after the entry transition on maps above 3 while free videos are left today
    // (a timer of the battle layer, held by its pauses): with a rewarded video ready in slot 2 the chest shakes
    // on "Node_LuckBox" and its button is live. Its tap opens the box over the paused battle; the box's callback
    // resumes it and refreshes the prop buttons.
    void showLuckBoxLayer(float dt);
    void onTouchButtonLuckBox(engine::Ref* sender, int eventType);
    void addLuckBoxLayer();
    void callbackLuckBoxLayer(LuckBoxLayer* sender);
    bool isLuckBoxOffered() const { return m_pLuckBoxChest != nullptr; }
    static constexpr const char* kLuckBoxTimerKey = "GameLayer::showLuckBoxLayer";

private:
    // Set-up (GameLayerSetUp.cpp).
    bool initLayer();
    bool bindLayout();
    void readDataBase();
    // The start of play once the battle is on screen: the music, the start sound and the per-frame update.
    void startBattle();

    // The hero effects (GameLayerHeroes.cpp).
    enum class EffectStage { ATTACK_A, ATTACK_B, SKILL_A1, SKILL_A2 };
    void showHeroEffect(Hero* hero, EffectStage stage, bool isBack);
    // The HUD's soldier counter "inPlay/limit" (GameLayer.cpp).
    void refreshSoldierNum();
    // The running total of a side's soldiers, for the two count changes to update.
    long long& totalSoldierCountOf(int side);

    // Combat helpers (GameLayerCombat.cpp).
    // A soldier's answer to a hit it took in a contact: dead, it dies 0.1 s later and waits for removal.
    void killSoldierLater(Soldier* soldier);
    // A soldier spent at a tower (or at the end of its walk): it leaves the field at once, fading out.
    void retireSoldier(Soldier* soldier);
    // What a walk that ended in no contact means: an arrival at the tower standing at the walk's end point,
    // struck as a contact would; `attack` receives the soldier's share. False when no tower stands there.
    bool resolveArrival(Soldier* soldier, int& attack);
    // The contact of a soldier with a tower: its hit, a capture and the soldier's answer.
    bool strikeTowerWithSoldier(Soldier* soldier, Tower* tower, int& attack, int& dealt);
    // The steps after a hero of `side` died: the hero button, the revival wait.
    void onHeroDeath(int side);
    // A hero that died in another unit's test: it dies 0.1 s later and waits for removal.
    void killHeroLater(Hero* hero);
    // The damage a hero deals now: its attack value, or its skill A's value while it uses skill A.
    static int heroDamage(const Hero* hero);
    // The towers by cell for the soldiers' tests, built again when the towers change.
    const TowerGrid& towerGrid();
    // What a soldier's tests need of it, worked out once per soldier and pass: its box, the cells of the soldier
    // grid it reaches and the towers near it. Not its attack: that is read from the soldier at a contact, since
    // most soldiers meet nothing and the statistics lie apart from what the pass reads.
    struct SoldierProbe {
        Soldier* soldier;
        engine::Rect body;
        int side;
        int source;                     // its tower's id
        const std::vector<int>* towers; // the near towers of every side (indices into the tower grid's boxes);
                                        // null: ask all of a side's towers
        // The near towers whose boxes meet the body (its own tower left out), in the battle's order; -1: more than
        // the probe holds (ask `towers`).
        static constexpr int kMostMet = 6;
        int met[kMostMet];
        int metCount;
        // In the soldier pass: the sides (bit 1 << side) whose hero's box the body meets.
        bool heroesKnown;
        unsigned heroes;
    };
    SoldierProbe probeOf(Soldier* soldier, const engine::Rect& body);
    // A side's hero as soldiers meet it: the hero (null when none stands unpaused) and the box they meet.
    struct HeroBox {
        Hero* hero = nullptr;
        engine::Rect box;
    };
    HeroBox heroBoxOf(int side) const;
    // The soldiers' tests for a probe.
    bool soldierMeetsSoldier(const SoldierProbe& probe, const SoldierGrid::Range& cells, int side, int& attack,
                             int& dealt);
    bool soldierMeetsHero(const SoldierProbe& probe, int side, int& attack, int& dealt);
    bool soldierMeetsTower(const SoldierProbe& probe, int side, int& attack, int& dealt);
    // A soldier born see-through at its tower shows once its box has left the tower's.
    void revealSoldier(Soldier* soldier, const engine::Rect& body);
    // The soldiers by cell: built once per frame inside the frame, afresh for every call outside it.
    const SoldierGrid& soldierGrid();
    // Adds to a counter in 64 bits, held at the int range.
    static void addCount(int& counter, int amount);
    // Capture (GameLayerCapture.cpp). The capture of `tower` by `taker`: the tower goes, one of the taker's
    // class takes its place with new badges, the safe levels are renewed, and a main city decides the battle.
    void captureTower(Tower* tower, int taker, bool bySoldier);
    // The end (GameLayerEnd.cpp): the way out after the result screen, home or to the loading scene.
    void leaveAfterResult(bool home);

    // --- Identity and records ---
    int m_nMapID = 0;
    UserInfo m_userInfo[4];
    CurrHeroInfo m_currHeroInfo[4];
    std::map<int, MapPropAttackTime> m_mapPropAttackTime;
    std::map<int, MapPropAttackRate> m_mapPropAttackRate;
    PropInfo m_propInfo;

    // --- Flags ---
    bool m_isEnterFinished = false;
    bool m_isTouching = false;
    bool m_isGuideRunning = false;
    bool m_isGameTimeRunning = true;
    bool m_isGameInit = true;
    bool m_isPause = false;
    bool m_isGameOver = false;
    bool m_isHeroMoveMode = false;
    bool m_isPropDrag = false;
    bool m_isTowerDrag = false;
    bool m_hasHero[4] = {};
    bool m_isHeroDead[4] = {};
    bool m_isPropCoolDown[4][4] = {};
    bool m_isPropReady[4][4] = {};

    // --- Clock and timers (seconds) ---
    engine::Vec2 m_touchBeganPoint;
    float m_dtGameTime = 0.0f;
    float m_dtPropWaitTime[4][4] = {};
    float m_dtPropCurrWaitTime[4][4] = {};
    float m_dtHeroReliveElapsed[4] = {};
    float m_dtHeroReliveWaitTime[4] = {};
    int m_nHeroLevel[4] = {};
    int m_nHeroExp = 0;

    // --- Result counters ---
    int m_nInitTowerCount = 0; // the player's towers in the map file
    int m_nLastTowerCount = 0;
    int m_nSelectedPropID = -1;
    int m_nGainTowerCount = 0;
    int m_nKillSoldierCount = 0;
    int m_nHeroKillSoldierCount = 0;
    int m_nWinUserID = -1;
    int m_nStarNum = 0;
    int m_nSoldierID = 0; // the next soldier's id

    // --- Map records ---
    std::vector<int> m_vecUserID; // starting sides present, in the order of each side's first tower
    std::vector<NodeConfigInfo> m_vecNodeConfigInfo;
    std::vector<TowerConfigInfo> m_vecTowerConfigInfo;
    BattleRoads m_roads; // the road nodes, the roads and the graph; the graph goes when the layer leaves the stage

    // --- Soldier counts ---
    std::map<int, int> m_mapSoldierCountLimit;
    int m_sideSoldierCountLimit[4] = {}; // the same for the sides 0 to 3, read without a search
    // Per side: the sum of its idle and on-the-way counts; sides 0 to 3 in the array, others in the map.
    long long m_sideTotalSoldierCount[4] = {};
    std::map<int, long long> m_mapTotalSoldierCount;
    std::map<int, std::map<int, int>> m_mapIdleSoldierCount;
    std::map<int, std::map<int, int>> m_mapMoveSoldierCount;

    // --- Prop effects: prop id -> caster side -> tower side -> tower id ---
    std::map<int, std::map<int, std::map<int, engine::Node*>>> m_mapPropEffectNode[4];
    std::map<int, std::map<int, std::map<int, Tower*>>> m_mapPropEffectTower[4];
    std::map<int, std::map<int, std::map<int, engine::Vec2>>> m_mapPropEffectPoint[4];

    // --- Battlefield objects (plain pointers; the scene graph owns the nodes) ---
    std::map<int, TowerSoldierNum*> m_mapTowerSoldierNum;
    std::map<int, TowerStarNum*> m_mapTowerStarNum;
    std::map<int, std::map<int, Tower*>> m_mapTower;
    std::map<int, std::map<int, Soldier*>> m_mapSoldier;
    SoldierRoster m_vecSoldierRoster; // m_mapSoldier as a list, kept with it
    std::map<int, Hero*> m_mapHero;
    std::vector<Soldier*> m_vecDeadSoldier;
    std::vector<Tower*> m_vecDeadTower;
    std::vector<Hero*> m_vecDeadHero;

    // --- The collision pass's views: the soldiers by cell, the towers' boxes by side ---
    std::unique_ptr<SoldierGrid> m_pSoldierGrid;
    bool m_isInFrame = false; // inside the per-frame update (or a collision pass), where nothing moves
    std::unique_ptr<TowerGrid> m_pTowerGrid;
    HeroBox m_heroBox[4];
    unsigned m_nHeroSides = 0;     // the sides (bit 1 << side) with a hero in m_heroBox
    bool m_isHeroBoxValid = false; // inside the soldier pass

    // The soldiers' pictures by kind (see getSoldierFrames); a kind whose sheet cannot be read maps to an empty set.
    std::map<int, SoldierFrames> m_mapSoldierFrames;

    // --- The end ---
    bool m_isResultScheduled = false;
    bool m_isResultDone = false;
    // The star coins the stored result granted (0 when it could not be stored), for the result screen.
    int m_nResultCoins = 0;
    int m_nResultPopup = 0;

    // --- Nodes ---
    PropAttackRange* m_pPropAttackRange = nullptr;
    engine::Node* m_pAttackArrow = nullptr;
    Tower* m_pTouchBeganTower = nullptr;
    Tower* m_pTouchEndedTower = nullptr;
    GuideLayer* m_pGuideLayer = nullptr;
    engine::Node* m_pLuckBoxChest = nullptr;
    engine::Node* m_pLuckBoxEffect = nullptr;
    engine::RefPtr<engine::Node> m_pRootNode; // the HUD tree "GameScene.csb"
    // The map node. Until the HUD is bound (a layer made without init, as the map reader's tests do) it is a
    // plain node of the layer's own, so the reader always has a parent for the map.
    engine::RefPtr<engine::Node> m_pMapLayer;
    engine::RefPtr<engine::TiledMap> m_pTiledMap;

    // HUD widgets, in the binding order of the layout.
    engine::ui::Layout* m_pUserInfoLayer = nullptr;
    engine::Sprite* m_pBloodBarBg = nullptr;
    engine::Sprite* m_pExpBarBg = nullptr;
    engine::ui::LoadingBar* m_pBloodBar = nullptr;
    engine::ui::LoadingBar* m_pExpBar = nullptr;
    engine::ui::Button* m_pPasueButton = nullptr;
    engine::ui::Button* m_pHeroIconButton = nullptr;
    engine::Sprite* m_pHeroIcon = nullptr;
    engine::Sprite* m_pHeroIconShade = nullptr;
    engine::ui::GlyphText* m_pAtlasLabelShadeTimer = nullptr;
    engine::Sprite* m_pHeroLevelBg = nullptr;
    engine::ui::GlyphText* m_pHeroLevelNum = nullptr;
    engine::Sprite* m_pPropIcon[4] = {};
    engine::ui::LoadingBar* m_pPropIconBar[4] = {};
    engine::Sprite* m_pPropCountBg[4] = {};
    engine::ui::GlyphText* m_pPropCount[4] = {};
    engine::ui::Button* m_pBuyPropButton[4] = {};
    engine::Node* m_pNodeLuckBox = nullptr;
    engine::ui::Button* m_pButtonLuckBox = nullptr;
    engine::Sprite* m_pSoldierNumBg = nullptr;
    engine::ui::GlyphText* m_pSoldierNum = nullptr;
    engine::ui::Layout* m_pPropLayer = nullptr;
    engine::ui::ImageView* m_pMaskBg = nullptr;

    // --- The in-battle tutorial (GameLayerGuide.cpp) ---
    // A game guide of the first maps (types 2 to 5) is on screen.
    bool isGameGuideRunning() const;
    // The start shared by the five guides: the overlay of the type with its rectangles (registered by
    // `addRects`, false when a target is missing) and its callbacks, added; then the buttons off, the pause
    // and the flag. False, with nothing changed, when a target is missing or no overlay can be made.
    bool startGuide(int type, const std::string& flag, void (GameLayer::*typeCallback)(GuideLayer*),
                    const std::function<bool(GuideLayer*)>& addRects);
    // The window box of each active tower of a side, in tower-id order, registered as `kind`.
    int addTowerRects(GuideLayer* guide, int kind, int side);
    // The first active main city of side 1 (tower-id order), or null.
    Tower* findGuideMainCity() const;
    // What the end of a guide gives back: the hero and pause buttons and play (the type callbacks).
    void finishGuide();
    // The hero button as the battle has it without a guide (no hero, a dead one, the battle decided).
    void restoreHeroButton();
    // A tap on the hero button (hero-move mode), as the hero guide's tap on the icon stands for.
    void pressHeroIconButton();
    // The cancel-dispatch popup over the drag source, as a tap on a sending tower opens it; null when none.
    engine::Node* openGuideCancleDispatch();
    // One of each prop the player has none of, with the prop buttons refreshed from the database.
    void giftMissingProps();
    // A decided battle while a game guide is shown: the guide ends now, the result follows its removal.
    void endGuideForResult();
    // The game guide's capture hook of the running type.
    void onGuideTowerCaptured();
    int m_nGuideTakeTowerID = -1; // game guide 2: the neutral tower its extra own-tower rectangle stands on

    // --- Props ---
    // Binds the buy buttons' handlers (after the layout is bound).
    void initPropButtons();
    // The player's hit area of a window point: the range marker's size (its ellipse, 0.3 w by 0.27 h).
    bool isInPropAttackArea(const engine::Vec2& towerPosition, const engine::Vec2& centre, double a, double b) const;
    // The HUD panel's slide: out of view above the window (then `then`), or back into place (then the battle
    // resumes). A new slide stops the one under way.
    void slideUserInfoLayer(bool out, std::function<void()> then);
    void onTouchBuyPropButton(int propID, int eventType);
    // The towers a cast acts on (the first qualifying one in side, then id order, then its whole side for
    // lightning and the horn); written to the tower table. False when none qualifies.
    bool findPropAttackTowers(int propID, int caster, const engine::Vec2& centre, float a, float b,
                              std::vector<Tower*>& hits);
    // Before a hit tower's stages: the ready flag, its position, an older node of the same key removed.
    // Answers the key.
    int bookPropAttackTower(int propID, int caster, Tower* tower);
    // The end of a successful cast: the player's stock, the caster's cooldown.
    void finishPropCast(int propID, int caster);
    // The effect table entry of a key: removes its node (with clean-up) and leaves the entry null; stores one.
    void removePropEffectNode(int propID, int key);
    void storePropEffectNode(int propID, int key, engine::Node* node);
    engine::Node* getPropEffectNode(int propID, int key) const;
    // The stages after the first, each reading its key back from its node; positions travel in the closures.
    void showFireExplosion(engine::Node* flight, const engine::Vec2& position);
    void showFreezeThaw(engine::Node* ice, const engine::Vec2& position);
    void showLightningStrike(engine::Node* flash, const engine::Vec2& position);
    void endPropStage(int propID, engine::Node* node);

    bool m_isPropShopPending = false; // a buy button's slide is under way: the shop opens at its end

    // --- Touch and popups ---
    // Attaches the handlers of the HUD's buttons (pause, hero, chest, buy), once the layout is bound.
    void attachHudHandlers();
    // The running game guide of the first maps (types 2 to 5), or null; the hero guide (type 6), or null.
    GuideLayer* runningGameGuide() const;
    GuideLayer* runningHeroGuide() const;
    // The running game guide's hook for a decided drag.
    void notifyAttackGuide(bool ok);
    // The steps of a tower drag: the arrow toward a map point, the release away from the source, a tap on it.
    void drawAttackArrow(const engine::Vec2& point);
    void removeAttackArrow();
    void endTowerDrag(const engine::Vec2& point);
    void tapTouchBeganTower();
    // A scroll step of the map node by the touch's delta, held between the map's ends.
    void scrollMapLayer(const engine::Vec2& delta, const engine::Vec2& location);
    void moveHero(const std::vector<RoadNode*>& path, const engine::Vec2& endPoint);
    void showMaskBg(bool shown);
    // The sign at a map point that fades out and goes (the flag and the unknown-position sign).
    void addFadingSign(const char* frame, const engine::Vec2& anchor, const engine::Vec2& point, GameSound::Id sound);
};
