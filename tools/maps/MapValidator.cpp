/*
 * Checks one battle map against the rules the game code relies on and returns one line of text for
 * each breach found. validateMap builds a Check, which loads the map through the game's own
 * GameLayer and pairs each named map object with the record the game made from it. The rule checks
 * then read those pairs and add to one shared list of problems, so loading must succeed before any
 * of them runs. readCampaign reads the expected figures for the campaign's maps, and
 * mapIdFromFileName gives the number that turns on the tutorial rules.
 */
#include "MapValidator.h"

#include "Main/GameLayer/GameLayer.h"
#include "engine/base/Log.h"
#include "engine/base/Number.h"
#include "engine/files/FileSystem.h"
#include "engine/tiled/TiledMapReader.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <queue>
#include <set>

namespace map_validator {

namespace {

using engine::Rect;
using engine::Vec2;

constexpr float MAP_HEIGHT = 720.0f;
// This and the two widths below are equal but stand for separate rules: the least width of a map,
// the exact width of a guided one, and the window edge used for the tutorial of map 4. The size
// messages repeat the numbers as text, so a change here must be made there too.
constexpr float MIN_MAP_WIDTH = 1280.0f;
constexpr float GUIDED_MAP_WIDTH = 1280.0f;
constexpr float WINDOW_WIDTH = 1280.0f;
// Indexed by side number, so the order matters: side 2 has its boxes in "third_tower".
const char* const BOX_GROUPS[] = {"me_tower", "ai_tower", "third_tower", "fourth_tower"};

// A named map object as written, beside the record the game made from it (same order: the game skips
// unnamed objects too).
struct NodeEntry {
    std::string name;
    std::string links; // "strConnId" as written
    bool hasLinks = false;
    // Points into the list held by the layer and does not own the record, so it is valid only
    // while that list stays unchanged.
    const NodeConfigInfo* info = nullptr;
};
struct TowerEntry {
    std::string name;
    std::string mainCity; // "isMainCity" as written
    bool hasMainCity = false;
    const TowerConfigInfo* info = nullptr;
};

// An absent key and an empty text both return an empty string. `present` tells them apart for the
// checks where the difference counts.
std::string text(const engine::ValueMap& object, const char* key, bool* present = nullptr) {
    auto it = object.find(key);
    if (present) *present = it != object.end();
    return it == object.end() ? std::string() : it->second.asString();
}

// An int written plainly: no blanks, no '+', nothing after the digits, nothing the game would have to clamp.
bool isWholeNumber(const std::string& piece) { return engine::parseNumber<int>(piece).has_value(); }

std::string point(const Vec2& p) { return engine::formatString("(%g, %g)", p.x, p.y); }

std::string box(const Rect& r) {
    return engine::formatString("(%g, %g, %g x %g)", r.origin.x, r.origin.y, r.size.width, r.size.height);
}

// Whether the segment a-b meets the rectangle (edges included).
bool segmentMeetsRect(Vec2 a, Vec2 b, const Rect& r) {
    // Points on the segment are a + t(b - a) with t from 0 to 1, and each edge of the rectangle
    // narrows that range. From (0, 0) to (10, 0) against x 4 to 6 and y -1 to 1, the left edge
    // raises t0 to 0.4 and the right edge lowers t1 to 0.6. The range is not empty, so they meet.
    float t0 = 0.0f, t1 = 1.0f;
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float p[] = {-dx, dx, -dy, dy};
    const float q[] = {a.x - r.getMinX(), r.getMaxX() - a.x, a.y - r.getMinY(), r.getMaxY() - a.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge. It either lies outside the edge for its whole
        // length or is not limited by it, and dividing by zero is avoided.
        if (p[i] == 0.0f) {
            if (q[i] < 0.0f) return false;
            continue;
        }
        float t = q[i] / p[i];
        // A negative p means the line crosses this edge on its way in, so t is a lower limit. A
        // positive one means it is on its way out.
        if (p[i] < 0.0f)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        // Equal limits still count as meeting, so a segment that just touches a corner is a hit.
        if (t0 > t1) return false;
    }
    return true;
}

// Shared edges count as inside.
bool containsRect(const Rect& outer, const Rect& inner) {
    return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
           inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
}

// Meant for a single run: load appends to the node, tower and side lists without clearing them, so
// running it twice would double the entries.
class Check {
public:
    Check(const std::string& path, int mapId, const CampaignMap* campaign)
        : m_path(path), m_mapId(mapId), m_campaign(campaign) {
        size_t slash = path.rfind('/');
        m_file = slash == std::string::npos ? path : path.substr(slash + 1);
    }

    std::vector<std::string> run();

private:
    std::string m_path, m_file;
    int m_mapId;
    // Null when there are no campaign figures to compare with. It is not owned, so the campaign
    // entry must outlive the check.
    const CampaignMap* m_campaign;
    std::vector<std::string> m_problems;
    GameLayer m_layer;
    std::vector<NodeEntry> m_nodes;
    std::vector<TowerEntry> m_towers;
    std::set<int> m_sides; // starting sides present

    void problem(const std::string& message) { m_problems.push_back(m_file + ": " + message); }
    static std::string name(const NodeEntry& n) {
        return "node '" + n.name + "' (id " + std::to_string(n.info->id) + ")";
    }
    static std::string name(const TowerEntry& t) {
        return "tower '" + t.name + "' (id " + std::to_string(t.info->id) + ")";
    }
    // Returns the first node with the id. When an id is repeated, which checkNodes reports, later
    // nodes with that id are not found through here.
    const NodeEntry* nodeById(int id) const {
        for (const NodeEntry& n : m_nodes)
            if (n.info->id == id) return &n;
        return nullptr;
    }
    const TowerEntry* towerById(int id) const {
        for (const TowerEntry& t : m_towers)
            if (t.info->id == id) return &t;
        return nullptr;
    }
    // The towers of a side in tower-id order, as the tutorials number them.
    std::vector<const TowerEntry*> sideTowers(int side) const {
        // Towers with equal ids keep their map order. The first element is the side's lowest id,
        // which checkGuide relies on when it picks towers by position.
        std::vector<const TowerEntry*> out;
        for (const TowerEntry& t : m_towers)
            if (t.info->userId == side) out.push_back(&t);
        std::stable_sort(out.begin(), out.end(),
                         [](const TowerEntry* a, const TowerEntry* b) { return a->info->id < b->info->id; });
        return out;
    }
    // Looks only at the list of `from`, so a road listed at just one end is found from that end
    // alone.
    static bool links(const TowerEntry* from, const TowerEntry* to) {
        const auto& ids = from->info->connIds;
        return std::find(ids.begin(), ids.end(), to->info->id) != ids.end();
    }
    // The hit box a tower has while `side` owns it: its own box, or after a capture the taker's first record.
    Rect hitBox(const TowerEntry& t, int side) const {
        // The owner supplies the offset and size, while the place stays that of the tower. A tower
        // box at (300, 200) with an owner offset of (10, 5) and size 80 x 90 gives a hit box at
        // (310, 205) of 80 x 90.
        TowerConfigInfo owner = side == t.info->userId ? *t.info : m_layer.getTowerConfigInfo(side);
        return Rect(t.info->rect.origin + owner.sideRect.origin, owner.sideRect.size);
    }
    std::set<int> reachableFrom(int id) const;

    bool load();
    void checkSize();
    void checkNodes();
    void checkTowers();
    void checkGraph();
    void checkHitBoxes();
    void checkRoads();
    void checkSides();
    void checkCampaign();
    void checkGuide();
};

// A map that fails to load returns at once, because the other checks need its records. The
// tutorial check covers maps 0 to 4, while the stricter width and box rules for guided maps stop
// at map 3.
std::vector<std::string> Check::run() {
    if (!load()) return m_problems;
    checkSize();
    checkNodes();
    checkTowers();
    checkGraph();
    checkHitBoxes();
    checkRoads();
    checkSides();
    if (m_campaign) checkCampaign();
    if (m_mapId >= 0 && m_mapId <= 4) checkGuide();
    return m_problems;
}

// The file is read twice: first by the reader alone, which gives an exact error text, then by the
// game's loader, which builds what the checks look at.
bool Check::load() {
    engine::TiledMapInfo info;
    std::string error;
    if (!engine::TiledMapReader::readFile(m_path, info, error)) {
        problem("does not load: " + error);
        return false;
    }
    std::string logged; // what the game's loader says when it refuses the map
    engine::LogSink previous =
        engine::setLogSink([&](const std::string& line) { logged += (logged.empty() ? "" : "; ") + line; });
    m_layer.loadTiledMap(m_path);
    // The old sink goes back as soon as the loader returns. The temporary one writes to a local
    // string and must not stay installed after this method ends.
    engine::setLogSink(previous);
    m_layer.initTiledMap();
    const engine::TiledMap* map = m_layer.getTiledMap();
    if (!map) {
        problem("does not load: a tileset picture cannot be decoded (" + logged + ")");
        return false;
    }
    // A missing group is reported without ending the load. The list of its named objects is then
    // empty, and the remaining checks still run.
    for (const char* group : {"nodeLayer", "towerLayer"})
        if (!map->getObjectGroup(group)) problem(std::string("has no object group \"") + group + "\"");

    // The game skips unnamed objects, so the k-th named object made the k-th record.
    auto named = [&](const char* groupName) {
        std::vector<const engine::ValueMap*> objects;
        if (const engine::TiledObjectGroup* group = map->getObjectGroup(groupName))
            for (const engine::Value& value : group->objects)
                if (!text(value.asValueMap(), "name").empty()) objects.push_back(&value.asValueMap());
        return objects;
    };
    size_t k = 0;
    for (const engine::ValueMap* object : named("nodeLayer")) {
        NodeEntry entry;
        entry.name = text(*object, "name");
        entry.links = text(*object, "strConnId", &entry.hasLinks);
        entry.info = &m_layer.getNodeConfigInfos()[k++];
        m_nodes.push_back(entry);
    }
    k = 0;
    for (const engine::ValueMap* object : named("towerLayer")) {
        TowerEntry entry;
        entry.name = text(*object, "name");
        entry.mainCity = text(*object, "isMainCity", &entry.hasMainCity);
        entry.info = &m_layer.getTowerConfigInfos()[k++];
        m_towers.push_back(entry);
        // Sides are stored as read, even outside 0 to 3, so code that indexes by side must check
        // the range first.
        m_sides.insert(entry.info->userId);
    }
    return true;
}

void Check::checkSize() {
    engine::Size size = m_layer.getMapLayerSize();
    if (size.height != MAP_HEIGHT)
        problem(engine::formatString("the map is %g points high; battle maps are exactly 720", size.height));
    if (size.width < MIN_MAP_WIDTH)
        problem(engine::formatString("the map is %g points wide; battle maps are at least 1280", size.width));
    // A map 2 that is 1400 points wide passes the minimum above but fails here. A map without a
    // known number, -1, is not held to this.
    if (m_mapId >= 0 && m_mapId <= 3 && size.width != GUIDED_MAP_WIDTH)
        problem(engine::formatString("a guided map is exactly 1280 points wide, this one %g", size.width));
}

void Check::checkNodes() {
    std::set<int> seen;
    for (const NodeEntry& n : m_nodes) {
        if (!seen.insert(n.info->id).second) problem(name(n) + ": another node before it has the same id");
        if (n.info->orderId < 0 || n.info->orderId >= 1000)
            problem(name(n) + ": drawing order " + std::to_string(n.info->orderId) +
                    " outside 0..999 (badges draw at +1000, the drag arrow at 2000)");
        // The jump to the next node also passes over the link test below, which would otherwise
        // complain about a road to node 0 that the map never wrote.
        if (!n.hasLinks || n.links.empty()) {
            problem(name(n) + ": empty link list (the game reads it as a road to node 0)");
            continue;
        }
        // Splits at each '|' and runs at least once. "3||5" gives "3", an empty piece and "5", and
        // "3|" ends with an empty piece, so stray bars are found.
        size_t start = 0;
        while (true) {
            size_t bar = n.links.find('|', start);
            std::string piece = n.links.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            if (piece.empty())
                problem(name(n) + ": link list \"" + n.links + "\" has an empty piece (read as a road to node 0)");
            else if (!isWholeNumber(piece))
                problem(name(n) + ": link list \"" + n.links + "\" holds \"" + piece + "\", not an id");
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        // These are the ids as the game read them, not the written pieces, so one bad piece can
        // lead to a second report here.
        for (int id : n.info->connIds) {
            // The order of the tests matters. A node that links to itself would pass the link-back
            // test, and a missing node must be ruled out before its list is read.
            const NodeEntry* other = nodeById(id);
            if (id == n.info->id)
                problem(name(n) + ": links to itself");
            else if (!other)
                problem(name(n) + ": links to node " + std::to_string(id) + ", which does not exist");
            else if (std::find(other->info->connIds.begin(), other->info->connIds.end(), n.info->id) ==
                     other->info->connIds.end())
                problem(name(n) + ": links to " + name(*other) + ", which does not link back (soldiers could " +
                        "only go one way along that road)");
        }
    }
}

void Check::checkTowers() {
    std::set<int> seen;
    int stars = 0;
    for (const TowerEntry& t : m_towers) {
        const TowerConfigInfo& info = *t.info;
        // Sums over all towers, whatever their side. Stars of 4 and -1 would add up to the
        // required 3, but each of those towers is reported by its own range check.
        stars += info.starNum;
        if (info.id < 0 || info.id > 255) problem(name(t) + ": id outside 0..255");
        if (!seen.insert(info.id).second) problem(name(t) + ": another tower before it has the same id");
        if (!nodeById(info.id))
            problem(name(t) + ": stands on no road node (there is no node of id " + std::to_string(info.id) + ")");
        if (info.userId < 0 || info.userId > 3)
            problem(name(t) + ": side " + std::to_string(info.userId) + " is not one of 0..3");
        if (info.starNum < 0 || info.starNum > 3)
            problem(name(t) + ": " + std::to_string(info.starNum) + " stars; a tower is worth 0..3");
        if (!t.hasMainCity || (t.mainCity != "0" && t.mainCity != "1"))
            problem(name(t) + ": isMainCity must be written \"1\" or \"0\" (\"" + t.mainCity +
                    "\"; an empty text counts as a main city, an absent one as none)");
        if (info.rect.size.width <= 0 || info.rect.size.height <= 0) problem(name(t) + ": its box has no area");
    }
    // A win is worth at most three stars: the player who holds every starred tower must earn all three.
    if (stars != 3)
        problem("its towers carry " + std::to_string(stars) + " stars in all; a map's towers carry exactly 3");
    // The range test comes first because the side indexes a list of four names. Going by side
    // rather than by tower gives one report for each missing group.
    for (int side : m_sides)
        if (side >= 0 && side <= 3 && !m_layer.getTiledMap()->getObjectGroup(BOX_GROUPS[side]))
            problem(std::string("has no box group \"") + BOX_GROUPS[side] + "\" for the towers of side " +
                    std::to_string(side) + " (they could be neither touched nor hit)");
}

// Searches breadth first and returns every node id that can be reached, the start included.
// Because a road counts in both directions, a link missing at one end does not show up as a gap in
// the network.
std::set<int> Check::reachableFrom(int id) const {
    // A road joins two nodes when either lists the other.
    std::map<int, std::set<int>> roads;
    // Links to ids without a node are left out. Otherwise two separate parts that both list the
    // same missing id would seem to be joined through it.
    for (const NodeEntry& n : m_nodes)
        for (int to : n.info->connIds)
            if (nodeById(to)) roads[n.info->id].insert(to), roads[to].insert(n.info->id);
    std::set<int> seen{id};
    std::queue<int> todo;
    todo.push(id);
    while (!todo.empty()) {
        int at = todo.front();
        todo.pop();
        // A node is queued only when it is first seen, so loops in the road network do not keep
        // the search going.
        for (int next : roads[at])
            if (seen.insert(next).second) todo.push(next);
    }
    return seen;
}

void Check::checkGraph() {
    // The search starts from the first node, so there has to be one.
    if (m_nodes.empty()) return;
    std::set<int> reached = reachableFrom(m_nodes.front().info->id);
    for (const NodeEntry& n : m_nodes)
        if (!reached.count(n.info->id)) {
            problem("the road network is not connected: " + name(n) + " cannot be reached from " +
                    name(m_nodes.front()));
            // One report is enough. Going on would repeat the same break for every node on the far
            // side of it.
            return;
        }
}

// A hit box depends on the owner, so each tower is tested once for every side that may hold it.
// The overlap test at the end takes each pair of towers once, with their starting owners only.
void Check::checkHitBoxes() {
    // Sides whose soldiers can take a tower: the player and the two computer sides, when present.
    std::vector<int> takers;
    for (int side : {0, 1, 3})
        if (m_sides.count(side)) takers.push_back(side);
    const bool guided = m_mapId >= 0 && m_mapId <= 3;
    for (const TowerEntry& t : m_towers) {
        // The starting side is put in front if it is not among the takers. With sides 0, 1 and 2
        // on the map, a neutral tower is tested for 2, 0 and 1, and a tower of side 1 for 0 and 1.
        std::vector<int> owners = takers;
        if (std::find(owners.begin(), owners.end(), t.info->userId) == owners.end())
            owners.insert(owners.begin(), t.info->userId);
        const Rect own(t.info->rect.origin, t.info->rect.size);
        for (int side : owners) {
            Rect hit = hitBox(t, side);
            std::string as = side == t.info->userId ? "" : " once side " + std::to_string(side) + " takes it";
            // A box without area would usually fail the position test as well, so the rest is
            // skipped for this owner.
            if (hit.size.width <= 0 || hit.size.height <= 0) {
                problem(name(t) + ": its hit box" + as + " has no area");
                continue;
            }
            if (!hit.containsPoint(t.info->position))
                problem(name(t) + ": its road node " + point(t.info->position) + " lies outside its hit box " +
                        box(hit) + as + " (soldiers would stop short of it)");
            if (guided && !containsRect(own, hit))
                problem(name(t) + ": on a guided map its hit box " + box(hit) + as + " must lie inside its box " +
                        box(own));
        }
        // Stands outside the loop because the tower's own box is the same whoever owns it.
        if (guided && !own.containsPoint(t.info->position))
            problem(name(t) + ": on a guided map its road node " + point(t.info->position) +
                    " must lie inside its box " + box(own));
    }
    // A touch must pick one tower.
    for (size_t i = 0; i < m_towers.size(); ++i)
        for (size_t j = i + 1; j < m_towers.size(); ++j)
            if (hitBox(m_towers[i], m_towers[i].info->userId)
                    .intersectsRect(hitBox(m_towers[j], m_towers[j].info->userId)))
                problem(name(m_towers[j]) + ": its hit box overlaps that of " + name(m_towers[i]));
}

// Tests each direct road between two towers against the starting hit box of every other tower on
// the map.
void Check::checkRoads() {
    for (size_t i = 0; i < m_towers.size(); ++i)
        for (int id : m_towers[i].info->connIds) {
            // A linked id may be a plain road node with no tower on it. The lookup then gives null
            // and that road is not tested.
            const TowerEntry* other = towerById(id);
            // Each road once: from the lower id (or from the only end that lists it).
            if (!other || other == &m_towers[i]) continue;
            // If towers 4 and 7 list each other, the road is tested at 4 and skipped at 7. If only
            // 7 lists 4, it is tested at 7.
            if (other->info->id < m_towers[i].info->id && links(other, &m_towers[i])) continue;
            for (const TowerEntry& third : m_towers) {
                // The road's own two towers are left out, as it starts and ends at them.
                if (&third == &m_towers[i] || &third == other) continue;
                if (segmentMeetsRect(m_towers[i].info->position, other->info->position,
                                     hitBox(third, third.info->userId)))
                    problem("the road from " + name(m_towers[i]) + " to " + name(*other) + " crosses the hit box of " +
                            name(third) + " (soldiers would strike it on the way)");
            }
        }
}

void Check::checkSides() {
    auto hasMainCity = [&](int side) {
        return std::any_of(m_towers.begin(), m_towers.end(),
                           [&](const TowerEntry& t) { return t.info->userId == side && t.info->isMainCity; });
    };
    // A missing main city is reported only for a side that has towers, so a missing side gives one
    // problem and not two. For the computer sides below, a main city on either one is enough.
    if (!m_sides.count(0))
        problem("the player (side 0) has no tower");
    else if (!hasMainCity(0))
        problem("the player (side 0) has no main city, so the battle could never be lost");
    if (!m_sides.count(1) && !m_sides.count(3))
        problem("no computer side (1 or 3) has a tower");
    else if (!hasMainCity(1) && !hasMainCity(3))
        problem("no computer side has a main city, so the player could never win");
    for (const TowerEntry& t : m_towers)
        if (t.info->userId == 2 && t.info->isMainCity)
            problem(name(t) + ": a neutral tower is a main city (neutrals never send soldiers to win with it)");
}

void Check::checkCampaign() {
    // The two loops compare both ways. Side 0 is passed over in the first, so the campaign need
    // not list the player, but if it does, the second loop expects side 0 to have a tower.
    std::set<int> listed(m_campaign->sides.begin(), m_campaign->sides.end());
    for (int side : m_sides)
        if (side != 0 && !listed.count(side))
            problem("side " + std::to_string(side) + " has towers, but the campaign does not list it for map " +
                    std::to_string(m_campaign->id));
    for (int side : listed)
        if (!m_sides.count(side))
            problem("the campaign lists side " + std::to_string(side) + " for map " + std::to_string(m_campaign->id) +
                    ", but it has no tower");
    if (static_cast<int>(m_towers.size()) != m_campaign->towers)
        problem(engine::formatString("%zu towers; the campaign gives map %d %d", m_towers.size(), m_campaign->id,
                                     m_campaign->towers));
    // The exact comparison works because whole numbers up to 16777216 have an exact float value.
    if (m_layer.getMapLayerSize().width != static_cast<float>(m_campaign->width))
        problem(engine::formatString("%g points wide; the campaign gives map %d a width of %d",
                                     m_layer.getMapLayerSize().width, m_campaign->id, m_campaign->width));
    for (const auto& [side, hero] : m_campaign->heroes) {
        // A structured binding is not captured by a lambda in every compiler (clang 14); the copy is.
        int heroSide = side;
        bool found = std::any_of(m_towers.begin(), m_towers.end(),
                                 [&](const TowerEntry& t) { return t.info->userId == heroSide && t.info->isMainCity; });
        if (!found)
            problem("side " + std::to_string(side) + " fields hero " + std::to_string(hero) +
                    " but has no main city to place it at");
    }
}

// The rules differ by map and pick towers by their place in id order, so adding a tower with a
// lower id can change which ones are tested. The main city test at the end applies to all of these
// maps.
void Check::checkGuide() {
    const std::string guide = "the tutorial of map " + std::to_string(m_mapId);
    auto own = sideTowers(0), enemy = sideTowers(1), neutral = sideTowers(2);
    // Reports a list that is too short and returns false, so the callers index into it only after
    // this has returned true.
    auto need = [&](const std::vector<const TowerEntry*>& list, size_t count, const char* what) {
        if (list.size() >= count) return true;
        problem(guide + " needs at least " + std::to_string(count) + " " + what);
        return false;
    };
    auto needLink = [&](const TowerEntry* from, const TowerEntry* to) {
        if (!links(from, to)) problem(guide + " needs a road from " + name(*from) + " to " + name(*to));
    };
    auto notMain = [&](const TowerEntry* t) {
        if (t->info->isMainCity)
            problem(guide + " sends the player against " + name(*t) +
                    ", a main city: the battle would end "
                    "before the tutorial");
    };
    // The cases below use own[0] without asking again.
    if (!need(own, 1, "tower of the player")) return;
    switch (m_mapId) {
    case 0:
        if (need(enemy, 1, "tower of side 1")) needLink(own[0], enemy[0]), notMain(enemy[0]);
        break;
    case 1:
        // With more than one tower this is reported but the other rules are still tested, since
        // own[0] exists either way.
        if (own.size() != 1) problem(guide + " needs exactly one tower of the player");
        if (need(neutral, 1, "neutral tower")) {
            needLink(own[0], neutral[0]), notMain(neutral[0]);
            // Nested because this road starts at the neutral tower: the tutorial's path goes from
            // the player to the first neutral and on to side 1.
            if (need(enemy, 1, "tower of side 1")) needLink(neutral[0], enemy[0]), notMain(enemy[0]);
        }
        break;
    case 2:
        if (need(neutral, 2, "neutral towers"))
            for (size_t i = 0; i < 2; ++i)
                needLink(own[0], neutral[i]), notMain(neutral[i]);
        for (const TowerEntry& t : m_towers)
            if (t.info->userId != 0 && t.info->starNum < 1)
                problem(guide + " shows the star badges of the other sides' towers; " + name(t) + " has no star");
        break;
    case 3:
        // The answer is not needed, as nothing in this case reads the list of side 1.
        need(enemy, 1, "tower of side 1");
        if (need(neutral, 3, "neutral towers")) {
            // Only the third neutral tower by id needs the direct road. With neutral ids 4, 6 and
            // 9 that is tower 9, while none of the three may be a main city.
            needLink(own[0], neutral[2]);
            for (size_t i = 0; i < 3; ++i)
                notMain(neutral[i]);
        }
        break;
    case 4: {
        const TowerEntry* city = nullptr;
        for (const TowerEntry* t : enemy)
            if (t->info->isMainCity && !city) city = t;
        // A player without a main city is already reported by checkSides, so the road test is
        // simply skipped then. The road may pass through other nodes, unlike the direct links the
        // other maps need.
        const TowerEntry* home = nullptr;
        for (const TowerEntry* t : own)
            if (t->info->isMainCity && !home) home = t;
        if (!city)
            problem(guide + " needs a main city of side 1 for the hero to walk to");
        else if (home && !reachableFrom(home->info->id).count(city->info->id))
            problem(guide + " needs a road from the player's main city to " + name(*city));
        // The guide moves a highlight beyond the window's right edge into view, but one exactly at the edge
        // stays where it is while the map scrolls under it.
        if (city && city->info->rect.origin.x == WINDOW_WIDTH)
            problem(guide + ": " + name(*city) + " starts exactly at the window's right edge; the guide " +
                    "scrolls the map there but leaves its highlight off screen");
        break;
    }
    }
    // No main city may fall while the tutorial runs: keep the main cities apart.
    for (const TowerEntry* mine : own)
        for (int side : {1, 3})
            for (const TowerEntry* theirs : sideTowers(side))
                if (mine->info->isMainCity && theirs->info->isMainCity && (links(mine, theirs) || links(theirs, mine)))
                    problem(guide + ": " + name(*mine) + " and " + name(*theirs) +
                            " are main cities on one road; one could fall before the tutorial ends");
}

} // namespace

// Starts by emptying `maps`. When a later entry is bad, the ones before it remain in the list, so
// the content counts only when this returns true.
bool readCampaign(const std::string& path, std::vector<CampaignMap>& maps, std::string& error) {
    maps.clear();
    std::string json = engine::FileSystem::getInstance().getStringFromFile(path);
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    // The order of these tests matters: rapidjson asserts when a member is asked of something that
    // is not an object, or when a missing member is read.
    if (json.empty() || doc.HasParseError() || !doc.IsObject() || !doc.HasMember("maps") || !doc["maps"].IsArray()) {
        error = path + ": not a campaign file (an object with a \"maps\" list)";
        return false;
    }
    for (const auto& m : doc["maps"].GetArray()) {
        if (!m.IsObject() || !m.HasMember("id") || !m["id"].IsInt() || !m.HasMember("width") || !m["width"].IsInt() ||
            !m.HasMember("towers") || !m["towers"].IsInt() || !m.HasMember("sides") || !m["sides"].IsArray()) {
            // The number in this message is the entry's position in the list, counted from 0,
            // because the id itself may be what is missing.
            error = path + ": map " + std::to_string(maps.size()) + " lacks id, width, towers or sides";
            return false;
        }
        CampaignMap entry;
        entry.id = m["id"].GetInt();
        entry.width = m["width"].GetInt();
        entry.towers = m["towers"].GetInt();
        // Entries that are not whole numbers are left out without an error.
        for (const auto& s : m["sides"].GetArray())
            if (s.IsInt()) entry.sides.push_back(s.GetInt());
        if (m.HasMember("heroes") && m["heroes"].IsObject())
            for (const auto& h : m["heroes"].GetObject()) {
                // The member's name becomes the key and its value the hero, and checkCampaign
                // reads the key as a side: {"1": 2} means that side 1 fields hero 2.
                std::optional<int> hero = engine::parseNumber<int>(h.name.GetString());
                if (!hero) {
                    error = path + ": map " + std::to_string(entry.id) + ": hero \"" + h.name.GetString() +
                            "\" is not a hero id";
                    return false;
                }
                if (h.value.IsInt()) entry.heroes[*hero] = h.value.GetInt();
            }
        maps.push_back(entry);
    }
    return true;
}

int mapIdFromFileName(const std::string& path) {
    // After the last "tiledmap_" exactly 7 characters must follow, three digits and ".tmx".
    // "tiledmap_012.tmx" gives 12 and "tiledmap_12.tmx" gives -1. With -1 the rules for guided
    // maps and tutorials are not applied.
    const std::string stem = "tiledmap_";
    size_t at = path.rfind(stem);
    if (at == std::string::npos || path.size() != at + stem.size() + 7 || path.compare(path.size() - 4, 4, ".tmx") != 0)
        return -1;
    return engine::parseNumber<int>(std::string_view(path).substr(at + stem.size(), 3), {.min = 0}).value_or(-1);
}

std::vector<std::string> validateMap(const std::string& path, int mapId, const CampaignMap* campaign) {
    // The Check and its layer last only for this call. The returned texts are independent of them,
    // and `campaign` may be null.
    return Check(path, mapId, campaign).run();
}

} // namespace map_validator
