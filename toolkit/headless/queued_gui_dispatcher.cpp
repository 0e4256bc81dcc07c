/*
 * Tasks from any thread are queued under one mutex and handed to the GUI thread in batches by
 * RunPosted. Close stops both posting and running. WaitForQueued lets a caller block until Post
 * has queued enough tasks.
 */
#include <chrono>

#include "toolkit/headless/headless.h"

namespace tk::headless {

void QueuedGuiDispatcher::Post(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_) return;
  tasks_.push_back(std::move(task));
  posted_.notify_all();
}

size_t QueuedGuiDispatcher::RunPosted() {
  std::deque<std::function<void()>> tasks;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return 0;
    // Tasks run outside the lock, so a task may Post again; those new tasks wait for the next
    // RunPosted.
    tasks.swap(tasks_);
  }
  for (auto& task : tasks) task();
  return tasks.size();
}

void QueuedGuiDispatcher::Close() {
  std::deque<std::function<void()>> dropped;
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
  // The lock is declared after dropped, so it is released first and the tasks are freed outside
  // it; a task's destructor that calls Post then does not block on the mutex.
  dropped.swap(tasks_);
}

bool QueuedGuiDispatcher::WaitForQueued(size_t count, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  return posted_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [&] { return tasks_.size() >= count; });
}

size_t QueuedGuiDispatcher::Queued() {
  std::lock_guard<std::mutex> lock(mutex_);
  return tasks_.size();
}

}  // namespace tk::headless
