/*
 * Collects tasks in a vector under a mutex, and drain() runs them in batches.
 */
#include "MainThreadQueue.h"

namespace engine {

void MainThreadQueue::post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

size_t MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping keeps the lock short and the tasks run unlocked, so a task can itself call
        // post() without deadlock.
        batch.swap(m_tasks);
    }
    for (auto& task : batch)
        task();
    return batch.size();
}

void MainThreadQueue::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.clear();
}

} // namespace engine
