#include "import/columns.h"

#include <algorithm>

#include "import/message_text.h"

namespace {

struct Name {
  const char* name;
  int column;  // a Column, or -1 for a column that is known and not read
};

const Name kNames[] = {
    {"answer", 0},       {"clue", 1},       {"publisher", 2},    {"publication", 2},
    {"pubid", 2},        {"source", 2},     {"date", 3},         {"year", 3},
    {"difficulty", 4},   {"theme", 5},      {"puzzle", 6},       {"xdid", 6},
    {"puzzle id", 6},    {"author", -1},    {"constructor", -1}, {"editor", -1},
    {"title", -1},       {"copyright", -1}, {"direction", -1},   {"number", -1},
    {"clue number", -1}, {"position", -1},  {"weekday", -1},     {"day", -1},
    {"id", -1},          {"notes", -1},     {"explanation", -1},
};

bool isSpace(char c) {
  return c == ' ' || c == '\t';
}

// A field as a column name: trimmed, lower case, "_" as a space.
std::string nameOf(std::string_view field) {
  size_t begin = 0, end = field.size();
  while (begin < end && isSpace(field[begin])) ++begin;
  while (end > begin && isSpace(field[end - 1])) --end;
  std::string name(field.substr(begin, end - begin));
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '_') c = ' ';
  }
  return name;
}

const Name* findName(std::string_view field) {
  const std::string name = nameOf(field);
  for (const Name& n : kNames) {
    if (name == n.name) return &n;
  }
  return nullptr;
}

template <typename Fn>
void forEachField(std::string_view line, Fn fn) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  for (size_t at = 0;;) {
    const size_t tab = line.find('\t', at);
    fn(line.substr(at, tab == std::string_view::npos ? tab : tab - at));
    if (tab == std::string_view::npos) break;
    at = tab + 1;
  }
}

}  // namespace

Columns fixedColumns() {
  Columns c;
  for (int i = 0; i < kColumnKinds; ++i) c.field[i] = i;
  return c;
}

HeaderKind readHeader(std::string_view line, Columns& columns, std::string& error) {
  Columns found;
  std::fill(std::begin(found.field), std::end(found.field), -1);
  found.named = true;
  int count = 0;
  bool allNames = true;
  std::vector<std::string> names;
  forEachField(line, [&](std::string_view field) {
    const Name* name = allNames ? findName(field) : nullptr;
    if (!name) {
      allNames = false;
      return;
    }
    names.push_back(nameOf(field));
    if (name->column >= 0 && found.field[name->column] < 0) {
      found.field[name->column] = count;
    } else {
      found.ignored.push_back(nameOf(field));
    }
    ++count;
  });
  if (!allNames) return HeaderKind::none;
  if (count > kMaxColumns) {
    error = "header with " + std::to_string(count) + " columns (expected at most " +
            std::to_string(kMaxColumns) + ")";
    return HeaderKind::unusable;
  }
  const int answer = found.of(Column::answer), clue = found.of(Column::clue);
  if (answer < 0 || clue < 0) {
    error = std::string("header without ") + (answer < 0 ? "an answer" : "a clue") +
            " column (expected the columns answer and clue, and optionally " +
            columnNamesText().substr(std::string_view("answer, clue, ").size()) + ")";
    return HeaderKind::unusable;
  }
  found.maxFields = count;
  found.minFields = 0;
  // Like the fixed order, a line may leave out the optional trailing fields.
  for (Column c : {Column::answer, Column::clue, Column::publisher, Column::date}) {
    found.minFields = std::max(found.minFields, found.of(c) + 1);
  }
  found.required.clear();
  for (int f = 0; f < found.minFields; ++f) {
    if (f > 0) found.required += f + 1 == found.minFields ? " and " : ", ";
    found.required += names[static_cast<size_t>(f)];
  }
  columns = std::move(found);
  return HeaderKind::columns;
}

bool namesAnswerAndClue(std::string_view line) {
  bool answer = false, clue = false;
  forEachField(line, [&](std::string_view field) {
    const std::string name = nameOf(field);
    answer = answer || name == "answer";
    clue = clue || name == "clue";
  });
  return answer && clue;
}

bool looksLikeHeader(std::string_view line, std::string& message) {
  if (!namesAnswerAndClue(line)) return false;
  std::string unknown;
  forEachField(line, [&](std::string_view field) {
    if (!findName(field)) unknown += (unknown.empty() ? "" : ", ") + quoteForMessage(field);
  });
  message = "header with unknown column names " + unknown + " (expected the column names " +
            columnNamesText() + " or " + ignoredColumnNamesText() + ")";
  return true;
}

std::string columnNamesText() {
  std::string out;
  for (const Name& n : kNames) {
    if (n.column < 0) continue;
    if (!out.empty()) out += ", ";
    out += n.name;
  }
  return out;
}

std::string ignoredColumnNamesText() {
  std::string out;
  for (const Name& n : kNames) {
    if (n.column >= 0) continue;
    if (!out.empty()) out += ", ";
    out += n.name;
  }
  return out;
}
