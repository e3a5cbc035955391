/// \file
/// The input subsystem's public interface: key reading and the text cursor,
/// the composition automaton's switches, the line editors and the symbol picker.
#pragma once

#include <cstdint>

#include "hangul/types.h"

// Key reading and the text cursor: the key-code convention every reader
// returns, the two readers (KEY_GETC, and Wait_Key with its blinking cursor
// cell), and the line-edit state the editors, the automaton and the symbol
// picker share.

// --- key codes -----------------------------------------------------------------------
/// \name Key codes
/// A keystroke with a character byte gives that byte sign-extended (bytes
/// 128..255 from Alt and the keypad come back as -128..-1); one without gives
/// 256 + its scan code.
///@{
inline constexpr i16 kKeyBackspace = 8;  ///< Backspace
inline constexpr i16 kKeyEnter = 13;     ///< Enter
inline constexpr i16 kKeyCtrlY = 25;     ///< Ctrl+Y
inline constexpr i16 kKeyEsc = 27;       ///< Esc
inline constexpr i16 kKeySpace = 32;     ///< Space
inline constexpr i16 kKeyAltH = 291;     ///< Alt+H
inline constexpr i16 kKeyAltX = 301;     ///< Alt+X
inline constexpr i16 kKeyAltC = 302;     ///< Alt+C
inline constexpr i16 kKeyF4 = 318;       ///< F4
inline constexpr i16 kKeyHome = 327;     ///< Home
inline constexpr i16 kKeyUp = 328;       ///< Up
inline constexpr i16 kKeyPgUp = 329;     ///< PgUp
inline constexpr i16 kKeyLeft = 331;     ///< Left
inline constexpr i16 kKeyRight = 333;    ///< Right
inline constexpr i16 kKeyEnd = 335;      ///< End
inline constexpr i16 kKeyDown = 336;     ///< Down
inline constexpr i16 kKeyPgDn = 337;     ///< PgDn
inline constexpr i16 kKeyIns = 338;      ///< Ins
inline constexpr i16 kKeyDel = 339;      ///< Del
///@}

/// The key code of a BIOS keystroke (character byte, scan code).
constexpr i16 key_code(uint8_t ch, uint8_t scan) {
  return ch == 0 ? static_cast<i16>(256 + scan) : static_cast<i16>(static_cast<int8_t>(ch));
}

inline constexpr int kShiftRight = 0x01;  ///< the right Shift key, in shift_state()
inline constexpr int kShiftLeft = 0x02;   ///< the left Shift key, in shift_state()
/// The BIOS shift-flag byte masked with 7Fh, read now (INT 16h function 02h).
int shift_state();
/// INT 16h function 01h: is a keystroke waiting?
bool bios_key_waiting();
/// INT 16h function 00h: removes the next keystroke (waiting for one) and
/// gives its key code.
i16 bios_read_key();

// --- line-edit state -------------------------------------------------------------------
/// The running editor's text (its private edit buffer), nullptr between
/// editor calls: a host may read it while the editor waits for a key.
struct EditView {
  const uint8_t* text = nullptr;  ///< the edit buffer, NUL-terminated, or nullptr
};

namespace hgl {
/// The line-edit state: one set, used by one editor at a time.
struct LineEdit {
  i16 pos = 0;         ///< cursor: byte offset into the edited text
  i16 Xpos = 0;        ///< byte column of the field's first cell
  i16 Ypos = 0;        ///< cell row of the field (one text line: rows Ypos, Ypos + 1)
  i16 in_max = 0;      ///< capacity of the field in bytes
  i16 ins_flag = 1;    ///< 1 insert, 0 overwrite; kept from one editor call to the next
  i16 e_h_mode = 0;    ///< 1 while the Hangul/English editor runs, 0 for the English one
  EditView edit_view;  ///< the running editor's text
};
/// The line-edit state of the running program.
extern LineEdit edit;
}  // namespace hgl

// --- readers -------------------------------------------------------------------------
/// Waits for the next keystroke and gives its key code.
i16 KEY_GETC();

/// \name Wait_Key's members and pair
///@{
using WaitKeyFn = i16 (*)(const uint8_t* text);  ///< a routine of Wait_Key
extern const WaitKeyFn Wait_Key_V_H[2];          ///< Wait_Key's planar and Hercules routines
///@}
/// Waits for the next keystroke while blinking the cell under the cursor of
/// the field described by the line-edit state; `text` is the edited text.
/// Gives the key code.
i16 Wait_Key(const uint8_t* text);
i16 Wait_Key_V(const uint8_t* text);  ///< Wait_Key on planar adapters
i16 Wait_Key_H(const uint8_t* text);  ///< Wait_Key on Hercules

/// The cursor cell drawn once: the character at pos (or a blank after the
/// text), opaque, background `colour` on planar adapters.
void Draw_Cursor_V(i16 colour, const uint8_t* text);
/// The cursor cell drawn once on Hercules: glyph colour `colour` on black.
void Draw_Cursor_H(i16 colour, const uint8_t* text);

/// Blink phase length in keyboard-status polls.
inline constexpr int kBlinkPolls = 700;

// --- the Hangul composition automaton's switches -----------------------------------
/// The empty syllable: the fill values of initial (1), medial (2) and final (1).
inline constexpr u16 kEmptySyllable = (1 << 10) | (2 << 5) | 1;

namespace hgl {
/// The composition automaton's state.
struct AutomatonState {
  i16 mode = 0;                ///< 1 the layout's keys compose Hangul, 0 every key types itself
  i16 HANMETHOD = 3;           ///< 2 the 2-set layout, 3 the 3-set layout
  u16 hanin = kEmptySyllable;  ///< syllable under composition
  i16 h_code = 0;              ///< jamo code of the key being processed
};
/// The automaton's state in the running program.
extern AutomatonState automaton;
}  // namespace hgl

/// Makes the editors compose Hangul from the layout's keys.
void SET_HANMODE();
/// Makes every key type itself (English input).
void SET_ENGMODE();
/// Chooses the 2-set layout.
void SET_HANKBD2BUL();
/// Chooses the 3-set layout.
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

/// Edits the NUL-terminated mixed text in `buffer` in a field of `max` bytes
/// at byte column `x`, cell row `y`, in `colour` on `bkcolour`, with the
/// composition automaton (Left Shift+Space Hangul/English, Right
/// Shift+Space 2-set/3-set) and the symbol picker (F4). Gives the key that
/// ended editing: Enter, Up, PgUp, Down, PgDn (the text copied back) or Esc
/// (the buffer as it was). A default text longer than the edit buffer is
/// cut there; keys outside 0..255 not in the editor's table do nothing.
i16 HE_GETS(i16 x, i16 y, i16 bkcolour, i16 colour, i16 max, char* buffer);
/// Edits English text in `buffer`, as HE_GETS does without the automaton
/// and the picker.
i16 ENG_GETS(i16 x, i16 y, i16 bkcolour, i16 colour, i16 max, char* buffer);

/// The editors' private buffer, in bytes.
inline constexpr int kEditBufferSize = 256;
/// The widest field the edit buffer holds: a two-byte character may begin on
/// its last byte, and the text ends with a zero.
inline constexpr int kMaxFieldBytes = kEditBufferSize - 2;

// --- editing operations of HE_GETS (each works on the edit buffer at pos) ----------------
/// Moves the cursor one character left (two bytes over a two-byte one).
void left_proc(uint8_t* buf);
/// Moves the cursor one character right, never past the text's end.
void right_proc(uint8_t* buf);
/// Removes the character at the cursor; nothing after the text.
void del_proc(uint8_t* buf);
/// Removes the character before the cursor; nothing at the start.
void bs_proc(uint8_t* buf);
/// Moves the cursor to the text's start (also ENG_GETS's).
void home_proc(uint8_t* buf);
/// Moves the cursor after the text, or onto the character that covers the
/// field's last cell (also ENG_GETS's).
void end_proc(uint8_t* buf);
/// 2 when the character that ends at pos is a two-byte character, otherwise 0.
i16 is_hangul(const uint8_t* buf);

// --- editing operations of ENG_GETS ----------------------------------------------------------
/// Moves the cursor one byte left; nothing at the start.
void e_left_proc();
/// Moves the cursor one byte right, never past the text's end.
void e_right_proc(uint8_t* buf);
/// Removes the byte at the cursor; nothing after the text.
void e_del_proc(uint8_t* buf);
/// Removes the byte before the cursor; nothing at the start.
void e_bs_proc(uint8_t* buf);

inline constexpr unsigned kHanEngToneHz = 400;  ///< the tone of the Hangul/English toggle
inline constexpr unsigned kLayoutToneHz = 600;  ///< the tone of the layout toggle
inline constexpr unsigned kToggleToneMs = 20;   ///< how long the toggles' tones last

// The graphic-symbol picker: a one-line panel at the bottom of the screen
// with a scrolling strip of the 128 symbols; Enter puts the selected symbol
// (D4h, 80h + number) into the edit buffer at the cursor, Esc leaves it.

namespace hgl {
/// The symbol picker's state.
struct PickerState {
  i16 Gc = 0;  ///< the selected symbol, 0..127; kept from one opening to the next
};
/// The picker's state in the running program.
extern PickerState picker;
}  // namespace hgl

/// Opens the symbol picker on planar adapters over the edit buffer `buf`
/// (HE_GETS's, at the cursor), and closes it with Enter or Esc.
void GRAPH_C_V(uint8_t* buf);
/// The symbol picker on Hercules, as GRAPH_C_V.
void GRAPH_C_H(uint8_t* buf);
/// Moves the editors' cursor `n` bytes on (back for a negative n), unchecked.
void incre_pos(i16 n);

inline constexpr int kStripSlots = 34;   ///< the strip's slots of two columns
inline constexpr int kStripColumn = 11;  ///< the byte column of the strip's first slot
inline constexpr int kSymbols = 128;     ///< the symbols the picker offers
