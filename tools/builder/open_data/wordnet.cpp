#include "tools/builder/open_data/wordnet.h"

#include "tools/builder/open_data/clue_pairs.h"
#include "tools/builder/open_data/text.h"
#include "import/use_line.h"

using namespace odtext;

const char* const kWordNetDataFiles[4] = {"data.noun", "data.verb", "data.adj", "data.adv"};
const char kWordNetPartsOfSpeech[4] = {'n', 'v', 'a', 'r'};

namespace {

const char* const kIndexFiles[4] = {"index.noun", "index.verb", "index.adj", "index.adv"};
const char* const kExceptionFiles[4] = {"noun.exc", "verb.exc", "adj.exc", "adv.exc"};

int posIndex(char pos) {
  switch (pos) {
    case 'n':
      return 0;
    case 'v':
      return 1;
    case 'a':
    case 's':
      return 2;
    case 'r':
      return 3;
  }
  return -1;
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
    nextToken(line, at);  // synset offset
    nextToken(line, at);  // lexicographer file
    nextToken(line, at);  // synset type
    long words;
    if (!parseNumber(nextToken(line, at), 16, words)) return;
    for (long w = 0; w < words && at < bar; ++w) {
      const std::string_view word = nextToken(line, at);
      nextToken(line, at);  // lexical id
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
  std::string_view text = trimSpaces(gloss.substr(0, end));
  while (!text.empty() && (text.back() == ':' || text.back() == ',')) {
    text.remove_suffix(1);
    text = trimSpaces(text);
  }
  return capitalised(cutAtWord(text, kMaxTextBytes));
}

bool parseWordNetSynset(std::string_view line, WordNetSynset& synset) {
  if (line.empty() || line[0] == ' ') return false;
  const size_t bar = line.find(" | ");
  if (bar == std::string_view::npos) return false;
  size_t at = 0;
  long offset, lexFile, words, pointers;
  if (!parseNumber(nextToken(line, at), 10, offset) ||
      !parseNumber(nextToken(line, at), 10, lexFile)) {
    return false;
  }
  const std::string_view pos = nextToken(line, at);
  if (pos.size() != 1 || posIndex(pos[0]) < 0) return false;
  if (!parseNumber(nextToken(line, at), 16, words)) return false;
  synset.offset = static_cast<uint32_t>(offset);
  synset.lexFile = static_cast<int>(lexFile);
  synset.pos = pos[0];
  synset.words.clear();
  synset.instanceOf.clear();
  for (long w = 0; w < words && at < bar; ++w) {
    const std::string_view word = nextToken(line, at);
    nextToken(line, at);  // lexical id
    if (!word.empty()) synset.words.push_back(word);
  }
  if (!parseNumber(nextToken(line, at), 10, pointers)) return false;
  for (long p = 0; p < pointers && at < bar; ++p) {
    const std::string_view symbol = nextToken(line, at);
    long target;
    const bool parsed = parseNumber(nextToken(line, at), 10, target);
    nextToken(line, at);  // part of speech
    nextToken(line, at);  // source and target word numbers
    if (parsed && symbol == "@i") synset.instanceOf.push_back(static_cast<uint32_t>(target));
  }
  synset.gloss = line.substr(bar + 3);
  return true;
}

int64_t WordNet::synsetAt(int pos, uint32_t offset) const {
  const auto it = byOffset.find((uint64_t(pos) << 32) | offset);
  return it == byOffset.end() ? -1 : it->second;
}

void forEachWordNetLemma(std::string_view indexFile,
                         const std::function<void(std::string_view, std::vector<uint32_t>&)>& fn) {
  std::vector<uint32_t> offsets;
  forEachLine(indexFile, [&](std::string_view line) {
    if (line.empty() || line[0] == ' ') return;
    size_t at = 0;
    const std::string_view lemma = nextToken(line, at);
    nextToken(line, at);  // part of speech
    long synsets, pointers;
    if (!parseNumber(nextToken(line, at), 10, synsets) ||
        !parseNumber(nextToken(line, at), 10, pointers)) {
      return;
    }
    for (long p = 0; p < pointers; ++p) nextToken(line, at);
    nextToken(line, at);  // sense count
    nextToken(line, at);  // tagged sense count
    offsets.clear();
    for (long s = 0; s < synsets; ++s) {
      long offset;
      if (!parseNumber(nextToken(line, at), 10, offset)) return;
      offsets.push_back(static_cast<uint32_t>(offset));
    }
    fn(lemma, offsets);
  });
}

void forEachWordNetException(std::string_view excFile,
                             const std::function<void(std::string_view, std::string_view)>& fn) {
  forEachLine(excFile, [&](std::string_view line) {
    size_t at = 0;
    const std::string_view form = nextToken(line, at);
    for (std::string_view lemma; !(lemma = nextToken(line, at)).empty();) fn(form, lemma);
  });
}

bool readWordNet(const std::string& dir, bool withIndex, WordNet& wordnet, std::string& error) {
  wordnet.files.reserve(12);
  for (int pos = 0; pos < 4; ++pos) {
    InputFile data;
    if (!data.open(dir + "/" + kWordNetDataFiles[pos], error)) return false;
    WordNetSynset synset;
    forEachLine(data.bytes(), [&](std::string_view line) {
      if (!parseWordNetSynset(line, synset)) return;
      wordnet.byOffset.emplace((uint64_t(pos) << 32) | synset.offset,
                               static_cast<uint32_t>(wordnet.synsets.size()));
      wordnet.synsets.push_back(synset);
    });
    wordnet.files.push_back(std::move(data));
  }
  for (int pos = 0; pos < 4 && withIndex; ++pos) {
    InputFile index;
    if (!index.open(dir + "/" + kIndexFiles[pos], error)) return false;
    forEachWordNetLemma(index.bytes(), [&](std::string_view lemma, std::vector<uint32_t>& offsets) {
      auto& senses = wordnet.senses[pos][lemma];
      for (uint32_t offset : offsets) {
        const int64_t at = wordnet.synsetAt(pos, offset);
        if (at >= 0) senses.push_back(static_cast<uint32_t>(at));
      }
    });
    wordnet.files.push_back(std::move(index));
  }
  for (int pos = 0; pos < 4; ++pos) {
    InputFile exceptions;
    std::string ignored;
    if (!exceptions.open(dir + "/" + kExceptionFiles[pos], ignored)) continue;
    forEachWordNetException(exceptions.bytes(), [&](std::string_view form, std::string_view lemma) {
      wordnet.exceptions[pos].emplace_back(form, lemma);
    });
    wordnet.files.push_back(std::move(exceptions));
  }
  return true;
}

void makeWordNetClues(const WordNet& wordnet, CluePairs& out) {
  for (const auto& synset : wordnet.synsets) {
    const std::string clue = glossClue(synset.gloss);  // one gloss serves the whole synset
    for (const auto word : synset.words) out.add(wordNetPhrase(word), clue);
  }
}
