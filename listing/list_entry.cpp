#include "listing/list_entry.h"

#include <algorithm>
#include <deque>

#include "base/parallel.h"
#include "listing/format.h"
#include "listing/ordering.h"
#include "listing/select.h"
#include "listing/shown_text.h"

struct ListingContext::CompiledFilters {
  ClueTextFilters texts;
  RunFilters run;
  ClueFilter filter;
};

namespace {

// Keeps what a listing writes, to be written into `target` later in the same order: the runs
// and line breaks, and the words listed when the target takes them. For a target that writes
// only text (and takes no words), just the bytes it would write, given to it as one run: each
// run is shown by itself first, since joined a run would no longer keep its combining marks to
// itself.
class RunBuffer : public ResultSink {
 public:
  void writeFor(const ResultSink& target) {
    takesWords_ = target.takesWords();
    textOnly_ = target.textOnly() && !takesWords_;
  }
  void appendStyled(std::string_view text, std::string_view colour, bool italic) override {
    if (textOnly_) {
      appendShownText(bytes_, text);
      return;
    }
    runs_.push_back({Run::kText, bytes_.size(), text.size(), colour.size(), italic});
    bytes_.append(text);
    bytes_.append(colour);
  }
  void lineBreak() override {
    if (textOnly_) {
      bytes_.push_back('\n');
      return;
    }
    runs_.push_back({Run::kLineBreak, bytes_.size(), 0, 0, false});
  }
  void wordListed(ListingContext&, std::string_view word, const std::vector<KeptClue>& working,
                  const std::vector<KeptClue>& cut) override {
    if (!takesWords_) return;
    runs_.push_back({Run::kWord, words_.size(), 0, 0, false});
    words_.push_back({std::string(word), working, cut});
  }
  void clear() override {
    runs_.clear();
    bytes_.clear();
    words_.clear();
  }
  void finish() override {}

  // Writes what was kept into `context`'s sink, the target, as it was written here.
  void replay(ListingContext& context) const {
    ResultSink& sink = context.sink;
    if (textOnly_) {
      if (!bytes_.empty()) sink.appendShownRuns(bytes_);
      return;
    }
    for (const Run& run : runs_) {
      switch (run.kind) {
        case Run::kLineBreak:
          sink.lineBreak();
          break;
        case Run::kWord: {
          const Word& w = words_[run.at];
          sink.wordListed(context, w.word, w.working, w.cut);
          break;
        }
        case Run::kText:
          sink.appendStyled(std::string_view(bytes_.data() + run.at, run.length),
                            std::string_view(bytes_.data() + run.at + run.length, run.colourLength),
                            run.italic);
          break;
      }
    }
  }

 private:
  struct Run {
    enum Kind : uint8_t { kText, kLineBreak, kWord } kind;
    size_t at;  // of the text in bytes_, or of the word in words_
    size_t length;
    size_t colourLength;
    bool italic;
  };
  struct Word {
    std::string word;
    std::vector<KeptClue> working;
    std::vector<KeptClue> cut;
  };
  bool textOnly_ = false;
  bool takesWords_ = false;
  std::string bytes_;
  std::vector<Run> runs_;
  std::vector<Word> words_;
};

// Calls work(part, begin, end) for `parts` consecutive pieces of [0, count), on several threads.
template <typename Work>
void inPieces(unsigned parts, size_t count, const Work& work) {
  runInParallel(
      parts, [&](unsigned part) { work(part, count * part / parts, count * (part + 1) / parts); });
}

// Whether `count` words (or listings) of one batch are split over threads: when the plan says so
// and they fill at least two of its pieces, so that one runs beside another.
bool splitOverThreads(bool planned, const ListingPlan& plan, size_t count) {
  return planned && count / std::max<size_t>(1, plan.wordsPerPiece) >= 2;
}

// Makes `w` an empty listing of `listed`, keeping the memory of its lists for the next batch
// unless they grew large (a heavy entry's), so that what a long walk keeps stays small.
void reuseWord(EntryListing::Word& w, std::string_view listed) {
  constexpr size_t kMostKept = 1024;
  w.word.assign(listed.data(), listed.size());
  w.working.clear();
  w.cut.clear();
  w.lookup = AnswerLookup::kByClue;
  w.sameLength.reset();
  if (w.working.capacity() > kMostKept) std::vector<KeptClue>().swap(w.working);
  if (w.cut.capacity() > kMostKept) std::vector<KeptClue>().swap(w.cut);
}

// How the ordering of `w`, its working list made, looks up the answers it compares. Gathered
// under the plan for many clues; for the trickiness column too where it shows every clue sorted
// (nothing is cut), by the word's length, which is the entry's: the column's answers are then
// those of the clues the writing reads anyway.
AnswerLookup lookupFor(const ClueDatabase& db, const UserSettings& settings,
                       const ListingPlan& plan, const EntryListing::Word& w) {
  const size_t size = w.working.size();
  if (size < plan.gatherAnswersFrom || size == 0) return AnswerLookup::kByClue;
  const bool wholeColumn = settings.showTrickiness && !w.word.empty() &&
                           clueLimit(settings, size) == size &&
                           db.entryLength(w.working.front().entryIndex()) == w.word.size();
  return wholeColumn ? AnswerLookup::kGatheredForColumn : AnswerLookup::kGathered;
}

// Whether the answers the trickiness column of `w` shows (and a sink that takes words reads as
// each clue's other answers) are gathered for its cut, its lookup decided: with the ordering's,
// or once the cut's clues are read.
bool gathersColumn(const UserSettings& settings, const EntryListing::Word& w) {
  switch (w.lookup) {
    case AnswerLookup::kByClue:
      return false;
    case AnswerLookup::kGathered:
      return settings.showTrickiness && !w.word.empty();
    case AnswerLookup::kGatheredForColumn:
      return true;
  }
  return false;
}

// The filter for these patterns, compiled again only when they (or the run's filters) differ from
// the last call's.
ClueFilter& filterFor(ListingContext& context, const ClueTextFilters& filters) {
  auto& cached = context.compiledFilters;
  if (!cached || cached->texts != filters || cached->run != context.runFilters) {
    cached = std::make_shared<ListingContext::CompiledFilters>(ListingContext::CompiledFilters{
        filters, context.runFilters, ClueFilter(context.settings, filters, context.runFilters)});
  }
  return cached->filter;
}

}  // namespace

// The buffers of the last listings written on several threads, kept with their memory: a walk
// writes thousands of such batches.
struct ListingContext::WriteBuffers {
  std::vector<RunBuffer> parts;
};

void selectClueTextsAhead(ListingContext& context, const ClueTextFilters& filters) {
  ClueFilter& filter = filterFor(context, filters);
  if (!filter.readsText() || filter.hasSelection()) return;
  // The many listings that follow compare the lengths of many clues' answers.
  ReadAhead lengths;
  lengths.lengthTable = true;
  context.db.prefetch(lengths);
  const bytescan::EitherRun run =
      context.plan.searchTextRuns ? filter.requiredRun() : bytescan::EitherRun();
  filter.useSelection(context.db.selectClueTexts(
      [&filter](std::string_view text) { return filter.textPasses(text); }, run));
  ++context.counted.textSelections;
  if (!run.empty()) ++context.counted.textRunSearches;
}

std::vector<std::string> themeConflictWords(const ClueDatabase& db, std::string_view word) {
  std::vector<std::string> words{std::string(word)};
  const ThemeGroupIndex& groups = db.themeGroups();
  for (uint32_t group : groups.groupsOf(word)) {
    for (std::string_view member : groups.membersOf(group)) {
      if (member != word) words.emplace_back(member);
    }
  }
  // std::string compares its chars as unsigned bytes, so this is the byte order.
  std::sort(words.begin() + 1, words.end());
  words.erase(std::unique(words.begin() + 1, words.end()), words.end());
  return words;
}

std::vector<EntryListing> prepareListings(ListingContext& context,
                                          const std::vector<std::string_view>& entries,
                                          const ClueTextFilters& filters) {
  std::vector<EntryListing> listings;
  prepareListings(context, entries, filters, listings);
  return listings;
}

void prepareListings(ListingContext& context, const std::vector<std::string_view>& entries,
                     const ClueTextFilters& filters, std::vector<EntryListing>& listings) {
  const UserSettings& settings = context.settings;
  const ListingPlan& plan = context.plan;
  ListingCounters& counted = context.counted;
  ClueDatabase& db = context.db;
  const ClueFilter& filter = filterFor(context, filters);
  const bool wordsOnly = plan.wordsOnly;
  ++counted.batches;
  // The words each listing lists: its entry, then with theme conflicts the other words of its
  // theme groups.
  listings.resize(entries.size());
  size_t wordCount = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    EntryListing& listing = listings[i];
    listing.anyKept = false;
    size_t slot = 0;
    const auto addWord = [&](std::string_view listed) {
      if (slot < listing.words.size()) {
        reuseWord(listing.words[slot], listed);
      } else {
        listing.words.emplace_back().word = std::string(listed);
      }
      ++slot;
    };
    if (settings.showThemeConflicts) {
      for (const std::string& listed : themeConflictWords(db, entries[i])) addWord(listed);
    } else {
      addWord(entries[i]);
    }
    listing.words.resize(slot);
    wordCount += slot;
  }
  // Many words are worked on several threads at once: the plan allows it only where the steps
  // after the records read no clue block, so there is nothing to read ahead either.
  const bool parallel = splitOverThreads(plan.workOnThreads, plan, wordCount);
  if (parallel) ++counted.threadedBatches;
  std::deque<std::vector<ClueEntry>> copies;  // the records not kept by the database
  std::vector<uint32_t> wanted;
  // Each round reads beforehand, all at once, the clue blocks its step will read for every
  // word: the blocks the step itself would read one after the other, and no others; and
  // announces the clues whose answers' words the step looks up.
  const auto readAhead = [&](size_t wordLookups) {
    counted.cluesWanted += wanted.size();
    ReadAhead ahead;
    ahead.wordLookups = wordLookups;
    if (plan.readAhead) {
      counted.cluesReadAhead += wanted.size();
      ahead.clues = &wanted;
    }
    db.prefetch(ahead);
    wanted.clear();
  };
  struct Step {
    EntryListing* listing;
    EntryListing::Word* word;
    const std::vector<ClueEntry>* records;  // null: made from `held` in the first step
    StoredClues held;                       // as a held read gave them
  };
  std::vector<Step> steps;
  steps.reserve(wordCount);
  for (EntryListing& listing : listings) {
    for (EntryListing::Word& w : listing.words) steps.push_back({&listing, &w, nullptr, {}});
  }
  const auto eachWord = [&](auto step) {
    if (!parallel) {
      for (Step& s : steps) step(s, wanted);
      return;
    }
    const unsigned parts = piecesFor(steps.size() / plan.wordsPerPiece);
    std::vector<std::vector<uint32_t>> partWanted(parts);
    inPieces(parts, steps.size(), [&](unsigned part, size_t begin, size_t end) {
      for (size_t i = begin; i < end; ++i) step(steps[i], partWanted[part]);
    });
    for (const auto& w : partWanted) wanted.insert(wanted.end(), w.begin(), w.end());
  };

  // The records of every listed word, and the texts the filters read.
  ReadOptions options;
  if (plan.holdEntryBlocks) {
    // The records are made in the first step, from the entry blocks read here.
    std::vector<std::string_view> heldWords;  // every listed word, in order
    heldWords.reserve(steps.size());
    for (const Step& s : steps) heldWords.push_back(s.word->word);
    ReadAhead ahead;
    ahead.heldEntries = &heldWords;
    ahead.heldRecordsOnly = plan.holdListedRecordsOnly;
    counted.blocksListedOnly += db.prefetch(ahead);
    options.lifetime = RecordLifetime::kHeld;
    for (Step& s : steps) s.held = db.cluesOfEntry(s.word->word, options);
    counted.wordsHeld += steps.size();
  } else {
    if (!plan.keepEntryBlocks) options.lifetime = RecordLifetime::kCopied;
    for (Step& s : steps) {
      if (!plan.keepEntryBlocks) {
        options.copyInto = &copies.emplace_back();
        ++counted.wordsCopied;
      }
      s.records = db.cluesOfEntry(s.word->word, options).made;
      const std::vector<uint32_t> read = filter.textsRead(*s.records);
      wanted.insert(wanted.end(), read.begin(), read.end());
    }
  }
  readAhead(0);
  // The working lists, and the answers their ordering reads.
  eachWord([&](Step& s, std::vector<uint32_t>& out) {
    if (!s.records) {
      if (s.held.made) {
        s.records = s.held.made;
      } else {
        // Each thread keeps one list for the records of the words it works on.
        thread_local std::vector<ClueEntry> made;
        made.clear();
        // A selection rules out most records before they are made.
        if (filter.selection()) {
          appendStoredClues(s.held, made, *filter.selection());
        } else {
          appendStoredClues(s.held, made);
        }
        s.records = &made;
      }
    }
    selectCluesInto(db, *s.records, filter, s.word->working);
    s.records = nullptr;
    if (wordsOnly) {
      // Unordered: the sink reads only how many clues the cut leaves.
      const std::vector<KeptClue>& working = s.word->working;
      s.word->cut.assign(working.begin(), working.begin() + clueLimit(settings, working.size()));
      return;
    }
    s.word->lookup = lookupFor(db, settings, plan, *s.word);
    if (parallel) return;
    const std::vector<uint32_t> read = answersRead(settings, s.word->working, s.word->lookup);
    out.insert(out.end(), read.begin(), read.end());
  });
  if (plan.holdEntryBlocks) db.releaseHeldEntryBlocks();
  // Gathered for the column once the cut's clues are read, rather than with the ordering.
  const auto gathersLater = [&](const EntryListing::Word& w) {
    return w.lookup == AnswerLookup::kGathered && gathersColumn(settings, w);
  };
  // Gathered answers are looked up in entry order, reading nothing ahead: only the other words'
  // lookups are announced, and those of a sink that takes words, where it reads the other
  // answers of clues gathered without their column.
  const bool takesWords = context.sink.takesWords();
  size_t lookedUp = 0, ordered = 0, gathered = 0;
  bool anyLater = false;
  for (const Step& s : steps) {
    const EntryListing::Word& w = *s.word;
    const bool kept = !w.working.empty();
    s.listing->anyKept = s.listing->anyKept || kept;
    ordered += kept;
    if (w.lookup == AnswerLookup::kByClue) {
      lookedUp += w.working.size();
      continue;
    }
    ++gathered;
    if (!gathersColumn(settings, w) && takesWords) lookedUp += w.working.size();
    anyLater = anyLater || gathersLater(w);
  }
  if (wordsOnly) {
    counted.wordsOnlyWords += steps.size();
    return;
  }
  counted.wordsOrdered += ordered;
  counted.wordsGathered += gathered;
  // Ordering and writing the kept clues look up the words of their answers.
  readAhead(lookedUp);
  // The ordered, cut lists, and the clues the writing reads.
  eachWord([&](Step& s, std::vector<uint32_t>& out) {
    EntryListing::Word& w = *s.word;
    if (w.working.empty()) return;
    w.cut = w.working;
    if (w.lookup == AnswerLookup::kGatheredForColumn) {
      w.sameLength = std::make_unique<SameLengthAnswers>();
    }
    orderClues(db, settings, w.cut, w.lookup, w.sameLength.get());
    w.cut.resize(clueLimit(settings, w.cut.size()));
    if (parallel) return;
    const std::vector<uint32_t> read = cluesWritten(settings, w.cut);
    out.insert(out.end(), read.begin(), read.end());
  });
  readAhead(0);
  // The answers the trickiness columns of the other words gathered show, once their clues are
  // read.
  const bool thesaurus = settings.publisherSelected[kThesaurusIndex];
  if (anyLater) {
    eachWord([&](Step& s, std::vector<uint32_t>&) {
      EntryListing::Word& w = *s.word;
      if (!gathersLater(w)) return;
      std::vector<uint32_t> shown;
      shown.reserve(w.cut.size());
      for (const KeptClue& clue : w.cut) shown.push_back(clue.clueIndex());
      w.sameLength = std::make_unique<SameLengthAnswers>();
      gatherSameLength(db, shown.data(), shown.size(), w.word.size(), thesaurus, *w.sameLength);
    });
  }
}

bool writeListing(ListingContext& context, const EntryListing& listing) {
  bool headingOpen = false;
  for (const EntryListing::Word& w : listing.words) {
    if (w.cut.empty()) continue;
    // Without columns a word is only its heading and ends without a line break; the headings of
    // a matched entry and its theme-conflict words go on lines of their own rather than running
    // together. The last one stays open for the search driver's separator.
    if (headingOpen) context.sink.lineBreak();
    writeWord(context, w.word, w.working, w.cut, w.sameLength.get());
    headingOpen = !anyColumnShown(context.settings);
  }
  return listing.anyKept;
}

bool writeListings(ListingContext& context, const std::vector<EntryListing>& listings,
                   bool& lastListed) {
  bool anyListed = false;
  const auto writeOne = [&](ListingContext& into, const EntryListing& listing) {
    if (lastListed) into.sink.lineBreak();
    lastListed = writeListing(into, listing);
    anyListed = anyListed || lastListed;
  };
  const ListingPlan& plan = context.plan;
  if (!splitOverThreads(plan.writeOnThreads, plan, listings.size())) {
    for (const EntryListing& listing : listings) writeOne(context, listing);
    return anyListed;
  }
  ++context.counted.threadedWrites;
  // Each piece is written into a buffer of its own, on several threads, and the buffers into the
  // sink in order. Whether a piece's first listing follows a listing that kept a clue is known
  // beforehand: a listing kept one exactly when it is marked so.
  const unsigned parts = piecesFor(listings.size() / plan.wordsPerPiece);
  if (!context.writeBuffers)
    context.writeBuffers = std::make_shared<ListingContext::WriteBuffers>();
  std::vector<RunBuffer>& buffers = context.writeBuffers->parts;
  if (buffers.size() < parts) buffers.resize(parts);
  std::vector<bool> keptBefore(parts, lastListed);
  for (unsigned part = 1; part < parts; ++part) {
    keptBefore[part] = listings[listings.size() * part / parts - 1].anyKept;
  }
  inPieces(parts, listings.size(), [&](unsigned part, size_t begin, size_t end) {
    buffers[part].clear();
    buffers[part].writeFor(context.sink);
    ListingContext into{context.db, context.settings, buffers[part]};
    into.plan = plan;
    bool kept = keptBefore[part];
    for (size_t i = begin; i < end; ++i) {
      if (kept) into.sink.lineBreak();
      kept = writeListing(into, listings[i]);
    }
  });
  for (unsigned part = 0; part < parts; ++part) buffers[part].replay(context);
  for (const EntryListing& listing : listings) anyListed = anyListed || listing.anyKept;
  lastListed = listings.back().anyKept;
  return anyListed;
}

bool listEntryClues(ListingContext& context, std::string_view word,
                    const ClueTextFilters& filters) {
  return writeListing(context, prepareListings(context, {word}, filters)[0]);
}
