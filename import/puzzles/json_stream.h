// JSON read as a stream of events (nlohmann-json's SAX parser), for the readers that take what
// they need from a large document without building its tree: the members of the top-level
// object found apart, so that each can be read when what it depends on is known, and every
// value inside a member given one at a time with its nesting depth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

// A JSON scalar as one event gives it; `text` is valid during the event only.
struct JsonScalar {
  enum class Kind { kNull, kBoolean, kInteger, kUnsigned, kFloat, kString };
  Kind kind = Kind::kNull;
  bool boolean = false;
  int64_t integer = 0;           // kInteger: a whole number with a minus sign
  uint64_t unsignedInteger = 0;  // kUnsigned: a whole number without one
  double floating = 0;           // kFloat
  std::string_view text;         // kString
};

// Calls, for `text` (one JSON value) and every value inside it, in document order, with the
// value's depth (0 for `text` itself, one more for each array or object around it):
//   visitor.scalar(depth, const JsonScalar&)
//   visitor.open(depth, bool object)   an array or an object starts
//   visitor.key(depth, const std::string&)   the key of the object member that follows, at depth
//   visitor.close(depth, bool object)  the array or object opened at `depth` ends
// False when `text` is not exactly one valid JSON value; the visitor may then have seen the
// events before the fault.
template <typename Visitor>
bool visitJson(std::string_view text, Visitor& visitor);

// True when `text` is exactly one valid JSON value.
bool isValidJson(std::string_view text);

// One member of a JSON object: its key decoded, its value's text as the document has it.
struct JsonMember {
  std::string key;
  std::string_view value;
};

enum class JsonTopLevel {
  kObject,     // an object, its members split (the values themselves not yet checked)
  kNotObject,  // no object: valid JSON or not, isValidJson tells
  kDamaged,    // an object whose braces, commas, colons or keys are not valid JSON
};

// Splits the object `text` into its members, in the document's order (a key given twice
// appears twice), pointing into `text`. Every value must still be read or checked to know that
// the whole is valid JSON.
JsonTopLevel splitJsonObject(std::string_view text, std::vector<JsonMember>& members);

// The SAX handler behind visitJson.
template <typename Visitor>
class JsonEvents {
 public:
  using Json = nlohmann::json;
  explicit JsonEvents(Visitor& visitor) : visitor_(visitor) {}

  bool null() { return scalar(JsonScalar{}); }
  bool boolean(bool value) {
    JsonScalar s;
    s.kind = JsonScalar::Kind::kBoolean;
    s.boolean = value;
    return scalar(s);
  }
  bool number_integer(Json::number_integer_t value) {
    JsonScalar s;
    s.kind = JsonScalar::Kind::kInteger;
    s.integer = value;
    return scalar(s);
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    JsonScalar s;
    s.kind = JsonScalar::Kind::kUnsigned;
    s.unsignedInteger = value;
    return scalar(s);
  }
  bool number_float(Json::number_float_t value, const Json::string_t&) {
    JsonScalar s;
    s.kind = JsonScalar::Kind::kFloat;
    s.floating = value;
    return scalar(s);
  }
  bool string(Json::string_t& value) {
    JsonScalar s;
    s.kind = JsonScalar::Kind::kString;
    s.text = value;
    return scalar(s);
  }
  bool binary(Json::binary_t&) { return true; }
  bool start_object(std::size_t) {
    visitor_.open(depth_++, true);
    return true;
  }
  bool key(Json::string_t& key) {
    visitor_.key(depth_, key);
    return true;
  }
  bool end_object() {
    visitor_.close(--depth_, true);
    return true;
  }
  bool start_array(std::size_t) {
    visitor_.open(depth_++, false);
    return true;
  }
  bool end_array() {
    visitor_.close(--depth_, false);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

 private:
  bool scalar(const JsonScalar& s) {
    visitor_.scalar(depth_, s);
    return true;
  }
  Visitor& visitor_;
  size_t depth_ = 0;
};

template <typename Visitor>
bool visitJson(std::string_view text, Visitor& visitor) {
  JsonEvents<Visitor> events(visitor);
  return nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &events);
}
