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
    // The towers of every side whose grown box covers the cell of `centre` (indices into boxes(), in the
    // battle's order); none beyond the grid. (Here in the header: every soldier asks it every frame.)
    const std::vector<int>& near(const engine::Vec2& centre) const {
        if (m_columns == 0) return none();
        const float x = (centre.x - m_origin.x) / kCellSize;
        const float y = (centre.y - m_origin.y) / kCellSize;
        // Below the origin (or not a number) is beyond the grid; at or above it truncation is the floor.
        if (!(x >= 0 && x < float(m_columns) && y >= 0 && y < float(m_rows))) return none();
        return m_cells[size_t(int(y) * m_columns + int(x))]; // both below the grid's size: ints suffice
    }
    // False when the towers lie too far apart for cells (near() then answers nothing: ask bySide()).
    bool hasCells() const { return m_columns > 0; }

private:
    static const std::vector<int>& none();

    bool m_isValid = false;
    engine::Vec2 m_reach;
    std::vector<Box> m_boxes;
    std::map<int, std::vector<int>> m_bySide;
    engine::Vec2 m_origin;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<std::vector<int>> m_cells;
};
