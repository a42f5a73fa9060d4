#include "tools/builder/open_data/word_list.h"

#include "tools/builder/open_data/text.h"

using namespace odtext;

bool WordList::read(const std::string& path, std::string& error) {
  if (!file_.open(path, error)) return false;
  addLines(file_.bytes());
  return true;
}

void WordList::addLines(std::string_view text) {
  words_.reserve(words_.size() + text.size() / 9);
  forEachLine(text, [&](std::string_view line) {
    line = trimSpaces(line);
    if (!line.empty()) words_.insert(line);
  });
}
