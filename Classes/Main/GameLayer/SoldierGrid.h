#pragma once

#include "engine/base/Geometry.h"

#include <vector>

class Soldier;

// A soldier on the field with the side and id it is filed under in the battle.
struct FieldSoldier {
    int side;
    int id;
    Soldier* soldier;
};
// Every soldier on the field in the battle's order (sides ascending, then ids ascending), as one list: the battle
// keeps it beside its map of soldiers, so that the passes of every frame walk a list, not a tree.
using SoldierRoster = std::vector<FieldSoldier>;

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
    static constexpr float kCellSize = 96.0f;

    // Files every active soldier of the roster; the grid is valid until invalidate(). An inactive soldier is left
    // out: no query counts it, and a soldier once inactive never becomes active again.
    void build(const SoldierRoster& soldiers);
    void invalidate() { m_isValid = false; }
    // Leaves a soldier that is about to be removed out of every later answer (its entry stays, empty).
    void forget(const Soldier* soldier);
    bool isValid() const { return m_isValid; }
    // Soldiers filed by the last build.
    size_t size() const { return m_entries.size(); }

    struct Entry {
        Soldier* soldier;
        int id;
        int side;
        int cell;
        engine::Rect box;
    };
    // Every soldier filed, in the battle's order (sides ascending, then ids ascending), with its box; a forgotten
    // one has no soldier.
    const std::vector<Entry>& entries() const { return m_entries; }
    // Half the largest box filed.
    engine::Vec2 getReach() const { return engine::Vec2(m_reachX, m_reachY); }

    // The cells a query rectangle reaches; a rectangle asked about for several sides needs them once.
    struct Range {
        bool any = false;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    Range rangeOf(const engine::Rect& rect) const {
        Range r;
        r.any = m_isValid && cellRange(rect, r.x0, r.y0, r.x1, r.y1);
        return r;
    }
    // Soldiers of a side filed by the last build.
    int count(int side) const { return side >= 0 && side < kSides ? m_sideCount[side] : 0; }
    // The sides (bit 1 << side) that have a soldier filed in the cells of a range: no other side there, no soldier
    // of it can meet the rectangle.
    unsigned sidesNear(const Range& range) const {
        if (!range.any) return 0;
        // A soldier's own box spans at most two cells each way: four cells, read without a loop.
        if (range.x1 - range.x0 <= 1 && range.y1 - range.y0 <= 1) {
            const size_t low = size_t(range.y0 * m_columns), high = size_t(range.y1 * m_columns);
            const unsigned char* sides = sideBits();
            return unsigned(sides[low + size_t(range.x0)] | sides[low + size_t(range.x1)] |
                            sides[high + size_t(range.x0)] | sides[high + size_t(range.x1)]);
        }
        unsigned sides = 0;
        for (int cy = range.y0; cy <= range.y1; ++cy)
            for (int cx = range.x0; cx <= range.x1; ++cx)
                sides |= sideBits()[size_t(cy * m_columns + cx)];
        return sides;
    }

    // The sides with a soldier filed in the cell of a filed soldier or in the eight cells around it: a side not
    // among them has no soldier in the cells of the soldier's own box (rangeOf(entry.box)). Every side when
    // boxes are filed too large for that to hold.
    unsigned sidesAround(const Entry& entry) const {
        return m_hasSidesAround ? m_sidesAround[size_t(entry.cell)] : (1u << kSides) - 1;
    }

    // The soldier of `side` with the lowest id whose box (as built) meets `rect` and that `counts`; null when none.
    template <class Counts> Soldier* findFirst(int side, const engine::Rect& rect, Counts counts) const {
        return findFirst(side, rect, rangeOf(rect), counts);
    }
    // The same with the rectangle's cells (rangeOf(rect)) at hand.
    template <class Counts>
    Soldier* findFirst(int side, const engine::Rect& rect, const Range& range, Counts counts) const {
        if (!range.any || side < 0 || side >= kSides || m_sideCount[side] == 0) return nullptr;
        const int x0 = range.x0, y0 = range.y0, x1 = range.x1, y1 = range.y1;
        const Entry* best = nullptr;
        for (int cy = y0; cy <= y1; ++cy) {
            for (int cx = x0; cx <= x1; ++cx) {
                const size_t cell = size_t(cy * m_columns + cx);
                if (!(sideBits()[cell] & (1u << unsigned(side)))) continue;
                // Each cell lists its soldiers by side, then in ascending id: past the best so far nothing of the
                // side can win.
                for (int i = m_head[cell]; i >= 0; i = m_next[size_t(i)]) {
                    const Entry& entry = m_entries[size_t(i)];
                    if (entry.side != side) {
                        if (entry.side > side) break;
                        continue;
                    }
                    if (best && entry.id >= best->id) break;
                    if (entry.soldier && entry.box.intersectsRect(rect) && counts(entry.soldier)) {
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
    // The cells a query rectangle can reach (boxes are filed by their centres); false when it lies beyond them.
    bool cellRange(const engine::Rect& rect, int& x0, int& y0, int& x1, int& y1) const;

    bool m_isValid = false;
    std::vector<Entry> m_entries;
    // Per cell the first of its entries (-1 for none), and per entry the next one in the same cell: each cell's
    // list runs in the entries' order (sides ascending, then ids ascending).
    std::vector<int> m_head;
    std::vector<int> m_next;
    // Per cell: the sides with a soldier filed there, with kSidesPad zeros before and after (sideBits() is the
    // first cell's).
    static constexpr size_t kSidesPad = 8;
    std::vector<unsigned char> m_sides;
    const unsigned char* sideBits() const { return m_sides.data() + kSidesPad; }
    // Per cell: m_sides of it and the eight around it (m_sidesRow: of it and its left and right neighbours).
    std::vector<unsigned char> m_sidesRow;
    std::vector<unsigned char> m_sidesAround;
    bool m_hasSidesAround = false;
    int m_sideCount[kSides] = {};
    engine::Vec2 m_origin;
    int m_columns = 0;
    int m_rows = 0;
    // Half the largest box, by which a query reaches beyond its own rectangle.
    float m_reachX = 0.0f;
    float m_reachY = 0.0f;
};
