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

#include "rezor/platform/pc/cp437.h"
#include "rezor/platform/pc/host.h"

namespace rezor::pc {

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
  // How long a lone ESC (or ESC [, ESC ESC, ESC P ...) must stand before it counts
  // as the Esc key (or Alt with the key after it). Terminals send a sequence in one
  // write, but ssh and a busy link can deliver its ESC alone: 25 ms between ESC
  // and its `[ C` is ordinary jitter on a poor link, and a wait shorter than that
  // types `[C` into a field. 100 ms covers the common stalls of a remote session
  // (neovim takes 50, vim 100, curses 1000), and stays below the tenth of a second
  // in which an answer to a key still feels immediate; nobody presses Esc and
  // another key within it. `ESCDELAY` changes it.
  static constexpr std::int64_t kEscQuietMicros = 100000;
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
  // The longest control string (OSC, DCS, APC, PM, SOS) whose text is kept for
  // its handler; a longer one is still skipped whole, up to its terminator, and
  // its text is not handed on.
  static constexpr std::size_t kMaxControlString = 1024;
  // The most input items that wait unread (in the queue the decoder appends to):
  // a paste of 64 K characters arrives whole. Keys and mouse reports past it are
  // dropped, as a PC's keyboard drops keys typed while its buffer is full; a
  // Ctrl-Break always gets through (it empties the queue anyway).
  static constexpr std::size_t kMaxUnreadItems = 65536;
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
  // byte from A0h up (80h-9Fh are their control codes: the 8-bit CSI, SS3 and
  // string introducers are read as such, the others dropped); every other
  // charset is read as UTF-8, which a seven-bit terminal never goes beyond ASCII of.
  void SetCharset(TerminalCharset charset) { charset_ = charset; }
  // Whether the terminal has been asked for mouse reports: only then is ESC [ M
  // and three bytes an X10 report; otherwise ESC [ M is a key (SCO's F1).
  void SetMouseReporting(bool on) { mouse_reporting_ = on; }
  // The terminal numbers Shift with F1 and F2 as the vt220's F11 and F12
  // (ESC [ 23 ~, 24 ~), as rxvt, PuTTY and the linux console do (their terminfo
  // kf13 is ESC [ 25 ~); otherwise those are xterm's F11 and F12.
  void SetShiftedF1F2AsF11F12(bool on) { vt220_f11_f12_ = on; }
  // The terminal sends SCO's function keys (its terminfo kf1 is ESC [ M): CSI and
  // one final, F1-F12 for each shift state (ESC [ Z stays Shift-Tab, which forms
  // need). ESC [ M is then never a mouse report; such a terminal reports the
  // mouse in the SGR form.
  void SetScoFunctionKeys(bool on) { sco_keys_ = on; }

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
  Step DecodeCsi(std::size_t start, bool forced, std::size_t& used, std::uint8_t extra_mods,
                 std::deque<InputItem>& out);
  Step DecodeSs3(std::size_t start, std::size_t& used, std::uint8_t extra_mods,
                 std::deque<InputItem>& out);
  // A C1 control at the front of view_ (8-bit, or its UTF-8 form), n bytes long.
  Step DecodeC1(char32_t c1, std::size_t n, bool forced, std::size_t& used,
                std::deque<InputItem>& out);
  // Control strings and over-long sequences, skipped whole (terminal_control_strings.cpp).
  void BeginString(bool device_control);
  Step DecodeSkipped(bool forced, std::size_t& used, std::deque<InputItem>& out);
  void EndString(bool complete);
  // A whole DCS string's text (between ESC P and its terminator): where the
  // terminal's answers that come as DCS strings are read.
  void OnDeviceControlString(std::string_view payload);
  // The handlers that change what the decoder holds; the key protocols' handlers
  // hold nothing (terminal_keys_internal.h).
  void PasteMarker(int number);
  void TerminalReply(const ControlSequence& c);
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
  // Keeps out within kMaxUnreadItems; from is where this call's items begin.
  static void BoundQueue(std::deque<InputItem>& out, std::size_t from);

  // What is being skipped: a control string up to its terminator, or a sequence
  // too long to be a key up to its final byte.
  enum class Skip : std::uint8_t { None, String, LongSequence };

  std::string pending_;
  std::string_view view_;  // the bytes still to decode in this run
  std::int64_t last_byte_us_ = 0;
  std::int64_t esc_quiet_us_ = kEscQuietMicros;
  bool in_paste_ = false;
  bool paste_cr_ = false;  // the last pasted character was CR: a following LF is the same line end
  bool after_cr_ = false;  // the last key was a typed CR: a LF or NUL close behind it is the same Enter
  std::int64_t cr_us_ = 0;
  Skip skip_ = Skip::None;
  bool dcs_ = false;           // the string skipped is a DCS: its text is kept
  bool dcs_overlong_ = false;  // it passed kMaxControlString
  std::string dcs_text_;
  bool mouse_reporting_ = false;
  bool vt220_f11_f12_ = false;
  bool sco_keys_ = false;
  bool unambiguous_ = false;
  TerminalCharset charset_ = TerminalCharset::Utf8;
  bool kitty_reply_ = false;
  bool device_attributes_ = false;
  TerminalIdentity identity_;
  std::uint8_t buttons_ = 0;  // held buttons as the mouse reports told: bit 0 left, 1 right, 2 middle
  int origin_col_ = 0, origin_row_ = 0, rows_ = 25;
};

}  // namespace rezor::pc
