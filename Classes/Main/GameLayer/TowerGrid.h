#pragma once

#include "engine/base/Geometry.h"

#include <map>
#include <vector>

class Tower;

// The towers on the field with their hit boxes, filed by square cells of the map, so that a soldier's test asks
// only the towers near it. A soldier's box centred at a point can meet a tower's box only when the point lies
// within the tower's box grown by half the soldier's size; each tower is filed in every cell that grown box
// covers. Towers never move: the grid is built again only when the towers change (a tower placed, captured or
// removed). Within a cell the towers keep the battle's order: sides ascending, then ids ascending.
class TowerGrid {
public:
    static constexpr float kCellSize = 64.0f;

    struct Box {
        Tower* tower;
        int side;
        int id;
        engine::Rect box; // the hit box (map node space)
    };

    // Files every tower of the map; `reach` is how far beyond a tower's box a soldier's centre may lie and still
    // meet it (half the largest soldier's box).
    void build(const std::map<int, std::map<int, Tower*>>& towers, const engine::Vec2& reach);
    void invalidate() { m_isValid = false; }
    bool isValid() const { return m_isValid; }
    const engine::Vec2& getReach() const { return m_reach; }
    const std::vector<Box>& boxes() const { return m_boxes; }
    // The towers of one side in ascending id (indices into boxes()).
    const std::vector<int>& bySide(int side) const;
    // The box of the tower filed as `side` and `id`, or null.
    const Box* find(int side, int id) const;
    // The towers of every side whose grown box covers the cell of `centre` (indices into boxes(), in the
    // battle's order); beyond the grid, those of the border cell nearest it. No tower's grown box reaches beyond
    // the grid, so a box of at most the reach centred there meets none of the border cell's towers either: the
    // callers test each tower's box, and need no tests for the grid's edges. (Here in the header: every soldier
    // asks it every frame.)
    const std::vector<int>& near(const engine::Vec2& centre) const {
        if (m_columns == 0) return none();
        float x = (centre.x - m_origin.x) / kCellSize;
        float y = (centre.y - m_origin.y) / kCellSize;
        // Clamped as floats (not a number goes to 0), then truncated: at or above 0 that is the floor.
        x = x > 0.0f ? x : 0.0f;
        y = y > 0.0f ? y : 0.0f;
        x = x < m_lastColumn ? x : m_lastColumn;
        y = y < m_lastRow ? y : m_lastRow;
        return m_cells[size_t(int(y) * m_columns + int(x))];
    }
    // False when the towers lie too far apart for cells (near() then answers nothing: ask bySide()).
    bool hasCells() const { return m_columns > 0; }

private:
    static const std::vector<int>& none();
    // find() answers sides 0 to 3 and ids below kMostIndexedId from a table, others by a search.
    static constexpr int kIndexedSides = 4;
    static constexpr int kMostIndexedId = 4096;

    bool m_isValid = false;
    engine::Vec2 m_reach;
    std::vector<Box> m_boxes;
    std::map<int, std::vector<int>> m_bySide;
    std::vector<int> m_byId[kIndexedSides]; // per side: the box index of each id, -1 for none
    engine::Vec2 m_origin;
    int m_columns = 0;
    int m_rows = 0;
    float m_lastColumn = 0.0f; // m_columns - 1 and m_rows - 1
    float m_lastRow = 0.0f;
    std::vector<std::vector<int>> m_cells;
};
