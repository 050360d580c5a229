#pragma once

#include "Data/DataColumn.h"
#include "Data/GameDataInfo.h"
#include "Data/GameDatabase.h"
#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <variant>
#include <vector>

// Row storage of the in-memory tables: a fixed-capacity array with a count, or an ordered map keyed by row
// position 0, 1, 2, ...
template <class Row, int N> int rowCount(const FixedTable<Row, N>& table) { return table.count; }
template <class Row, int N> Row& rowAt(FixedTable<Row, N>& table, int index) { return table.items[index]; }
template <class Row, int N> int rowCapacity(const FixedTable<Row, N>&) { return N; }
template <class Row, int N> void appendRow(FixedTable<Row, N>& table, Row&& row) {
    table.items[table.count++] = std::move(row);
}
template <class Row, int N> void clearRows(FixedTable<Row, N>& table) { table = FixedTable<Row, N>(); }

template <class Row> int rowCount(const std::map<int, Row>& table) { return static_cast<int>(table.size()); }
template <class Row> Row& rowAt(std::map<int, Row>& table, int index) { return table.at(index); }
template <class Row> int rowCapacity(const std::map<int, Row>&) { return 1 << 20; }
template <class Row> void appendRow(std::map<int, Row>& table, Row&& row) {
    table.emplace(static_cast<int>(table.size()), std::move(row));
}
template <class Row> void clearRows(std::map<int, Row>& table) { table.clear(); }

// A value handed to a field setter; its alternative is the setter's type (int, float or text).
using FieldValue = std::variant<int, float, std::string>;
using KeyValues = std::vector<int>;

// The shared access pattern of one database table, driven by its column descriptors: loader, row lookup by key
// (the first row in table order wins), field setters and record setter. A setter writes memory only after its
// statement succeeded, so the in-memory table and the file never disagree; every refusal and every failure goes
// to the debug hook.
template <class Row, class Store> class DataTable {
public:
    DataTable(const TableLayout<Row>& layout, Store& store, GameDatabase& db)
        : m_layout(layout), m_store(store), m_db(db) {}

    // Reads the whole table into the store, replacing what it held. Rows beyond the capacity are logged and
    // ignored. A missing table loads as empty (logged). Answers false, with an empty store, when SQLite fails.
    bool load() {
        clearRows(m_store);
        if (!m_db.tableExists(m_layout.table)) {
            emit("Error: the table " + m_layout.table + " is missing from the game database; it loads empty");
            return true;
        }
        auto query = m_db.prepare(m_layout.selectSql);
        if (!query) return false;
        try {
            std::vector<int> indexes = columnIndexes(*query);
            int ignored = 0;
            while (query->executeStep()) {
                if (rowCount(m_store) >= rowCapacity(m_store)) {
                    ++ignored;
                    continue;
                }
                Row row;
                readRow(*query, indexes, row);
                appendRow(m_store, std::move(row));
            }
            if (ignored > 0) {
                emit("Error: the " + m_layout.table + " table holds " + std::to_string(ignored) +
                     " rows more than its capacity of " + std::to_string(rowCapacity(m_store)) + "; they are ignored");
            }
            return true;
        } catch (const std::exception& e) {
            m_db.reportFailure(m_layout.selectSql, e);
            clearRows(m_store);
            return false;
        }
    }

    // The column indexes of the layout's columns in a prepared query (the query must have every column).
    std::vector<int> columnIndexes(SQLite::Statement& query) const {
        std::vector<int> indexes;
        for (const auto& column : m_layout.columns)
            indexes.push_back(query.getColumnIndex(column.name));
        return indexes;
    }

    // Fills the row's fields from the current result row; NULL reads as 0, 0.0 or an empty text. What is read is
    // kept as the setters keep what they write: an integer beyond the int range stops at its end (never wraps
    // round to the other sign), then the column's clamp applies (coins and counts at least 0, levels at least 1).
    void readRow(SQLite::Statement& query, const std::vector<int>& indexes, Row& row) const {
        for (size_t i = 0; i < m_layout.columns.size(); ++i) {
            SQLite::Column value = query.getColumn(indexes[i]);
            const DataColumn<Row>& column = m_layout.columns[i];
            FieldRef field = column.field(row);
            if (auto p = std::get_if<int*>(&field)) {
                long long wide = value.isNull() ? 0 : value.getInt64();
                wide = std::clamp<long long>(wide, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
                **p = clampInt(column.clamp, static_cast<int>(wide));
            } else if (auto q = std::get_if<float*>(&field)) {
                **q = clampFloat(column.clamp, value.isNull() ? 0.0f : static_cast<float>(value.getDouble()));
            } else {
                *std::get<std::string*>(field) = value.isNull() ? std::string() : value.getString();
            }
        }
    }

    // The first row whose key columns equal the keys, or null.
    Row* find(const KeyValues& keys) {
        if (static_cast<int>(keys.size()) != m_layout.keyCount) return nullptr;
        for (int i = 0; i < rowCount(m_store); ++i) {
            Row& row = rowAt(m_store, i);
            if (hasKeys(row, keys)) return &row;
        }
        return nullptr;
    }

    // Whether the row's key columns hold these keys (as many as the key columns), without gathering them.
    bool hasKeys(Row& row, const KeyValues& keys) const {
        for (int i = 0; i < m_layout.keyCount; ++i) {
            if (*std::get<int*>(m_layout.columns[i].field(row)) != keys[size_t(i)]) return false;
        }
        return true;
    }

    Row get(const KeyValues& keys) {
        Row* row = find(keys);
        return row ? *row : Row();
    }

    // A field setter: sets one non-key column of the row with these keys.
    void setField(const KeyValues& keys, const std::string& column, const FieldValue& value) {
        Row* entry = find(keys);
        if (!entry) {
            emit(formatKeys(m_layout.absentKeyField, keys));
            return;
        }
        setFieldOf(*entry, column, value);
    }

    // The field setter's work on a found entry (also used where the entry is found another way).
    bool setFieldOf(Row& entry, const std::string& column, const FieldValue& value) {
        auto setterType = static_cast<ColumnType>(value.index());
        const DataColumn<Row>* descriptor = nonKeyColumn(column);
        if (!descriptor) {
            emit(noColumnMessage(m_layout.noColumn[value.index()], column));
            return false;
        }
        Row next = entry;
        ColumnType type = descriptor->type(next);
        if (type != setterType) {
            emit(typeMessage(column, type));
            return false;
        }
        assign(*descriptor, next, value);
        if (!m_db.execute(updateSql(next, *descriptor, keysOf(next)))) return false;
        entry = std::move(next);
        return true;
    }

    // The record setter: replaces the row with the record's keys, in memory and by REPLACE.
    void setRecord(const Row& record) {
        Row next = record;
        Row* entry = find(keysOf(next));
        if (!entry) {
            emit(formatKeys(m_layout.absentKeyRecord, absentRecordValues(next)));
            return;
        }
        if (m_layout.keepOnReplace) m_layout.keepOnReplace(*entry, next);
        applyClamps(next);
        if (m_db.execute(replaceSql(next))) *entry = std::move(next);
    }

    KeyValues keysOf(Row& row) const {
        KeyValues keys;
        for (int i = 0; i < m_layout.keyCount; ++i)
            keys.push_back(*std::get<int*>(m_layout.columns[i].field(row)));
        return keys;
    }

    const DataColumn<Row>* nonKeyColumn(const std::string& name) const {
        for (size_t i = m_layout.keyCount; i < m_layout.columns.size(); ++i) {
            if (name == m_layout.columns[i].name) return &m_layout.columns[i];
        }
        return nullptr;
    }

    std::string typeMessage(const std::string& column, ColumnType type) const {
        static const char* const kTypeWords[] = {"int", "float", "string"};
        return "Error: The type of the field \"" + column + "\" in the " + m_layout.table + " table is \"" +
               kTypeWords[static_cast<int>(type)] + "\"";
    }

    std::string noColumnMessage(NoColumnWording wording, const std::string& column) const {
        if (wording == NoColumnWording::ItIsNotExist) {
            return "Error: It is not exist the field \"" + column + "\" in the " + m_layout.table + " table";
        }
        return "Error: This is not exist '" + column + "' in the " + m_layout.table + " table";
    }

    // "UPDATE T SET c = v WHERE k = 1[ AND k2 = 2];"
    std::string updateSql(Row& row, const DataColumn<Row>& column, const KeyValues& keys) const {
        std::string sql =
            "UPDATE " + m_layout.table + " SET " + column.name + " = " + valueText(column.field(row), false);
        for (int i = 0; i < m_layout.keyCount; ++i) {
            sql += (i == 0 ? " WHERE " : " AND ") + std::string(m_layout.columns[i].name) + " = " +
                   GameUtils::int2string(keys[i]);
        }
        return sql + ";";
    }

    std::string replaceSql(Row& row) const {
        std::string sql = m_layout.replaceHead;
        if (sql.empty()) {
            sql = "REPLACE INTO " + m_layout.table + " (";
            for (size_t i = 0; i < m_layout.columns.size(); ++i)
                sql += (i ? ", " : "") + std::string(m_layout.columns[i].name);
            sql += ") VALUES (";
        }
        for (size_t i = 0; i < m_layout.columns.size(); ++i) {
            bool quote = m_layout.quoteKeysInReplace && static_cast<int>(i) < m_layout.keyCount;
            sql += (i ? ", " : "") + valueText(m_layout.columns[i].field(row), quote);
        }
        return sql + ");";
    }

    void applyClamps(Row& row) const {
        for (const auto& column : m_layout.columns) {
            FieldRef field = column.field(row);
            if (auto p = std::get_if<int*>(&field)) **p = clampInt(column.clamp, **p);
            if (auto q = std::get_if<float*>(&field)) **q = clampFloat(column.clamp, **q);
        }
    }

    static void emit(const std::string& message) { engine::logDebug("%s", message.c_str()); }

    // A printf format with one %d per value (at most two).
    static std::string formatKeys(const std::string& format, const KeyValues& values) {
        char buffer[512];
        if (values.size() >= 2) {
            std::snprintf(buffer, sizeof buffer, format.c_str(), values[0], values[1]);
        } else {
            std::snprintf(buffer, sizeof buffer, format.c_str(), values.empty() ? 0 : values[0]);
        }
        return buffer;
    }

private:
    static int clampInt(Clamp clamp, int value) {
        if (clamp == Clamp::AtLeastZero) return std::max(value, 0);
        if (clamp == Clamp::AtLeastOne) return std::max(value, 1);
        return value;
    }
    static float clampFloat(Clamp clamp, float value) {
        if (clamp == Clamp::AtLeastZero) return value < 0.0f ? 0.0f : value;
        if (clamp == Clamp::AtLeastOne) return value < 1.0f ? 1.0f : value;
        return value;
    }

    void assign(const DataColumn<Row>& column, Row& row, const FieldValue& value) const {
        FieldRef field = column.field(row);
        if (auto p = std::get_if<int*>(&field)) **p = clampInt(column.clamp, std::get<int>(value));
        if (auto q = std::get_if<float*>(&field)) **q = clampFloat(column.clamp, std::get<float>(value));
        if (auto s = std::get_if<std::string*>(&field)) **s = std::get<std::string>(value);
    }

    static std::string valueText(const FieldRef& field, bool quoteNumbers) {
        std::string text;
        if (auto p = std::get_if<int*>(&field)) text = GameUtils::int2string(**p);
        if (auto q = std::get_if<float*>(&field)) text = GameUtils::float2string(**q);
        if (auto s = std::get_if<std::string*>(&field)) return GameDatabase::textLiteral(**s);
        return quoteNumbers ? "'" + text + "'" : text;
    }

    KeyValues absentRecordValues(Row& row) const {
        if (m_layout.absentRecordColumns.empty()) return keysOf(row);
        KeyValues values;
        for (int index : m_layout.absentRecordColumns)
            values.push_back(*std::get<int*>(m_layout.columns[index].field(row)));
        return values;
    }

    const TableLayout<Row>& m_layout;
    Store& m_store;
    GameDatabase& m_db;
};
