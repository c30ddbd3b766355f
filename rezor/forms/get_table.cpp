// The GET table and its heap blocks.
#include "rezor/forms/get_table.h"

#include <cstring>

#include "rezor/forms/show_get.h"
#include "rezor/platform/pc/heap.h"

namespace rezor {

// Keeps each level's GET fields as an array of pointers to heap records, level n at index n - 1,
// while the lookups see only the level in GetLevel. A level must be opened before a lookup can
// find a field on it. Blocks go back to the heap with the size they were taken with, so that size
// is either stored beside the pointer or worked out from the length byte. Clearing the current
// level empties its table but keeps it open.
std::array<GetTable, kGetLevels> GetTables{};
std::int8_t GetLevel = 1;
std::array<EditText*, kGetLevels> LevelBuffers{};

namespace {
constexpr std::size_t kTableBytes = kGetsPerLevel * sizeof(GetRecord*);

// The view points into the heap block and is valid only until that block is released.
std::string_view BoundedView(const std::uint8_t* block) {
  if (!block) return {};
  return {reinterpret_cast<const char*>(block + 1), block[0]};
}
}  // namespace

std::string_view GetRecord::SayText() const { return BoundedView(say); }
std::string_view GetRecord::Template() const { return BoundedView(templ); }

GetTable* CurrentTable() {
  if (GetLevel < 1 || GetLevel > kGetLevels) return nullptr;
  GetTable& t = GetTables[static_cast<std::size_t>(GetLevel - 1)];
  return t.fields ? &t : nullptr;
}

GetRecord* GetField(int number) {
  GetTable* t = CurrentTable();
  if (!t || number < 1 || number > t->count) return nullptr;
  return t->fields[number - 1];
}

GetRecord* LastGet() {
  GetTable* t = CurrentTable();
  return t && t->count > 0 ? t->fields[t->count - 1] : nullptr;
}

void* TakeBlock(std::size_t bytes) {
  if (pc::MaxAvail() <= bytes) return nullptr;
  return pc::GetMem(bytes);
}

// With room 6, an eight-character text is cut to 5 characters behind its length byte. The length
// byte limits any text to 255, and room 0 is refused because room - 1 would wrap.
std::uint8_t* NewBoundedText(std::string_view text, std::size_t room) {
  if (room == 0) return nullptr;
  auto* block = static_cast<std::uint8_t*>(TakeBlock(room));
  if (!block) return nullptr;
  std::size_t n = text.size() < room - 1 ? text.size() : room - 1;
  if (n > 255) n = 255;
  block[0] = static_cast<std::uint8_t>(n);
  std::memcpy(block + 1, text.data(), n);
  return block;
}

// Clears the caller's pointer, so a second call does nothing. The room must equal the one the
// block was taken with.
void FreeBoundedText(std::uint8_t*& block, std::size_t room) {
  if (!block) return;
  pc::FreeMem(block, room);
  block = nullptr;
}

void ReleaseTemplate(GetRecord& field) {
  FreeBoundedText(field.templ, field.template_room);
  field.template_room = 0;
}

// The old template is freed before the copy, so text must not point into it.
bool SetTemplate(GetRecord& field, std::string_view text) {
  ReleaseTemplate(field);
  if (text.empty()) return true;
  if (text.size() > 255) text = text.substr(0, 255);
  std::size_t room = text.size() + 1;
  field.templ = NewBoundedText(text, room);
  if (!field.templ) return false;
  // Set only on success, so a field without a template keeps room 0.
  field.template_room = static_cast<std::uint16_t>(room);
  return true;
}

void ReleaseGet(GetRecord*& field) {
  if (!field) return;
  ReleaseTemplate(*field);
  // The size comes from the length byte, so a SAY block must be exactly its text plus one byte.
  if (field->say) FreeBoundedText(field->say, std::size_t{field->say[0]} + 1);
  pc::Delete(field);
  field = nullptr;
}

bool OpenGetTable(int level) {
  if (level < 1 || level > kGetLevels) return false;
  GetTable& t = GetTables[static_cast<std::size_t>(level - 1)];
  if (t.fields) return true;
  auto* fields = static_cast<GetRecord**>(TakeBlock(kTableBytes));
  if (!fields) return false;
  // TakeBlock does not clear memory; ReleaseGet relies on unused entries being null.
  for (int i = 0; i < kGetsPerLevel; ++i) fields[i] = nullptr;
  t.fields = fields;
  t.count = 0;
  return true;
}

void ReleaseGetTable(int level) {
  if (level < 1 || level > kGetLevels) return;
  GetTable& t = GetTables[static_cast<std::size_t>(level - 1)];
  if (!t.fields) return;
  for (int i = t.count; i >= 1; --i) ReleaseGet(t.fields[i - 1]);
  pc::FreeMem(t.fields, kTableBytes);
  t.fields = nullptr;
  t.count = 0;
}

void ClearGets() {
  GetTable* t = CurrentTable();
  if (!t) return;
  if (t->count > 0 && !SGEraseGets)
    for (int i = 1; i <= t->count; ++i) ShowGet(i, true);
  // Every entry below count must be non-null here, since it is dereferenced unchecked.
  for (int i = t->count; i >= 1; --i) ReleaseTemplate(*t->fields[i - 1]);
  for (int i = t->count; i >= 1; --i) ReleaseGet(t->fields[i - 1]);
  t->count = 0;
  SGActive = {};
}

}  // namespace rezor
