// Hands work from worker threads to the GUI thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace lyrics {

class GuiDispatcher {
 public:
  virtual ~GuiDispatcher() = default;
  // Any thread: queues `task` to run on the GUI thread.  After Close the
  // task is dropped (and freed) at once.
  virtual void Post(std::function<void()> task) = 0;
  // GUI thread: runs the tasks queued so far; gives how many ran.
  virtual size_t RunPosted() = 0;
  // GUI thread: frees the queued tasks; none runs from now on.
  virtual void Close() = 0;
};

// A queue that the GUI thread drains with RunPosted (the headless layer,
// tests).
class QueuedGuiDispatcher : public GuiDispatcher {
 public:
  void Post(std::function<void()> task) override;
  size_t RunPosted() override;
  void Close() override;
  // Waits until at least `count` tasks are queued, at most `timeoutMs`.
  bool WaitForQueued(size_t count, int timeoutMs);
  size_t Queued();

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
  bool closed_ = false;
};

// The platform's dispatcher; made on the GUI thread.  On Windows the tasks
// run from the thread's message loop; elsewhere a QueuedGuiDispatcher.
std::shared_ptr<GuiDispatcher> MakeGuiDispatcher();

}  // namespace lyrics
