#include "listing/text_sinks.h"

#include <cstdio>
#include <optional>

#include "listing/terminal_colours.h"

void RecordingSink::appendStyled(std::string_view text, std::string_view colour, bool italic) {
  runs_.push_back(Run{std::string(text), std::string(colour), italic});
}

void RecordingSink::lineBreak() {
  runs_.push_back(Run{"\n", "", false});
}

void RecordingSink::clear() {
  runs_.clear();
}

std::string RecordingSink::text() const {
  std::string all;
  for (const Run& run : runs_) all += run.text;
  return all;
}

void PlainTextSink::appendStyled(std::string_view text, std::string_view, bool) {
  out_ << text;
}

void PlainTextSink::lineBreak() {
  out_ << '\n';
}

std::string jsonString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        // Texts are 8-bit, one character per byte; 0x7F is not a JSON control character.
        if (byte < 0x20 || byte >= 0x80) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(byte));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

void JsonRunsSink::appendStyled(std::string_view text, std::string_view colour, bool italic) {
  out_ << "{\"text\": " << jsonString(text) << ", \"colour\": " << jsonString(colour)
       << ", \"italic\": " << (italic ? "true" : "false") << "}\n";
}

void JsonRunsSink::lineBreak() {
  out_ << "{\"text\": \"\\n\"}\n";
}

void AnsiSink::appendStyled(std::string_view text, std::string_view colour, bool italic) {
  if (text.empty()) return;
  const std::optional<Rgb> rgb = terminalColour(colour);
  if (!rgb && !italic) {
    out_ << text;
    return;
  }
  out_ << "\x1b[";
  if (rgb) {
    out_ << "38;2;" << static_cast<int>(rgb->r) << ';' << static_cast<int>(rgb->g) << ';'
         << static_cast<int>(rgb->b) << (italic ? ";" : "");
  }
  out_ << (italic ? "3" : "") << 'm' << text << "\x1b[0m";
}

void AnsiSink::lineBreak() {
  out_ << '\n';
}
