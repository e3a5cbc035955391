/*
 * Keeps the screen's text as one list of changes and derives every kind of caption from it.
 * screen() adds to the list, finish() fixes the end time, and cues(), spans() and take_pieces()
 * walk it. The first two leave the state alone, while take_pieces() moves a cursor on and so gives
 * each piece once. Until finish() the end time is 0, so cues() and spans() leave out what is still
 * shown.
 */
#include "frontends/common/captions.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace captions {

namespace {

constexpr uint64_t kMillisecond = 1'000'000;

// The views point into `text` and last no longer than it does. Empty lines are skipped, so a row
// counts only lines that hold text: in "a\n\nb", b is row 1.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty()) lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Compares whole milliseconds, not the length: 1.9 ms to 2.1 ms is visible, 2.1 ms to 2.9 ms is
// not.
bool visible(uint64_t start_ns, uint64_t end_ns) { return end_ns / kMillisecond > start_ns / kMillisecond; }

}  // namespace

void Captions::screen(uint64_t t_ns, std::string_view text) {
  if (finished_) return;
  if (changes_.empty() ? text.empty() : changes_.back().text == text) return;
  if (!changes_.empty() && changes_.back().t_ns == t_ns) {
    // What showed for no time at all was never seen.
    changes_.back().text.assign(text);
    // The new text may be the one from before this change; dropping the change then lets that
    // earlier text run on unbroken.
    if (changes_.size() > 1 && changes_[changes_.size() - 2].text == text) changes_.pop_back();
    return;
  }
  changes_.push_back({t_ns, std::string(text)});
}

void Captions::finish(uint64_t end_ns) {
  if (finished_) return;
  finished_ = true;
  // Held to the last change's start, so that its end cannot come before it.
  end_ns_ = std::max(end_ns, changes_.empty() ? 0 : changes_.back().t_ns);
}

std::vector<Cue> Captions::cues() const {
  std::vector<Cue> out;
  // The lines shown now, by text, with the starts of their copies (a line
  // may be on the screen more than once).
  std::map<std::string_view, std::vector<uint64_t>> shown;
  std::vector<Cue> ended;
  auto end_at = [&](uint64_t t_ns, const std::vector<std::string_view>& next) {
    std::map<std::string_view, std::size_t> wanted;
    for (auto line : next) ++wanted[line];
    for (auto it = shown.begin(); it != shown.end();) {
      auto& starts = it->second;
      std::size_t keep = wanted.count(it->first) ? wanted[it->first] : 0;
      // Starts are pushed in time order, so the newest copy ends first: with copies from 0 and 5
      // and one still wanted, the one from 5 ends.
      while (starts.size() > keep) {
        ended.push_back({starts.back(), t_ns, std::string(it->first)});
        starts.pop_back();
      }
      it = starts.empty() ? shown.erase(it) : std::next(it);
    }
  };
  // Every cue, keyed by its start and its place on the screen then.
  std::vector<std::pair<std::pair<uint64_t, std::size_t>, Cue>> all;
  std::map<std::pair<uint64_t, std::string_view>, std::size_t> place;  // (start, line) -> row
  for (const Change& c : changes_) {
    auto lines = lines_of(c.text);
    end_at(c.t_ns, lines);
    std::map<std::string_view, std::size_t> count;
    for (std::size_t row = 0; row < lines.size(); ++row) {
      auto& starts = shown[lines[row]];
      if (++count[lines[row]] > starts.size()) {
        starts.push_back(c.t_ns);
        // emplace keeps an existing entry, so copies of a line that appear together share the
        // topmost row.
        place.emplace(std::make_pair(c.t_ns, lines[row]), row);
      }
    }
  }
  end_at(end_ns_, {});
  for (Cue& cue : ended) {
    if (!visible(cue.start_ns, cue.end_ns)) continue;
    // Looked up before the move below, since the key views the cue's text.
    std::size_t row = place[{cue.start_ns, std::string_view(cue.text)}];
    all.push_back({{cue.start_ns, row}, std::move(cue)});
  }
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [key, cue] : all) out.push_back(std::move(cue));
  return out;
}

std::vector<Cue> Captions::spans() const {
  std::vector<Cue> out;
  for (std::size_t k = 0; k < changes_.size(); ++k) {
    uint64_t end = k + 1 < changes_.size() ? changes_[k + 1].t_ns : end_ns_;
    std::string text = changes_[k].text;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && visible(changes_[k].t_ns, end)) out.push_back({changes_[k].t_ns, end, std::move(text)});
  }
  return out;
}

// A span from 0 to 12 s with `longest_ns` of 5 s, taken at 13 s, gives 0 to 5, 5 to 10 and 10 to
// 12. `longest_ns` must be above 0, or a cut would not move the cursor on. After finish(), the
// call that takes the rest needs `now_ns` at the end time or later, since a cut must lie before
// `now_ns`.
std::vector<Cue> Captions::take_pieces(uint64_t now_ns, uint64_t longest_ns) {
  std::vector<Cue> out;
  auto give = [&](const std::string& text, uint64_t start, uint64_t end) {
    std::string t = text;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    if (!t.empty() && visible(start, end)) out.push_back({start, end, std::move(t)});
  };
  while (piece_change_ < changes_.size()) {
    const Change& c = changes_[piece_change_];
    uint64_t start = std::max(c.t_ns, piece_from_);
    bool last = piece_change_ + 1 == changes_.size();
    // A change is over once a later one has come before now (one at this
    // very instant may still be taken back) or the captions have ended.
    uint64_t end = last ? end_ns_ : changes_[piece_change_ + 1].t_ns;
    bool over = last ? finished_ : end < now_ns || finished_;
    uint64_t cut = start + longest_ns;
    if (over && end <= cut) {
      give(c.text, start, end);
      piece_from_ = end;
      ++piece_change_;
    } else if (cut < now_ns && (!over || cut < end)) {
      give(c.text, start, cut);
      piece_from_ = cut;
    } else {
      break;
    }
  }
  return out;
}

std::string timestamp(uint64_t ns) {
  uint64_t ms = ns / kMillisecond;
  char text[32];
  // 3,723,004,999,999 ns gives 01:02:03.004; hours past 99 take more digits.
  std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu.%03llu", static_cast<unsigned long long>(ms / 3'600'000),
                static_cast<unsigned long long>(ms / 60'000 % 60), static_cast<unsigned long long>(ms / 1000 % 60),
                static_cast<unsigned long long>(ms % 1000));
  return text;
}

std::string webvtt(const std::vector<Cue>& cues) {
  std::string out = "WEBVTT\n";
  for (const Cue& cue : cues) {
    out += '\n';
    out += timestamp(cue.start_ns);
    out += " --> ";
    out += timestamp(cue.end_ns);
    out += '\n';
    for (char c : cue.text) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        // With > escaped, a "-->" in the text cannot be read as a cue's time line.
        case '>': out += "&gt;"; break;
        default: out += c;
      }
    }
    out += "\n";
  }
  return out;
}

}  // namespace captions
