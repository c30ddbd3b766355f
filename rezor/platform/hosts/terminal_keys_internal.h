// Between the units of the terminal key decoder: the PC codes of keys and typed
// characters (terminal_key_codes.cpp), and the handlers of the key protocols
// (terminal_key_sequences.cpp), each reading one sequence the lexer found and
// appending the key it stands for. The decoder (terminal_keys.cpp) picks the
// handler; the mouse reports are its own (terminal_mouse_reports.cpp), since they
// change the buttons it holds.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "rezor/platform/hosts/terminal_csi_lexer.h"
#include "rezor/platform/pc/host.h"

namespace rezor::pc {

// Logical keys of the editing and function blocks, with their PC codes by shift
// state.
enum class Named { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
                   F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
                   Tab, Enter, Backspace, Escape, None };

// Terminal modifier parameter (1 + bits) to BIOS flag bits.
std::uint8_t ModsFrom(int param);

void EmitKey(std::deque<InputItem>& out, std::uint16_t key, std::uint8_t shift = 0);
void EmitBreak(std::deque<InputItem>& out);
// A key of the editing or function blocks with the modifiers held: its PC code
// for the strongest of them.
void EmitNamed(std::deque<InputItem>& out, Named k, std::uint8_t mods);
// The PC's Alt code for a character of the main block; 0 for none.
std::uint16_t AltCode(std::uint8_t ch);
// The code page byte of a typed non-control character.
std::optional<std::uint8_t> TextByte(char32_t cp);
// A character key reported with its modifiers (modifyOtherKeys, kitty);
// shifted_cp is the character with Shift when the terminal told it, else 0.
void EmitCharWithMods(std::deque<InputItem>& out, char32_t cp, char32_t shifted_cp,
                      std::uint8_t mods);
// A typed character that is not part of a sequence.
void EmitTyped(std::deque<InputItem>& out, char32_t cp);

// The key protocols' handlers.
void Ss3Key(char final, std::uint8_t mods, std::deque<InputItem>& out);
void LinuxConsoleFunctionKey(char final, std::uint8_t mods, std::deque<InputItem>& out);
void TildeKey(int number, std::uint8_t mods, std::deque<InputItem>& out);
void ModifyOtherKeysKey(const ControlSequence& c, std::uint8_t mods, std::deque<InputItem>& out);
void KittyKey(const ControlSequence& c, std::uint8_t mods, std::deque<InputItem>& out);
void LetterKey(const ControlSequence& c, std::uint8_t mods, std::deque<InputItem>& out);
// SCO's function keys, CSI and one final; false when the final is none of them.
bool ScoKey(char final, std::uint8_t mods, std::deque<InputItem>& out);

}  // namespace rezor::pc
