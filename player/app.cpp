/*
 * Holds the process's one App pointer, stored and read atomically.
 */
#include <atomic>

#include "player/app.h"

namespace player {
namespace {
std::atomic<App*> gCurrentApp{nullptr};
}

App* CurrentApp() { return gCurrentApp.load(); }
void SetCurrentApp(App* app) { gCurrentApp.store(app); }

}  // namespace player
