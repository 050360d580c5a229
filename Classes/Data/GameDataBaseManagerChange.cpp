// Changes stored whole (GameDataChange): one transaction of the game database, a copy of the in-memory tables to
// put back, the settings held back and journalled in the same transaction.
#include "Data/GameDataBaseManager.h"
#include "Data/GameDataChange.h"

#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"
#include "engine/files/SettingsStore.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <memory>
#include <tuple>

namespace {

// The parameter is a tuple of references, and each T is deduced without its reference, so the
// returned tuple owns a full copy of every table. A tuple of references would only alias the live
// members and could put nothing back.
template <class... T> std::tuple<T...> copyOf(const std::tuple<T&...>& tables) { return std::tuple<T...>(tables); }

engine::SettingsStore& settings() { return engine::SettingsStore::getInstance(); }

// The primary key on settingKey allows one row per setting; a second insert of the same key in one
// change would fail. The change number and login day are repeated in every row.
const char* const kCreateSettingsJournal =
    "CREATE TABLE IF NOT EXISTS SettingsJournal (changeNumber INTEGER NOT NULL, loginDay INTEGER NOT NULL, "
    "settingKey TEXT NOT NULL PRIMARY KEY, settingType TEXT NOT NULL, settingValue TEXT NOT NULL);";

} // namespace

// ---- GameDataChange ------------------------------------------------------------------------------------------------

GameDataChange::GameDataChange() { GameDataBaseManager::getInstance()->beginChange(); }

// A change that goes out of scope without commit(), through an early return or an exception, ends
// as a failed one, and everything done in it is undone.
GameDataChange::~GameDataChange() {
    if (!m_done) GameDataBaseManager::getInstance()->endChange(false);
}

bool GameDataChange::commit() {
    if (m_done) return m_stored;
    // Set before endChange runs, so that the destructor cannot end the same change a second time
    // and take the depth one too low.
    m_done = true;
    m_stored = GameDataBaseManager::getInstance()->endChange(true);
    return m_stored;
}

void GameDataChange::whenStored(std::function<void()> effect) {
    // With no change open there is nothing to wait for, so the effect runs at once. Otherwise it
    // is queued until the outermost change ends, and is dropped if that change is not stored.
    if (!isOpen()) {
        effect();
        return;
    }
    GameDataBaseManager::getInstance()->whenStored(std::move(effect));
}

bool GameDataChange::isOpen() {
    GameDataBaseManager* data = GameDataBaseManager::sm_pInstance;
    return data && data->isChangeOpen();
}

// ---- the manager's side --------------------------------------------------------------------------------------------

auto GameDataBaseManager::tables() {
    // Every member that a setter or a loader changes.
    return std::tie(m_userInfo, m_goodsInfo, m_propInfo, m_taskInfo, m_achieveInfo, m_talentInfo, m_skillInfo,
                    m_skillLevelInfo, m_soldierInfo, m_soldierLevelInfo, m_heroInfo, m_heroLevelInfo, m_towerInfo,
                    m_towerLevelInfo, m_mapInfo, m_mapConfigInfo, m_loginGiftInfo, m_loginGiftRewardInfo,
                    m_mapListTexts);
}

void GameDataBaseManager::beginChange() {
    // Changes nest by count: only the first begin copies the tables and opens the transaction. A
    // begin inside it just raises the depth, for example from 1 to 2, and shares the outer
    // change's fate.
    if (m_changeDepth++ > 0) return;
    m_changeLost = false;
    m_whenStored.clear();
    // The copy sits behind a shared_ptr so that copying the std::function that captures it does
    // not copy all the tables again.
    auto copy = std::make_shared<decltype(copyOf(tables()))>(copyOf(tables()));
    m_restoreTables = [this, copy] { tables() = *copy; };
    settings().hold();
    // A begin that fails (a lock held too long, no database) leaves the transaction lost: nothing is written.
    if (!m_dataBase.begin()) m_changeLost = true;
}

void GameDataBaseManager::whenStored(std::function<void()> effect) { m_whenStored.push_back(std::move(effect)); }

// Only the end that brings the depth to 0 stores or restores. An inner end returns whether the
// change is still whole so far, which is no promise that the outermost commit succeeds.
bool GameDataBaseManager::endChange(bool commit) {
    if (m_changeDepth <= 0) return false;
    // The mark stays until the outermost end, so one inner change that was not committed undoes
    // the whole nest, even if the outer one commits.
    if (!commit) m_changeLost = true;
    bool whole = !m_changeLost && !m_dataBase.isTransactionLost();
    if (--m_changeDepth > 0) return whole;

    // The journal is written before the commit so that both land in one transaction. If either
    // step fails, the branch below puts back the database, the tables and the settings.
    bool stored = whole && writeSettingsJournal() && m_dataBase.commit();
    if (!stored) {
        // The reload comes after the tables are restored and the held settings dropped, so it
        // cannot pick up values of the failed change.
        m_dataBase.rollback();
        if (m_restoreTables) m_restoreTables();
        settings().release(false);
        GameDataManager::reloadValues();
        m_whenStored.clear();
        if (commit) engine::logDebug("the change was not stored; nothing of it is kept");
    } else {
        // The settings follow the database; should this write be cut short, the journal brings them at the next
        // start.
        settings().release(true);
    }
    m_restoreTables = nullptr;
    m_changeLost = false;
    std::vector<std::function<void()>> effects;
    // The queue is moved to a local list because an effect may itself open a change, and
    // beginChange clears m_whenStored, which would break a loop running over it.
    effects.swap(m_whenStored);
    for (auto& effect : effects)
        effect();
    return stored;
}

bool GameDataBaseManager::writeSettingsJournal() {
    std::vector<engine::SettingsStore::Value> changes = settings().heldChanges();
    // The counter key is left out because its value travels as changeNumber and is set at the end
    // of this method.
    changes.erase(
        std::remove_if(changes.begin(), changes.end(),
                       [](const engine::SettingsStore::Value& value) { return value.key == kStoredChangeKey; }),
        changes.end());
    // A change without settings leaves the earlier journal rows and the number as they are.
    if (changes.empty()) return true;
    // The number of this change: above the journal's last one and the settings' last one, whichever is newer.
    int last = settings().getIntegerForKey(kStoredChangeKey, 0);
    // With 4 in the settings and 6 in the journal, the new number is 7. On an empty journal max()
    // yields one NULL row, which reads as 0, so the settings' number stands.
    if (m_dataBase.tableExists(kSettingsJournalTable)) {
        auto query = m_dataBase.prepare("SELECT max(changeNumber) FROM SettingsJournal;", false);
        if (!query) return false;
        try {
            if (query->executeStep()) last = std::max(last, query->getColumn(0).getInt());
        } catch (const std::exception& e) {
            m_dataBase.reportFailure("read the settings journal", e);
            return false;
        }
    }
    const int number = last + 1;
    const int loginDay = GameDataManager::getInstance()->getLoginTime();
    // The old rows go first, so the journal holds the settings of one change only. The deletion is
    // part of the open transaction, and a rollback brings them back.
    if (!m_dataBase.executeUnlogged(kCreateSettingsJournal) ||
        !m_dataBase.executeUnlogged("DELETE FROM SettingsJournal;")) {
        return false;
    }
    auto insert = m_dataBase.prepare(
        "INSERT INTO SettingsJournal (changeNumber, loginDay, settingKey, settingType, "
        "settingValue) VALUES (?, ?, ?, ?, ?);",
        false);
    if (!insert) return false;
    try {
        for (const auto& value : changes) {
            // A statement that has run must be reset before SQLite accepts new bindings for the
            // next row.
            insert->reset();
            insert->bind(1, number);
            insert->bind(2, loginDay);
            insert->bind(3, value.key);
            insert->bind(4, value.type);
            insert->bind(5, value.text);
            insert->exec();
        }
    } catch (const std::exception& e) {
        m_dataBase.reportFailure("write the settings journal", e);
        return false;
    }
    // The settings are still held here, so the number is released or dropped together with the
    // values it belongs to.
    settings().setIntegerForKey(kStoredChangeKey, number);
    return true;
}

void GameDataBaseManager::replaySettingsJournal() {
    if (!m_dataBase.tableExists(kSettingsJournalTable)) return;
    auto query = m_dataBase.prepare(
        "SELECT changeNumber, loginDay, settingKey, settingType, settingValue FROM SettingsJournal;", false);
    if (!query) return;
    std::vector<std::pair<int, engine::SettingsStore::Value>> rows;
    int number = 0;
    try {
        // All rows are read before any setting is touched, so a read that fails halfway applies
        // nothing.
        while (query->executeStep()) {
            number = std::max(number, query->getColumn(0).getInt());
            rows.push_back(
                {query->getColumn(1).getInt(),
                 {query->getColumn(2).getString(), query->getColumn(3).getString(), query->getColumn(4).getString()}});
        }
    } catch (const std::exception& e) {
        m_dataBase.reportFailure("read the settings journal", e);
        return;
    }
    // A journal at 7 with settings at 6 is copied; with settings at 7 they already hold that
    // change, and copying again could overwrite newer values.
    if (rows.empty() || number <= settings().getIntegerForKey(kStoredChangeKey, 0)) return;
    engine::logDebug("the settings of change %d were stored with the game data only; they are copied now", number);
    const int today = GameDataManager::getInstance()->getLoginTime();
    for (const auto& [loginDay, value] : rows) {
        // A day counted since then gave the day's values anew (the free videos); those stand.
        if (loginDay != today && GameDataManager::isDailyKey(value.key)) continue;
        settings().setValue(value);
    }
    // Recording the number makes the next start return at the comparison above instead of copying
    // the same rows again.
    settings().setIntegerForKey(kStoredChangeKey, number);
    settings().flush();
    GameDataManager::reloadValues();
}
