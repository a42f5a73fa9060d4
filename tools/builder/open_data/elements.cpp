#include "tools/builder/open_data/elements.h"

#include <string>

#include "tools/builder/open_data/text.h"

using namespace odtext;

void addElementClues(std::string_view article, CluePairs& out) {
  std::string_view name, symbol, number;
  bool first = true;
  forEachLine(article, [&](std::string_view line) {
    line = trimSpaces(line);
    if (first) {
      name = line;
      first = false;
    } else if (startsWith(line, "Symbol:")) {
      symbol = trimSpaces(line.substr(7));
    } else if (startsWith(line, "Atomic number:")) {
      number = trimSpaces(line.substr(14));
    }
  });
  if (name.empty() || symbol.empty() || number.empty()) return;
  out.add(name, "Element " + std::string(number));
  out.add(name, std::string(symbol) + ", to chemists");
}

void makeElementClues(const DictdDatabase& elements, CluePairs& out) {
  forEachDictdArticle(
      elements, [&](std::string_view, std::string_view article) { addElementClues(article, out); });
}
