// Form descriptions: a window and its controls as plain data.
//
// A form is described once (player/main_window.cpp and friends) and
// loaded by either toolkit layer.  Control names are the program's own GBK
// texts ("播放暂停按钮"); a control is addressed by ControlRef: the form's
// window id and the control's id, which is its 1-based place in the
// form's control table (0 names the window itself).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tk {

struct ControlRef {
  int window = 0;
  int control = 0;
  bool operator==(const ControlRef& o) const { return window == o.window && control == o.control; }
  bool operator!=(const ControlRef& o) const { return !(*this == o); }
  bool IsWindow() const { return control == 0; }
  bool IsNull() const { return window == 0; }
};

enum class Kind {
  Button,
  PictureButton,
  Label,             // plain label (also a feedback target)
  TransparentLabel,  // label drawn without background
  Canvas,
  ListView,  // report list view; columns in ControlDesc::columns
  TrackBar,
  VerticalTrackBar,
  Timer,
  Menu,      // a top-level menu or a submenu (parent: the menu it hangs in)
  MenuItem,  // parent: its menu
  MenuSeparator,
  CheckBox,
  RadioButton,
  ColourPicker,
  ComboBox,
  EditBox,
  GroupBox,
  HyperLink,
  FileDialog,    // common file dialog (no window of its own)
  MediaPlayer,   // the media playback control
  WaveRecorder,  // the wave recorder control
};

enum ControlFlags : uint32_t {
  FlagHidden = 1u << 0,  // not visible when the window is loaded
  FlagBold = 1u << 1,    // font weight
  FlagHandCursor = 1u << 2,
  FlagMultiLine = 1u << 3,  // edit box
  FlagPassword = 1u << 4,
  FlagCentre = 1u << 5,  // label text centred
  FlagNoWrap = 1u << 6,  // label text on one line, cut at the label's edge
};

struct ControlDesc {
  const char* name;  // GBK
  Kind kind;
  int x = 0, y = 0, width = 0, height = 0;
  const char* text = "";  // initial caption / text
  uint32_t flags = 0;
  int fontHeight = 0;                     // pixels; 0 = the form's font
  const char* parent = nullptr;           // menus: name of the parent menu
  std::vector<const char*> columns = {};  // list view column titles
  std::vector<int> columnWidths = {};
  int period = 0;  // timer: initial period in ms
};

enum FormFlags : uint32_t {
  FormToolWindow = 1u << 0,  // no taskbar button
  FormNoMaximise = 1u << 1,
  FormSizable = 1u << 2,
  FormLayered = 1u << 3,  // supports alpha
  FormTopMost = 1u << 4,
  FormNoCaption = 1u << 5,  // a plain framed box: no caption, no system menu
};

struct FormDesc {
  int id;               // window id (unique per form; the program's windows are single)
  const char* name;     // the form's name ("MainWindow")
  const char* caption;  // GBK
  int width, height;    // design size of the whole window
  uint32_t flags;
  const char* fontName;  // GBK; nullptr = the layer's CJK default
  int fontHeight;
  std::vector<ControlDesc> controls;
};

// A control at (x, y) of size w x h with its initial text and flags.
inline ControlDesc Placed(const char* name, Kind kind, int x, int y, int w, int h,
                          const char* text = "", uint32_t flags = 0) {
  ControlDesc d{name, kind};
  d.x = x;
  d.y = y;
  d.width = w;
  d.height = h;
  d.text = text;
  d.flags = flags;
  return d;
}

// The control named `name` (GBK) of `form`; aborts on an unknown name, which
// is always a programming error and caught by the tests.
ControlRef Find(const FormDesc& form, const char* name);
// The description of a control (or nullptr for the window / out of range).
const ControlDesc* Describe(const FormDesc& form, ControlRef ref);

// Where control `d` of `form` lies in its window's client area: its x and y
// are relative to the group box it sits in (if any), and so on outwards.
struct FormPoint {
  int x, y;
};
FormPoint PlaceInWindow(const FormDesc& form, const ControlDesc& d);

// Whether the Tab key stops at control `d` of `form`: every control a user
// acts on with the keyboard (buttons, boxes, lists, sliders, pickers, links,
// and labels that act as buttons, which the form marks with the hand
// cursor), unless it lies wholly outside the window or wholly beneath a
// later control of the form, where the user cannot see it.  Visibility and
// the checked one of a run of radio buttons are for the layer to see when
// the window runs.
bool IsTabStop(const FormDesc& form, const ControlDesc& d);
// The tab stops of `form` in the form's order: the order in which Tab moves
// the focus (Shift+Tab the other way), as the controls of a dialog.
std::vector<ControlRef> TabOrder(const FormDesc& form);

}  // namespace tk
