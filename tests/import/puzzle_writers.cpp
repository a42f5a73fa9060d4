#include "tests/import/puzzle_writers.h"

#include <zip.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace puzzletest {

namespace {

uint16_t checksum(const std::string& bytes, uint16_t sum = 0) {
  for (unsigned char c : bytes) {
    sum = static_cast<uint16_t>(((sum & 1) ? (sum >> 1) + 0x8000 : sum >> 1) + c);
  }
  return sum;
}

void put16(std::string& b, size_t at, uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

bool isOpen(const TestPuzzle& p, int x, int y) {
  return y >= 0 && y < static_cast<int>(p.rows.size()) && x >= 0 &&
         x < static_cast<int>(p.rows[static_cast<size_t>(y)].size()) &&
         p.rows[static_cast<size_t>(y)][static_cast<size_t>(x)] != '#';
}

std::string squareText(const TestPuzzle& p, int x, int y) {
  const auto r = p.rebus.find({x, y});
  if (r != p.rebus.end()) return r->second;
  return std::string(1, p.rows[static_cast<size_t>(y)][static_cast<size_t>(x)]);
}

}  // namespace

std::vector<TestWord> numberedWords(const TestPuzzle& p) {
  std::vector<TestWord> words;
  int number = 0;
  const int height = static_cast<int>(p.rows.size());
  for (int y = 0; y < height; ++y) {
    const int width = static_cast<int>(p.rows[static_cast<size_t>(y)].size());
    for (int x = 0; x < width; ++x) {
      if (!isOpen(p, x, y)) continue;
      const bool across = !isOpen(p, x - 1, y) && isOpen(p, x + 1, y);
      const bool down = !isOpen(p, x, y - 1) && isOpen(p, x, y + 1);
      if (!across && !down) continue;
      ++number;
      for (const bool dir : {true, false}) {
        if (dir ? !across : !down) continue;
        TestWord w{number, dir, {}};
        for (int i = x, j = y; isOpen(p, i, j); i += dir, j += !dir) w.squares.emplace_back(i, j);
        words.push_back(std::move(w));
      }
    }
  }
  return words;
}

std::vector<std::string> answersOf(const TestPuzzle& p) {
  std::vector<std::string> answers;
  for (const TestWord& w : numberedWords(p)) {
    std::string a;
    for (const auto& [x, y] : w.squares) a += squareText(p, x, y);
    answers.push_back(a);
  }
  return answers;
}

std::string scrambleLetters(const std::string& letters, int key) {
  const int digits[4] = {key / 1000 % 10, key / 100 % 10, key / 10 % 10, key % 10};
  const size_t size = letters.size();
  std::vector<uint8_t> buffer(size), tmp(size + 1);
  for (size_t i = 0; i < size; ++i) tmp[i] = static_cast<uint8_t>(letters[i] - 'A');
  // Spread into the 16-column table, right column first.
  long j = -1;
  for (size_t i = 0; i < size; ++i) {
    j += 16;
    while (j >= static_cast<long>(size)) j -= static_cast<long>(size | 1);
    buffer[static_cast<size_t>(j)] = tmp[i];
  }
  for (int k = 0; k < 4; ++k) {
    size_t n = size_t{1} << (4 - k);
    j = -1;
    for (size_t i = 0; i < size; ++i) {
      j += static_cast<long>(n);
      while (j >= static_cast<long>(size)) j -= static_cast<long>(size | 1);
      buffer[static_cast<size_t>(j)] =
          static_cast<uint8_t>((buffer[static_cast<size_t>(j)] + digits[i % 4]) % 26);
    }
    if (n > size) n -= size | 1;
    for (int turn = 0; turn < digits[k]; ++turn) {
      std::memcpy(tmp.data(), buffer.data(), n);
      if (size % 2 == 0) {
        std::memmove(tmp.data() + 1, tmp.data(), n);
        tmp[0] = tmp[n];
      }
      std::memmove(buffer.data(), buffer.data() + n, size - n);
      std::memcpy(buffer.data() + size - n, tmp.data(), n);
    }
  }
  std::string out(size, 'A');
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>('A' + buffer[i]);
  return out;
}

std::string puzBytes(const TestPuzzle& p, const PuzOptions& options) {
  const int height = static_cast<int>(p.rows.size());
  const int width = height > 0 ? static_cast<int>(p.rows[0].size()) : 0;
  const char blockChar = options.diagramless ? ':' : '.';
  std::string solution, state;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool open = isOpen(p, x, y);
      solution += open ? p.rows[static_cast<size_t>(y)][static_cast<size_t>(x)] : blockChar;
      state += open ? '-' : blockChar;
    }
  }
  uint16_t scrambledSum = 0;
  if (options.scrambleKey > 0) {
    std::string letters;
    for (int x = 0; x < width; ++x) {
      for (int y = 0; y < height; ++y) {
        const char c = solution[static_cast<size_t>(y * width + x)];
        if (c >= 'A' && c <= 'Z') letters += c;
      }
    }
    scrambledSum = checksum(letters);
    const std::string locked = scrambleLetters(letters, options.scrambleKey);
    size_t next = 0;
    for (int x = 0; x < width; ++x) {
      for (int y = 0; y < height; ++y) {
        char& c = solution[static_cast<size_t>(y * width + x)];
        if (c >= 'A' && c <= 'Z') c = locked[next++];
      }
    }
  }

  std::string b(0x34, '\0');
  std::memcpy(&b[2], "ACROSS&DOWN", 11);
  std::memcpy(&b[0x18], options.version.data(), std::min<size_t>(options.version.size(), 3));
  put16(b, 0x1E, scrambledSum);
  b[0x2C] = static_cast<char>(width);
  b[0x2D] = static_cast<char>(height);
  put16(b, 0x2E, static_cast<uint16_t>(p.clues.size()));
  put16(b, 0x30, options.diagramless ? 0x0401 : 0x0001);
  put16(b, 0x32, options.scrambleKey > 0 ? 4 : 0);
  const uint16_t cib = checksum(b.substr(0x2C, 8));
  put16(b, 0x0E, cib);

  uint16_t sum = checksum(solution, cib);
  sum = checksum(state, sum);
  uint16_t part = 0;
  for (const std::string* s : {&p.title, &p.author, &p.copyright}) {
    if (s->empty()) continue;
    sum = checksum(*s + '\0', sum);
    part = checksum(*s + '\0', part);
  }
  for (const std::string& clue : p.clues) {
    sum = checksum(clue, sum);
    part = checksum(clue, part);
  }
  if (!p.notes.empty()) {
    sum = checksum(p.notes + '\0', sum);
    part = checksum(p.notes + '\0', part);
  }
  put16(b, 0, sum);
  const uint16_t sol = checksum(solution), grid = checksum(state);
  const char* mask = "ICHEATED";
  const uint16_t parts[4] = {cib, sol, grid, part};
  for (int i = 0; i < 4; ++i) {
    b[0x10 + i] = static_cast<char>(mask[i] ^ (parts[i] & 0xFF));
    b[0x14 + i] = static_cast<char>(mask[4 + i] ^ (parts[i] >> 8));
  }

  b += solution;
  b += state;
  for (const std::string* s : {&p.title, &p.author, &p.copyright}) b += *s + '\0';
  for (const std::string& clue : p.clues) b += clue + '\0';
  b += p.notes + '\0';

  if (!p.rebus.empty()) {
    std::map<std::string, int> keys;
    std::string grbs(static_cast<size_t>(width * height), '\0'), rtbl;
    for (const auto& [square, text] : p.rebus) {
      auto [it, added] = keys.emplace(text, static_cast<int>(keys.size()));
      if (added) {
        char item[300];
        std::snprintf(item, sizeof item, "%2d:%s;", it->second, text.c_str());
        rtbl += item;
      }
      grbs[static_cast<size_t>(square.second * width + square.first)] =
          static_cast<char>(it->second + 1);
    }
    for (const auto& [title, data] : {std::pair<std::string, std::string>{"GRBS", grbs},
                                      std::pair<std::string, std::string>{"RTBL", rtbl}}) {
      std::string head = title + "    ";
      put16(head, 4, static_cast<uint16_t>(data.size()));
      put16(head, 6, checksum(data));
      b += head + data + '\0';
    }
  }
  return b;
}

std::string xmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string jsonEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char u[8];
      std::snprintf(u, sizeof u, "\\u%04x", c);
      out += u;
    } else {
      out += c;
    }
  }
  return out;
}

std::string ipuzText(const TestPuzzle& p, const std::string& date) {
  const std::vector<TestWord> words = numberedWords(p);
  const int height = static_cast<int>(p.rows.size());
  const int width = height > 0 ? static_cast<int>(p.rows[0].size()) : 0;
  std::map<std::pair<int, int>, int> numbers;
  for (const TestWord& w : words) numbers[w.squares.front()] = w.number;
  std::string j =
      "{\n\"version\": \"http://ipuz.org/v2\",\n\"kind\": [\"http://ipuz.org/crossword#1\"],\n";
  j += "\"title\": \"" + jsonEscaped(p.title) + "\",\n\"author\": \"" + jsonEscaped(p.author) +
       "\",\n\"copyright\": \"" + jsonEscaped(p.copyright) + "\",\n";
  if (!date.empty()) j += "\"date\": \"" + date + "\",\n";
  j += "\"dimensions\": {\"width\": " + std::to_string(width) +
       ", \"height\": " + std::to_string(height) + "},\n\"puzzle\": [";
  for (int y = 0; y < height; ++y) {
    j += y ? ",\n[" : "\n[";
    for (int x = 0; x < width; ++x) {
      if (x) j += ", ";
      if (!isOpen(p, x, y)) {
        j += "\"#\"";
      } else {
        const auto n = numbers.find({x, y});
        j += n == numbers.end() ? "0" : std::to_string(n->second);
      }
    }
    j += "]";
  }
  j += "],\n\"solution\": [";
  for (int y = 0; y < height; ++y) {
    j += y ? ",\n[" : "\n[";
    for (int x = 0; x < width; ++x) {
      if (x) j += ", ";
      j += isOpen(p, x, y) ? "\"" + jsonEscaped(squareText(p, x, y)) + "\"" : "\"#\"";
    }
    j += "]";
  }
  j += "],\n\"clues\": {";
  for (const bool across : {true, false}) {
    j += across ? "\n\"Across\": [" : ",\n\"Down\": [";
    bool first = true;
    for (size_t i = 0; i < words.size() && i < p.clues.size(); ++i) {
      if (words[i].across != across) continue;
      j += first ? "\n" : ",\n";
      first = false;
      j += "[" + std::to_string(words[i].number) + ", \"" + jsonEscaped(p.clues[i]) + "\"]";
    }
    j += "]";
  }
  j += "}\n}\n";
  return j;
}

std::string jpzText(const TestPuzzle& p) {
  const std::vector<TestWord> words = numberedWords(p);
  const int height = static_cast<int>(p.rows.size());
  const int width = height > 0 ? static_cast<int>(p.rows[0].size()) : 0;
  std::map<std::pair<int, int>, int> numbers;
  for (const TestWord& w : words) numbers[w.squares.front()] = w.number;
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<crossword-compiler-applet xmlns=\"http://crossword.info/xml/crossword-compiler\">\n"
      "<rectangular-puzzle xmlns=\"http://crossword.info/xml/rectangular-puzzle\" "
      "alphabet=\"ABCDEFGHIJKLMNOPQRSTUVWXYZ\">\n<metadata><title>" +
      xmlEscaped(p.title) + "</title><creator>" + xmlEscaped(p.author) + "</creator><copyright>" +
      xmlEscaped(p.copyright) + "</copyright></metadata>\n<crossword>\n<grid width=\"" +
      std::to_string(width) + "\" height=\"" + std::to_string(height) + "\">\n";
  for (int yy = 0; yy < height; ++yy) {
    for (int xx = 0; xx < width; ++xx) {
      x += "<cell x=\"" + std::to_string(xx + 1) + "\" y=\"" + std::to_string(yy + 1) + "\"";
      if (!isOpen(p, xx, yy)) {
        x += " type=\"block\"/>\n";
        continue;
      }
      x += " solution=\"" + xmlEscaped(squareText(p, xx, yy)) + "\"";
      const auto n = numbers.find({xx, yy});
      if (n != numbers.end()) x += " number=\"" + std::to_string(n->second) + "\"";
      x += "/>\n";
    }
  }
  x += "</grid>\n";
  for (size_t i = 0; i < words.size(); ++i) {
    const TestWord& w = words[i];
    const auto& a = w.squares.front();
    const auto& z = w.squares.back();
    x += "<word id=\"" + std::to_string(i + 1) + "\" x=\"" + std::to_string(a.first + 1) +
         (w.across ? "-" + std::to_string(z.first + 1) : "") + "\" y=\"" +
         std::to_string(a.second + 1) + (w.across ? "" : "-" + std::to_string(z.second + 1)) +
         "\"/>\n";
  }
  for (const bool across : {true, false}) {
    x += std::string("<clues ordering=\"normal\"><title><b>") + (across ? "Across" : "Down") +
         "</b></title>\n";
    for (size_t i = 0; i < words.size() && i < p.clues.size(); ++i) {
      if (words[i].across != across) continue;
      x += "<clue word=\"" + std::to_string(i + 1) + "\" number=\"" +
           std::to_string(words[i].number) + "\">" + xmlEscaped(p.clues[i]) + "</clue>\n";
    }
    x += "</clues>\n";
  }
  x += "</crossword>\n</rectangular-puzzle>\n</crossword-compiler-applet>\n";
  return x;
}

std::string xdText(const TestPuzzle& p, const std::string& date) {
  std::string x;
  if (!p.title.empty()) x += "Title: " + p.title + "\n";
  if (!p.author.empty()) x += "Author: " + p.author + "\n";
  if (!p.copyright.empty()) x += "Copyright: " + p.copyright + "\n";
  if (!date.empty()) x += "Date: " + date + "\n";
  // Rebus squares get the keys 1, 2, ... in the grid.
  std::map<std::string, char> keys;
  for (const auto& [square, text] : p.rebus)
    keys.emplace(text, static_cast<char>('1' + keys.size()));
  if (!keys.empty()) {
    x += "Rebus:";
    for (const auto& [text, key] : keys) x += std::string(" ") + key + "=" + text;
    x += "\n";
  }
  x += "\n\n";
  for (size_t y = 0; y < p.rows.size(); ++y) {
    for (size_t xx = 0; xx < p.rows[y].size(); ++xx) {
      const auto r = p.rebus.find({static_cast<int>(xx), static_cast<int>(y)});
      x += r != p.rebus.end() ? keys[r->second] : p.rows[y][xx];
    }
    x += "\n";
  }
  x += "\n\n";
  const std::vector<TestWord> words = numberedWords(p);
  const std::vector<std::string> answers = answersOf(p);
  for (const bool across : {true, false}) {
    for (size_t i = 0; i < words.size() && i < p.clues.size(); ++i) {
      if (words[i].across != across) continue;
      x += std::string(across ? "A" : "D") + std::to_string(words[i].number) + ". " + p.clues[i] +
           " ~ " + answers[i] + "\n";
    }
    x += "\n";
  }
  return x;
}

std::string acrossText(const TestPuzzle& p, const AcrossTextOptions& o) {
  std::string t;
  const auto tag = [&](std::string name) {
    if (o.lowerCaseTags) {
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    t += "<" + name + ">" + o.lineEnd;
  };
  const auto line = [&](const std::string& text) { t += o.indent + text + o.lineEnd; };
  const auto end = [&] {
    if (o.blankLines) t += o.lineEnd;
  };
  tag(o.version == 2 ? "ACROSS PUZZLE V2" : "ACROSS PUZZLE");
  end();
  for (const auto& [name, text] : {std::pair<const char*, const std::string*>{"TITLE", &p.title},
                                   {"AUTHOR", &p.author},
                                   {"COPYRIGHT", &p.copyright}}) {
    tag(name);
    line(*text);
    end();
  }
  if (o.withSize) {
    tag("SIZE");
    line(std::to_string(p.rows.empty() ? 0 : p.rows[0].size()) + "x" +
         std::to_string(p.rows.size()));
    end();
  }
  // Rebus squares get the keys 1, 2, ... in the grid.
  std::map<std::string, char> keys;
  if (o.version == 2) {
    for (const auto& [square, text] : p.rebus)
      keys.emplace(text, static_cast<char>('1' + keys.size()));
  }
  tag("GRID");
  for (size_t y = 0; y < p.rows.size(); ++y) {
    std::string row;
    for (size_t x = 0; x < p.rows[y].size(); ++x) {
      const std::pair<int, int> square{static_cast<int>(x), static_cast<int>(y)};
      const auto r = p.rebus.find(square);
      char c = p.rows[y][x] == '#' ? '.' : p.rows[y][x];
      if (r != p.rebus.end() && o.version == 2) c = keys[r->second];
      for (const auto& circle : o.circled) {
        if (circle == square) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      row += c;
    }
    line(row);
  }
  end();
  if (o.version == 2 && (!keys.empty() || !o.circled.empty())) {
    tag("REBUS");
    if (!o.circled.empty()) line("MARK;");
    for (const auto& [text, key] : keys) line(std::string(1, key) + ":" + text + ":" + text[0]);
    end();
  }
  const std::vector<TestWord> words = numberedWords(p);
  for (const bool across : {true, false}) {
    tag(across ? "ACROSS" : "DOWN");
    for (size_t i = 0; i < words.size() && i < p.clues.size(); ++i) {
      if (words[i].across == across) line(p.clues[i]);
    }
    end();
  }
  if (!o.notepad.empty()) {
    tag("NOTEPAD");
    line(o.notepad);
  }
  return t;
}

TestPuzzle largePuzzle(int side, size_t clueBytes, unsigned seed) {
  // A small linear congruential generator: the same puzzle on every platform.
  uint64_t state = seed * 6364136223846793005ull + 1442695040888963407ull;
  const auto next = [&state](uint32_t below) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>((state >> 33) % below);
  };
  TestPuzzle p;
  const size_t n = static_cast<size_t>(side);
  p.rows.assign(n, std::string(n, 'A'));
  for (size_t y = 0; y <= n / 2; ++y) {
    for (size_t x = 0; x < n; ++x) {
      if (next(100) < 20) p.rows[y][x] = p.rows[n - 1 - y][n - 1 - x] = '#';
    }
  }
  for (auto& row : p.rows) {
    for (char& c : row) {
      if (c != '#') c = static_cast<char>('A' + next(26));
    }
  }
  const size_t words = numberedWords(p).size();
  for (size_t i = 0; i < words; ++i) {
    std::string clue;
    while (clue.size() < clueBytes) {
      if (!clue.empty()) clue += ' ';
      const uint32_t length = 2 + next(7);
      for (uint32_t k = 0; k < length; ++k) clue += static_cast<char>('a' + next(26));
    }
    clue[0] = static_cast<char>(clue[0] - 'a' + 'A');
    p.clues.push_back(std::move(clue));
  }
  p.title = "Large puzzle " + std::to_string(side) + ", January 5, 2015";
  p.author = "Setter";
  return p;
}

std::string zipped(const std::string& name, const std::string& bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!target) throw std::runtime_error("zip_source_buffer_create");
  zip_source_keep(target);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("zip_open_from_source");
  zip_source_t* content = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
  if (!content || zip_file_add(archive, name.c_str(), content, ZIP_FL_ENC_UTF_8) < 0) {
    throw std::runtime_error("zip_file_add");
  }
  if (zip_close(archive) < 0) throw std::runtime_error("zip_close");
  std::string out;
  if (zip_source_open(target) < 0) throw std::runtime_error("zip_source_open");
  char buf[4096];
  zip_int64_t n;
  while ((n = zip_source_read(target, buf, sizeof buf)) > 0)
    out.append(buf, static_cast<size_t>(n));
  zip_source_close(target);
  zip_source_free(target);
  zip_error_fini(&error);
  return out;
}

}  // namespace puzzletest
