#include "tools/builder/open_data/open_data.h"

#include <atomic>
#include <functional>
#include <memory>
#include <unordered_set>

#include "db/publishers.h"
#include "import/answer_text.h"
#include "import/input_file.h"
#include "import/use_line.h"
#include "tools/builder/open_data/acronyms.h"
#include "tools/builder/open_data/clue_pairs.h"
#include "tools/builder/open_data/contractions.h"
#include "tools/builder/open_data/dictd.h"
#include "tools/builder/open_data/elements.h"
#include "tools/builder/open_data/foldoc.h"
#include "tools/builder/open_data/foreign.h"
#include "tools/builder/open_data/gcide.h"
#include "tools/builder/open_data/gcide_inflections.h"
#include "tools/builder/open_data/inflections.h"
#include "tools/builder/open_data/jargon.h"
#include "tools/builder/open_data/licence.h"
#include "tools/builder/open_data/names.h"
#include "tools/builder/open_data/partials.h"
#include "tools/builder/open_data/places.h"
#include "tools/builder/open_data/text.h"
#include "tools/builder/open_data/thesaurus.h"
#include "tools/builder/open_data/word_list.h"
#include "tools/builder/open_data/wordnet.h"
#include "tools/builder/parallel.h"

using namespace odtext;

namespace {

const char* const kSourceNames[kOpenDataSourceCount] = {
    "wordnet", "thesaurus", "inflections", "contractions", "names",    "elements",
    "gcide",   "jargon",    "foldoc",      "foreign",      "partials", "gcide-inflections",
    "places",  "acronyms"};

// Adds (entry, clue) pairs to the reading's one batch, each pair once.
class PairCollector {
 public:
  PairCollector(UseTables& tables, OpenDataReading& reading) : tables_(tables), reading_(reading) {
    reading_.uses.assign(1, {});
    seen_.reserve(1 << 22);
  }

  // Adds the clue `clue` for the answer written `answer`; false when a table is full.
  bool add(std::string_view answer, std::string_view clue, int publisher, unsigned source) {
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
    std::string_view kept;
    const uint32_t e = tables_.entries.intern(entry_);
    const uint32_t c = reading_.clues.intern(clue, StringTable::hashOf(clue), &kept);
    if (e == StringTable::kFull || c == StringTable::kFull) return false;
    if (!seen_.insert((uint64_t{e} << 32) | c).second) {
      ++reading_.duplicates;
      return true;
    }
    reading_.uses[0].uses.push_back(UseRef{e, static_cast<uint8_t>(publisher), 0, 0, 0});
    reading_.uses[0].clues.push_back(kept);
    ++reading_.kept[source];
    return true;
  }

 private:
  UseTables& tables_;
  OpenDataReading& reading_;
  std::unordered_set<uint64_t> seen_;
  std::string entry_;
};

// Runs every task on up to `threads` threads; the first failing task's error (in task order)
// is the result.
bool runTasks(const std::vector<std::function<bool(std::string&)>>& tasks, unsigned threads,
              std::string& error) {
  std::vector<std::string> errors(tasks.size());
  std::vector<char> ok(tasks.size(), 1);
  std::atomic<size_t> next{0};
  const unsigned team =
      std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(tasks.size())));
  runOnThreads(team, [&](unsigned) {
    for (size_t t; (t = next.fetch_add(1)) < tasks.size();) ok[t] = tasks[t](errors[t]) ? 1 : 0;
  });
  for (size_t t = 0; t < tasks.size(); ++t) {
    if (!ok[t]) {
      error = errors[t];
      return false;
    }
  }
  return true;
}

// The packages read, each once however many sources use it.
struct Packages {
  WordNet wordnet;
  std::unordered_set<std::string> wordnetEntries;  // entry words of WordNet's lemmas
  std::unordered_set<std::string> wordnetVerbs;    // its verbs as written ("take_off")
  InputFile thesaurusFile;
  ThesaurusSynonyms thesaurus;
  WordList words;
  DictdDatabase gcide, jargon, foldoc, elements, vera;
  std::vector<DictdDatabase> foreign;
};

}  // namespace

const char* openDataSourceName(unsigned source) {
  return source < kOpenDataSourceCount ? kSourceNames[source] : "";
}

OpenDataSources defaultOpenDataSources() {
  OpenDataSources sources;
  sources.set();
  return sources;
}

bool parseOpenDataSources(const std::string& list, OpenDataSources& sources, std::string& error) {
  sources.reset();
  size_t at = 0;
  for (std::string_view name; !(name = nextToken(list, at, ',')).empty();) {
    if (name == "default") {
      sources |= defaultOpenDataSources();
      continue;
    }
    if (name == "all") {
      sources.set();
      continue;
    }
    unsigned s = 0;
    while (s < kOpenDataSourceCount && name != kSourceNames[s]) ++s;
    if (s == kOpenDataSourceCount) {
      std::string names;
      for (const char* n : kSourceNames) names += std::string(names.empty() ? "" : ", ") + n;
      error = "unknown open-data source '" + std::string(name) + "' (sources: " + names +
              "; or default, all)";
      return false;
    }
    sources.set(s);
  }
  if (sources.none()) {
    error = "no open-data source named";
    return false;
  }
  return true;
}

namespace {

// Which packages the chosen sources read.
struct Needs {
  explicit Needs(const OpenDataSources& sources) : sources(sources) {}
  bool any(std::initializer_list<OpenDataSource> of) const {
    for (const auto s : of) {
      if (sources.test(s)) return true;
    }
    return false;
  }
  bool wordnet() const {
    // The definition sources take only the words WordNet lacks.
    return any({kWordNetSource, kInflectionSource, kNameSource, kGcideSource, kJargonSource,
                kFoldocSource, kForeignSource, kPartialSource, kGcideInflectionSource,
                kPlaceSource});
  }
  // The senses in order, and the exception lists, which the inflections take.
  bool wordnetIndex() const { return any({kInflectionSource, kGcideInflectionSource}); }
  bool thesaurus() const { return any({kThesaurusSource, kInflectionSource}); }
  bool wordList() const {
    return any({kInflectionSource, kContractionSource, kGcideInflectionSource});
  }
  bool gcide() const { return any({kGcideSource, kPartialSource, kGcideInflectionSource}); }
  const OpenDataSources& sources;
};

// The LICENSE-data text of the packages that `needs` reads. The copyright files are read before
// anything else, so that a missing package is reported at once.
bool readLicences(const OpenDataPaths& paths, const Needs& needs, std::string& text,
                  std::string& error) {
  std::vector<LicencedPackage> licences;
  const auto licence = [&](bool wanted, std::string title, std::string package,
                           const std::string& path, std::vector<std::string> files,
                           std::string copyleft) {
    if (!wanted) return true;
    InputFile file;
    if (!file.open(path, error)) return false;
    licences.push_back({std::move(title), std::move(package), std::string(file.bytes()),
                        std::move(files), std::move(copyleft)});
    return true;
  };
  const auto doc = [&](const std::string& package) {
    return paths.docDir + "/" + package + "/copyright";
  };
  const OpenDataSources& s = needs.sources;
  if (!licence(needs.wordnet(), "WordNet", "wordnet-base", paths.wordnetCopyright, {"*"}, "") ||
      !licence(needs.thesaurus(), "English thesaurus", "mythes-en-us", paths.thesaurusCopyright,
               {"dictionaries/en/*"}, "") ||
      !licence(needs.wordList(), "SCOWL word list", "wamerican-insane", doc("wamerican-insane"), {},
               "") ||
      !licence(s.test(kElementSource), "Elements database", "dict-elements", doc("dict-elements"),
               {"*"}, "") ||
      !licence(needs.gcide(), "GCIDE", "dict-gcide", doc("dict-gcide"), {}, "GPL-2+") ||
      !licence(s.test(kJargonSource), "Jargon File", "dict-jargon", doc("dict-jargon"), {"*"},
               "") ||
      !licence(s.test(kFoldocSource), "FOLDOC", "dict-foldoc", doc("dict-foldoc"), {},
               "GFDL-1.1+")) {
    return false;
  }
  if (s.test(kForeignSource)) {
    // The FreeDict packages share one copyright file, with a stanza per dictionary.
    std::string packages;
    std::vector<std::string> files;
    for (const auto& language : foreignLanguages()) {
      const std::string package = "dict-" + std::string(language.dictionary);
      packages += (packages.empty() ? "" : ", ") + package;
      files.push_back(std::string(language.dictionary).substr(9) + "/*");  // "fra-eng/*"
      InputFile file;
      if (!file.open(doc(package), error)) return false;
    }
    if (!licence(true, "FreeDict", packages,
                 doc("dict-" + std::string(foreignLanguages()[0].dictionary)), files,
                 "GPL-2+ and GPL-3+")) {
      return false;
    }
  }
  if (!licence(s.test(kAcronymSource), "V.E.R.A.", "dict-vera", doc("dict-vera"), {"*"},
               "GFDL-NIV-1.1+")) {
    return false;
  }
  text = openDataLicence(licences);
  return true;
}

// Reads every package that `needs` reads, on up to `threads` threads.
bool readPackages(const OpenDataPaths& paths, const Needs& needs, unsigned threads, Packages& p,
                  std::string& error) {
  const OpenDataSources& s = needs.sources;
  std::vector<std::function<bool(std::string&)>> reads;
  if (needs.wordnet()) {
    reads.push_back([&](std::string& e) {
      if (!readWordNet(paths.wordnetDir, needs.wordnetIndex(), p.wordnet, e)) return false;
      for (const auto& synset : p.wordnet.synsets) {
        for (const auto word : synset.words) {
          p.wordnetEntries.insert(entryWord(wordNetPhrase(word)));
          if (synset.pos == 'v') p.wordnetVerbs.insert(std::string(word));
        }
      }
      return true;
    });
  }
  if (needs.thesaurus()) {
    reads.push_back([&](std::string& e) {
      if (!p.thesaurusFile.open(paths.thesaurus, e)) return false;
      if (s.test(kInflectionSource)) p.thesaurus = thesaurusSynonyms(p.thesaurusFile.bytes());
      return true;
    });
  }
  if (needs.wordList()) {
    reads.push_back([&](std::string& e) { return p.words.read(paths.wordList, e); });
  }
  const auto dictd = [&](bool wanted, const std::string& name, DictdDatabase& into) {
    if (!wanted) return;
    reads.push_back(
        [&, name](std::string& e) { return readDictd(paths.dictdDir + "/" + name, into, e); });
  };
  const auto& languages = foreignLanguages();
  p.foreign.resize(languages.size());
  for (size_t l = 0; l < languages.size(); ++l) {
    dictd(s.test(kForeignSource), languages[l].dictionary, p.foreign[l]);
  }
  dictd(needs.gcide(), "gcide", p.gcide);
  dictd(s.test(kJargonSource), "jargon", p.jargon);
  dictd(s.test(kFoldocSource), "foldoc", p.foldoc);
  dictd(s.test(kElementSource), "elements", p.elements);
  dictd(s.test(kAcronymSource), "vera", p.vera);
  return runTasks(reads, threads, error);
}

// Every chosen source's clues, made on up to `threads` threads, by source.
std::vector<CluePairs> makeClues(const OpenDataSources& sources, unsigned threads,
                                 const Packages& p) {
  std::vector<CluePairs> made(kOpenDataSourceCount);
  const auto& languages = foreignLanguages();
  std::vector<CluePairs> foreign(languages.size());
  const auto known = [&](std::string_view entry) {
    return p.wordnetEntries.count(std::string(entry)) > 0;
  };
  const auto isVerb = [&](std::string_view w) { return p.wordnetVerbs.count(std::string(w)) > 0; };
  std::unique_ptr<Inflector> inflector;
  if (sources.test(kInflectionSource) || sources.test(kGcideInflectionSource)) {
    inflector = std::make_unique<Inflector>(p.wordnet, p.words);
  }
  std::vector<std::function<bool(std::string&)>> makes;
  const auto make = [&](OpenDataSource s, std::function<void(CluePairs&)> fn) {
    if (!sources.test(s)) return;
    makes.push_back([&made, s, fn](std::string&) {
      fn(made[s]);
      return true;
    });
  };
  // The longest first, so that the threads finish together.
  make(kInflectionSource,
       [&](CluePairs& out) { makeInflectionClues(p.wordnet, p.thesaurus, *inflector, out); });
  make(kPartialSource, [&](CluePairs& out) { makePartialClues(p.wordnet, &p.gcide, out); });
  make(kGcideSource, [&](CluePairs& out) { makeGcideClues(p.gcide, known, out); });
  make(kGcideInflectionSource, [&](CluePairs& out) {
    makeGcideInflectionClues(p.gcide, p.wordnet, *inflector, p.words, out);
  });
  for (size_t l = 0; l < languages.size() && sources.test(kForeignSource); ++l) {
    makes.push_back([&, l](std::string&) {
      makeForeignClues(p.foreign[l], languages[l], isVerb, foreign[l]);
      return true;
    });
  }
  make(kWordNetSource, [&](CluePairs& out) { makeWordNetClues(p.wordnet, out); });
  make(kThesaurusSource, [&](CluePairs& out) { makeThesaurusClues(p.thesaurusFile.bytes(), out); });
  make(kNameSource, [&](CluePairs& out) { makeNameClues(p.wordnet, out); });
  make(kContractionSource, [&](CluePairs& out) { makeContractionClues(p.words, out); });
  make(kElementSource, [&](CluePairs& out) { makeElementClues(p.elements, out); });
  make(kJargonSource, [&](CluePairs& out) { makeJargonClues(p.jargon, known, out); });
  make(kFoldocSource, [&](CluePairs& out) { makeFoldocClues(p.foldoc, known, out); });
  make(kPlaceSource, [&](CluePairs& out) { makePlaceClues(p.wordnet, out); });
  make(kAcronymSource, [&](CluePairs& out) { makeAcronymClues(p.vera, out); });
  std::string ignored;  // no clue maker fails
  runTasks(makes, threads, ignored);
  for (const auto& language : foreign) {
    for (size_t i = 0; i < language.size(); ++i) {
      made[kForeignSource].add(language.answer(i), language.clue(i));
    }
  }
  return made;
}

}  // namespace

bool readOpenData(const OpenDataPaths& paths, const OpenDataSources& sources, unsigned threads,
                  UseTables& tables, OpenDataReading& reading, std::string& error) {
  const Needs needs(sources);
  Packages packages;
  if (!readLicences(paths, needs, reading.licence, error) ||
      !readPackages(paths, needs, threads, packages, error)) {
    return false;
  }
  const std::vector<CluePairs> made = makeClues(sources, threads, packages);
  PairCollector pairs(tables, reading);
  for (unsigned s = 0; s < kOpenDataSourceCount; ++s) {
    const int publisher = s == kThesaurusSource ? kThesaurusIndex : kOtherSourcesIndex;
    for (size_t i = 0; i < made[s].size(); ++i) {
      if (!pairs.add(made[s].answer(i), made[s].clue(i), publisher, s)) {
        error = "too many distinct texts for the database";
        return false;
      }
    }
  }
  return true;
}
