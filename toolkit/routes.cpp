/*
 * Checks a window's route keys against its form and finds the route an event belongs to.
 * ResolveRoutes turns each key into the control reference it targets, in key order, and collects a
 * message for each name the form lacks or holds twice and for each repeated control and kind.
 * RouteFor matches events against those references by position, so targets and keys must come from
 * the same key list. RefuseRoutes reports the collected problems and ends the process.
 */
#include "toolkit/routes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tk {

namespace {

// A null control means the key routes the window's own events.
const char* KeyName(const RouteKey& key) { return key.control ? key.control : "(the window)"; }

}  // namespace

std::vector<ControlRef> ResolveRoutes(const FormDesc& form, const std::vector<RouteKey>& keys,
                                      std::vector<std::string>* problems) {
  std::vector<ControlRef> targets;
  for (size_t i = 0; i < keys.size(); ++i) {
    const RouteKey& key = keys[i];
    // A key without a control keeps this reference, number 0, the window itself; controls are
    // numbered from 1 by their place in form.controls, so index 2 becomes number 3.
    ControlRef target{form.id, 0};
    if (key.control) {
      // A route by a name two controls share would take the first one's
      // events only; the form must name its routed controls once.
      int found = 0;
      for (size_t c = 0; c < form.controls.size(); ++c) {
        if (std::strcmp(form.controls[c].name, key.control) != 0) continue;
        // Only the first match sets the target; later matches only raise the count reported below.
        if (++found == 1) target = ControlRef{form.id, int(c) + 1};
      }
      if (found == 0) {
        target = ControlRef{};
        problems->push_back(std::string("no control named ") + key.control);
      } else if (found > 1) {
        problems->push_back(std::string("two controls named ") + key.control);
      }
    }
    // Each key is compared with every earlier one. Names compare by content, and when either name
    // is null, both must be null to match.
    for (size_t j = 0; j < i; ++j) {
      const bool sameControl = key.control && keys[j].control
                                   ? std::strcmp(key.control, keys[j].control) == 0
                                   : key.control == keys[j].control;
      if (sameControl && keys[j].kind == key.kind) {
        problems->push_back(std::string("two routes for one event of ") + KeyName(key));
        break;
      }
    }
    targets.push_back(target);
  }
  return targets;
}

int RouteFor(const FormDesc& form, const std::vector<ControlRef>& targets,
             const std::vector<RouteKey>& keys, const Event& e) {
  if (e.source.window != form.id) return -1;
  // The first matching key wins; in a table with no problems, at most one key can match.
  for (size_t i = 0; i < keys.size() && i < targets.size(); ++i)
    if (keys[i].kind == e.kind && targets[i] == e.source) return int(i);
  return -1;
}

void RefuseRoutes(const FormDesc& form, const std::vector<std::string>& problems) {
  for (const std::string& p : problems)
    std::fprintf(stderr, "routes of %s: %s\n", form.name, p.c_str());
  std::abort();
}

}  // namespace tk
