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

namespace {

// Controls drawn with a face of their own: the ones a user acts on (but
// links and labels) and the canvas.  A shown one hides what lies wholly
// beneath it; group boxes are frames, and labels let through what they
// leave unpainted.
bool HasFace(Kind k) {
  switch (k) {
    case Kind::Button:
    case Kind::PictureButton:
    case Kind::CheckBox:
    case Kind::RadioButton:
    case Kind::ColourPicker:
    case Kind::ComboBox:
    case Kind::EditBox:
    case Kind::ListView:
    case Kind::TrackBar:
    case Kind::VerticalTrackBar:
    case Kind::Canvas:
      return true;
    default:
      return false;
  }
}

bool TakesKeys(const ControlDesc& d) {
  switch (d.kind) {
    case Kind::Canvas:
      return false;
    case Kind::HyperLink:
      return true;
    case Kind::Label:
    case Kind::TransparentLabel:
      return (d.flags & FlagHandCursor) != 0;
    default:
      return HasFace(d.kind);
  }
}

bool Hides(const ControlDesc& d) { return !(d.flags & FlagHidden) && HasFace(d.kind); }

struct Box {
  int left, top, right, bottom;
};

Box BoxOf(const FormDesc& form, const ControlDesc& d) {
  const FormPoint p = PlaceInWindow(form, d);
  return Box{p.x, p.y, p.x + d.width, p.y + d.height};
}

}  // namespace

bool IsTabStop(const FormDesc& form, const ControlDesc& d) {
  if (!TakesKeys(d) || d.width <= 0 || d.height <= 0) return false;
  const Box own = BoxOf(form, d);
  if (own.right <= 0 || own.bottom <= 0 || own.left >= form.width || own.top >= form.height)
    return false;
  bool later = false;
  for (const ControlDesc& other : form.controls) {
    if (&other == &d) {
      later = true;
      continue;
    }
    if (!later || !Hides(other)) continue;
    const Box o = BoxOf(form, other);
    if (o.left <= own.left && o.top <= own.top && o.right >= own.right && o.bottom >= own.bottom)
      return false;
  }
  return true;
}

std::vector<ControlRef> TabOrder(const FormDesc& form) {
  std::vector<ControlRef> order;
  for (size_t i = 0; i < form.controls.size(); ++i)
    if (IsTabStop(form, form.controls[i])) order.push_back(ControlRef{form.id, int(i) + 1});
  return order;
}

}  // namespace tk
