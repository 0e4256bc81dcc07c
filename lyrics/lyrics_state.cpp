// The background lookups' worker threads: started per lookup, joined as
// they finish and at the end of the run.
#include "lyrics/lyrics_state.h"

#include <algorithm>
#include <system_error>

#include "toolkit/platform.h"

namespace lyrics {

LyricLookups::~LyricLookups() {
  if (gui) gui->Close();
  JoinWorkers();
}

void LyricLookups::StartWorker(std::function<void()> work) {
  // Finished workers are joined as new ones start, so they never pile up.
  workers_.erase(std::remove_if(workers_.begin(), workers_.end(),
                                [](Worker& w) {
                                  if (!w.done->load()) return false;
                                  w.thread.join();
                                  return true;
                                }),
                 workers_.end());
  auto done = std::make_shared<std::atomic<bool>>(false);
  try {
    workers_.push_back({std::thread([work, done] {
                          work();
                          done->store(true);
                        }),
                        done});
  } catch (const std::system_error&) {
    work();  // no thread to be had: the lookup runs here, its result still comes by the queue
  }
}

void LyricLookups::JoinWorkers() {
  for (Worker& w : workers_)
    if (w.thread.joinable()) w.thread.join();
  workers_.clear();
}

}  // namespace lyrics
