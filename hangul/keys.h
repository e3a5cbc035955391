// Key reading and the text cursor: the key-code convention every reader
// returns, the two readers (KEY_GETC, and Wait_Key with its blinking cursor
// cell), and the line-edit state the editors, the automaton and the symbol
// picker share.
#pragma once

#include <cstdint>

#include "hangul/types.h"

// --- key codes -----------------------------------------------------------------------
// A keystroke with a character byte gives that byte sign-extended (bytes
// 128..255 from Alt and the keypad come back as -128..-1); one without gives
// 256 + its scan code.
inline constexpr i16 kKeyBackspace = 8;
inline constexpr i16 kKeyEnter = 13;
inline constexpr i16 kKeyCtrlY = 25;
inline constexpr i16 kKeyEsc = 27;
inline constexpr i16 kKeySpace = 32;
inline constexpr i16 kKeyAltH = 291;
inline constexpr i16 kKeyAltX = 301;
inline constexpr i16 kKeyAltC = 302;
inline constexpr i16 kKeyF4 = 318;
inline constexpr i16 kKeyHome = 327;
inline constexpr i16 kKeyUp = 328;
inline constexpr i16 kKeyPgUp = 329;
inline constexpr i16 kKeyLeft = 331;
inline constexpr i16 kKeyRight = 333;
inline constexpr i16 kKeyEnd = 335;
inline constexpr i16 kKeyDown = 336;
inline constexpr i16 kKeyPgDn = 337;
inline constexpr i16 kKeyIns = 338;
inline constexpr i16 kKeyDel = 339;

// The key code of a BIOS keystroke (character byte, scan code).
constexpr i16 key_code(uint8_t ch, uint8_t scan) {
  return ch == 0 ? static_cast<i16>(256 + scan) : static_cast<i16>(static_cast<int8_t>(ch));
}

// Shift-flag bits the editors consult (BIOS shift byte masked with 7Fh).
inline constexpr int kShiftRight = 0x01;
inline constexpr int kShiftLeft = 0x02;
// The BIOS shift-flag byte masked with 7Fh, read now (INT 16h function 02h).
int shift_state();
// INT 16h function 01h: is a keystroke waiting?
bool bios_key_waiting();
// INT 16h function 00h: removes the next keystroke and gives its key code.
i16 bios_read_key();

// --- line-edit state -------------------------------------------------------------------
extern i16 pos;       // cursor: byte offset into the edited text
extern i16 Xpos;      // byte column of the field's first cell
extern i16 Ypos;      // cell row of the field (one text line: rows Ypos, Ypos + 1)
extern i16 in_max;    // capacity of the field in bytes
extern i16 ins_flag;  // 1 insert, 0 overwrite; kept from one editor call to the next
extern i16 e_h_mode;  // 1 while the Hangul/English editor runs, 0 for the English one

// The running editor's text (its private edit buffer), nullptr between
// editor calls: a host may read it while the editor waits for a key.
struct EditView {
  const uint8_t* text = nullptr;
};
extern EditView edit_view;

void reset_key_state();

// --- readers -------------------------------------------------------------------------
i16 KEY_GETC();  // waits for the next keystroke

// Waits for the next keystroke while blinking the cell under the cursor of
// the field described by the line-edit state; `text` is the edited text.
using WaitKeyFn = i16 (*)(const uint8_t* text);
extern const WaitKeyFn Wait_Key_V_H[2];
i16 Wait_Key(const uint8_t* text);
i16 Wait_Key_V(const uint8_t* text);
i16 Wait_Key_H(const uint8_t* text);

// The cursor cell drawn once: the character at pos (or a blank after the
// text), opaque, background `colour` on planar adapters, glyph colour
// `colour` on black on Hercules.
void Draw_Cursor_V(i16 colour, const uint8_t* text);
void Draw_Cursor_H(i16 colour, const uint8_t* text);

// Blink phase length in keyboard-status polls.
inline constexpr int kBlinkPolls = 700;
