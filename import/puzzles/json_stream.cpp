#include "import/puzzles/json_stream.h"

namespace {

struct IgnoreAll {
  void scalar(size_t, const JsonScalar&) {}
  void open(size_t, bool) {}
  void key(size_t, const std::string&) {}
  void close(size_t, bool) {}
};

bool isJsonSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

size_t skipSpaces(std::string_view text, size_t at) {
  while (at < text.size() && isJsonSpace(text[at])) ++at;
  return at;
}

// The end of the string token that starts with the quote at `at` (just past its closing
// quote), or npos when it is not closed.
size_t stringEnd(std::string_view text, size_t at) {
  for (size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// The key a string token stands for; false when the token is no valid JSON string. Keys of
// printable ASCII without escapes, the usual ones, are taken as they are.
bool keyOf(std::string_view token, std::string& key) {
  const std::string_view inside = token.substr(1, token.size() - 2);
  bool plain = true;
  for (char c : inside) {
    const auto u = static_cast<unsigned char>(c);
    plain = plain && u >= 0x20 && u < 0x80 && c != '\\';
  }
  if (plain) {
    key.assign(inside);
    return true;
  }
  const nlohmann::json decoded = nlohmann::json::parse(token.begin(), token.end(), nullptr, false);
  if (!decoded.is_string()) return false;
  key = decoded.get<std::string>();
  return true;
}

// The end of the member value that starts at `at`: the first comma or closing bracket outside
// strings and the value's own brackets (the value's text is checked when it is read).
size_t valueEnd(std::string_view text, size_t at) {
  size_t depth = 0;
  for (size_t i = at; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      i = stringEnd(text, i);
      if (i == std::string_view::npos) return i;
      --i;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if (c == ']' || c == '}') {
      if (depth == 0) return i;
      --depth;
    } else if (c == ',' && depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

}  // namespace

bool isValidJson(std::string_view text) {
  IgnoreAll ignore;
  return visitJson(text, ignore);
}

JsonTopLevel splitJsonObject(std::string_view text, std::vector<JsonMember>& members) {
  members.clear();
  size_t at = skipSpaces(text, 0);
  if (at == text.size() || text[at] != '{') return JsonTopLevel::kNotObject;
  at = skipSpaces(text, at + 1);
  if (at < text.size() && text[at] == '}')
    return skipSpaces(text, at + 1) == text.size() ? JsonTopLevel::kObject : JsonTopLevel::kDamaged;
  for (;;) {
    if (at == text.size() || text[at] != '"') return JsonTopLevel::kDamaged;
    const size_t keyEnd = stringEnd(text, at);
    if (keyEnd == std::string_view::npos) return JsonTopLevel::kDamaged;
    JsonMember member;
    if (!keyOf(text.substr(at, keyEnd - at), member.key)) return JsonTopLevel::kDamaged;
    at = skipSpaces(text, keyEnd);
    if (at == text.size() || text[at] != ':') return JsonTopLevel::kDamaged;
    const size_t valueStart = skipSpaces(text, at + 1);
    const size_t end = valueEnd(text, valueStart);
    if (end == std::string_view::npos) return JsonTopLevel::kDamaged;
    member.value = text.substr(valueStart, end - valueStart);
    members.push_back(std::move(member));
    if (text[end] == '}') {
      return skipSpaces(text, end + 1) == text.size() ? JsonTopLevel::kObject
                                                      : JsonTopLevel::kDamaged;
    }
    if (text[end] != ',') return JsonTopLevel::kDamaged;
    at = skipSpaces(text, end + 1);
  }
}
