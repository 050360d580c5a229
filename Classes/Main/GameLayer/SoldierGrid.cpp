#include "Main/GameLayer/SoldierGrid.h"

#include "Battle/Soldier.h"

#include <algorithm>
#include <cmath>

namespace {

// A grid larger than this (a soldier far off the map) files everything beyond it in the border cells.
constexpr int kMaxCellsPerAxis = 512;

int cellIndex(float value, float origin, int count) {
    const float cell = std::floor((value - origin) / SoldierGrid::kCellSize);
    if (!(cell >= 0.0f)) return 0; // below the origin, or not a number
    return cell >= float(count - 1) ? count - 1 : int(cell);
}

} // namespace

void SoldierGrid::build(const std::map<int, std::map<int, Soldier*>>& soldiers) {
    m_entries.clear();
    std::fill(std::begin(m_sideCount), std::end(m_sideCount), 0);
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    m_reachX = m_reachY = 0.0f;
    for (const auto& [side, byId] : soldiers) {
        if (side < 0 || side >= kSides) continue;
        for (const auto& [id, soldier] : byId) {
            if (!soldier) continue;
            const engine::Rect box = soldier->getAttackRect();
            const float cx = box.getMidX(), cy = box.getMidY();
            if (m_entries.empty()) {
                minX = maxX = cx;
                minY = maxY = cy;
            }
            minX = std::min(minX, cx);
            maxX = std::max(maxX, cx);
            minY = std::min(minY, cy);
            maxY = std::max(maxY, cy);
            m_reachX = std::max(m_reachX, box.size.width / 2);
            m_reachY = std::max(m_reachY, box.size.height / 2);
            m_entries.push_back({soldier, id, side, 0, box});
            ++m_sideCount[side];
        }
    }
    m_origin = engine::Vec2(minX, minY);
    m_columns = std::clamp(int(std::floor((maxX - minX) / kCellSize)) + 1, 1, kMaxCellsPerAxis);
    m_rows = std::clamp(int(std::floor((maxY - minY) / kCellSize)) + 1, 1, kMaxCellsPerAxis);
    const int cells = m_columns * m_rows;
    for (Entry& entry : m_entries)
        entry.cell = cellOf(entry.box.getMidX(), entry.box.getMidY());
    // A counting sort per side: the entries come in ascending id within a side, and the sort keeps their order,
    // so every cell lists its soldiers in ascending id.
    for (int side = 0; side < kSides; ++side) {
        std::vector<int>& start = m_cellStart[side];
        start.assign(size_t(cells) + 1, 0);
        if (m_sideCount[side] == 0) continue;
        for (const Entry& entry : m_entries)
            if (entry.side == side) ++start[size_t(entry.cell) + 1];
        for (int cell = 0; cell < cells; ++cell)
            start[size_t(cell) + 1] += start[size_t(cell)];
        std::vector<int>& order = m_order[side];
        order.resize(size_t(m_sideCount[side]));
        // `start` is used as the fill cursor and restored afterwards.
        for (int i = 0; i < int(m_entries.size()); ++i) {
            const Entry& entry = m_entries[size_t(i)];
            if (entry.side == side) order[size_t(start[size_t(entry.cell)]++)] = i;
        }
        for (int cell = cells; cell > 0; --cell)
            start[size_t(cell)] = start[size_t(cell) - 1];
        start[0] = 0;
    }
    m_isValid = true;
}

int SoldierGrid::cellOf(float x, float y) const {
    return cellIndex(y, m_origin.y, m_rows) * m_columns + cellIndex(x, m_origin.x, m_columns);
}

bool SoldierGrid::cellRange(const engine::Rect& rect, int& x0, int& y0, int& x1, int& y1) const {
    const float left = (rect.getMinX() - m_reachX - m_origin.x) / kCellSize;
    const float right = (rect.getMaxX() + m_reachX - m_origin.x) / kCellSize;
    const float bottom = (rect.getMinY() - m_reachY - m_origin.y) / kCellSize;
    const float top = (rect.getMaxY() + m_reachY - m_origin.y) / kCellSize;
    if (!(right >= 0.0f) || !(top >= 0.0f)) return false;
    // Boxes beyond the grid's last cell are filed in it, so the last cell is reached from any point past it.
    if (!(left < float(m_columns)) && m_columns < kMaxCellsPerAxis) return false;
    if (!(bottom < float(m_rows)) && m_rows < kMaxCellsPerAxis) return false;
    x0 = std::clamp(int(std::floor(left)), 0, m_columns - 1);
    x1 = std::clamp(int(std::floor(right)), 0, m_columns - 1);
    y0 = std::clamp(int(std::floor(bottom)), 0, m_rows - 1);
    y1 = std::clamp(int(std::floor(top)), 0, m_rows - 1);
    return true;
}
