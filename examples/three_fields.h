// The three-field form of the toolkit guide: a name that may not be left empty,
// an age, and a phone number with a template.
#pragma once

#include <cstdint>

#include <rezor/errors/country.h>
#include <rezor/forms/picture.h>
#include <rezor/forms/read_gets.h>
#include <rezor/forms/say_get.h>
#include <rezor/forms/settings.h>
#include <rezor/msgbox/message_box.h>
#include <rezor/platform/pc/pstring.h>
#include <rezor/screen/boxes.h>
#include <rezor/screen/colors.h>

struct Contact {
  rezor::pc::PString<20> name;
  std::uint8_t age = 0;
  rezor::pc::PString<8> phone;
};

// VALID of the name: runs when the name is left (Enter, Tab, PgDn, a click
// elsewhere); SGValid = false keeps the cursor in the field.
inline void NameIsGiven() {
  if (rezor::TrimRight(rezor::SGBuffer->str()).empty()) {
    rezor::MessageBox("centertextPlease give a name.", "buttons=OK");
    rezor::SGValid = false;
  }
}

// True when the form was accepted (PgDn, or leaving the last field); false for
// Esc, which leaves `contact` as it was. A READ stores what was typed on every
// way out, Esc too, so the form edits a copy.
inline bool EditContact(Contact& contact) {
  Contact edited = contact;
  rezor::EscapeOn();              // Esc ends the READ
  rezor::SetColors(15, 1, 0, 7);  // white on blue; fields black on light grey
  rezor::OpenBox(20, 8, 60, 14, 130, "\xB5 Contact \xC6");
  rezor::SayGet(23, 10, "Name  ", edited.name, rezor::GetType::String, 20, 0);
  rezor::PICTURE("@!");  // upper case
  rezor::SetValid(NameIsGiven);
  rezor::SayGet(23, 11, "Age   ", edited.age, rezor::GetType::Byte, 3, 0);
  rezor::PICTURE("@K");  // the first key typed clears the field
  rezor::SayGet(23, 12, "Phone ", edited.phone, rezor::GetType::String, 8, 0);
  rezor::PICTURE("999-9999");
  rezor::ReadGets();
  if (rezor::SGExitCode == 2) return false;  // 2: ended by Esc
  contact = edited;
  return true;
}
