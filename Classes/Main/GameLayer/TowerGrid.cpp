/*
 * Files towers by side, by id and by map cell, so that a collision test can reach the few it
 * needs. build copies the towers' boxes into m_boxes, and the other containers hold indices into
 * that list; bySide, find and near read them. What they return by reference or pointer therefore
 * holds until the next build. When the towers spread too far for a cell table the grid has no
 * columns, and callers go through bySide.
 */
#include "Main/GameLayer/TowerGrid.h"

#include "Battle/Tower.h"

#include <algorithm>
#include <cmath>

namespace {

// Lookups return references, so an empty answer needs a list that outlives the call.
const std::vector<int> kNone;
// A grid larger than this (a tower far off the map) is not made: every soldier then asks every tower.
constexpr int kMaxCells = 1 << 16;

} // namespace

void TowerGrid::build(const std::map<int, std::map<int, Tower*>>& towers, const engine::Vec2& reach) {
    m_reach = reach;
    m_boxes.clear();
    // The lists are emptied but the sides stay in the map, so a side that lost its last tower
    // answers with an empty list.
    for (auto& [side, ids] : m_bySide)
        ids.clear();
    for (const auto& [side, byId] : towers) {
        for (const auto& [id, tower] : byId) {
            if (!tower) continue;
            m_bySide[side].push_back(int(m_boxes.size()));
            m_boxes.push_back({tower, side, id, tower->getInjuryRect()});
        }
    }
    // Each indexed side's boxes by id (ids are small: a table, not a search).
    for (auto& byId : m_byId)
        byId.clear();
    for (int i = 0; i < int(m_boxes.size()); ++i) {
        const Box& b = m_boxes[size_t(i)];
        if (b.side < 0 || b.side >= kIndexedSides || b.id < 0 || b.id >= kMostIndexedId) continue;
        std::vector<int>& byId = m_byId[b.side];
        // Ids 2 and 5 give a table of six slots, with -1 at 0, 1, 3 and 4.
        if (byId.size() <= size_t(b.id)) byId.resize(size_t(b.id) + 1, -1);
        byId[size_t(b.id)] = i;
    }
    for (auto& cell : m_cells)
        cell.clear();
    // Zeroed before the early returns below, since near() and hasCells() take zero columns to mean
    // no cells.
    m_columns = m_rows = 0;
    m_isValid = true;
    if (m_boxes.empty()) return;
    float minX = m_boxes[0].box.getMinX(), minY = m_boxes[0].box.getMinY();
    float maxX = m_boxes[0].box.getMaxX(), maxY = m_boxes[0].box.getMaxY();
    for (const Box& b : m_boxes) {
        minX = std::min(minX, b.box.getMinX());
        minY = std::min(minY, b.box.getMinY());
        maxX = std::max(maxX, b.box.getMaxX());
        maxY = std::max(maxY, b.box.getMaxY());
    }
    m_origin = engine::Vec2(minX - reach.x, minY - reach.y);
    // Boxes from 0 to 200 with a reach of 20 start at -20 and span 240: floor(3.75) + 1 = 4
    // columns.
    const float columns = std::floor((maxX + reach.x - m_origin.x) / kCellSize) + 1;
    const float rows = std::floor((maxY + reach.y - m_origin.y) / kCellSize) + 1;
    // Written as a negation so that a size that is not a number is refused too.
    if (!(columns * rows <= float(kMaxCells))) return; // no cells: near() answers nothing, callers scan bySide
    m_columns = int(columns);
    m_rows = int(rows);
    m_lastColumn = float(m_columns - 1);
    m_lastRow = float(m_rows - 1);
    m_cells.resize(size_t(m_columns) * size_t(m_rows));
    for (int i = 0; i < int(m_boxes.size()); ++i) {
        const engine::Rect& r = m_boxes[size_t(i)].box;
        // With that origin of -20, a tower from 100 to 160 covers floor(1.56) = 1 to floor(3.13) =
        // 3, so its index goes into three columns.
        const int x0 = int(std::floor((r.getMinX() - reach.x - m_origin.x) / kCellSize));
        const int x1 = int(std::floor((r.getMaxX() + reach.x - m_origin.x) / kCellSize));
        const int y0 = int(std::floor((r.getMinY() - reach.y - m_origin.y) / kCellSize));
        const int y1 = int(std::floor((r.getMaxY() + reach.y - m_origin.y) / kCellSize));
        for (int y = std::max(0, y0); y <= std::min(m_rows - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(m_columns - 1, x1); ++x)
                m_cells[size_t(y) * size_t(m_columns) + size_t(x)].push_back(i);
    }
}

const std::vector<int>& TowerGrid::bySide(int side) const {
    auto it = m_bySide.find(side);
    return it == m_bySide.end() ? kNone : it->second;
}

const TowerGrid::Box* TowerGrid::find(int side, int id) const {
    if (side >= 0 && side < kIndexedSides && id >= 0 && id < kMostIndexedId) {
        const std::vector<int>& byId = m_byId[side];
        const int index = size_t(id) < byId.size() ? byId[size_t(id)] : -1;
        return index >= 0 ? &m_boxes[size_t(index)] : nullptr;
    }
    // The boxes are in the battle's order: sides ascending, then ids ascending.
    const auto it = std::lower_bound(m_boxes.begin(), m_boxes.end(), std::make_pair(side, id),
                                     [](const Box& box, const std::pair<int, int>& key) {
                                         return box.side < key.first || (box.side == key.first && box.id < key.second);
                                     });
    return it != m_boxes.end() && it->side == side && it->id == id ? &*it : nullptr;
}

const std::vector<int>& TowerGrid::none() { return kNone; }
