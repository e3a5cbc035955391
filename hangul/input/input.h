// The input subsystem's public interface: key reading and the text cursor,
// the composition automaton's switches, the line editors and the symbol picker.
#pragma once

#include <cstdint>

#include "hangul/types.h"

// Key reading and the text cursor: the key-code convention every reader
// returns, the two readers (KEY_GETC, and Wait_Key with its blinking cursor
// cell), and the line-edit state the editors, the automaton and the symbol
// picker share.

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
// The running editor's text (its private edit buffer), nullptr between
// editor calls: a host may read it while the editor waits for a key.
struct EditView {
  const uint8_t* text = nullptr;
};

namespace hgl {
// One set, used by one editor at a time.
struct LineEdit {
  i16 pos = 0;       // cursor: byte offset into the edited text
  i16 Xpos = 0;      // byte column of the field's first cell
  i16 Ypos = 0;      // cell row of the field (one text line: rows Ypos, Ypos + 1)
  i16 in_max = 0;    // capacity of the field in bytes
  i16 ins_flag = 1;  // 1 insert, 0 overwrite; kept from one editor call to the next
  i16 e_h_mode = 0;  // 1 while the Hangul/English editor runs, 0 for the English one
  EditView edit_view;
};
extern LineEdit edit;
}  // namespace hgl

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

// --- the Hangul composition automaton's switches -----------------------------------
// The empty syllable: the fill values of initial (1), medial (2) and final (1).
inline constexpr u16 kEmptySyllable = (1 << 10) | (2 << 5) | 1;

namespace hgl {
struct AutomatonState {
  i16 mode = 0;                // 1 the layout's keys compose Hangul, 0 every key types itself
  i16 HANMETHOD = 3;           // 2 the 2-set layout, 3 the 3-set layout
  u16 hanin = kEmptySyllable;  // syllable under composition
  i16 h_code = 0;              // jamo code of the key being processed
  // Not part of the composition: the class of `hanin` for the 2-set step
  // table, noted by the key that left it, with the hanin and h_code (read
  // as one little-endian word) it was noted for. A key that finds the two
  // changed since takes the general path, which notes the class afresh.
  uint32_t step_class = 0;
  uint32_t step_class_of = 0;
};
extern AutomatonState automaton;
}  // namespace hgl

void SET_HANMODE();
void SET_ENGMODE();
void SET_HANKBD2BUL();
void SET_HANKBD3BUL();

// The line editors: HE_GETS for mixed Hangul and English text (with the
// composition automaton, the layout and mode toggles and the symbol picker)
// and ENG_GETS for English text only, and their editing operations.
//
// Both edit a private 256-byte copy of the caller's buffer and copy it back
// only when editing ends with Enter, Up, PgUp, Down or PgDn; Esc leaves the
// caller's buffer as it was. `max` is the capacity in bytes (a larger one is held to kMaxFieldBytes, 254);
// for HE_GETS the caller's buffer must hold max + 2 bytes (a two-byte
// character may begin on the last byte), for ENG_GETS max + 1.

i16 HE_GETS(i16 x, i16 y, i16 bkcolour, i16 colour, i16 max, char* buffer);
i16 ENG_GETS(i16 x, i16 y, i16 bkcolour, i16 colour, i16 max, char* buffer);

inline constexpr int kEditBufferSize = 256;
// The widest field the edit buffer holds: a two-byte character may begin on
// its last byte, and the text ends with a zero.
inline constexpr int kMaxFieldBytes = kEditBufferSize - 2;

// --- editing operations of HE_GETS (each works on the edit buffer at pos) ----------------
void left_proc(uint8_t* buf);
void right_proc(uint8_t* buf);
void del_proc(uint8_t* buf);
void bs_proc(uint8_t* buf);
void home_proc(uint8_t* buf);  // also ENG_GETS's
void end_proc(uint8_t* buf);   // also ENG_GETS's
// 2 when the character that ends at pos is a two-byte character, otherwise 0.
i16 is_hangul(const uint8_t* buf);

// --- editing operations of ENG_GETS ----------------------------------------------------------
void e_left_proc();
void e_right_proc(uint8_t* buf);
void e_del_proc(uint8_t* buf);
void e_bs_proc(uint8_t* buf);

// Tones of the mode toggles.
inline constexpr unsigned kHanEngToneHz = 400;
inline constexpr unsigned kLayoutToneHz = 600;
inline constexpr unsigned kToggleToneMs = 20;

// The graphic-symbol picker: a one-line panel at the bottom of the screen
// with a scrolling strip of the 128 symbols; Enter puts the selected symbol
// (D4h, 80h + number) into the edit buffer at the cursor, Esc leaves it.

namespace hgl {
struct PickerState {
  i16 Gc = 0;  // the selected symbol, 0..127; kept from one opening to the next
};
extern PickerState picker;
}  // namespace hgl

void GRAPH_C_V(uint8_t* buf);  // planar adapters
void GRAPH_C_H(uint8_t* buf);  // Hercules
void incre_pos(i16 n);

// Strip geometry: 34 slots of two columns from column 11.
inline constexpr int kStripSlots = 34;
inline constexpr int kStripColumn = 11;
inline constexpr int kSymbols = 128;
