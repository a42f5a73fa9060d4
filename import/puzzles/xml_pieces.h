// XML read a piece at a time, so that a large document's tree is never held whole: its text is
// cut between markup into pieces of about kXmlPieceBytes, and pugixml parses each piece with
// the elements open at its start reopened before it and those still open at its end closed
// after it. The handler sees the document's elements and texts in order, as a walk over the
// tree of the whole document would, and every byte is checked by pugixml as the whole
// document would be (the same faults are found, at the same byte offsets).
#pragma once

#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t kXmlPieceBytes = 64 << 10;

// How pugixml parses: its defaults, and text of spaces alone kept, as it separates the words
// around inline markup ("<i>Moby</i> <b>Dick</b>").
constexpr unsigned kXmlParseOptions = pugi::parse_default | pugi::parse_ws_pcdata;

// What the reader of a document is told, in document order. `depth` is 1 for the document's
// top-level elements. An element's node holds its name and attributes; its children come as
// their own calls. Nodes and texts are valid during the call only.
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void start(const pugi::xml_node& element, size_t depth) = 0;
  // Character data or CDATA inside the element last started at `depth`.
  virtual void text(const char* text, size_t depth) = 0;
  virtual void end(size_t depth) = 0;
};

// Reads one document given in parts of any size (a whole buffer, or an archive member as it
// is inflated). Byte encodings are taken as they are (UTF-8, or bytes that are not, left for
// the caller's text rule); UTF-16 and UTF-32 documents need parseWholeXml.
class XmlPieces {
 public:
  explicit XmlPieces(XmlHandler& handler, size_t pieceBytes = kXmlPieceBytes);

  // Takes the next bytes of the document; false with `error` set ("DESCRIPTION at byte N")
  // once the document is found to be no valid XML.
  bool add(std::string_view bytes, std::string& error);
  // The document is complete: false with `error` set when it is no valid XML, or has no
  // element.
  bool finish(std::string& error);
  // The whole document at once, read where it is (only a piece at a time is copied); instead
  // of add and finish.
  bool readAll(std::string_view document, std::string& error);

 private:
  // The end of the markup or text that starts at `at` in text_, or npos when text_ ends
  // before it does (`last`: the document ends there, so it ends with the document). Keeps
  // open_ up to date.
  size_t tokenEnd(size_t at, bool last);
  // Cuts text_ from base_ on into pieces and parses them, leaving an unfinished end (all of it
  // when `last` is false and no piece is complete).
  bool cut(bool last, std::string& error);
  // Parses text_[base_, end) as one piece.
  bool parsePiece(size_t end, bool last, std::string& error);
  bool noElement(std::string& error);

  XmlHandler& handler_;
  size_t pieceBytes_;
  std::string pending_;    // what add has given and is not parsed yet, from some point on
  std::string_view text_;  // pending_, or the document readAll was given
  uint64_t textAt_ = 0;    // the offset of text_ in the document
  size_t base_ = 0;        // text_[0, base_) is parsed
  size_t scanned_ = 0;     // text_[base_, scanned_) is whole markup and text, not parsed yet
  size_t markupEnd_ = 0;   // the end of the last markup in it (base_ when none)
  // How long the unfinished markup or text at scanned_ was when last looked at: it is looked
  // at again once it is twice as long, so that a long one is not scanned over and over.
  size_t unfinished_ = 0;
  // The qualified names of the elements open after text_[0, scanned_), outermost first, and
  // those open at base_.
  std::vector<std::string> open_, openAtStart_;
  std::string piece_;
  pugi::xml_document doc_;
  bool sawElement_ = false;
  bool failed_ = false;
};

// Parses the whole document `bytes` at once (any encoding pugixml knows by its byte-order
// mark) and walks it for `handler`; false with `error` set as XmlPieces sets it.
bool parseWholeXml(std::string_view bytes, XmlHandler& handler, std::string& error);
