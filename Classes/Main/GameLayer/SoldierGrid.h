#pragma once

#include "engine/base/Geometry.h"

#include <map>
#include <vector>

class Soldier;

// The soldiers on the field filed by side and by a square cell of the map, so that the collision pass asks
// "which soldier of this side, lowest id first, has a box meeting this rectangle" without walking every soldier.
// The answers are those of a walk over all of a side's soldiers in ascending id: the grid only leaves out the
// soldiers too far away to meet the rectangle. The boxes are taken when the grid is built (soldiers move only
// between passes, never inside one); whether a soldier still counts (active, not paused) is asked at every query,
// since hits in the pass change it.
//
// Cost: a build is linear in the soldiers; a query looks at the soldiers of the few cells the rectangle covers,
// so a pass over n soldiers costs about n times the soldiers in a neighbourhood, not n squared. The buffers are
// kept from build to build: a build allocates only when the field holds more soldiers (or a larger map) than any
// build before.
class SoldierGrid {
public:
    // Side of a cell in design units; larger than a soldier's box, so a small query covers at most four cells.
    static constexpr float kCellSize = 64.0f;

    // Files every soldier of the map (active or not); the grid is valid until invalidate().
    void build(const std::map<int, std::map<int, Soldier*>>& soldiers);
    void invalidate() { m_isValid = false; }
    bool isValid() const { return m_isValid; }
    // Soldiers filed by the last build.
    size_t size() const { return m_entries.size(); }

    // The soldier of `side` with the lowest id whose box (as built) meets `rect` and that `counts`; null when none.
    template <class Counts> Soldier* findFirst(int side, const engine::Rect& rect, Counts counts) const {
        if (!m_isValid || side < 0 || side >= kSides || m_sideCount[side] == 0) return nullptr;
        int x0, y0, x1, y1;
        if (!cellRange(rect, x0, y0, x1, y1)) return nullptr;
        const Entry* best = nullptr;
        const std::vector<int>& start = m_cellStart[side];
        for (int cy = y0; cy <= y1; ++cy) {
            for (int cx = x0; cx <= x1; ++cx) {
                const int cell = cy * m_columns + cx;
                // Each cell holds its soldiers in ascending id: past the best so far nothing can win.
                for (int i = start[cell]; i < start[cell + 1]; ++i) {
                    const Entry& entry = m_entries[m_order[side][i]];
                    if (best && entry.id >= best->id) break;
                    if (entry.box.intersectsRect(rect) && counts(entry.soldier)) {
                        best = &entry;
                        break;
                    }
                }
            }
        }
        return best ? best->soldier : nullptr;
    }

private:
    static constexpr int kSides = 4;
    struct Entry {
        Soldier* soldier;
        int id;
        int side;
        int cell;
        engine::Rect box;
    };
    // The cells a query rectangle can reach (boxes are filed by their centres); false when it lies beyond them.
    bool cellRange(const engine::Rect& rect, int& x0, int& y0, int& x1, int& y1) const;
    int cellOf(float x, float y) const;

    bool m_isValid = false;
    std::vector<Entry> m_entries;
    // Per side: entry indices sorted by cell, then id, and where each cell begins (one extra end marker).
    std::vector<int> m_order[kSides];
    std::vector<int> m_cellStart[kSides];
    int m_sideCount[kSides] = {};
    engine::Vec2 m_origin;
    int m_columns = 0;
    int m_rows = 0;
    // Half the largest box, by which a query reaches beyond its own rectangle.
    float m_reachX = 0.0f;
    float m_reachY = 0.0f;
};
