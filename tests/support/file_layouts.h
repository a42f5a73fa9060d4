// A database's files laid out otherwise than wordlode-build lays them out, in the ways the format
// allows (docs/database-format.md): after the entry words, the clue count, the clue blocks and the
// entry blocks in any order, with gaps between them, and the index listing the entry blocks in
// any order. For tests that every such layout of one database loads and lists alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/database_writer.h"

// One part of `cluedata` after the entry words.
struct Section {
  enum Kind { ClueCount, ClueBlock, EntryBlock, Gap };
  Kind kind;
  size_t n;  // the block's number (ClueBlock, EntryBlock) or the gap's length in bytes (Gap)
};

struct FileLayout {
  // In file order: the clue count and every clue and entry block once, gaps anywhere. A gap is
  // filled with records of the first entry, which a reader that went on past a block's end
  // would take for the block's.
  std::vector<Section> sections;
  // The entry index of the stop record written after each entry block that neither another
  // entry block nor the end of the file follows (with stopEveryBlock, after every block): an
  // index outside the entry list, whose word reads as empty.
  uint32_t stopEntry = UINT32_MAX;
  bool stopEveryBlock = false;
  // How the index lists the entry blocks: in key order, in reverse key order, or each key twice,
  // first with the offset of the clue count (a key given twice keeps its later offset).
  enum class Descriptors { KeyOrder, Reversed, KeysTwice };
  Descriptors descriptors = Descriptors::KeyOrder;
  // Block keys that are no entry words: the empty word for the first block, and for each later
  // one the last entry of the block before with "0" after it, which sorts between the two
  // blocks' entries.
  bool keysBetweenEntries = false;
};

// The number of clue blocks the layout's clues fill.
size_t clueBlockCount(const DatabaseLayout& layout);
// The sections as wordlode-build orders them: the clue count, the clue blocks in index order,
// then the entry blocks in key order. Encoded with the other FileLayout fields at their
// defaults, they give the bytes encodeDatabase gives.
std::vector<Section> builderSections(const DatabaseLayout& layout);

// Encodes `layout` laid out as `file` says, with its key index but without a clue offset index
// (which describes only the builder's layout).
EncodedDatabase encodeInLayout(const DatabaseLayout& layout, const FileLayout& file);
