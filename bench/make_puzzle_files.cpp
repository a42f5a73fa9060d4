// Writes a directory of generated crosswords of one kind for the puzzle import benchmark:
// 15 × 15 grids (21 × 21 one in seven) with symmetric blocks, letters drawn by English frequencies,
// clues of a few words (some with markup), titles naming a publisher and a date; 3 % with rebus
// squares and, for .puz, 1 % locked. The same files on every run. With SIDE, every grid is
// SIDE × SIDE instead (up to the readers' 1,000: large files for the builder's memory figures).
//
//   make_puzzle_files KIND DIR [COUNT [SIDE]]   KIND: puz, ipuz, jpz (zipped), xd; COUNT: 15000
//
// With KIND "check", writes the two puzzles of the check benchmark against the large benchmark
// database in BIGDIR (bench/make_big_database.sh): DIR/check-15.puz and DIR/check-21.puz, grids
// of the same kind whose across answers are entries of the database (the down answers are what
// the letters spell, mostly no entry), clued in turn with one of the entry's own clues, the same
// clue in other letter case with a "!", the clue of some other entry, and a clue of its own; and
// DIR/answers-15.txt and DIR/answers-21.txt, the answers one a line in clue order.
//
//   make_puzzle_files check BIGDIR DIR
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/import/puzzle_writers.h"

namespace {

// Blocks in the upper half (mirrored): about 70 words in a 15 × 15 grid, 140 in a 21 × 21.
constexpr unsigned kBlockPercent = 20;

// Each format must take a weekday, a month name, a day and a year in this order, because puzzle()
// passes the same arguments to whichever one it picks.
const char* const kTitles[] = {"NY Times, %s, %s %d, %d", "LA Times, %s, %s %d, %d",
                               "Wall St Journal %s %s %d, %d", "Newsday - %s, %s %d, %d",
                               "%s, %s %d, %d"};
const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};

struct Generator {
  std::mt19937 random{20240611};
  std::vector<std::string> vocabulary;

  Generator() {
    const char* const syllables[] = {"ca", "ro", "ne",  "ta", "li", "so", "mer", "dan", "ter",
                                     "al", "ve", "pon", "ti", "ra", "es", "on",  "ul",  "gri"};
    for (int i = 0; i < 5000; ++i) {
      std::string w;
      const int n = 1 + static_cast<int>(random() % 3);
      // 18 is the length of the syllable table and must change with it.
      for (int k = 0; k < n; ++k) w += syllables[random() % 18];
      vocabulary.push_back(w);
    }
  }

  char letter() {
    static const char* const kWeighted =
        "EEEEEEEEEEEETTTTTTTTTAAAAAAAAOOOOOOOIIIIIIINNNNNNNSSSSSSHHHHHHRRRRRRDDDDLLLLUUUCCCMMWWFFGG"
        "YYPPBVKJXQZ";
    static const size_t count = std::char_traits<char>::length(kWeighted);
    return kWeighted[random() % count];
  }

  std::string clue() {
    std::string c;
    const int words = 2 + static_cast<int>(random() % 5);
    for (int i = 0; i < words; ++i) {
      if (i) c += ' ';
      c += vocabulary[random() % vocabulary.size()];
    }
    // Capitalizing has to come before the markup, or the first character could be '<' instead of a
    // letter.
    c[0] = static_cast<char>(c[0] - 'a' + 'A');
    // One draw decides among exclusive cases: 0 and 1 give italics, 2 and 3 an escaped ampersand,
    // 4 to 7 a question mark, and the other 92 values leave the clue plain.
    const unsigned r = random() % 100;
    if (r < 2) c = "<i>" + c + "</i>";
    if (r >= 2 && r < 4) c += " &amp; more";
    if (r >= 4 && r < 8) c += "?";
    return c;
  }

  puzzletest::TestPuzzle puzzle(int n, int side) {
    puzzletest::TestPuzzle p;
    const int sunday = n % 7 == 0 ? 21 : 15;  // a Sunday-sized grid one day in seven
    const int size = side > 0 ? side : sunday;
    p.rows.assign(size, std::string(size, 'A'));
    for (int y = 0; y <= size / 2; ++y) {
      for (int x = 0; x < size; ++x) {
        if (random() % 100 < kBlockPercent) {
          p.rows[y][x] = '#';
          p.rows[size - 1 - y][size - 1 - x] = '#';
        }
      }
    }
    for (auto& row : p.rows) {
      for (char& c : row) {
        if (c != '#') c = letter();
      }
    }
    if (random() % 100 < 3) {
      for (int y = 0; y < size; ++y) {
        const int x = static_cast<int>(random() % size);
        if (p.rows[y][x] != '#' && random() % 4 == 0) {
          p.rebus[{x, y}] = std::string(1, p.rows[y][x]) + "ER";
        }
      }
    }
    const size_t words = puzzletest::numberedWords(p).size();
    for (size_t i = 0; i < words; ++i) p.clues.push_back(clue());
    const int year = 1994 + n % 30, month = n % 12, day = 1 + n % 28;
    char title[120];
    std::snprintf(title, sizeof title, kTitles[n % 5], kDays[n % 7], kMonths[month], day, year);
    p.title = title;
    p.author = "Setter " + std::to_string(n % 500);
    p.copyright = "(c) " + std::to_string(year);
    return p;
  }
};

// The entry word of an answer as the uses write it ("sea lion" for SEALION).
std::string entryOf(const std::string& answer) {
  std::string word;
  for (const char c : answer) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  return word;
}

// The check benchmark's puzzles (see the top of the file).
int makeCheckPuzzles(const std::string& big, const std::string& dir) {
  std::map<size_t, std::vector<std::string>> wordsOfLength;
  {
    std::ifstream words(big + "/words.txt");
    for (std::string w; std::getline(words, w);) wordsOfLength[w.size()].push_back(w);
  }
  if (wordsOfLength.empty()) {
    std::fprintf(stderr, "make_puzzle_files: no %s/words.txt\n", big.c_str());
    return 1;
  }
  Generator g;
  // 15 × 15 and 21 × 21, the sizes the numbers give.
  std::vector<puzzletest::TestPuzzle> puzzles = {g.puzzle(1, 0), g.puzzle(7, 0)};
  std::set<std::string> chosen;
  for (puzzletest::TestPuzzle& p : puzzles) {
    p.rebus.clear();
    for (const puzzletest::TestWord& w : puzzletest::numberedWords(p)) {
      const auto found = wordsOfLength.find(w.squares.size());
      if (!w.across || found == wordsOfLength.end()) continue;
      const std::string& word = found->second[g.random() % found->second.size()];
      for (size_t i = 0; i < word.size(); ++i) {
        p.rows[w.squares[i].second][w.squares[i].first] = word[i];
      }
      chosen.insert(word);
    }
  }
  // The clues of the chosen entries, and every 20,000th clue of the uses for other entries'.
  std::map<std::string, std::vector<std::string>> cluesOf;
  std::vector<std::string> others;
  {
    std::ifstream uses(big + "/uses.tsv");
    std::string line;
    for (size_t n = 0; std::getline(uses, line); ++n) {
      const size_t tab = line.find('\t');
      if (n == 0 || tab == std::string::npos) continue;
      const std::string clue = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
      const std::string entry = entryOf(line.substr(0, tab));
      if (chosen.count(entry) && cluesOf[entry].size() < 4) cluesOf[entry].push_back(clue);
      if (n % 20000 == 0) others.push_back(clue);
    }
  }
  std::filesystem::create_directories(dir);
  size_t turn = 0;
  for (puzzletest::TestPuzzle& p : puzzles) {
    const std::vector<std::string> answers = puzzletest::answersOf(p);
    p.clues.clear();
    for (const std::string& answer : answers) {
      const auto own = cluesOf.find(answer);
      std::string clue;
      switch (turn++ % 4) {
        case 0:
        case 1:
          if (own != cluesOf.end()) {
            clue = own->second[turn % own->second.size()];
            if (turn % 4 == 2) {
              for (char& c : clue)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
              clue += "!";
            }
            break;
          }
          [[fallthrough]];
        case 2:
          clue = others[g.random() % others.size()];
          break;
        default:
          clue = g.clue();
          break;
      }
      p.clues.push_back(clue);
    }
    const std::string size = std::to_string(p.rows.size());
    std::ofstream(dir + "/check-" + size + ".puz", std::ios::binary) << puzzletest::puzBytes(p);
    std::ofstream list(dir + "/answers-" + size + ".txt");
    for (const std::string& answer : answers) list << answer << "\n";
    std::printf("check-%s.puz: %zu clues\n", size.c_str(), answers.size());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: make_puzzle_files puz|ipuz|jpz|xd DIR [COUNT [SIDE]]\n"
                 "       make_puzzle_files check BIGDIR DIR\n");
    return 2;
  }
  const std::string kind = argv[1], dir = argv[2];
  if (kind == "check") {
    if (argc < 4) {
      std::fprintf(stderr, "usage: make_puzzle_files check BIGDIR DIR\n");
      return 2;
    }
    return makeCheckPuzzles(argv[2], argv[3]);
  }
  const int count = argc > 3 ? std::atoi(argv[3]) : 15000;
  const int side = argc > 4 ? std::atoi(argv[4]) : 0;
  Generator g;
  size_t clues = 0;
  for (int n = 0; n < count; ++n) {
    const puzzletest::TestPuzzle p = g.puzzle(n, side);
    clues += p.clues.size();
    const std::string sub = dir + "/" + std::to_string(n / 100);
    std::filesystem::create_directories(sub);
    std::string bytes;
    if (kind == "puz") {
      puzzletest::PuzOptions options;
      if (n % 100 == 7 && p.rebus.empty()) options.scrambleKey = 1000 + (n * 7919) % 9000;
      bytes = puzzletest::puzBytes(p, options);
    } else if (kind == "ipuz") {
      bytes = puzzletest::ipuzText(p);
    } else if (kind == "jpz") {
      bytes = puzzletest::zipped("puzzle.xml", puzzletest::jpzText(p));
    } else if (kind == "xd") {
      bytes = puzzletest::xdText(p);
    } else {
      std::fprintf(stderr, "make_puzzle_files: unknown kind %s\n", kind.c_str());
      return 2;
    }
    std::ofstream(sub + "/" + std::to_string(n) + "." + kind, std::ios::binary) << bytes;
  }
  std::printf("%d %s files, %zu clues\n", count, kind.c_str(), clues);
  return 0;
}
