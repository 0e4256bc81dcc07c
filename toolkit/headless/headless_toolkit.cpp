// The in-memory toolkit: windows from form descriptions, a property store
// per control, list views, canvases that log what is drawn, and scripted
// dialogs.
#include <algorithm>
#include <climits>
#include <cstring>

#include "toolkit/headless/headless.h"

namespace tk::headless {

namespace {}  // namespace

HeadlessToolkit::HeadlessToolkit(HeadlessPlatform& sys) : sys_(sys) {}

// The destructor removes each window's entry 0 handle from the machine's programWindows map, so
// the shared machine stops listing this toolkit's windows as belonging to the process.
HeadlessToolkit::~HeadlessToolkit() {
  for (auto& [id, w] : windows_) sys_.machine().programWindows.erase(w->controls[0].handle);
}

// Resolves a reference by window id, then by index into that window's controls. Index 0 is the
// window itself and the form's controls follow in description order. Unknown windows and
// out-of-range indices give nullptr, which lets every public accessor treat a bad reference as a
// no-op.
HeadlessToolkit::Control* HeadlessToolkit::Find(ControlRef ref) {
  auto it = windows_.find(ref.window);
  if (it == windows_.end() || ref.control < 0 || size_t(ref.control) >= it->second->controls.size())
    return nullptr;
  return &it->second->controls[size_t(ref.control)];
}

// Works like Find but answers only for list views, so the row functions treat any other kind of
// control as absent.
HeadlessToolkit::Control* HeadlessToolkit::FindList(ControlRef ref) {
  Control* c = Find(ref);
  return c && c->kind == Kind::ListView ? c : nullptr;
}

// --- windows -------------------------------------------------------------

void HeadlessToolkit::LoadWindow(const FormDesc& form, EventHandler handler) {
  // Loading an id that is already present does nothing: the existing window, its handles and its
  // handler stay as they are, and no Created event fires.
  if (windows_.count(form.id)) return;
  auto w = std::make_shared<Window>();
  w->form = form;
  w->handler = std::move(handler);
  // Entry 0 of controls stands for the window itself. Left and Top are not written here, so GetInt
  // reads them as 0.
  Control window;
  window.handle = sys_.machine().NewHandle();
  window.text = form.caption ? form.caption : "";
  window.ints[Prop::Width] = form.width;
  window.ints[Prop::Height] = form.height;
  window.ints[Prop::Visible] = 1;
  window.ints[Prop::AlwaysOnTop] = (form.flags & FormTopMost) ? 1 : 0;
  w->controls.push_back(window);
  for (const ControlDesc& d : form.controls) {
    Control c;
    c.kind = d.kind;
    c.flags = d.flags;
    c.handle = sys_.machine().NewHandle();
    c.text = d.text ? d.text : "";
    const auto [x, y] = PlaceInWindow(form, d);
    c.ints[Prop::Left] = x;
    c.ints[Prop::Top] = y;
    c.ints[Prop::Width] = d.width;
    c.ints[Prop::Height] = d.height;
    c.ints[Prop::Visible] = (d.flags & FlagHidden) ? 0 : 1;
    c.ints[Prop::Period] = d.period;
    if (d.kind == Kind::TrackBar || d.kind == Kind::VerticalTrackBar) c.ints[Prop::Maximum] = 100;
    // A list described without column names still gets one column, so CellText, SetCellText and
    // FindRow accept column 0.
    if (d.kind == Kind::ListView) c.columns = std::max<int>(1, int(d.columns.size()));
    // For a combo box the description's columns list becomes its entry list, which
    // ChooseComboEntry checks against.
    if (d.kind == Kind::ComboBox) c.entries.assign(d.columns.begin(), d.columns.end());
    // A timer is first due one period after loading, e.g. clockMs 1000 with period 250 gives
    // nextTick 1250. Timers with no positive period are skipped by Advance.
    if (d.kind == Kind::Timer && d.period > 0) c.nextTick = sys_.machine().clockMs + d.period;
    w->controls.push_back(std::move(c));
  }
  // Every handle, the window's and each control's, maps back to (form id, index), which is how
  // FromHandle resolves native handles.
  for (size_t i = 0; i < w->controls.size(); ++i)
    handles_[w->controls[i].handle] = ControlRef{form.id, int(i)};
  sys_.machine().programWindows[w->controls[0].handle] = sys_.processId();
  windows_[form.id] = w;
  // Created fires only after the window is stored in windows_, because Fire looks the window up
  // there and returns 0 without calling the handler when it is absent.
  Fire(ControlRef{form.id, 0}, EventKind::Created);
}

bool HeadlessToolkit::IsLoaded(int window) { return windows_.count(window) != 0; }

void HeadlessToolkit::DestroyWindow(int window) {
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  for (const Control& c : it->second->controls) handles_.erase(c.handle);
  sys_.machine().programWindows.erase(it->second->controls[0].handle);
  windows_.erase(it);  // a handler running right now keeps its window alive
}

NativeHandle HeadlessToolkit::Handle(ControlRef ref) {
  Control* c = Find(ref);
  return c ? c->handle : nullptr;
}

// Only plain and transparent labels accept Feedback. The window entry is excluded even though Find
// would resolve it.
bool HeadlessToolkit::TakesFeedback(ControlRef ref) {
  Control* c = ref.IsWindow() ? nullptr : Find(ref);
  return c && (c->kind == Kind::Label || c->kind == Kind::TransparentLabel);
}

// Unknown handles give a default ControlRef, which callers test with IsNull.
ControlRef HeadlessToolkit::FromHandle(NativeHandle handle) const {
  auto it = handles_.find(handle);
  return it == handles_.end() ? ControlRef{} : it->second;
}

// For a handle that is not a toolkit control, FromHandle gives a null reference and GetInt returns
// 0, so the step is logged as not visible.
void HeadlessToolkit::SetAlpha(NativeHandle window, int value) {
  alpha[window] = value;
  const ControlRef ref = FromHandle(window);
  alphaSteps.push_back({window, value, GetInt(ref, Prop::Visible) != 0});
}

// Events for windows that are not loaded are dropped and yield 0, as do events for a window
// without a handler.
int64_t HeadlessToolkit::Fire(const Event& event) {
  auto it = windows_.find(event.source.window);
  if (it == windows_.end()) return 0;
  std::shared_ptr<Window> keep = it->second;  // survives DestroyWindow inside
  return keep->handler ? keep->handler(event) : 0;
}

// The window is destroyed only when the CanBeClosed handler answers nonzero, so a window without a
// handler never closes this way.
void HeadlessToolkit::Close(int window) {
  if (!IsLoaded(window)) return;
  if (Fire(ControlRef{window, 0}, EventKind::CanBeClosed) != 0) DestroyWindow(window);
}

// Ticks fire in due order up to clockMs + ms, and the clock moves to each tick's due time before
// its handler runs. Example: from 1000 with period 100 and nextTick 1100, Advance(250) fires at
// 1100 and 1200, leaves nextTick 1300 and ends at 1250.
void HeadlessToolkit::Advance(int64_t ms) {
  Machine& m = sys_.machine();
  const int64_t end = m.clockMs + ms;
  for (;;) {
    // The earliest due timer; ties go by window, then control order.
    ControlRef due;
    // The scan restarts after every tick because a handler may change periods, or load or destroy
    // windows.
    int64_t when = INT64_MAX;
    for (auto& [id, w] : windows_) {
      // The loop starts at 1 because entry 0 is the window, never a timer.
      for (size_t i = 1; i < w->controls.size(); ++i) {
        const Control& c = w->controls[i];
        if (c.kind != Kind::Timer || c.ints.at(Prop::Period) <= 0) continue;
        if (c.nextTick < when) {
          when = c.nextTick;
          due = ControlRef{id, int(i)};
        }
      }
    }
    // The loop stops when no timer is active or the earliest is past the end. A tick due exactly
    // at the end still fires.
    if (due.IsNull() || when > end) break;
    // max keeps the clock from going backwards when a timer is already overdue.
    m.clockMs = std::max(m.clockMs, when);
    Control* t = Find(due);
    // The next due time counts from the scheduled time, not the clock, so an overdue timer catches
    // up with one tick per period in later passes.
    t->nextTick = when + t->ints[Prop::Period];
    // The timer is rescheduled before firing, so a Period write made inside the handler restarts
    // from the clock and wins.
    Fire(due, EventKind::Tick);
  }
  // The clock always ends at the end of the span, even when no timer fired.
  m.clockMs = std::max(m.clockMs, end);
}

// --- properties -------------------------------------------------------------

int64_t HeadlessToolkit::GetInt(ControlRef ref, Prop prop) {
  Control* c = Find(ref);
  if (!c) return 0;
  // CurrentRow is derived from the selection set: the lowest selected row, or -1 when nothing is
  // selected.
  if (prop == Prop::CurrentRow) return c->selected.empty() ? -1 : *c->selected.begin();
  auto it = c->ints.find(prop);
  // Properties that were never set read as 0.
  return it == c->ints.end() ? 0 : it->second;
}

void HeadlessToolkit::SetPlace(ControlRef ref, int x, int y, int width, int height) {
  Control* c = Find(ref);
  if (!c) return;
  // Any placement ends the minimised state; Minimise sets the flag again after its own call.
  c->minimised = false;
  bool moved = c->ints[Prop::Left] != x || c->ints[Prop::Top] != y;
  bool sized = c->ints[Prop::Width] != width || c->ints[Prop::Height] != height;
  c->ints[Prop::Left] = x;
  c->ints[Prop::Top] = y;
  c->ints[Prop::Width] = width;
  c->ints[Prop::Height] = height;
  // A window reports its own moves and size changes, as the real one does.
  if (ref.IsWindow() && moved) Fire(ref, EventKind::PositionChanged);
  // PositionChanged fires before SizeChanged. The IsLoaded check covers a PositionChanged handler
  // that destroyed the window.
  if (ref.IsWindow() && sized && IsLoaded(ref.window)) Fire(ref, EventKind::SizeChanged);
}

// Moves the window to kMinimisedPos while keeping its size, and remembers the normal position so
// that later Left/Top writes change where it comes back. A window that is already minimised is
// left alone.
void HeadlessToolkit::Minimise(int window) {
  const ControlRef ref{window, 0};
  Control* c = Find(ref);
  if (!c || c->minimised) return;
  // These are read before SetPlace overwrites them.
  const int64_t left = c->ints[Prop::Left], top = c->ints[Prop::Top];
  SetPlace(ref, kMinimisedPos, kMinimisedPos, int(c->ints[Prop::Width]),
           int(c->ints[Prop::Height]));
  c = Find(ref);  // the move's event may have destroyed it
  if (!c) return;
  c->minimised = true;
  c->normalLeft = left;
  c->normalTop = top;
}

void HeadlessToolkit::SetInt(ControlRef ref, Prop prop, int64_t value) {
  Control* c = Find(ref);
  if (!c) return;
  switch (prop) {
    case Prop::CurrentRow:
      // -1 clears the selection, a valid row replaces it with that single row, and any other value
      // leaves it unchanged.
      if (value == -1) {
        c->selected.clear();
      } else if (value >= 0 && value < int64_t(c->rows.size())) {
        c->selected = {int(value)};
      }
      return;
    case Prop::Position: {
      int64_t max = c->ints[Prop::Maximum];
      // Position is clamped to 0..max(Maximum, 0): with Maximum 100, a value of 150 becomes 100,
      // and a negative Maximum forces 0. Track bars fire Changed even when the value did not
      // change.
      c->ints[Prop::Position] = std::clamp<int64_t>(value, 0, std::max<int64_t>(max, 0));
      if (c->kind == Kind::TrackBar || c->kind == Kind::VerticalTrackBar)
        Fire(ref, EventKind::Changed, c->ints[Prop::Position]);  // as the real track bar does
      return;
    }
    case Prop::Maximum:
      // Lowering the maximum pulls the position in without firing Changed.
      c->ints[Prop::Maximum] = value;
      c->ints[Prop::Position] =
          std::clamp<int64_t>(c->ints[Prop::Position], 0, std::max<int64_t>(value, 0));
      return;
    case Prop::Period:
      c->ints[Prop::Period] = value;
      c->nextTick = sys_.machine().clockMs + value;  // setting a period restarts the timer
      return;
    case Prop::Left:
    case Prop::Top:
    case Prop::Width:
    case Prop::Height: {
      const bool move = prop == Prop::Left || prop == Prop::Top;
      // Width and Height writes, and Left/Top writes of kMinimisedPos itself, keep the minimised
      // state. A Left or Top write of any other value restores the window through SetPlace below.
      if (c->minimised && !(move && value != kMinimisedPos)) {
        // Still minimised: only where it comes back changes.
        (prop == Prop::Left  ? c->normalLeft
         : prop == Prop::Top ? c->normalTop
                             : c->ints[prop]) = value;
        return;
      }
      // Placement starts from the normal position when minimised, so writing Left 50 restores the
      // window at (50, normalTop) rather than at kMinimisedPos.
      int64_t place[4] = {c->minimised ? c->normalLeft : c->ints[Prop::Left],
                          c->minimised ? c->normalTop : c->ints[Prop::Top], c->ints[Prop::Width],
                          c->ints[Prop::Height]};
      // Indexing by prop minus Left requires Prop to declare Left, Top, Width and Height
      // consecutively in that order.
      place[int(prop) - int(Prop::Left)] = value;
      SetPlace(ref, int(place[0]), int(place[1]), int(place[2]), int(place[3]));
      return;
    }
    default:
      c->ints[prop] = value;
  }
}

std::string HeadlessToolkit::GetText(ControlRef ref, Prop prop) {
  Control* c = Find(ref);
  if (!c) return "";
  // Any prop other than BackgroundPicture reads the one text string, so the prop is otherwise
  // ignored.
  if (prop == Prop::BackgroundPicture) return c->picture;
  return c->text;
}

void HeadlessToolkit::SetText(ControlRef ref, Prop prop, const std::string& value) {
  Control* c = Find(ref);
  if (!c) return;
  // Every write is logged before the kind checks, including combo box writes whose value may be
  // rejected.
  textWrites.push_back(ref);
  if (c->kind == Kind::ComboBox) {  // a combo box shows only its own entries
    ChooseComboEntry(ref, value);
    return;
  }
  if (prop == Prop::BackgroundPicture) {
    c->picture = value;
  } else {
    c->text = value;
  }
  // A one-line edit box tells its window of every text written, as typing
  // does; a multi-line one tells of typing alone.
  if (c->kind == Kind::EditBox && !(c->flags & FlagMultiLine) && prop != Prop::BackgroundPicture)
    Fire(ref, EventKind::Changed);
}

// --- message boxes, menus, tray ------------------------------------------------

int HeadlessToolkit::MessageBox(const std::string& text, int flags, const std::string* title) {
  // The box records whether a title was passed at all, so a null title stays distinguishable from
  // an empty one.
  boxes.push_back(ShownBox{text, flags, title != nullptr, title ? *title : std::string()});
  // Scripted answers are consumed in order, one per box, whatever that box's flags are.
  if (!boxAnswers_.empty()) {
    int answer = boxAnswers_.front();
    boxAnswers_.pop_front();
    return answer;
  }
  // Only the low four bits select the button set.
  switch (flags & 0xF) {  // unscripted: the safe answer
    case MbYesNo:
      return IdNo;
    case MbYesNoCancel:
      return IdCancel;
    default:
      return IdOk;
  }
}

void HeadlessToolkit::PopupMenuAtMouse(ControlRef menu) {
  // Popups are only recorded. AtMouse and FromTray popups take the current mouseX and mouseY.
  popups.push_back(Popup{Popup::AtMouse, menu, mouseX, mouseY});
}

void HeadlessToolkit::PopupMenuAt(ControlRef menu, int x, int y) {
  popups.push_back(Popup{Popup::AtPoint, menu, x, y});
}

void HeadlessToolkit::PopupMenuFromTray(ControlRef menu) {
  popups.push_back(Popup{Popup::FromTray, menu, mouseX, mouseY});
}

void HeadlessToolkit::SetTrayIcon(int window, const std::string& tip) {
  // Setting the icon replaces the tip. Removing it keeps the tip, so TrayTip still returns the
  // last tip after RemoveTrayIcon.
  tray_[window] = {true, tip};
}

void HeadlessToolkit::RemoveTrayIcon(int window) {
  auto it = tray_.find(window);
  if (it != tray_.end()) it->second.first = false;
}

bool HeadlessToolkit::TrayShown(int window) const {
  auto it = tray_.find(window);
  return it != tray_.end() && it->second.first;
}

std::string HeadlessToolkit::TrayTip(int window) const {
  auto it = tray_.find(window);
  return it == tray_.end() ? std::string() : it->second.second;
}

void HeadlessToolkit::WaitCursor(bool on) {
  // Only real transitions are counted, e.g. on, on, off counts 2.
  if (on != waitCursor) ++waitCursorChanges;
  waitCursor = on;
}

// --- list view ------------------------------------------------------------------

int HeadlessToolkit::RowCount(ControlRef list) {
  Control* c = FindList(list);
  return c ? int(c->rows.size()) : 0;
}

std::string HeadlessToolkit::CellText(ControlRef list, int row, int column) {
  Control* c = FindList(list);
  // Out-of-range rows or columns read empty. A row may hold fewer cells than there are columns,
  // and its missing cells also read empty.
  if (!c || row < 0 || size_t(row) >= c->rows.size() || column < 0 || column >= c->columns)
    return "";
  const auto& cells = c->rows[size_t(row)];
  return size_t(column) < cells.size() ? cells[size_t(column)] : "";
}

void HeadlessToolkit::SetCellText(ControlRef list, int row, int column, const std::string& text) {
  Control* c = FindList(list);
  if (!c || row < 0 || size_t(row) >= c->rows.size() || column < 0 || column >= c->columns) return;
  auto& cells = c->rows[size_t(row)];
  // The row's cells grow on demand: writing column 2 of an empty row creates three cells, the
  // first two empty.
  if (size_t(column) >= cells.size()) cells.resize(size_t(column) + 1);
  cells[size_t(column)] = text;
}

int HeadlessToolkit::AppendRow(ControlRef list) {
  Control* c = FindList(list);
  if (!c) return -1;
  c->rows.emplace_back();
  // Returns the new row's index, or -1 when the reference is not a list view.
  return int(c->rows.size()) - 1;
}

void HeadlessToolkit::ReserveRows(ControlRef list, int rows, size_t) {
  Control* c = FindList(list);
  // Only the row count is reserved ahead; the third argument is ignored.
  if (c && rows > 0) c->rows.reserve(c->rows.size() + size_t(rows));
}

void HeadlessToolkit::DeleteRow(ControlRef list, int row) {
  Control* c = FindList(list);
  if (!c || row < 0 || size_t(row) >= c->rows.size()) return;
  // Selected indices above the deleted row shift down and the deleted row leaves the selection,
  // e.g. deleting row 2 from {1, 2, 5} gives {1, 4}.
  c->rows.erase(c->rows.begin() + row);
  std::set<int> moved;
  for (int r : c->selected) {
    if (r != row) moved.insert(r > row ? r - 1 : r);
  }
  c->selected = std::move(moved);
}

void HeadlessToolkit::DeleteAllRows(ControlRef list) {
  Control* c = FindList(list);
  if (!c) return;
  c->rows.clear();
  c->selected.clear();
}

int HeadlessToolkit::FindRow(ControlRef list, const std::string& text, int startRow, bool exact,
                             int column) {
  Control* c = FindList(list);
  if (!c || column < 0 || column >= c->columns) return -1;
  // A negative startRow counts as 0. Non-exact mode is a prefix match, so "ab" finds "abc" and an
  // empty text matches the first row searched.
  for (size_t r = size_t(std::max(startRow, 0)); r < c->rows.size(); ++r) {
    const auto& cells = c->rows[r];
    std::string cell = size_t(column) < cells.size() ? cells[size_t(column)] : "";
    if (exact ? cell == text : cell.compare(0, text.size(), text) == 0) return int(r);
  }
  return -1;
}

void HeadlessToolkit::MakeRowVisible(ControlRef list, int row) {
  Control* c = FindList(list);
  // visibleRow is a single field for the whole toolkit, not one per list. Invalid rows leave it
  // unchanged.
  if (c && row >= 0 && size_t(row) < c->rows.size()) visibleRow = row;
}

bool HeadlessToolkit::IsRowSelected(ControlRef list, int row) {
  Control* c = FindList(list);
  return c && c->selected.count(row) != 0;
}

void HeadlessToolkit::SelectRows(ControlRef list, const std::vector<int>& rows) {
  Control* c = FindList(list);
  if (!c) return;
  c->selected.clear();
  for (int r : rows) {
    // The previous selection is replaced. Out-of-range rows are dropped silently and duplicates
    // collapse in the set.
    if (r >= 0 && size_t(r) < c->rows.size()) c->selected.insert(r);
  }
}

intptr_t HeadlessToolkit::SendListMessage(ControlRef list, uint32_t message, uintptr_t wParam,
                                          intptr_t lParam) {
  Control* c = Find(list);
  // The message is logged for any control kind, not only list views, and the result is always 0.
  if (c) c->messages.push_back(ListMessage{message, wParam, lParam});
  return 0;
}

const std::vector<HeadlessToolkit::ListMessage>& HeadlessToolkit::ListMessages(ControlRef list) {
  // Unknown references get a shared empty vector, so the returned reference stays valid.
  static const std::vector<ListMessage> none;
  Control* c = Find(list);
  return c ? c->messages : none;
}

// --- canvas, combo box ---------------------------------------------------------------

void HeadlessToolkit::ClearCanvas(ControlRef canvas) {
  Control* c = Find(canvas);
  if (c) c->canvas.push_back(CanvasOp{CanvasOp::Clear, 0, 0, "", 0});
}

void HeadlessToolkit::WriteCanvasText(ControlRef canvas, int x, int y, const std::string& text) {
  Control* c = Find(canvas);
  if (c)
    c->canvas.push_back(CanvasOp{CanvasOp::Text, x, y, text, GetInt(canvas, Prop::TextColour)});
}

const std::vector<HeadlessToolkit::CanvasOp>& HeadlessToolkit::CanvasLog(ControlRef canvas) {
  static const std::vector<CanvasOp> none;
  Control* c = Find(canvas);
  return c ? c->canvas : none;
}

void HeadlessToolkit::ChooseComboEntry(ControlRef combo, const std::string& text) {
  // The exact bytes of one of its entries; anything else leaves the choice.
  Control* c = Find(combo);
  if (c && c->kind == Kind::ComboBox &&
      std::find(c->entries.begin(), c->entries.end(), text) != c->entries.end())
    c->text = text;
}

// --- dialogs ---------------------------------------------------------------------------

bool HeadlessToolkit::OpenFileDialog(ControlRef dialog, const std::string& title,
                                     const std::string& filter, PickedFile* file) {
  dialogs.push_back(ShownDialog{ShownDialog::OpenFile, title, filter});
  // Each call consumes one scripted answer. An empty optional stands for a cancel and is consumed
  // too; in every false case *file is left untouched.
  if (fileAnswers_.empty()) return false;
  std::optional<PickedFile> answer = fileAnswers_.front();
  fileAnswers_.pop_front();
  if (!answer) return false;
  *file = *answer;
  return true;
}

std::vector<PickedFile> HeadlessToolkit::OpenFilesDialog(const std::string& title,
                                                         const std::string& filter) {
  dialogs.push_back(ShownDialog{ShownDialog::OpenFiles, title, filter});
  // With no scripted answers left, the result is an empty list.
  if (filesAnswers_.empty()) return {};
  std::vector<PickedFile> answer = std::move(filesAnswers_.front());
  filesAnswers_.pop_front();
  return answer;
}

PickedFile HeadlessToolkit::BrowseForFolder(const std::string& title) {
  dialogs.push_back(ShownDialog{ShownDialog::BrowseForFolder, title, ""});
  // With no scripted answers left, the result is an empty PickedFile.
  if (folderAnswers_.empty()) return {};
  PickedFile answer = std::move(folderAnswers_.front());
  folderAnswers_.pop_front();
  return answer;
}

// --- audio controls ---------------------------------------------------------------------

FakeMediaPlayer& HeadlessToolkit::FakePlayer(ControlRef control) {
  // Players are created lazily per (window, control) pair and kept, so repeated calls return the
  // same player. The reference is not checked against loaded windows.
  auto& p = players_[{control.window, control.control}];
  if (!p) p = std::make_unique<FakeMediaPlayer>(sys_);
  return *p;
}

FakeRecorder& HeadlessToolkit::FakeWaveRecorder(ControlRef control) {
  auto& r = recorders_[{control.window, control.control}];
  if (!r) r = std::make_unique<FakeRecorder>(sys_);
  return *r;
}

}  // namespace tk::headless
