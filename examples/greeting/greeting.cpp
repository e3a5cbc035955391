// A small program on the Hangul graphics and input library: a framed box
// with a greeting in Hangul, and a name read with the line editor.
//
// It runs headless, on a modelled VGA card: its host types the name from a
// list of keystrokes ("ghdrlfehd" on the 2-set layout is 홍길동, then
// Enter) and keeps the picture in the modelled video memory. The program
// prints the name it read, in UTF-8, and how many pixels the greeting lit.
#include <deque>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "hangul/library.h"
#include "platform/machine.h"

namespace {

// The BIOS scan code of a letter key on a US keyboard.
uint8_t scan_of(char c) {
  constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr uint8_t first[] = {0x10, 0x1E, 0x2C};
  for (int r = 0; r < 3; ++r)
    if (auto k = rows[r].find(c); k != std::string_view::npos) return static_cast<uint8_t>(first[r] + k);
  return 0;
}

// Gives the program its keystrokes one by one; running out is an error.
class ScriptedKeys : public pc::Host {
 public:
  explicit ScriptedKeys(std::string_view letters) {
    for (char c : letters) keys_.push_back({{static_cast<uint8_t>(c), scan_of(c)}, 0});
    keys_.push_back({{0x0D, 0x1C}, 0});  // Enter
  }
  std::optional<pc::KeyEvent> key_wanted(pc::Machine&) override {
    if (keys_.empty()) throw std::runtime_error("no more keys");
    pc::KeyEvent e = keys_.front();
    keys_.pop_front();
    return e;
  }

 private:
  std::deque<pc::KeyEvent> keys_;
};

}  // namespace

int main() {
  pc::Machine machine(pc::vga_profile());
  pc::MachineScope scope(machine);
  ScriptedKeys keys("ghdrlfehd");
  machine.set_host(&keys);
  reset_library_state();
  if (INIT_MODE(0) != 0) {
    std::cerr << "greeting: no graphics adapter\n";
    return 1;
  }
  BOX_S(16, 20, 64, 36, kBoxThinShadow, 15, 1);
  HE_OUTS(21, 24, 14, "안녕하십니까? 이름을 입력해 주십시오."_jh);
  SET_HANKBD2BUL();
  SET_HANMODE();
  char name[24] = {};
  HE_GETS(30, 30, 1, 15, 20, name);

  int lit = 0;  // the greeting's yellow pixels, as the adapter shows them
  pc::Machine::Frame f = machine.visible_frame();
  for (uint8_t p : f.pixels) lit += p == 14;
  std::cout << "name: " << johab::decode_utf8(name) << "\n"
            << "greeting pixels: " << lit << "\n";
  return 0;
}
