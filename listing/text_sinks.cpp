#include "listing/text_sinks.h"

#include <cstdio>
#include <optional>

#include "base/utf8.h"
#include "listing/shown_text.h"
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
  if (showsAsItIs(text)) {
    out_ << text;
    return;
  }
  shown_.clear();
  appendShownText(shown_, text);
  out_ << shown_;
}

void PlainTextSink::lineBreak() {
  out_ << '\n';
}

std::string jsonString(std::string_view text) {
  const std::string utf8 = utf8FromEither(text);
  std::string out;
  out.reserve(utf8.size() + 2);
  out += '"';
  for (size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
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
      default: {
        // The control characters: C0, DEL, and C1 (U+0080-U+009F, in UTF-8 0xC2 0x80-0x9F).
        unsigned code = byte;
        const bool c1 =
            byte == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
        if (c1) code = static_cast<unsigned char>(utf8[++i]);
        if (byte < 0x20 || byte == 0x7F || c1) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
          out += escaped;
        } else {
          out += c;
        }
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
  const std::string shown = showsAsItIs(text) ? std::string(text) : shownText(text);
  if (!rgb && !italic) {
    out_ << shown;
    return;
  }
  out_ << "\x1b[";
  if (rgb) {
    out_ << "38;2;" << static_cast<int>(rgb->r) << ';' << static_cast<int>(rgb->g) << ';'
         << static_cast<int>(rgb->b) << (italic ? ";" : "");
  }
  out_ << (italic ? "3" : "") << 'm' << shown << "\x1b[0m";
}

void AnsiSink::lineBreak() {
  out_ << '\n';
}
