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

}  // namespace tk
