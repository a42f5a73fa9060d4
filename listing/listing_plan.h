// How one search lists its matched entries: a plain value that the search driver decides once,
// from the query, the database and the sink, before the first entry is listed (planListing in
// search/), and that the listing only reads. Every switch changes how the listing is made,
// never what it lists: each plan writes what the plain plan (ListingPlan{}, every switch off)
// writes, byte for byte. What each threshold is, and why, is said where the plan is decided.
#pragma once

#include <cstddef>
#include <cstdint>

// How a search writes a long listing: the matching entries of its first part, written before
// runQuery returns, and of each later part, written when the sink asks for more (see
// ResultSink::listRest). By default a listing is one part.
struct ListingParts {
  size_t firstEntries = SIZE_MAX;
  size_t laterEntries = SIZE_MAX;
};

struct ListingPlan {
  // --- Read by the search driver ---

  // How the listing is cut into parts for the sink (the session's parts).
  ListingParts parts;
  // Matched entries made ready together (prepareListings), at least 1: the clue blocks of a
  // batch are read together, and a batch is what is split over threads.
  size_t batchEntries = 1;
  // Before the first entry: every clue text of the database tested once against the query's
  // clue-text filters (selectClueTextsAhead), the texts that pass kept, so that the listing
  // reads no clue block after that pass. Does nothing when no filter reads a clue text.
  bool selectTextsAhead = false;
  // With selectTextsAhead: the pass looks for a run of bytes that every passing text holds (see
  // ClueFilter::requiredRun) through the bytes of each clue block at once, and tests only the
  // texts it lies in. Does nothing without such a run.
  bool searchTextRuns = false;

  // --- Read by the listing (prepareListings, writeListings) ---

  // Before each of a batch's three steps, the clue blocks that step will read are read all at
  // once (on several threads where the database's source allows) rather than one by one as
  // the step asks for them. The same blocks are read either way.
  bool readAhead = false;
  // False: the records of the listed words are copied out of their entry blocks, which are read
  // without being kept (a walk over many entries would otherwise keep them all in memory).
  bool keepEntryBlocks = true;
  // The records of a batch's words are taken from entry blocks read all at once beforehand and
  // held for the batch (RecordLifetime::kHeld), and made in the step that selects their clues,
  // on the threads that work the words. The same entry blocks are read as by copying them, and
  // none is kept. The clue texts the filters read are then not read ahead (the records are not
  // known before that step).
  bool holdEntryBlocks = false;
  // With holdEntryBlocks: each entry block read ahead holds only the records of the batch's
  // words in it, copied out of its bytes, which go back at once (ReadAhead's heldRecordsOnly),
  // for words spread thinly over the blocks, each of
  // which would otherwise be held whole for a word or two.
  bool holdListedRecordsOnly = false;
  // The sink takes words only (ResultSink::wordsOnly): the listing neither orders the clues nor
  // writes their runs. Requires a sink whose wordsOnly() is true; with it off such a sink gets
  // the whole listing and writes the same.
  bool wordsOnly = false;
  // A batch of at least two pieces of wordsPerPiece listed words has their working lists (and
  // then their ordered, cut lists) made on several threads. Requires that those steps read no
  // clue block: the texts selected ahead (selectTextsAhead, with a clue-text filter), or words
  // only with no filter that reads a clue text.
  bool workOnThreads = false;
  // A batch of at least two pieces of wordsPerPiece listings is written on several threads, each
  // piece into a buffer, and the buffers into the sink in order. Requires the texts selected
  // ahead with a clue-text filter: every clue written is then kept in memory.
  bool writeOnThreads = false;
  // The fewest words worked on, or listings written, by one thread at a time, at least 1.
  size_t wordsPerPiece = SIZE_MAX;
  // A word with at least this many kept clues has the answers of the clues its ordering reads,
  // and then of those its trickiness column shows (with their texts), gathered at once
  // (gatherSameLength): each distinct answer's word looked up once, in entry order, rather than
  // each answer's for each clue in turn, once to order and once to write.
  size_t gatherAnswersFrom = SIZE_MAX;
};

// What the listings under a plan did, counted as they go, so that tests can tell which of the
// plan's paths ran (the database's own counters tell how much they read). Only the thread that
// lists counts.
struct ListingCounters {
  uint64_t parts = 0;             // parts of a listing written (search driver)
  uint64_t batches = 0;           // batches made ready
  uint64_t cluesWanted = 0;       // clue indices a batch's steps will read, as they predict
  uint64_t cluesReadAhead = 0;    // of those, the ones handed to the database to read at once
  uint64_t wordsCopied = 0;       // listed words whose records were copied, the block not kept
  uint64_t wordsHeld = 0;         // listed words whose records came from held entry blocks
  uint64_t blocksListedOnly = 0;  // entry blocks read ahead holding the listed records only
  uint64_t textSelections = 0;    // passes testing every clue text beforehand
  uint64_t textRunSearches = 0;   // of those, the ones that searched the blocks for a run
  uint64_t wordsOnlyWords = 0;    // listed words made for a words-only sink, unordered
  uint64_t threadedBatches = 0;   // batches whose words were worked on several threads
  uint64_t threadedWrites = 0;    // batches of listings written on several threads
  uint64_t wordsOrdered = 0;      // listed words whose kept clues were ordered
  uint64_t wordsGathered = 0;     // of those, the ones whose answers were gathered

  ListingCounters& operator+=(const ListingCounters& other) {
    parts += other.parts;
    batches += other.batches;
    cluesWanted += other.cluesWanted;
    cluesReadAhead += other.cluesReadAhead;
    wordsCopied += other.wordsCopied;
    wordsHeld += other.wordsHeld;
    blocksListedOnly += other.blocksListedOnly;
    textSelections += other.textSelections;
    textRunSearches += other.textRunSearches;
    wordsOnlyWords += other.wordsOnlyWords;
    threadedBatches += other.threadedBatches;
    threadedWrites += other.threadedWrites;
    wordsOrdered += other.wordsOrdered;
    wordsGathered += other.wordsGathered;
    return *this;
  }
};
