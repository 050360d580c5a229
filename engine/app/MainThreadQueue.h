#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work handed to the main thread from any thread (host callbacks). The director drains it at the start of each
// frame, in the order it was posted; work posted while draining waits for the next frame.
class MainThreadQueue {
public:
    // Thread-safe.
    void post(std::function<void()> task);
    // Main thread. Runs the tasks posted so far; answers how many ran.
    size_t drain();
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_tasks;
};

} // namespace engine
