#pragma once

#include <string>
#include <variant>
#include <vector>

// Column descriptors: one table of these per database table drives its loader, its setters, their messages and
// their SQL texts (see DataTable).

enum class ColumnType { Int, Real, Text };

// The lowest value a setter stores in a column; a smaller value is raised to it.
enum class Clamp { None, AtLeastZero, AtLeastOne };

// The two wordings of the no-such-column message.
enum class NoColumnWording {
    ItIsNotExist,  // "Error: It is not exist the field \"%s\" in the T table"
    ThisIsNotExist // "Error: This is not exist '%s' in the T table"
};

// Where a column's value lives in the record.
using FieldRef = std::variant<int*, float*, std::string*>;

template <class Row> struct DataColumn {
    const char* name;
    FieldRef (*field)(Row&);
    Clamp clamp = Clamp::None;

    ColumnType type(Row& probe) const { return static_cast<ColumnType>(field(probe).index()); }
};

template <class Row> struct TableLayout {
    std::string table;     // the name in SQL and in messages, as "Goods" or "TaskList3"
    std::string selectSql; // the loader's query
    // Every column in table order; the first keyCount are the key (never changed by a field setter).
    std::vector<DataColumn<Row>> columns;
    int keyCount = 1;
    // The no-such-column wording of the int, float and text field setters.
    NoColumnWording noColumn[3] = {NoColumnWording::ThisIsNotExist, NoColumnWording::ThisIsNotExist,
                                   NoColumnWording::ThisIsNotExist};
    // Absent-key messages with one %d per key column: of the field setters and of the record setter.
    std::string absentKeyField;
    std::string absentKeyRecord;
    // The columns whose values the record setter's absent-key message prints (default: the key columns).
    std::vector<int> absentRecordColumns;
    // The record setter's statement head up to the first value; default "REPLACE INTO T (a, b) VALUES (".
    std::string replaceHead;
    // Whether the record setter writes the key columns as text literals.
    bool quoteKeysInReplace = false;
    // Called by the record setter with the entry's old value and the new one before it is written; keeps the
    // fields that the table's record setter must not change.
    void (*keepOnReplace)(const Row& old, Row& next) = nullptr;
};

// Builds a column entry: DATA_COLUMN(GoodsBaseInfo, goodsID) or DATA_COLUMN_AT(HeroBaseInfo, heroSkillA, heroSkill[0]).
#define DATA_COLUMN_AT(Row, name, member, ...)                                                                         \
    DataColumn<Row> {                                                                                                  \
#name, [](Row & r) -> FieldRef { return &r.member; } __VA_OPT__(, ) __VA_ARGS__                                \
    }
#define DATA_COLUMN(Row, member, ...) DATA_COLUMN_AT(Row, member, member __VA_OPT__(, ) __VA_ARGS__)
