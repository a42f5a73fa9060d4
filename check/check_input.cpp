#include "check/check_input.h"

#include "import/input_file.h"
#include "import/input_sort.h"
#include "import/puzzle_file.h"
#include "import/puzzle_uses.h"
#include "import/use_file.h"

namespace {

bool readPuzzle(const std::string& path, std::vector<CheckedFile>& files, std::string& error) {
  std::string bytes, what;
  Puzzle puzzle;
  if (!readPuzzleFile(path, bytes, puzzle, what)) {
    error = path + ": " + what;
    return false;
  }
  CheckedFile file;
  file.name = path;
  file.puzzle = true;
  std::string entry;
  for (size_t i = 0; i < puzzle.clues.size(); ++i) {
    const PuzzleClue& clue = puzzle.clues[i];
    switch (useOfClue(clue, false, entry)) {
      case ClueUse::leftOut:
        ++file.leftOut;
        continue;
      case ClueUse::crossReference:
        ++file.crossReferences;
        continue;
      case ClueUse::use:
        break;
    }
    file.clues.push_back({clue.number, clue.direction, i + 1, entry, clue.text});
  }
  files.push_back(std::move(file));
  return true;
}

bool readUses(const std::string& path, std::vector<CheckedFile>& files, std::string& error) {
  InputFile input;
  if (!input.open(path, error)) return false;
  CheckedFile file;
  file.name = input.name();
  const bool read = readUseFile(
      input, UseLineRules{},
      [&](uint64_t line, LineResult result, const ParsedUse& use) {
        if (result == LineResult::crossReference) {
          ++file.crossReferences;
          return;
        }
        file.clues.push_back(
            {0, ClueDirection::unknown, line, std::string(use.entry), std::string(use.clue)});
      },
      error);
  if (!read) return false;
  files.push_back(std::move(file));
  return true;
}

}  // namespace

bool readCheckedFiles(const std::string& path, std::vector<CheckedFile>& files,
                      std::string& error) {
  SortedInputs sorted;
  if (!sortInputs({path}, false, sorted, error)) return false;
  for (const std::string& uses : sorted.useFiles) {
    if (!readUses(uses, files, error)) return false;
  }
  for (const PuzzleSource& puzzle : sorted.puzzles) {
    if (!readPuzzle(puzzle.path, files, error)) return false;
  }
  return true;
}

std::string clueLabel(const CheckedFile& file, const CheckedClue& clue) {
  if (!file.puzzle) return std::to_string(clue.place);
  if (clue.number == 0) return "#" + std::to_string(clue.place);
  switch (clue.direction) {
    case ClueDirection::across:
      return std::to_string(clue.number) + "A";
    case ClueDirection::down:
      return std::to_string(clue.number) + "D";
    case ClueDirection::unknown:
      break;
  }
  return std::to_string(clue.number);
}
