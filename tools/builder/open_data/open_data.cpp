#include "tools/builder/open_data/open_data.h"

#include <unordered_set>

#include "db/publishers.h"
#include "tools/builder/answer_text.h"
#include "tools/builder/input_file.h"
#include "tools/builder/use_line.h"

namespace {

class PairCollector {
 public:
  PairCollector(UseTables& tables, OpenDataReading& reading) : tables_(tables), reading_(reading) {
    reading_.uses.assign(1, {});
    seen_.reserve(1 << 21);
  }

  // Adds the clue `clue` for the answer written `answer`; false when a table is full.
  bool add(std::string_view answer, std::string_view clue, int publisher) {
    entry_.clear();
    appendEntryWord(answer, entry_);
    if (entry_.empty() || entry_.size() > kMaxTextBytes || clue.empty() ||
        clue.size() > kMaxTextBytes) {
      return true;
    }
    if (clueContainsEntry(clue, entry_)) {
      ++reading_.selfClues;
      return true;
    }
    const uint32_t e = tables_.entries.intern(entry_, true);
    const uint32_t c = reading_.clues.intern(clue, true);
    if (e == StringTable::kFull || c == StringTable::kFull) return false;
    if (!seen_.insert((uint64_t{e} << 32) | c).second) {
      ++reading_.duplicates;
      return true;
    }
    reading_.uses[0].uses.push_back(UseRef{e, static_cast<uint8_t>(publisher), 0, 0, 0});
    reading_.uses[0].clues.push_back(reading_.clues.textOf(c));
    return true;
  }

 private:
  UseTables& tables_;
  OpenDataReading& reading_;
  std::unordered_set<uint64_t> seen_;
  std::string entry_;
};

}  // namespace

bool readOpenData(const OpenDataPaths& paths, UseTables& tables, OpenDataReading& reading,
                  std::string& error) {
  InputFile wordnetCopyright, thesaurusCopyright;
  if (!wordnetCopyright.open(paths.wordnetCopyright, error) ||
      !thesaurusCopyright.open(paths.thesaurusCopyright, error)) {
    return false;
  }
  reading.licence = openDataLicence(wordnetCopyright.bytes(), thesaurusCopyright.bytes());

  PairCollector pairs(tables, reading);
  bool full = false;
  for (const char* name : kWordNetDataFiles) {
    InputFile data;
    if (!data.open(paths.wordnetDir + "/" + name, error)) return false;
    // One gloss serves every word of its synset.
    std::string_view lastGloss;
    std::string clue;
    forEachWordNetWord(data.bytes(), [&](std::string_view word, std::string_view gloss) {
      if (gloss.data() != lastGloss.data()) {
        clue = glossClue(gloss);
        lastGloss = gloss;
      }
      full = full || !pairs.add(wordNetPhrase(word), clue, kOtherSourcesIndex);
    });
  }
  InputFile thesaurus;
  if (!thesaurus.open(paths.thesaurus, error)) return false;
  forEachThesaurusSynonym(thesaurus.bytes(),
                          [&](std::string_view headword, std::string_view synonym) {
                            full = full || !pairs.add(headword, synonym, kThesaurusIndex);
                          });
  if (full) {
    error = "too many distinct texts for the database";
    return false;
  }
  return true;
}
