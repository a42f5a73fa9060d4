#include "import/puzzles/xml_pieces.h"

#include <algorithm>

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The end of the name that starts at `at`: the first space, '/' or '>' after it.
size_t nameEnd(std::string_view text, size_t at) {
  while (at < text.size() && !isSpace(text[at]) && text[at] != '/' && text[at] != '>') ++at;
  return at;
}

// The position just past `close` found from `at`, or npos.
size_t after(std::string_view text, size_t at, std::string_view close) {
  const size_t found = text.find(close, at);
  return found == std::string_view::npos ? found : found + close.size();
}

// The end of the declaration (<!DOCTYPE ...>) that starts at `at`: its '>' outside quotes,
// comments and the brackets of an internal subset.
size_t declarationEnd(std::string_view text, size_t at) {
  size_t brackets = 0;
  for (size_t i = at + 2; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      i = text.find(c, i + 1);
      if (i == std::string_view::npos) return i;
    } else if (c == '<' && text.compare(i, 4, "<!--") == 0) {
      i = after(text, i + 4, "-->");
      if (i == std::string_view::npos) return i;
      --i;
    } else if (c == '[') {
      ++brackets;
    } else if (c == ']' && brackets > 0) {
      --brackets;
    } else if (c == '>' && brackets == 0) {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// The end of the start tag that starts at `at`: its '>' outside quoted attribute values.
size_t startTagEnd(std::string_view text, size_t at) {
  for (size_t i = at + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      i = text.find(c, i + 1);
      if (i == std::string_view::npos) return i;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// Whether `text` could still begin `word` when more bytes came.
bool couldBegin(std::string_view text, std::string_view word) {
  return text.size() < word.size() && word.substr(0, text.size()) == text;
}

std::string errorAt(const char* description, uint64_t offset) {
  return std::string(description) + " at byte " + std::to_string(offset);
}

// Calls the handler for the nodes of `doc` (a piece, or a whole document): the first
// `reopened` levels of its first elements are elements already started, the last `unclosed`
// levels of its last elements elements that go on after it.
void walk(const pugi::xml_document& doc, size_t reopened, size_t unclosed, XmlHandler& handler,
          bool& sawElement) {
  // Per depth: 1 when the element there was reopened, 2 when it is left open.
  std::vector<uint8_t> chain;
  const auto enter = [&](const pugi::xml_node& n, size_t depth) {
    const pugi::xml_node_type type = n.type();
    if (type == pugi::node_pcdata || type == pugi::node_cdata) {
      if (depth > 1) handler.text(n.value(), depth - 1);
      return;
    }
    if (type != pugi::node_element) return;
    const uint8_t parent = depth == 1 ? 3 : chain[depth - 2];
    uint8_t flags = 0;
    if ((parent & 1) && depth <= reopened && n == n.parent().first_child()) flags |= 1;
    if ((parent & 2) && depth <= unclosed && n == n.parent().last_child()) flags |= 2;
    if (chain.size() < depth) chain.resize(depth);
    chain[depth - 1] = flags;
    sawElement = true;
    if (!(flags & 1)) handler.start(n, depth);
  };
  const auto leave = [&](const pugi::xml_node& n, size_t depth) {
    if (n.type() == pugi::node_element && !(chain[depth - 1] & 2)) handler.end(depth);
  };
  pugi::xml_node n = doc.first_child();
  size_t depth = 1;
  while (n) {
    enter(n, depth);
    if (n.type() == pugi::node_element && n.first_child()) {
      n = n.first_child();
      ++depth;
      continue;
    }
    for (;;) {
      leave(n, depth);
      if (n.next_sibling()) {
        n = n.next_sibling();
        break;
      }
      n = n.parent();
      if (--depth == 0) {
        n = pugi::xml_node();
        break;
      }
    }
  }
}

}  // namespace

XmlPieces::XmlPieces(XmlHandler& handler, size_t pieceBytes)
    : handler_(handler), pieceBytes_(std::max<size_t>(1, pieceBytes)) {}

size_t XmlPieces::tokenEnd(size_t at, bool last) {
  const std::string_view text = text_;
  const size_t npos = std::string_view::npos;
  size_t end = npos;
  if (text[at] != '<') {
    end = text.find('<', at);
  } else if (at + 1 < text.size()) {
    const std::string_view rest = text.substr(at);
    if (rest[1] == '/') {
      end = after(text, at + 2, ">");
      if (end != npos && !open_.empty() &&
          text.substr(at + 2, nameEnd(text, at + 2) - at - 2) == open_.back()) {
        open_.pop_back();
      }
    } else if (rest[1] == '?') {
      end = after(text, at + 2, "?>");
    } else if (rest.compare(0, 4, "<!--") == 0) {
      end = after(text, at + 4, "-->");
    } else if (rest.compare(0, 9, "<![CDATA[") == 0) {
      end = after(text, at + 9, "]]>");
    } else if (rest[1] == '!') {
      if (!last && (couldBegin(rest, "<!--") || couldBegin(rest, "<![CDATA["))) return npos;
      end = declarationEnd(text, at);
    } else {
      end = startTagEnd(text, at);
      if (end != npos && text[end - 2] != '/') {
        open_.emplace_back(text.substr(at + 1, nameEnd(text, at + 1) - at - 1));
      }
    }
  }
  if (end == npos && last) end = text.size();
  return end;
}

bool XmlPieces::add(std::string_view bytes, std::string& error) {
  if (failed_) return false;
  // What is parsed is dropped before more is taken: what stays is less than a piece and the
  // markup or text it ends in.
  pending_.erase(0, base_);
  textAt_ += base_;
  scanned_ -= base_;
  markupEnd_ -= base_;
  base_ = 0;
  pending_.append(bytes.data(), bytes.size());
  text_ = pending_;
  if (text_.size() - scanned_ < 2 * unfinished_) return true;
  return cut(false, error);
}

bool XmlPieces::finish(std::string& error) {
  if (failed_) return false;
  text_ = pending_;
  return cut(true, error) && (sawElement_ || noElement(error));
}

bool XmlPieces::readAll(std::string_view document, std::string& error) {
  text_ = document;
  return cut(true, error) && (sawElement_ || noElement(error));
}

bool XmlPieces::noElement(std::string& error) {
  failed_ = true;
  error = errorAt("No document element found", textAt_ + text_.size());
  return false;
}

bool XmlPieces::cut(bool last, std::string& error) {
  for (;;) {
    // Names reopened and closed around a piece cost bytes of their own: a piece is at least
    // twice as long, so that the work stays in proportion to the document.
    size_t openBytes = 0;
    for (const std::string& name : open_) openBytes += name.size() + 3;
    const size_t wanted = std::max(pieceBytes_, 2 * openBytes);
    // What is left fits in one piece: the last, which needs no cutting (and a small document is
    // parsed as it is); before the end, no piece is whole yet.
    if (text_.size() - base_ <= wanted) {
      if (!last) return true;
      if (text_.size() == base_ && openAtStart_.empty()) return true;
      return parsePiece(text_.size(), true, error);
    }
    // A piece ends after markup, never after text: pugixml reads text up to the markup that
    // follows it, and a fault at the document's end then reads as in the whole document.
    while (scanned_ < text_.size() && markupEnd_ - base_ < wanted) {
      const size_t end = tokenEnd(scanned_, last);
      if (end == std::string_view::npos) {
        unfinished_ = text_.size() - scanned_;
        break;
      }
      unfinished_ = 0;
      if (text_[scanned_] == '<') markupEnd_ = end;
      scanned_ = end;
    }
    const bool whole = last && scanned_ == text_.size();
    // At the end, elements left open are parsed, with nothing after them, for the fault.
    if (whole && (scanned_ > base_ || !open_.empty())) {
      return parsePiece(scanned_, true, error);
    }
    if (markupEnd_ - base_ < wanted) return true;
    if (!parsePiece(markupEnd_, false, error)) return false;
  }
}

bool XmlPieces::parsePiece(size_t end, bool last, std::string& error) {
  piece_.clear();
  for (const std::string& name : openAtStart_) piece_.append("<").append(name).append(">");
  const size_t prefix = piece_.size();
  piece_.append(text_.substr(base_, end - base_));
  if (!last) {
    for (auto name = open_.rbegin(); name != open_.rend(); ++name) {
      piece_.append("</").append(*name).append(">");
    }
  }
  // Parsed with a zero byte after it, as pugixml parses a buffer it copies: the faults at the
  // very end are then the same.
  piece_.push_back('\0');
  const pugi::xml_parse_result parsed =
      doc_.load_buffer_inplace(piece_.data(), piece_.size(), kXmlParseOptions, pugi::encoding_utf8);
  // Parsed as a document, as the whole one is (a fragment's text outside elements reads
  // otherwise); a piece of the prolog or the end alone has no element of its own.
  if (!parsed && parsed.status != pugi::status_no_document_element) {
    failed_ = true;
    // The offset in the document: a fault at the end of what was reopened is one just before
    // the piece.
    const auto offset =
        static_cast<int64_t>(textAt_ + base_) + parsed.offset - static_cast<int64_t>(prefix);
    error = errorAt(parsed.description(), static_cast<uint64_t>(std::max<int64_t>(offset, 0)));
    return false;
  }
  walk(doc_, openAtStart_.size(), last ? 0 : open_.size(), handler_, sawElement_);
  doc_.reset();
  base_ = end;
  openAtStart_ = open_;
  return true;
}

bool parseWholeXml(std::string_view bytes, XmlHandler& handler, std::string& error) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(bytes.data(), bytes.size(), kXmlParseOptions, pugi::encoding_auto);
  if (!parsed) {
    error = errorAt(parsed.description(), static_cast<uint64_t>(parsed.offset));
    return false;
  }
  bool sawElement = false;
  walk(doc, 0, 0, handler, sawElement);
  return true;
}
