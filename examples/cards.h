// The address-card editor of the toolkit guide: a dBASE table of cards, created
// when missing, shown one card at a time in a framed form. PgDn and PgUp save
// the card and go to the next or the previous one (past the last: a new card),
// F2 saves, Esc asks "Save and leave?".
#pragma once

#include <cstdint>
#include <string>

#include <rezor/rezor.h>

// The table, defined once: it creates the file and checks the record below.
constexpr rezor::FieldDef kCardFields[] = {{"NAME", 'C', 30, 0},   {"PHONE", 'C', 15, 0},
                                           {"BORN", 'D', 8, 0},    {"CREDIT", 'N', 10, 2},
                                           {"ACTIVE", 'L', 1, 0}};
constexpr rezor::TableDef kCards{"CARDS.DBF", kCardFields};

// The record buffer: the deletion flag, then one slot per field.
struct Card {
  std::uint8_t deleted = 0;
  rezor::pc::PString<30> name;
  rezor::pc::PString<15> phone;
  rezor::pc::PString<10> born;  // the date as the form shows it: month/day/year
  rezor::pc::Real48 credit;
  std::uint8_t active = 0;  // a logical: 0 false, 1 true
};
static_assert(rezor::RecordFits<Card, &Card::name, &Card::phone, &Card::born, &Card::credit,
                                &Card::active>(kCardFields));

enum class CardAction { kNext, kPrevious, kSave, kLeave };

// One card in the form, edited in place; how the operator left it.
inline CardAction EditCard(Card& card, const std::string& status) {
  CardAction action = CardAction::kNext;  // PgDn, or Enter in the last field
  rezor::SetColors(15, 1, 0, 7);          // white on blue; fields black on grey
  rezor::OpenBox(14, 6, 66, 16, 130, "\xB5 Address card \xC6");
  rezor::SayGet(17, 8, "Name    ", card.name, rezor::GetType::String, 30, 0);
  rezor::PICTURE("@!");  // upper case
  rezor::SayGet(17, 9, "Phone   ", card.phone, rezor::GetType::String, 15, 0);
  rezor::SayGet(17, 10, "Born    ", card.born, rezor::GetType::Date, 0, 0);
  rezor::SayGet(17, 11, "Credit  ", card.credit, rezor::GetType::Real, 10, 2);
  rezor::SetRange(0, 10000);
  rezor::SayGet(17, 12, "Active  ", card.active, rezor::GetType::Logical, 1, 0);
  rezor::WriteAt(17, 14, status);
  rezor::WriteAt(17, 15, "PgUp PgDn: move   F2: save   Esc: leave");
  // F2 ends the READ as PgDn does: the credit's range is checked first.
  rezor::SetHotKey(rezor::pc::F2, [&action] {
    action = CardAction::kSave;
    rezor::SGExitRead = true;
  });
  rezor::ReadGets();
  rezor::SetHotKey(rezor::pc::F2, nullptr);
  if (rezor::SGExitCode == 2) return CardAction::kLeave;      // Esc
  if (rezor::SGExitCode == -2) return CardAction::kPrevious;  // PgUp
  return action;
}

// The card written back, or added when it is new and has a name.
inline void SaveCard(const Card& card) {
  if (rezor::Eof()) {
    if (rezor::TrimRight(card.name.str()).empty()) return;
    rezor::Append();
  } else {
    rezor::Replace();
  }
  rezor::Commit();  // in the file for any reader now, whatever happens next
}

inline void RunCards() {
  rezor::CenturyOn = true;  // four-digit years: a birth in 1985 is not 2085
  rezor::EscapeOn();
  Card card;
  rezor::OpenTable(kCards, card);  // created when missing; the first card read
  for (;;) {
    const std::string status = rezor::Eof() ? "New card" : "Card " + std::to_string(rezor::RecNo()) +
                                                                " of " + std::to_string(rezor::RecCount());
    const CardAction action = EditCard(card, status);
    if (action == CardAction::kLeave) {
      if (rezor::MessageBox("centertextSave and leave?", "buttons=Yes No") == 'Y') SaveCard(card);
      return;
    }
    SaveCard(card);
    if (action == CardAction::kNext) rezor::Skip(1);       // past the last: a new card
    if (action == CardAction::kPrevious) rezor::Skip(-1);  // stays on the first
  }
}
