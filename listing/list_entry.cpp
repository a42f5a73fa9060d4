#include "listing/list_entry.h"

#include <algorithm>
#include <deque>

#include "db/parallel.h"
#include "listing/format.h"
#include "listing/ordering.h"
#include "listing/select.h"

struct ListingContext::CompiledFilters {
  ClueTextFilters texts;
  ClueFilter filter;
};

namespace {

// Words worked on, or listings written, by one thread at a time at the least.
constexpr size_t kWordsPerPiece = 256;

// Keeps what a listing writes, to be written into `target` later in the same order: the runs
// and line breaks, and the words listed when the target takes them. For a target that writes
// only text (and takes no words), just the bytes it would write, given to it as one run.
class RunBuffer : public ResultSink {
 public:
  void writeFor(const ResultSink& target) {
    takesWords_ = target.takesWords();
    textOnly_ = target.textOnly() && !takesWords_;
  }
  void appendStyled(std::string_view text, std::string_view colour, bool italic) override {
    if (textOnly_) {
      bytes_.append(text);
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
      if (!bytes_.empty()) sink.appendStyled(bytes_, {}, false);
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

// Makes `w` an empty listing of `listed`, keeping the memory of its lists for the next batch
// unless they grew large (a heavy entry's), so that what a long walk keeps stays small.
void reuseWord(EntryListing::Word& w, std::string_view listed) {
  constexpr size_t kMostKept = 1024;
  w.word.assign(listed.data(), listed.size());
  w.working.clear();
  w.cut.clear();
  if (w.working.capacity() > kMostKept) std::vector<KeptClue>().swap(w.working);
  if (w.cut.capacity() > kMostKept) std::vector<KeptClue>().swap(w.cut);
}

// The filter for these patterns, compiled again only when they differ from the last call's.
ClueFilter& filterFor(ListingContext& context, const ClueTextFilters& filters) {
  auto& cached = context.compiledFilters;
  if (!cached || cached->texts != filters) {
    cached = std::make_shared<ListingContext::CompiledFilters>(
        ListingContext::CompiledFilters{filters, ClueFilter(context.settings, filters)});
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
  context.db.prepareEntryLengths();
  filter.useSelection(context.db.selectClueTexts(
      [&filter](std::string_view text) { return filter.textPasses(text); }));
}

std::vector<std::string> themeConflictWords(const ClueDatabase& db, std::string_view word) {
  std::vector<std::string> words{std::string(word)};
  const ThemeGroups& groups = db.themeGroups();
  const auto found = groups.groupsOfWord.find(words.front());
  if (found == groups.groupsOfWord.end()) return words;
  for (uint32_t group : found->second) {
    if (group >= groups.wordsOfGroup.size()) continue;
    for (const std::string& member : groups.wordsOfGroup[group]) {
      if (member != word) words.push_back(member);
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
  ClueDatabase& db = context.db;
  const ClueFilter& filter = filterFor(context, filters);
  listings.resize(entries.size());
  std::vector<const std::vector<ClueEntry>*> records;  // by word, through all listings
  std::deque<std::vector<ClueEntry>> copies;           // the records not kept by the database
  std::vector<uint32_t> wanted;
  // Each round reads beforehand, all at once, the clue blocks its step will read for every
  // word: the blocks the step itself would read one after the other, and no others.
  bool parallel = false;
  const auto readAhead = [&] {
    if (context.readAhead) db.ensureClueBlocks(wanted);
    wanted.clear();
  };
  struct Step {
    EntryListing* listing;
    EntryListing::Word* word;
    const std::vector<ClueEntry>* records;  // null: made from `held` in the first step
    StoredClues held;
  };
  std::vector<Step> steps;
  // With every clue text tested beforehand, a walk over many entries that keeps no entry block
  // makes their records on several threads too, from the entry blocks held meanwhile.
  const bool holding = !context.keepEntryBlocks && filter.hasSelection() && context.readAhead &&
                       entries.size() >= 2 * kWordsPerPiece;
  std::vector<StoredClues> held;
  // With every clue text tested beforehand, the steps after the records read no clue block: the
  // clues they read are those that passed, which the test kept (so there is nothing to read
  // ahead either). So many words are then worked on several threads at once.
  const auto eachWord = [&](auto step) {
    if (!parallel) {
      for (Step& s : steps) step(s, wanted);
      return;
    }
    const unsigned parts = piecesFor(steps.size() / kWordsPerPiece);
    std::vector<std::vector<uint32_t>> partWanted(parts);
    inPieces(parts, steps.size(), [&](unsigned part, size_t begin, size_t end) {
      for (size_t i = begin; i < end; ++i) step(steps[i], partWanted[part]);
    });
    for (const auto& w : partWanted) wanted.insert(wanted.end(), w.begin(), w.end());
  };

  // The records of every listed word, and the texts the filters read.
  const auto addWord = [&](EntryListing& listing, size_t slot, std::string_view listed) {
    if (slot < listing.words.size()) {
      reuseWord(listing.words[slot], listed);
    } else {
      listing.words.push_back({std::string(listed), {}, {}});
    }
    if (holding) {
      // The filters read no text: every text was tested. The records are found below, once
      // the entry blocks of all the words have been read.
      records.push_back(nullptr);
      return;
    }
    if (context.keepEntryBlocks) {
      records.push_back(&db.cluesOfEntry(listed));
    } else {
      db.copyCluesOfEntry(listed, copies.emplace_back());
      records.push_back(&copies.back());
    }
    const std::vector<uint32_t> read = filter.textsRead(*records.back());
    wanted.insert(wanted.end(), read.begin(), read.end());
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    EntryListing& listing = listings[i];
    listing.anyKept = false;
    size_t slot = 0;
    if (settings.showThemeConflicts) {
      for (const std::string& listed : themeConflictWords(db, entries[i])) {
        addWord(listing, slot++, listed);
      }
    } else {
      addWord(listing, slot++, entries[i]);
    }
    listing.words.resize(slot);
  }
  if (holding) {
    std::vector<std::string_view> heldWords;  // every listed word, in order
    heldWords.reserve(records.size());
    for (const EntryListing& listing : listings) {
      for (const EntryListing::Word& w : listing.words) heldWords.push_back(w.word);
    }
    db.readAheadHeldEntries(heldWords);
    held.reserve(heldWords.size());
    for (std::string_view word : heldWords) held.push_back(db.heldCluesOfEntry(word));
  }
  readAhead();
  {
    size_t k = 0;
    for (EntryListing& listing : listings) {
      for (EntryListing::Word& w : listing.words) {
        steps.push_back({&listing, &w, records[k], holding ? held[k] : StoredClues{}});
        ++k;
      }
    }
  }
  parallel = filter.hasSelection() && context.readAhead && steps.size() >= 2 * kWordsPerPiece;
  // The working lists, and the answers their ordering reads.
  eachWord([&](Step& s, std::vector<uint32_t>& out) {
    if (!s.records) {
      if (s.held.made) {
        s.records = s.held.made;
      } else {
        // Each thread keeps one list for the records of the words it works on.
        thread_local std::vector<ClueEntry> made;
        made.clear();
        // Held only with a selection, which rules out most records before they are made.
        appendStoredClues(s.held, made, *filter.selection());
        s.records = &made;
      }
    }
    selectCluesInto(db, *s.records, filter, s.word->working);
    s.records = nullptr;
    if (parallel || !context.clueLines) return;
    const std::vector<uint32_t> read = answersRead(settings, s.word->working);
    out.insert(out.end(), read.begin(), read.end());
  });
  if (holding) db.releaseHeldEntryBlocks();
  size_t kept = 0;
  for (const Step& s : steps) {
    s.listing->anyKept = s.listing->anyKept || !s.word->working.empty();
    kept += s.word->working.size();
  }
  // Ordering and writing the kept clues look up the words of their answers.
  if (context.clueLines) db.prepareWordLookups(kept);
  readAhead();
  // The ordered, cut lists, and the clues the writing reads.
  eachWord([&](Step& s, std::vector<uint32_t>& out) {
    EntryListing::Word& w = *s.word;
    if (w.working.empty()) return;
    w.cut = w.working;
    if (context.clueLines) orderClues(db, settings, w.cut);
    w.cut.resize(clueLimit(settings, w.cut.size()));
    if (parallel || !context.clueLines) return;
    const std::vector<uint32_t> read = cluesWritten(settings, w.cut);
    out.insert(out.end(), read.begin(), read.end());
  });
  readAhead();
}

bool writeListing(ListingContext& context, const EntryListing& listing) {
  bool headingOpen = false;
  for (const EntryListing::Word& w : listing.words) {
    if (w.cut.empty()) continue;
    if (!context.clueLines) {
      context.sink.wordListed(context, w.word, w.working, w.cut);
      continue;
    }
    // Without columns a word is only its heading and ends without a line break; the headings of
    // a matched entry and its theme-conflict words go on lines of their own rather than running
    // together. The last one stays open for the search driver's separator.
    if (headingOpen) context.sink.lineBreak();
    writeWord(context, w.word, w.working, w.cut);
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
  const ClueFilter* filter = context.compiledFilters ? &context.compiledFilters->filter : nullptr;
  if (!filter || !filter->hasSelection() || !context.readAhead ||
      listings.size() < 2 * kWordsPerPiece) {
    for (const EntryListing& listing : listings) writeOne(context, listing);
    return anyListed;
  }
  // Each piece is written into a buffer of its own, on several threads, and the buffers into the
  // sink in order. Whether a piece's first listing follows a listing that kept a clue is known
  // beforehand: a listing kept one exactly when it is marked so.
  const unsigned parts = piecesFor(listings.size() / kWordsPerPiece);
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
    into.clueLines = context.clueLines;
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
