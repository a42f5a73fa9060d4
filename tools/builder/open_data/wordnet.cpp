#include "tools/builder/open_data/wordnet.h"

#include <cstdlib>
#include <vector>

#include "tools/builder/use_line.h"

const char* const kWordNetDataFiles[4] = {"data.noun", "data.verb", "data.adj", "data.adv"};

namespace {

// Calls fn(line) for every line of `text`, without its line end.
template <typename Fn>
void forEachLine(std::string_view text, Fn fn) {
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    fn(line);
    at = end + 1;
  }
}

// The next space-separated token of `line` from `at`, moving `at` past it.
std::string_view token(std::string_view line, size_t& at) {
  while (at < line.size() && line[at] == ' ') ++at;
  const size_t start = at;
  while (at < line.size() && line[at] != ' ') ++at;
  return line.substr(start, at - start);
}

bool parseNumber(std::string_view s, int base, long& value) {
  if (s.empty() || s.size() > 8) return false;
  char buf[9];
  s.copy(buf, s.size());
  buf[s.size()] = 0;
  char* end;
  value = std::strtol(buf, &end, base);
  return *end == 0;
}

bool isSpace(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The stanzas of a machine-readable copyright file whose "Files:" field starts with `files`,
// or "" when there is none.
std::string copyrightStanza(std::string_view text, std::string_view files) {
  std::string found, stanza;
  bool wanted = false;
  const auto flush = [&] {
    if (wanted) found += stanza + "\n";
    stanza.clear();
    wanted = false;
  };
  forEachLine(text, [&](std::string_view line) {
    if (trim(line).empty()) {
      flush();
      return;
    }
    if (stanza.empty() && line.substr(0, 6) == "Files:") {
      const auto pattern = trim(line.substr(6));
      wanted = pattern.substr(0, files.size()) == files &&
               (pattern.size() == files.size() || pattern[files.size()] == ' ');
    }
    stanza.append(line);
    stanza += '\n';
  });
  flush();
  return found;
}

std::string headerStanza(std::string_view text) {
  const size_t end = text.find("\n\n");
  return std::string(text.substr(0, end == std::string_view::npos ? text.size() : end + 1));
}

}  // namespace

void forEachWordNetWord(std::string_view dataFile,
                        const std::function<void(std::string_view, std::string_view)>& fn) {
  forEachLine(dataFile, [&](std::string_view line) {
    if (line.empty() || line[0] == ' ') return;
    const size_t bar = line.find(" | ");
    if (bar == std::string_view::npos) return;
    const std::string_view gloss = line.substr(bar + 3);
    size_t at = 0;
    token(line, at);  // synset offset
    token(line, at);  // lexicographer file
    token(line, at);  // synset type
    long words;
    if (!parseNumber(token(line, at), 16, words)) return;
    for (long w = 0; w < words && at < bar; ++w) {
      const std::string_view word = token(line, at);
      token(line, at);  // lexical id
      if (!word.empty()) fn(word, gloss);
    }
  });
}

std::string wordNetPhrase(std::string_view word) {
  for (std::string_view marker : {"(a)", "(p)", "(ip)"}) {
    if (word.size() > marker.size() && word.substr(word.size() - marker.size()) == marker) {
      word.remove_suffix(marker.size());
      break;
    }
  }
  std::string phrase(word);
  for (char& c : phrase) {
    if (c == '_') c = ' ';
  }
  return phrase;
}

std::string glossClue(std::string_view gloss) {
  size_t end = gloss.size();
  bool inQuote = false;
  char lastOutside = 0;  // the last non-space character outside quotes
  for (size_t i = 0; i < gloss.size(); ++i) {
    const char c = gloss[i];
    if (c == '"') {
      // A quote opening right after ":" (or at the start) begins the examples.
      if (!inQuote && (lastOutside == ':' || lastOutside == 0)) {
        end = i;
        break;
      }
      inQuote = !inQuote;
    } else if (c == ';' && !inQuote) {
      end = i;
      break;
    } else if (!inQuote && !isSpace(c)) {
      lastOutside = c;
    }
  }
  std::string_view text = trim(gloss.substr(0, end));
  while (!text.empty() && (text.back() == ':' || text.back() == ',')) {
    text.remove_suffix(1);
    text = trim(text);
  }
  std::string clue(text);
  if (clue.size() > kMaxTextBytes) {
    size_t cut = clue.rfind(' ', kMaxTextBytes);
    if (cut == std::string::npos || cut == 0) cut = kMaxTextBytes;
    clue.resize(cut);
    while (!clue.empty() && (isSpace(clue.back()) || clue.back() == ',')) clue.pop_back();
  }
  // The first letter, also behind an opening bracket or quote ("(biology) ...").
  for (char& c : clue) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != '(' && c != '`' && c != '\'') break;
  }
  return clue;
}

void forEachThesaurusSynonym(std::string_view datFile,
                             const std::function<void(std::string_view, std::string_view)>& fn) {
  std::string_view headword;
  long sensesLeft = 0;
  bool firstLine = true;
  forEachLine(datFile, [&](std::string_view line) {
    if (firstLine) {  // the encoding name
      firstLine = false;
      return;
    }
    if (sensesLeft == 0 || line.empty() || line[0] != '(') {
      const size_t bar = line.rfind('|');
      long senses;
      if (bar == std::string_view::npos || !parseNumber(line.substr(bar + 1), 10, senses)) {
        sensesLeft = 0;
        return;
      }
      headword = line.substr(0, bar);
      sensesLeft = senses;
      return;
    }
    --sensesLeft;
    // "(pos)|synonym|synonym (similar term)|..."
    size_t at = line.find('|');
    while (at != std::string_view::npos) {
      const size_t next = line.find('|', at + 1);
      std::string_view synonym =
          line.substr(at + 1, next == std::string_view::npos ? next : next - at - 1);
      at = next;
      static constexpr std::string_view kSimilar = " (similar term)";
      if (synonym.size() > kSimilar.size() &&
          synonym.substr(synonym.size() - kSimilar.size()) == kSimilar) {
        synonym.remove_suffix(kSimilar.size());
      } else if (!synonym.empty() && synonym.back() == ')') {
        continue;  // generic term, related term, antonym
      }
      synonym = trim(synonym);
      if (!synonym.empty()) fn(headword, synonym);
    }
  });
}

std::string openDataLicence(std::string_view wordnetCopyright,
                            std::string_view thesaurusCopyright) {
  std::string text =
      "This database was built by wordlode-build from Debian's wordnet-base and mythes-en-us\n"
      "packages. Their licences follow, as the packages' copyright files state them.\n\n";
  text += "==== WordNet (wordnet-base) ====\n\n";
  std::string wordnet = copyrightStanza(wordnetCopyright, "*");
  text += wordnet.empty() ? std::string(wordnetCopyright)
                          : headerStanza(wordnetCopyright) + "\n" + wordnet;
  text += "\n==== English thesaurus (mythes-en-us) ====\n\n";
  std::string thesaurus = copyrightStanza(thesaurusCopyright, "dictionaries/en/*");
  text += thesaurus.empty() ? std::string(thesaurusCopyright)
                            : headerStanza(thesaurusCopyright) + "\n" + thesaurus;
  return text;
}
