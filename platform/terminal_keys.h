// Terminal input bytes to the emulated PC's input: keys as BIOS key codes, mouse
// reports as driver positions, Ctrl-Break. The decoder is incremental: a sequence
// split over several reads is held until it is complete, and a lone Esc is only
// known to be the Esc key after a short quiet time, so the decoder is told the
// time with every call and says when it next needs to be asked.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "platform/cp437.h"
#include "platform/host.h"

namespace pc {

struct ControlSequence;

// What the terminal said of itself in answer to the host's start-up queries.
struct TerminalIdentity {
  std::string xtversion;  // XTVERSION's text, as "XTerm(388)"; empty: no answer
  int da2_type = -1;      // the secondary device attributes: terminal type, -1 no answer
  int da2_version = -1;   // and its version
  // xterm itself: XTVERSION names it, or without an XTVERSION answer DA2 gives
  // xterm's type 41 (other terminals answer DA2 as the VT they emulate, and some
  // that do not answer XTVERSION at all answer 41 only if they are xterm).
  bool IsXterm() const;
};

// BIOS keyboard flag bits the decoder reports with a key or a mouse report.
constexpr std::uint8_t kShiftFlag = 0x02, kCtrlFlag = 0x04, kAltFlag = 0x08;

class TerminalKeyDecoder {
 public:
  // How long a lone ESC (or ESC [, ESC ESC) must stand before it counts as the Esc
  // key (or Alt with the key after it). Terminals send a sequence in one write, and
  // a person does not type two keys 20 ms apart. `ESCDELAY` changes it.
  static constexpr std::int64_t kEscQuietMicros = 20000;
  // How long a sequence that has begun past its introducer (a parameter after
  // ESC [, ESC O with its key to come, a mouse report, a paste marker, a UTF-8
  // character) waits for the rest. Nothing typed looks like that, so only a slow
  // link (ssh, a busy multiplexer) makes such a piece stand alone: its pieces come
  // tens, rarely a few hundred, milliseconds apart. 300 ms lets those through and
  // is still shorter than a person takes to see a key did nothing and press
  // another, so a sequence that truly breaks off costs only a short pause.
  static constexpr std::int64_t kSequenceQuietMicros = 300000;
  // How long a bracketed paste may go without a byte before it ends by itself.
  // A terminal writes a paste in one burst, so a paste quiet this long has lost its
  // closing marker; what comes after is read as keys again. 300 ms covers the
  // stalls of a slow link and is about the time a person needs to see the paste
  // land and press the next key.
  static constexpr std::int64_t kPasteQuietMicros = 300000;
  // The lone-Esc quiet time a value of `ESCDELAY` asks for (milliseconds, as curses
  // reads it, 0 to 10000); the default for no value or one that is not a number.
  static std::int64_t EscQuietFrom(const char* escdelay);
  void SetEscQuiet(std::int64_t micros) { esc_quiet_us_ = micros; }

  // Decodes bytes read at time now_us; complete items are appended to out.
  void Feed(std::string_view bytes, std::int64_t now_us, std::deque<InputItem>& out);
  // Settles what waits for the quiet time (a lone ESC, an unfinished sequence)
  // when now_us has reached Deadline().
  void Expire(std::int64_t now_us, std::deque<InputItem>& out);
  // When Expire has something to do; -1 when nothing waits.
  std::int64_t Deadline() const;

  // Where the emulated screen stands in the terminal, for mouse coordinates.
  void SetScreenOrigin(int col0, int row0, int rows);
  // A keyboard protocol is active (kitty, modifyOtherKeys): Alt-letters arrive
  // encoded, so ESC followed by a character is the Esc key and that character.
  void SetUnambiguous(bool on) { unambiguous_ = on; }
  // The charset typed text arrives in. Latin-1 and Latin-9 send a character as one
  // byte from A0h up (80h-9Fh are their control codes and are dropped); every other
  // charset is read as UTF-8, which a seven-bit terminal never goes beyond ASCII of.
  void SetCharset(TerminalCharset charset) { charset_ = charset; }

  // Answers of the terminal to the host's start-up queries, taken once.
  bool TakeKittyReply() { return std::exchange(kitty_reply_, false); }
  bool TakeDeviceAttributes() { return std::exchange(device_attributes_, false); }
  const TerminalIdentity& identity() const { return identity_; }
  // The text of an XTVERSION answer (DCS > | text ST); the device control string
  // path calls it.
  void XtVersionReply(std::string_view text);

  bool in_paste() const { return in_paste_; }
  std::uint8_t mouse_buttons() const { return buttons_; }

 private:
  enum class Step { Consumed, NeedMore };
  void Run(bool forced, std::deque<InputItem>& out);
  // Decodes one item from the front of view_; sets used to the bytes taken.
  Step DecodeOne(bool forced, std::size_t& used, std::deque<InputItem>& out);
  Step DecodeEscape(bool forced, std::size_t& used, std::deque<InputItem>& out);
  // The sequence after ESC [ or ESC O (at view_[start]): lexed, then given to the
  // handler of its protocol; extra_mods are the keys an ESC prefix held.
  Step DecodeCsi(std::size_t start, std::size_t& used, std::uint8_t extra_mods,
                 std::deque<InputItem>& out);
  Step DecodeSs3(std::size_t start, std::size_t& used, std::uint8_t extra_mods,
                 std::deque<InputItem>& out);
  // The handlers that change what the decoder holds; the key protocols' handlers
  // hold nothing (terminal_keys_internal.h).
  void PasteMarker(int number);
  void TerminalReply(const ControlSequence& c);
  // A device control string (ESC P ... ST): taken whole, never typed as keys.
  Step DecodeDeviceControlString(bool forced, std::size_t& used);
  Step DecodePaste(bool forced, std::size_t& used, std::deque<InputItem>& out);
  // The mouse reports (terminal_mouse_reports.cpp); at is just past ESC [ M.
  Step X10Mouse(std::size_t at, std::size_t& used, std::deque<InputItem>& out);
  void SgrMouse(const ControlSequence& c, std::deque<InputItem>& out);
  void Mouse(int button_code, int col, int row, bool release, std::deque<InputItem>& out);
  // One character of text at the front of s: >0 bytes used with cp set, 0
  // incomplete, -1 invalid (the first byte is dropped).
  int DecodeText(std::string_view s, char32_t& cp) const;
  // The quiet time what now waits needs before it is settled; -1 when nothing waits.
  std::int64_t QuietNeeded() const;
  // The bytes waiting are a sequence begun past its introducer.
  bool SequenceBegun() const;

  std::string pending_;
  std::string_view view_;  // the bytes still to decode in this run
  std::int64_t last_byte_us_ = 0;
  std::int64_t esc_quiet_us_ = kEscQuietMicros;
  bool in_paste_ = false;
  bool paste_cr_ = false;  // the last pasted character was CR: a following LF is the same line end
  bool unambiguous_ = false;
  TerminalCharset charset_ = TerminalCharset::Utf8;
  bool kitty_reply_ = false;
  bool device_attributes_ = false;
  TerminalIdentity identity_;
  std::uint8_t buttons_ = 0;  // held buttons as the mouse reports told: bit 0 left, 1 right, 2 middle
  int origin_col_ = 0, origin_row_ = 0, rows_ = 25;
};

}  // namespace pc
