/*
 * Keeps one list of shared observer records in registration order, behind a single instance made
 * on demand. A post copies the records matching its name and runs their handlers from that copy.
 * Removing a record both flags it and takes it off the list, so a post under way skips it and
 * later posts never see it.
 */
#include "NotificationCenter.h"

#include <algorithm>

namespace engine {
namespace {
NotificationCenter* g_instance = nullptr;
} // namespace

NotificationCenter& NotificationCenter::getInstance() {
    if (!g_instance) g_instance = new NotificationCenter();
    return *g_instance;
}

void NotificationCenter::destroyInstance() {
    if (!g_instance) return;
    // Flagging comes before the delete because a post under way still holds its own snapshot and
    // would otherwise run the remaining handlers.
    for (auto& observer : g_instance->m_observers)
        observer->removed = true;
    delete g_instance;
    g_instance = nullptr;
}

bool NotificationCenter::hasInstance() { return g_instance != nullptr; }

void NotificationCenter::addObserver(const void* target, std::function<void()> handler, const std::string& name) {
    for (const auto& observer : m_observers) {
        // The first handler stays; the new one is dropped, so remove the old registration to
        // replace it.
        if (observer->target == target && observer->name == name) return;
    }
    m_observers.push_back(std::make_shared<Observer>(Observer{target, name, std::move(handler)}));
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    for (auto it = m_observers.begin(); it != m_observers.end(); ++it) {
        if ((*it)->target == target && (*it)->name == name) {
            (*it)->removed = true;
            // At most one record matches, since addObserver() refuses duplicates; returning at
            // once also avoids using the iterator that erase invalidates.
            m_observers.erase(it);
            return;
        }
    }
}

void NotificationCenter::removeAllObservers(const void* target) {
    for (auto& observer : m_observers) {
        if (observer->target == target) observer->removed = true;
    }
    m_observers.erase(
        std::remove_if(m_observers.begin(), m_observers.end(), [](const auto& observer) { return observer->removed; }),
        m_observers.end());
}

void NotificationCenter::postNotification(const std::string& name) {
    // A snapshot of shared records: removal during the post flags them, and the handler being run stays valid.
    std::vector<std::shared_ptr<Observer>> snapshot;
    for (const auto& observer : m_observers) {
        if (observer->name == name) snapshot.push_back(observer);
    }
    for (const auto& observer : snapshot) {
        if (!observer->removed) observer->handler();
    }
}

size_t NotificationCenter::observerCount() const { return m_observers.size(); }

} // namespace engine
