#include "query/fold.h"

#include <utf8proc.h>

#include <cstdint>
#include <vector>

#include "base/utf8.h"

namespace {

bool isAsciiLetterOrDigit(int32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isValidUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  utf8proc_ssize_t at = 0;
  const auto size = static_cast<utf8proc_ssize_t>(text.size());
  while (at < size) {
    if (bytes[at] < 0x80) {
      ++at;
      continue;
    }
    utf8proc_int32_t code = 0;
    const utf8proc_ssize_t n = utf8proc_iterate(bytes + at, size - at, &code);
    if (n <= 0 || code < 0) return false;
    at += n;
  }
  return true;
}

// Reads the characters of a text: UTF-8 when the whole text is valid UTF-8, else a byte each as
// Windows-1252 (base/utf8.h).
class CharacterReader {
 public:
  explicit CharacterReader(std::string_view text) : CharacterReader(text, isValidUtf8(text)) {}
  CharacterReader(std::string_view text, bool utf8) : text_(text), utf8_(utf8) {}
  bool utf8() const { return utf8_; }
  bool done() const { return at_ >= text_.size(); }
  size_t position() const { return at_; }
  int32_t next() {
    const auto byte = static_cast<unsigned char>(text_[at_]);
    if (byte < 0x80) {
      ++at_;
      return byte;
    }
    if (!utf8_) {
      // The one text rule: a text that is not UTF-8 is Windows-1252.
      ++at_;
      return static_cast<int32_t>(windows1252CodePoint(byte));
    }
    utf8proc_int32_t code = 0;
    at_ += static_cast<size_t>(
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text_.data()) + at_,
                         static_cast<utf8proc_ssize_t>(text_.size() - at_), &code));
    return code;
  }

 private:
  std::string_view text_;
  bool utf8_;
  size_t at_ = 0;
};

// Calls take(code, letterOrDigit) for each character that `code` folds to: its compatibility
// decomposition without marks (none for a mark itself), each lower-cased.
template <typename Take>
void eachFolded(int32_t code, Take take) {
  if (code < 0x80) {
    const bool word = isAsciiLetterOrDigit(code);
    take(word && code >= 'A' && code <= 'Z' ? code + ('a' - 'A') : code, word);
    return;
  }
  constexpr auto kOptions =
      static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT | UTF8PROC_STRIPMARK);
  // The longest compatibility decomposition (U+FDFA) has 18 characters.
  utf8proc_int32_t pieces[32];
  int boundClass = 0;
  utf8proc_ssize_t n = utf8proc_decompose_char(code, pieces, 32, kOptions, &boundClass);
  std::vector<utf8proc_int32_t> longer;
  const utf8proc_int32_t* folded = pieces;
  if (n > 32) {
    longer.resize(static_cast<size_t>(n));
    n = utf8proc_decompose_char(code, longer.data(), n, kOptions, &boundClass);
    folded = longer.data();
  }
  if (n < 0) {
    take(code, false);  // no character of Unicode: a separator
    return;
  }
  for (utf8proc_ssize_t i = 0; i < n; ++i) {
    const utf8proc_int32_t lower = utf8proc_tolower(folded[i]);
    const utf8proc_category_t category = utf8proc_category(lower);
    take(lower, (category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_LO) ||
                    category == UTF8PROC_CATEGORY_ND);
  }
}

void appendCharacter(std::string& out, int32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
    return;
  }
  utf8proc_uint8_t bytes[4];
  const utf8proc_ssize_t n = utf8proc_encode_char(code, bytes);
  out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
}

}  // namespace

void foldForComparison(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  bool separated = false;  // a separator since the last letter or digit
  const auto take = [&](int32_t code, bool word) {
    if (!word) {
      separated = true;
      return;
    }
    if (separated && !out.empty()) out.push_back(' ');
    separated = false;
    appendCharacter(out, code);
  };
  CharacterReader reader(text);
  while (!reader.done()) eachFolded(reader.next(), take);
}

std::string foldForComparison(std::string_view text) {
  std::string out;
  foldForComparison(text, out);
  return out;
}

std::string foldPattern(std::string_view pattern) {
  std::string out;
  bool separated = false;  // literal separators since the last element written
  bool afterStar = true;   // the last element written is a star, or there is none yet
  const auto element = [&](std::string_view written) {
    if (separated && !afterStar) out.push_back(' ');
    separated = false;
    out.append(written);
    afterStar = false;
  };
  CharacterReader reader(pattern);
  while (!reader.done()) {
    const size_t at = reader.position();
    const int32_t code = reader.next();
    switch (code) {
      case '*':
        separated = false;  // the star takes them
        out.push_back('*');
        afterStar = true;
        continue;
      case '?':
      case '@':
      case '#':
        element(std::string(1, static_cast<char>(code)));
        continue;
      case '[': {
        const size_t close = pattern.find(']', at + 1);
        if (close == std::string_view::npos) {
          element(pattern.substr(at));  // matches nothing, folded or not
          return out;
        }
        std::string_view list = pattern.substr(at + 1, close - at - 1);
        std::string bracket = "[";
        if (!list.empty() && list.front() == '-') {
          bracket.push_back('-');
          list.remove_prefix(1);
        }
        CharacterReader listReader(list, reader.utf8());
        while (!listReader.done()) {
          eachFolded(listReader.next(), [&](int32_t c, bool word) {
            if (word) {
              appendCharacter(bracket, c);
            } else {
              bracket.push_back(' ');
            }
          });
        }
        bracket.push_back(']');
        element(bracket);
        while (!reader.done() && reader.position() <= close) reader.next();
        continue;
      }
      default:
        eachFolded(code, [&](int32_t c, bool word) {
          if (!word) {
            separated = true;
            return;
          }
          std::string written;
          appendCharacter(written, c);
          element(written);
        });
    }
  }
  return out;
}
