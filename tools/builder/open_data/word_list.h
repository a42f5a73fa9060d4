// A plain word list, one word a line, as Debian's wordlist packages install them
// (/usr/share/dict/american-english-insane: SCOWL's largest American English list). The
// inflection maker takes a spelling as real only when the list holds it.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "import/input_file.h"

class WordList {
 public:
  // Reads the list at `path`; false with "cannot open PATH: reason".
  bool read(const std::string& path, std::string& error);
  // Adds the words of `text` (one a line) that stay valid as long as `text` does.
  void addLines(std::string_view text);
  // True when the list holds `word` exactly as written (letter case included).
  bool contains(std::string_view word) const { return words_.count(word) > 0; }
  size_t size() const { return words_.size(); }
  // Calls fn(word) for every word of the list read (not those added), in the file's order.
  template <typename Fn>
  void forEachWord(Fn fn) const;

 private:
  InputFile file_;
  std::unordered_set<std::string_view> words_;
};

template <typename Fn>
void WordList::forEachWord(Fn fn) const {
  const std::string_view text = file_.bytes();
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    if (end > at) fn(text.substr(at, end - at));
    at = end + 1;
  }
}
