#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Named notifications without payload. Observers are (target, handler) pairs per name; a post calls them at
// once, in registration order. A node registered as a target loses its observers when it is cleaned up or
// destroyed (the director sees to it), so a popup that leaves leaves no handler pointing at it. Handlers may add or
// remove observers during a post: a removed observer is not called any more, one added waits for the next post. Main
// thread only (work from other threads goes through the main-thread queue first).
class NotificationCenter {
public:
    static NotificationCenter& getInstance();
    // Drops every registration (the game's teardown).
    static void destroyInstance();
    // Whether a centre exists now (getInstance() would not make one).
    static bool hasInstance();

    // `target` only identifies the registration; it is not retained. A second registration of the same target
    // for the same name is ignored.
    void addObserver(const void* target, std::function<void()> handler, const std::string& name);
    void removeObserver(const void* target, const std::string& name);
    void removeAllObservers(const void* target);
    void postNotification(const std::string& name);
    size_t observerCount() const;

private:
    NotificationCenter() = default;
    struct Observer {
        const void* target;
        std::string name;
        std::function<void()> handler;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Observer>> m_observers;
};

} // namespace engine
