// Routing a window's events to the program's routines.
//
// Every window routes its events through one table of routes: the control
// (by its name in the window's form; nullptr for the window itself), the
// kind of event, and the routine that runs.  An event runs at most one
// route: the one whose control sent it and whose kind it is.  A table
// names each control and kind once, so the order of its routes never
// decides what runs; a table that names one twice, names a control its
// form lacks, or names a control its form holds twice is refused (see
// Problems), and making a handler from it aborts, as a control looked up
// by a wrong name does.
//
// The routine's answer is the handler's (CanBeClosed and Feedback); an
// event that no route takes, and a routine that gives no answer, answer 0.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "toolkit/form.h"
#include "toolkit/toolkit.h"

namespace tk {

// Which event a route takes: `control` (GBK name; nullptr: the window) and
// `kind`.
struct RouteKey {
  const char* control;
  EventKind kind;
};

// One route.  The routine takes the context (the program's state) and,
// as its shape asks, the event's numbers: its code (Event::a: a key, a tray
// click), or a message's two numbers (a, b) with an answer.
template <class Context>
struct Route {
  using Plain = void (*)(Context&);
  using Answer = int64_t (*)(Context&);
  using WithCode = void (*)(Context&, int64_t);
  using Message = int64_t (*)(Context&, int64_t, int64_t);

  constexpr Route(const char* control, EventKind kind, Plain run)
      : key{control, kind}, plain(run) {}
  constexpr Route(const char* control, EventKind kind, Answer run)
      : key{control, kind}, answer(run) {}
  constexpr Route(const char* control, EventKind kind, WithCode run)
      : key{control, kind}, withCode(run) {}
  constexpr Route(const char* control, EventKind kind, Message run)
      : key{control, kind}, message(run) {}

  int64_t Run(Context& context, const Event& e) const {
    if (plain) plain(context);
    if (withCode) withCode(context, e.a);
    if (answer) return answer(context);
    if (message) return message(context, e.a, e.b);
    return 0;
  }

  RouteKey key;
  Plain plain = nullptr;
  Answer answer = nullptr;
  WithCode withCode = nullptr;
  Message message = nullptr;
};

// Finds each key's control on `form` (the window's own ref for nullptr; a
// null ref for a name the form lacks).  `problems` gets one line for each
// name the form lacks or holds twice and each key named twice.
std::vector<ControlRef> ResolveRoutes(const FormDesc& form, const std::vector<RouteKey>& keys,
                                      std::vector<std::string>* problems);
// The place of the route that takes `e` (a control or window of `form`
// sending an event of a key's kind), or -1.
int RouteFor(const FormDesc& form, const std::vector<ControlRef>& targets,
             const std::vector<RouteKey>& keys, const Event& e);
// Writes the problems to stderr and aborts.
[[noreturn]] void RefuseRoutes(const FormDesc& form, const std::vector<std::string>& problems);

// The keys a window answers as a Windows dialog does, raised as the
// window's own KeyPressed event (a = the key, b = the focused control's
// number).  Esc runs `escape`, the window's own close routine, wherever the
// focus is.  Enter runs `enter`, the window's main action, unless the
// focused control is an edit box or a list view: these raise their own
// KeyPressed events, and Enter in them is theirs (what their routes do with
// it, or nothing).  Enter on a button presses that button before it gets
// here (the layer's part).  A key a window does not
// answer (a null routine) goes on to the focused control as usual.
template <class Context>
struct DialogKeys {
  void (*enter)(Context&) = nullptr;
  void (*escape)(Context&) = nullptr;
};

// A window's routes, checked against its form once.  Keep it where the form
// lives (a function's static), for handlers refer to both.
template <class Context>
class RouteTable {
 public:
  RouteTable(const FormDesc& form, std::initializer_list<Route<Context>> routes,
             DialogKeys<Context> keys = {})
      : form_(form), routes_(routes), dialogKeys_(keys) {
    for (const Route<Context>& r : routes_) keys_.push_back(r.key);
    targets_ = ResolveRoutes(form_, keys_, &problems_);
  }

  // What is wrong with the table (empty when nothing).
  const std::vector<std::string>& Problems() const { return problems_; }
  const FormDesc& Form() const { return form_; }

  // The window's handler: runs the route that takes each event.
  EventHandler Handler(Context& context) const {
    if (!problems_.empty()) RefuseRoutes(form_, problems_);
    return [this, &context](const Event& e) -> int64_t {
      const int at = RouteFor(form_, targets_, keys_, e);
      if (at >= 0) return routes_[size_t(at)].Run(context, e);
      if (e.kind == EventKind::KeyPressed && e.source == ControlRef{form_.id, 0})
        return RunDialogKey(context, e.a, int(e.b));
      return 0;
    };
  }

 private:
  int64_t RunDialogKey(Context& context, int64_t key, int focused) const {
    if (key == kKeyEscape && dialogKeys_.escape) {
      dialogKeys_.escape(context);
      return 1;
    }
    if (key == kKeyEnter && dialogKeys_.enter && !KeepsEnter(focused)) {
      dialogKeys_.enter(context);
      return 1;
    }
    return 0;
  }

  bool KeepsEnter(int control) const {
    const ControlDesc* d = Describe(form_, ControlRef{form_.id, control});
    return d && (d->kind == Kind::EditBox || d->kind == Kind::ListView);
  }

  const FormDesc& form_;
  std::vector<Route<Context>> routes_;
  DialogKeys<Context> dialogKeys_;
  std::vector<RouteKey> keys_;
  std::vector<ControlRef> targets_;
  std::vector<std::string> problems_;
};

}  // namespace tk
