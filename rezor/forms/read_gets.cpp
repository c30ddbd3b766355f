// ReadGets in the system's sixteen steps.
#include "rezor/forms/read_gets.h"

#include <algorithm>

#include "rezor/forms/edit_buffer.h"
#include "rezor/forms/field_editor.h"
#include "rezor/forms/get_table.h"
#include "rezor/forms/picture.h"
#include "rezor/forms/settings.h"
#include "rezor/forms/show_get.h"
#include "rezor/screen/core/video.h"
#include "rezor/screen/mouse.h"

namespace rezor {

namespace {
// Region codes: minus the field's number for a field, 8001h for the screen.
constexpr std::uint8_t kFieldEvents = kLeftPressed | kLeftReleased;
constexpr std::uint8_t kScreenEvents = kRightReleased;
constexpr int kScreenColumns = 80;

void AddFieldRegion(const GetRecord& f) {
  const int row = AbsoluteRow(f.row);
  // A field longer than its row is clickable on its first row; the region stops
  // at the screen's edge.
  const int left = AbsoluteColumn(f.get_column);
  const int right = std::min(AbsoluteColumn(f.last_column), kScreenColumns);
  AddMouseRegion(static_cast<std::uint8_t>(left), static_cast<std::uint8_t>(row),
                 static_cast<std::uint8_t>(right), static_cast<std::int16_t>(row),
                 static_cast<std::int16_t>(-f.number), kFieldEvents);
}

void EraseField(const GetRecord& f) {
  const int row = AbsoluteRow(f.row);
  if (!f.left_delim.empty()) PutText(" ", row, AbsoluteColumn(f.get_column - 1), f.say_color);
  if (!f.right_delim.empty()) PutText(" ", row, AbsoluteColumn(f.last_column + 1), f.say_color);
  PutAttr(static_cast<int>(f.last_column) - f.get_column + 1, row, AbsoluteColumn(f.get_column),
          f.say_color);
}
}  // namespace

void ReadGets() {
  // 1-2
  ExitKey = 0;
  SGExitRead = false;
  SGExitField = false;
  SGExitCode = 0;
  GetTable* table = CurrentTable();
  if (!table || table->count == 0) return;

  // A READ of its own inside a procedure edits its fields in the same edit
  // buffer as the outer field; the outer field's text is put back at the end.
  const EditText outer_buffer = EditBuffer;

  // 3-5
  FixTemplateChars();
  ReadState state;
  state.count = table->count;
  for (int n = 1; n <= state.count; ++n) {
    ShowGet(n, true);
    AddFieldRegion(*GetField(n));
  }
  AddMouseRegion(1, 1, kScreenColumns, static_cast<std::int16_t>(ScreenRows()), kWholeAreaCode,
                 kScreenEvents);

  // 6-8
  state.current = SGNextField >= 1 && SGNextField <= state.count ? SGNextField : 1;
  SGNextField = 0;
  state.previous = state.current - 1;
  const std::uint16_t shape = GetCursorShape();
  ShowCursor();
  std::uint8_t column = 0, row = 0;
  GetMousePos(column, row);
  ActivateMouseRegions();
  SetMousePos(column, row);

  // 9
  while (state.current != -1) {
    const GetRecord* f = GetField(state.current);
    if (!f) break;
    SGActive = {static_cast<std::uint8_t>(state.current), f->type};
    TextAttribute = f->say_color;
    if (f->skip) {
      if (state.previous < state.current) {
        state.previous = state.current;
        ++state.current;
      } else {
        state.previous = state.current;
        --state.current;
      }
      if (state.current == 0 || state.current > state.count) state.current = -1;
    } else {
      state.previous = state.current;
      EditField(state);
    }
  }

  // 10-16
  DeactivateMouseRegions();
  if (GetLevel > 1) {
    SGBuffer = LevelBuffers[static_cast<std::size_t>(std::min<int>(GetLevel, kGetLevels) - 2)];
    EditBuffer = outer_buffer;
  }
  if (SGEraseGets)
    for (int n = 1; n <= state.count; ++n)
      if (const GetRecord* f = GetField(n)) EraseField(*f);
  ClearGets();
  TextAttribute = NormalColor;
  SetCursorShape(shape);
  SGActive = {};
}

}  // namespace rezor
