#include "Main/GameLayer/SoldierGrid.h"

#include "Battle/Soldier.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// A grid larger than this (a soldier far off the map) files everything beyond it in the border cells.
constexpr int kMaxCellsPerAxis = 512;

// Cells are found by multiplying with the inverse of their side, the same way when filing and when asking.
constexpr float kPerCell = 1.0f / SoldierGrid::kCellSize;

// The cell of a coordinate on an axis whose last cell is `last` (as a float).
inline int cellIndex(float value, float origin, float last) {
    float cell = (value - origin) * kPerCell; // at or above 0 for every filed soldier
    cell = cell > 0.0f ? cell : 0.0f;         // below the origin, or not a number: the first cell
    cell = cell < last ? cell : last;         // beyond the last cell: the last
    return int(cell);                         // truncation is the floor here
}

// Eight bytes as one word, read and written wherever they lie.
inline uint64_t loadWord(const unsigned char* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}
inline void storeWord(unsigned char* bytes, uint64_t word) { std::memcpy(bytes, &word, sizeof word); }

} // namespace

void SoldierGrid::build(const SoldierRoster& soldiers) {
    // The loops work on locals: stores through the buffers could otherwise alias the members, read again at
    // every soldier.
    m_entries.resize(soldiers.size());
    Entry* entries = m_entries.data();
    int sideCount[kSides] = {};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    float reachX = 0.0f, reachY = 0.0f;
    size_t filed = 0;
    for (const FieldSoldier& field : soldiers) {
        if (field.side < 0 || field.side >= kSides || !field.soldier || !field.soldier->isActive()) continue;
        const engine::Rect box = field.soldier->bodyRect();
        const float cx = box.getMidX(), cy = box.getMidY();
        if (filed == 0) {
            minX = maxX = cx;
            minY = maxY = cy;
        }
        minX = std::min(minX, cx);
        maxX = std::max(maxX, cx);
        minY = std::min(minY, cy);
        maxY = std::max(maxY, cy);
        reachX = std::max(reachX, box.size.width / 2);
        reachY = std::max(reachY, box.size.height / 2);
        // Field by field: an aggregate would be made on the stack and copied (its cell comes below).
        Entry& entry = entries[filed++];
        entry.soldier = field.soldier;
        entry.id = field.id;
        entry.side = field.side;
        entry.box = box;
        ++sideCount[field.side];
    }
    m_entries.resize(filed);
    std::copy(std::begin(sideCount), std::end(sideCount), std::begin(m_sideCount));
    m_reachX = reachX;
    m_reachY = reachY;
    m_origin = engine::Vec2(minX, minY);
    const int columns = std::clamp(int(std::floor((maxX - minX) * kPerCell)) + 1, 1, kMaxCellsPerAxis);
    const int rows = std::clamp(int(std::floor((maxY - minY) * kPerCell)) + 1, 1, kMaxCellsPerAxis);
    m_columns = columns;
    m_rows = rows;
    const int cells = columns * rows;
    // The buffers are cleared as bytes (-1 is every byte 0xff): the element loops would go one cell at a time.
    m_sides.resize(size_t(cells) + 2 * kSidesPad);
    std::memset(m_sides.data(), 0, m_sides.size());
    unsigned char* sides = m_sides.data() + kSidesPad;
    // Each soldier's cell, and the cells' lists: filled from the last entry to the first, each entry put in front
    // of its cell's list, so that every list runs in the entries' order.
    m_head.resize(size_t(cells));
    m_next.resize(filed);
    int* head = m_head.data();
    std::memset(head, 0xff, size_t(cells) * sizeof(int));
    int* next = m_next.data();
    const float lastX = float(columns - 1), lastY = float(rows - 1);
    for (size_t i = filed; i-- > 0;) {
        Entry& entry = entries[i];
        const int cell =
            cellIndex(entry.box.getMidY(), minY, lastY) * columns + cellIndex(entry.box.getMidX(), minX, lastX);
        entry.cell = cell;
        sides[cell] |= (unsigned char)(1u << entry.side);
        next[i] = head[cell];
        head[cell] = int(i);
    }
    // A box at most half a cell across reaches from its centre's cell at most one cell on: the sides around a
    // cell are then those a soldier filed there can meet.
    m_hasSidesAround = std::max(m_reachX, m_reachY) * 4.0f <= kCellSize;
    if (m_hasSidesAround) {
        // Eight cells at a time, the grid taken as one line of cells: each cell with its left and right neighbours,
        // then with the cells a row above and below. The zeros around the buffers stand for the cells beyond the
        // grid; the first and last cell of each row, whose line neighbours are in other rows, are mended after.
        const size_t count = size_t(cells), width = size_t(columns);
        const size_t pad = width + kSidesPad;
        m_sidesRow.resize(count + 2 * pad);
        unsigned char* row = m_sidesRow.data() + pad;
        std::memset(m_sidesRow.data(), 0, pad);
        std::memset(row + count, 0, pad);
        // The neighbours as lines of their own (within the zeros around the buffers).
        const unsigned char* left = sides - 1;
        const unsigned char* right = sides + 1;
        size_t i = 0;
        for (; i + 8 <= count; i += 8)
            storeWord(row + i, loadWord(left + i) | loadWord(sides + i) | loadWord(right + i));
        for (; i < count; ++i)
            row[i] = (unsigned char)(left[i] | sides[i] | right[i]);
        for (size_t y = 0; y < size_t(rows); ++y) {
            const unsigned char* in = sides + y * width;
            unsigned char* out = row + y * width;
            if (width == 1) {
                out[0] = in[0];
                continue;
            }
            out[0] = (unsigned char)(in[0] | in[1]);
            out[width - 1] = (unsigned char)(in[width - 2] | in[width - 1]);
        }
        m_sidesAround.resize(count);
        unsigned char* around = m_sidesAround.data();
        const unsigned char* above = row - width;
        const unsigned char* below = row + width;
        for (i = 0; i + 8 <= count; i += 8)
            storeWord(around + i, loadWord(above + i) | loadWord(row + i) | loadWord(below + i));
        for (; i < count; ++i)
            around[i] = (unsigned char)(above[i] | row[i] | below[i]);
    }
    m_isValid = true;
}

bool SoldierGrid::cellRange(const engine::Rect& rect, int& x0, int& y0, int& x1, int& y1) const {
    const float left = (rect.getMinX() - m_reachX - m_origin.x) * kPerCell;
    const float right = (rect.getMaxX() + m_reachX - m_origin.x) * kPerCell;
    const float bottom = (rect.getMinY() - m_reachY - m_origin.y) * kPerCell;
    const float top = (rect.getMaxY() + m_reachY - m_origin.y) * kPerCell;
    if (!(right >= 0.0f) || !(top >= 0.0f)) return false;
    // Boxes beyond the grid's last cell are filed in it, so the last cell is reached from any point past it.
    if (!(left < float(m_columns)) && m_columns < kMaxCellsPerAxis) return false;
    if (!(bottom < float(m_rows)) && m_rows < kMaxCellsPerAxis) return false;
    // Clamped before they become ints, so that a far point cannot overflow.
    const float lastX = float(m_columns - 1), lastY = float(m_rows - 1);
    // At or above 0 once clamped, where truncation is the floor.
    x0 = int(std::clamp(left, 0.0f, lastX));
    x1 = int(std::clamp(right, 0.0f, lastX));
    y0 = int(std::clamp(bottom, 0.0f, lastY));
    y1 = int(std::clamp(top, 0.0f, lastY));
    return true;
}

void SoldierGrid::forget(const Soldier* soldier) {
    if (!m_isValid || !soldier) return;
    // The entries are in side, then id order.
    const int side = soldier->getUserID(), id = soldier->getID();
    auto it = std::lower_bound(
        m_entries.begin(), m_entries.end(), std::make_pair(side, id),
        [](const Entry& e, const std::pair<int, int>& key) { return std::make_pair(e.side, e.id) < key; });
    if (it != m_entries.end() && it->soldier == soldier) it->soldier = nullptr;
}
