#include "import/puzzles/ipuz_grid.h"

#include <algorithm>

#include "import/puzzles/puzzle_text.h"

namespace {

using Kind = JsonScalar::Kind;

// What a square of the puzzle grid is to the solution's square, in 32 bits: its form (none, as
// for an object without "cell"; null, an omitted square; or a value), whether the value's text
// is the block text or the empty text, and the clue number it labels (below 2^20).
namespace shape {

enum Form : uint32_t { kNone = 0, kOmitted = 1, kValue = 2 };
constexpr uint32_t kBlockBit = 4, kEmptyBit = 8;

uint32_t of(const JsonScalar& v, const IpuzGrid& g) {
  if (v.kind == Kind::kNull) return kOmitted;
  const std::string label = ipuzValueText(v);
  return kValue | (!label.empty() && label == g.block ? kBlockBit : 0) |
         (label == g.empty ? kEmptyBit : 0) | static_cast<uint32_t>(ipuzClueNumber(v)) << 4;
}
// A value that is an array or an object: no text, no number.
uint32_t ofContainer(const IpuzGrid& g) {
  return kValue | (g.empty.empty() ? kEmptyBit : 0);
}
Form form(uint32_t s) {
  return static_cast<Form>(s & 3);
}
bool isBlock(uint32_t s) {
  return (s & kBlockBit) != 0;
}
bool isEmpty(uint32_t s) {
  return (s & kEmptyBit) != 0;
}
int number(uint32_t s) {
  return static_cast<int>(s >> 4);
}

}  // namespace shape

bool fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

// Sets square (x, y) from its puzzle-grid shape (kNone without one) and its solution value
// (null, or the text it stands for): open, a block or omitted, and its label when it has one.
void readSquare(uint32_t s, bool haveLayoutRow, bool valueNull, const std::string& letters, int x,
                int y, IpuzGrid& g) {
  if (shape::form(s) == shape::kOmitted) return;
  if (shape::form(s) == shape::kValue && shape::isBlock(s)) return;
  if (valueNull) {
    if (haveLayoutRow) g.grid.setOpen(x, y, std::string());
    return;
  }
  if (letters == g.block) return;
  g.grid.setOpen(x, y, letters == g.empty ? std::string() : utf8FromEither(letters));
  const int number = shape::form(s) == shape::kValue ? shape::number(s) : 0;
  if (number > 0 && !shape::isEmpty(s)) g.labelled.push_back({number, x, y});
}

}  // namespace

bool isWholeNumber(const JsonScalar& value) {
  return value.kind == Kind::kInteger || value.kind == Kind::kUnsigned;
}

std::string ipuzValueText(const JsonScalar& v) {
  switch (v.kind) {
    case Kind::kString:
      return std::string(v.text);
    case Kind::kInteger:
      return std::to_string(v.integer);
    case Kind::kUnsigned:
      // As a parsed tree's get<long long>() gives it.
      return std::to_string(static_cast<long long>(v.unsignedInteger));
    default:
      return {};
  }
}

int ipuzClueNumber(const JsonScalar& v) {
  if (isWholeNumber(v)) {
    const long long n =
        v.kind == Kind::kInteger ? v.integer : static_cast<long long>(v.unsignedInteger);
    return n > 0 && n < 1000000 ? static_cast<int>(n) : 0;
  }
  if (v.kind != Kind::kString) return 0;
  const std::string_view s = v.text;
  int n = 0;
  size_t i = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && n < 1000000; ++i) n = n * 10 + (s[i] - '0');
  return i > 0 && n < 1000000 ? n : 0;
}

void IpuzGrid::sortLabels() {
  std::stable_sort(labelled.begin(), labelled.end(),
                   [](const Label& a, const Label& b) { return a.number < b.number; });
}

void IpuzLayout::put(uint32_t s) {
  const long y = static_cast<long>(rows_) - 1;
  if (y < g_.height && x_ < g_.width) shapes_[static_cast<size_t>(y * g_.width + x_)] = s;
  ++x_;
}

void IpuzLayout::scalar(size_t depth, const JsonScalar& v) {
  if (depth > 0 && !array_) return;
  if (depth == 1) {
    ++rows_;
    rowIsArray_ = false;
  } else if (depth == 2 && rowIsArray_) {
    put(shape::of(v, g_));
  } else if (depth == 3 && inObject_ && cellKey_) {
    haveCell_ = true;
    cell_ = shape::of(v, g_);
  }
}

void IpuzLayout::open(size_t depth, bool object) {
  if (depth > 0 && !array_) return;
  if (depth == 0) {
    array_ = !object;
    if (array_) {
      shapes_.assign(static_cast<size_t>(g_.width * g_.height), shape::kNone);
      rowFits_.assign(static_cast<size_t>(g_.height), 0);
    }
  } else if (depth == 1) {
    ++rows_;
    rowIsArray_ = !object;
    x_ = 0;
  } else if (depth == 2 && rowIsArray_) {
    if (object) {
      inObject_ = true;
      cellKey_ = haveCell_ = false;
    } else {
      put(shape::ofContainer(g_));
    }
  } else if (depth == 3 && inObject_ && cellKey_) {
    haveCell_ = true;
    cell_ = shape::ofContainer(g_);
  }
}

void IpuzLayout::key(size_t depth, const std::string& k) {
  if (depth > 0 && !array_) return;
  if (depth == 3 && inObject_) cellKey_ = k == "cell";
}

void IpuzLayout::close(size_t depth, bool object) {
  if (depth > 0 && !array_) return;
  if (depth == 1 && rowIsArray_ && !object && rows_ <= static_cast<size_t>(g_.height)) {
    rowFits_[rows_ - 1] = x_ == g_.width;
  } else if (depth == 2 && inObject_) {
    inObject_ = false;
    put(haveCell_ ? cell_ : shape::kNone);
  }
}

void IpuzLayout::release() {
  std::vector<uint32_t>().swap(shapes_);
  std::vector<uint8_t>().swap(rowFits_);
  array_ = false;
}

void IpuzSolution::square(bool isNull, const std::string& letters) {
  const long y = static_cast<long>(rows_) - 1;
  if (y < g_.height && x_ < g_.width) {
    const bool haveLayoutRow = layout_.rowFits(y);
    readSquare(haveLayoutRow ? layout_.shape(x_, y) : shape::kNone, haveLayoutRow, isNull, letters,
               static_cast<int>(x_), static_cast<int>(y), g_);
  }
  ++x_;
}

void IpuzSolution::badRow() {
  if (firstBadRow_ < 0) firstBadRow_ = static_cast<long>(rows_) - 1;
}

void IpuzSolution::scalar(size_t depth, const JsonScalar& v) {
  if (depth > 0 && !array_) return;
  if (depth == 1) {
    ++rows_;
    rowIsArray_ = false;
    badRow();
  } else if (depth == 2 && rowIsArray_) {
    square(v.kind == Kind::kNull, ipuzValueText(v));
  } else if (depth == 3 && inObject_ && valueKey_) {
    haveValue_ = true;
    valueNull_ = v.kind == Kind::kNull;
    letters_ = ipuzValueText(v);
  }
}

void IpuzSolution::open(size_t depth, bool object) {
  if (depth > 0 && !array_) return;
  if (depth == 0) {
    array_ = !object;
  } else if (depth == 1) {
    ++rows_;
    rowIsArray_ = !object;
    x_ = 0;
    if (object) badRow();
  } else if (depth == 2 && rowIsArray_) {
    if (object) {
      inObject_ = true;
      valueKey_ = haveValue_ = false;
    } else {
      square(false, std::string());
    }
  } else if (depth == 3 && inObject_ && valueKey_) {
    haveValue_ = true;
    valueNull_ = false;
    letters_.clear();
  }
}

void IpuzSolution::key(size_t depth, const std::string& k) {
  if (depth > 0 && !array_) return;
  if (depth == 3 && inObject_) valueKey_ = k == "value";
}

void IpuzSolution::close(size_t depth, bool object) {
  if (depth > 0 && !array_) return;
  if (depth == 1 && rowIsArray_ && !object && x_ != g_.width) {
    badRow();
  } else if (depth == 2 && inObject_) {
    inObject_ = false;
    square(!haveValue_ || valueNull_, letters_);
  }
}

bool IpuzSolution::check(std::string& error) const {
  if (!array_) return fail(error, "ipuz file without a \"solution\" grid");
  if (rows_ != static_cast<size_t>(g_.height)) {
    return fail(error, "ipuz solution has " + std::to_string(rows_) + " rows for height " +
                           std::to_string(g_.height));
  }
  if (firstBadRow_ >= 0) {
    return fail(error, "ipuz solution row " + std::to_string(firstBadRow_ + 1) + " is not " +
                           std::to_string(g_.width) + " squares wide");
  }
  return true;
}

bool ipuzWordStart(const IpuzGrid& g, const std::vector<NumberedWord>& numbered, int number,
                   bool across, int& x, int& y) {
  if (!g.labelled.empty()) {
    const auto it = std::lower_bound(g.labelled.begin(), g.labelled.end(), number,
                                     [](const IpuzGrid::Label& l, int n) { return l.number < n; });
    if (it == g.labelled.end() || it->number != number) return false;
    x = it->x;
    y = it->y;
    return g.grid.open(x, y);
  }
  // The standard numbering is in number order, a number's across word before its down word.
  auto it = std::lower_bound(numbered.begin(), numbered.end(), number,
                             [](const NumberedWord& w, int n) { return w.number < n; });
  for (; it != numbered.end() && it->number == number; ++it) {
    if (it->across == across) {
      x = it->x;
      y = it->y;
      return true;
    }
  }
  return false;
}
