// libFuzzer target: the composition automaton against libhangul's. The same
// key stream goes into our 2-set or 3-set layout (the editor's layout
// dispatch and jamo path, into a field in insert mode) and into libhangul's
// input context for the same layout (keyboard "2", or "39" for the 3-set
// 390 layout), and after every key the committed text and the syllable
// under composition must be the same on both sides, as Unicode.
//
// Input layout:
//   byte 0   bit 0: the 3-set layout
//   then     one byte a key: an index into the layout's jamo keys
//
// The two rule sets differ in a few documented places (docs/automaton.md,
// "Agreement with libhangul"). Each is a named rule below that recognises,
// from our automaton's state before a key, that the key would lead into
// it; such a key is left out of the stream on both sides (and counted), so
// that every key typed is one on which the two must agree. Nothing else may
// differ: a difference prints the keys so far and aborts.
#include <hangul.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hangul/input/detail/automaton.h"
#include "hangul/input/input.h"
#include "hangul/library.h"
#include "hangul/text/text.h"
#include "platform/machine.h"

namespace {

// The keys that give a jamo on each layout (unshifted and shifted letters;
// on the 3-set layout also the digit and punctuation keys that do).
std::vector<char> jamo_keys(int layout) {
  hgl::automaton.HANMETHOD = static_cast<i16>(layout);
  hgl::automaton.mode = 1;
  std::vector<char> keys;
  for (int c = 33; c < 127; ++c) {
    const bool shifted = (c >= 'A' && c <= 'Z') || std::strchr("~!@#$%^&*()_+{}|:\"<>?", c) != nullptr;
    if (layout_key(static_cast<i16>(c), shifted).path == LayoutKey::kJamo) keys.push_back(static_cast<char>(c));
  }
  return keys;
}

bool shifted_key(char c) { return (c >= 'A' && c <= 'Z') || std::strchr("~!@#$%^&*()_+{}|:\"<>?", c) != nullptr; }

std::u32string unicode_of(uint16_t code) {
  johab::Chars ch = johab::code_to_unicode(code);
  return std::u32string(ch.c, ch.c + ch.n);
}

std::u32string ucs(const ucschar* s) {
  std::u32string out;
  for (; *s; ++s) out += static_cast<char32_t>(*s);
  return out;
}

std::string utf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// --- the documented differences ------------------------------------------------------

// What one side shows: the committed text and the syllable under composition.
struct Seen {
  std::u32string committed, pending;
  bool operator==(const Seen&) const = default;
};

// A key after which the two sides differ in one of the documented ways,
// seen from both sides before and after it.
struct Step {
  int layout;
  Seen ours_before, ours, theirs_before, theirs;
  // What a side committed with this key.
  static std::u32string added(const Seen& before, const Seen& after) {
    if (after.committed.size() < before.committed.size() ||
        after.committed.compare(0, before.committed.size(), before.committed) != 0)
      return U"\uFFFF";  // not an addition
    return after.committed.substr(before.committed.size());
  }
};

constexpr char32_t kCompat = 0x3131;  // ㄱ, the first compatibility jamo
bool consonant(char32_t c) { return c >= kCompat && c <= 0x314E; }
bool vowel(char32_t c) { return c >= 0x314F && c <= 0x3163; }

// Consonants typed with no vowel between them: libhangul keeps them in one
// syllable without a vowel (ㄹ then ㅅ shows the cluster ㄽ; on the 3-set
// layout an initial and a final, or two initials that form a final
// cluster, show as one syllable with the vowel filler); ours emits the
// first consonant as a lone jamo at once and composes the second.
bool consonants_without_vowel(const Step& s) {
  const std::u32string& t = s.theirs.pending;
  const bool theirs_vowelless =
      (t.size() == 1 && consonant(t[0])) || (t.size() >= 2 && t[1] == 0x1160);  // a jamo, or the vowel filler
  const bool ours_lone = s.ours_before.pending.size() == 1 && consonant(s.ours_before.pending[0]) &&
                         s.ours.pending.size() == 1 && consonant(s.ours.pending[0]);
  return ours_lone && theirs_vowelless && s.theirs.committed == s.theirs_before.committed &&
         Step::added(s.ours_before, s.ours) == s.ours_before.pending;
}

// A 3-set final ㄱ or ㅅ typed after the same final: libhangul combines them
// into ㄲ or ㅆ; ours combines only the pairs of its own table (ㄲ and ㅆ have
// keys of their own), so the syllable is emitted and the second final starts
// the next one.
bool doubled_final(const Step& s) {
  if (s.layout != 3 || s.ours.pending.size() != 1) return false;
  const char32_t f = s.ours.pending[0];
  if (f != 0x3131 && f != 0x3145) return false;  // ㄱ, ㅅ
  const char32_t doubled = f == 0x3131 ? 0x3132 : 0x3146;
  const std::u32string& t = s.theirs.pending;
  // Theirs: the final doubled, in a syllable or alone.
  const bool theirs_doubled =
      (t.size() == 1 &&
       (t[0] == doubled || (t[0] >= 0xAC00 && t[0] <= 0xD7A3 && (t[0] - 0xAC00) % 28 == (f == 0x3131 ? 2u : 20u)))) ||
      (t.size() == 3 && t[2] == (f == 0x3131 ? 0x11A9 : 0x11BB));
  const std::u32string emitted = Step::added(s.ours_before, s.ours);
  return theirs_doubled && !emitted.empty() && emitted != U"\uFFFF" && s.theirs.committed == s.theirs_before.committed;
}

// A consonant after a vowel typed with no initial: libhangul commits the
// vowel alone and starts a syllable with the consonant; ours makes the
// consonant the vowel's final (a syllable with the initial filler).
bool final_after_lone_vowel(const Step& s) {
  if (s.ours.pending.size() != 3 || s.ours.pending[0] != 0x115F || s.ours.pending[1] == 0x1160) return false;
  const std::u32string lone_vowel = Step::added(s.theirs_before, s.theirs);
  return lone_vowel.size() == 1 && vowel(lone_vowel[0]) && s.theirs.pending.size() == 1 &&
         consonant(s.theirs.pending[0]);
}

struct Rule {
  const char* name;
  bool (*explains)(const Step&);
};

const Rule kRules[] = {
    {"consonants without a vowel", consonants_without_vowel},
    {"3-set doubled final", doubled_final},
    {"final after a lone vowel", final_after_lone_vowel},
};

// --- both sides ---------------------------------------------------------------------

struct Ours {
  uint8_t buf[kEditBufferSize] = {};
  void start(int layout) {
    std::memset(buf, 0, sizeof buf);
    hgl::automaton.HANMETHOD = static_cast<i16>(layout);
    hgl::automaton.mode = 1;
    hgl::edit.in_max = kMaxFieldBytes;
    hgl::edit.ins_flag = 1;
    hgl::edit.pos = 0;
    initCode();
  }
  void type(char k) {
    LayoutKey a = layout_key(static_cast<i16>(k), shifted_key(k));
    jamo_store(buf, a.value);
  }
  std::u32string committed() const {
    std::u32string out;
    for (int i = 0; i + 1 < hgl::edit.pos; i += 2) out += unicode_of(static_cast<uint16_t>(buf[i] << 8 | buf[i + 1]));
    return out;
  }
  std::u32string pending() const {
    if (is_complete()) return {};
    return unicode_of(static_cast<uint16_t>(buf[hgl::edit.pos] << 8 | buf[hgl::edit.pos + 1]));
  }
};

struct Theirs {
  HangulInputContext* hic = nullptr;
  std::u32string committed;
  ~Theirs() {
    if (hic) hangul_ic_delete(hic);
  }
  void start(int layout) {
    if (!hic) hic = hangul_ic_new(layout == 3 ? "39" : "2");
    else hangul_ic_select_keyboard(hic, layout == 3 ? "39" : "2");
    hangul_ic_reset(hic);
    committed.clear();
  }
  bool type(char k) {
    bool used = hangul_ic_process(hic, k);
    committed += ucs(hangul_ic_get_commit_string(hic));
    return used;
  }
  std::u32string pending() const { return ucs(hangul_ic_get_preedit_string(hic)); }
};

[[noreturn]] void differ(int layout, const std::string& keys, const char* what, const Seen& ours, const Seen& theirs) {
  std::fprintf(stderr,
               "%d-set keys \"%s\": the %s differs: ours \"%s\" composing \"%s\", libhangul's \"%s\" composing "
               "\"%s\"\n",
               layout, keys.c_str(), what, utf8(ours.committed).c_str(), utf8(ours.pending).c_str(),
               utf8(theirs.committed).c_str(), utf8(theirs.pending).c_str());
  std::abort();
}

// Room for this many syllables, then both sides start afresh, before the
// field could fill.
constexpr std::size_t kMaxSyllables = 100;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static pc::Machine machine;
  static pc::MachineScope scope(machine);
  static const std::vector<char> keys_of[2] = {jamo_keys(2), jamo_keys(3)};
  static Theirs theirs;
  static Ours ours;
  if (size < 1) return 0;
  reset_library_state();
  const int layout = data[0] & 1 ? 3 : 2;
  const std::vector<char>& keys = keys_of[layout - 2];
  ours.start(layout);
  theirs.start(layout);
  std::string typed;
  Seen ours_seen, theirs_seen;
  for (std::size_t i = 1; i < size; ++i) {
    const char k = keys[data[i] % keys.size()];
    if (static_cast<std::size_t>(hgl::edit.pos) / 2 >= kMaxSyllables) {
      ours.start(layout);
      theirs.start(layout);
      ours_seen = theirs_seen = {};
      typed += '|';
    }
    typed += k;
    ours.type(k);
    const bool used = theirs.type(k);
    const Seen ours_now{ours.committed(), ours.pending()}, theirs_now{theirs.committed, theirs.pending()};
    if (!used) differ(layout, typed, "use of the key (libhangul's is no jamo)", ours_now, theirs_now);
    if (ours_now != theirs_now) {
      const Step step{layout, ours_seen, ours_now, theirs_seen, theirs_now};
      const Rule* why = nullptr;
      for (const Rule& r : kRules)
        if (!why && r.explains(step)) why = &r;
      if (!why) {
        differ(layout, typed,
               ours_now.committed != theirs_now.committed ? "committed text" : "syllable under composition", ours_now,
               theirs_now);
      }
      // A documented difference: both sides start again from here.
      ours.start(layout);
      theirs.start(layout);
      ours_seen = theirs_seen = {};
      typed += '|';
      continue;
    }
    ours_seen = ours_now;
    theirs_seen = theirs_now;
  }
  return 0;
}
