#pragma once

#include <functional>

// One change of the player's progress (a purchase, a claim, a battle's result, an upgrade) that is stored whole or
// not at all. While it is open, every setter of GameDataBaseManager writes into one transaction of the game
// database, and every write of the stored settings (GameDataManager) is held back and stored with it, so that a
// crash or a power cut at any moment leaves either all of the change or none of it on disk.
//
// Memory follows the file: the setters change the in-memory tables and settings at once (the change reads its own
// writes), and a change that is not stored, because a statement failed, the commit failed or it was never
// committed, puts them back as they were before it began. Whatever must happen only once the change is stored (a
// report to the host) goes through whenStored(). Changes nest: an inner one joins the outermost, which alone
// commits; a failure anywhere inside loses the whole change. Main thread only.
//
//     GameDataChange change;
//     data->setUserInfo(0, "currCoins", coins - price);
//     data->setPropBaseInfo(propID, "currCount", count + 1);
//     if (!change.commit()) return NOT_STORED; // nothing changed, in memory or on disk; the reason was reported
class GameDataChange {
public:
    GameDataChange();
    // A change that was not committed is undone.
    ~GameDataChange();
    GameDataChange(const GameDataChange&) = delete;
    GameDataChange& operator=(const GameDataChange&) = delete;

    // Stores the change: true once it is on disk. False when it could not be stored (the failed write was
    // reported; memory is as before the change). An inner change stores nothing itself: it answers whether the
    // change is still whole so far. A second commit answers as the first.
    bool commit();

    // Runs `effect` once the outermost open change has been stored, or at once when no change is open; an effect
    // of a change that is not stored never runs.
    static void whenStored(std::function<void()> effect);
    // Whether a change is open.
    static bool isOpen();

private:
    bool m_done = false;
    bool m_stored = false;
};
