#include "toolkit/form.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tk {

ControlRef Find(const FormDesc& form, const char* name) {
  for (size_t i = 0; i < form.controls.size(); ++i) {
    if (std::strcmp(form.controls[i].name, name) == 0) return ControlRef{form.id, int(i) + 1};
  }
  std::fprintf(stderr, "form %s has no control named %s\n", form.name, name);
  std::abort();
}

const ControlDesc* Describe(const FormDesc& form, ControlRef ref) {
  if (ref.window != form.id || ref.control < 1 || size_t(ref.control) > form.controls.size())
    return nullptr;
  return &form.controls[size_t(ref.control) - 1];
}

FormPoint PlaceInWindow(const FormDesc& form, const ControlDesc& d) {
  FormPoint p{d.x, d.y};
  // At most one step per control: a form whose boxes sit in each other in a
  // ring still ends.
  size_t steps = form.controls.size();
  for (const char* parent = d.parent; parent && steps-- > 0;) {
    const ControlDesc* group = nullptr;
    for (const ControlDesc& g : form.controls)
      if (g.kind == Kind::GroupBox && std::strcmp(g.name, parent) == 0) group = &g;
    if (!group || group == &d) break;  // no such group box, or a box inside itself
    p.x += group->x;
    p.y += group->y;
    parent = group->parent;
  }
  return p;
}

}  // namespace tk
