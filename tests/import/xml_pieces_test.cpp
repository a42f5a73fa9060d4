// XML read a piece at a time: for documents of every kind of markup, whole or cut short at any
// byte, the elements and texts handed on, or the fault found, are those of pugixml's tree of
// the whole document, whatever the size of the pieces and of the parts the bytes come in.
#include "import/puzzles/xml_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The calls a handler gets, one line each.
class Recorder : public XmlHandler {
 public:
  void start(const pugi::xml_node& element, size_t depth) override {
    log += "<" + std::to_string(depth) + " " + element.name();
    for (const pugi::xml_attribute& a : element.attributes()) {
      log += std::string(" ") + a.name() + "=" + a.value();
    }
    log += "\n";
  }
  void text(const char* text, size_t depth) override {
    log += "T" + std::to_string(depth) + " " + text + "\n";
  }
  void end(size_t depth) override { log += ">" + std::to_string(depth) + "\n"; }
  std::string log;
};

// What the handler is told from pugixml's tree of the whole document, or its fault.
std::string wholeDocument(const std::string& xml) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(xml.data(), xml.size(), kXmlParseOptions, pugi::encoding_utf8);
  if (!parsed) {
    return std::string("error: ") + parsed.description() + " at byte " +
           std::to_string(parsed.offset);
  }
  Recorder r;
  struct Walk {
    Recorder& r;
    void operator()(const pugi::xml_node& node, size_t depth) {
      for (const pugi::xml_node& c : node.children()) {
        if (c.type() == pugi::node_element) {
          r.start(c, depth);
          (*this)(c, depth + 1);
          r.end(depth);
        } else if ((c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) && depth > 1) {
          r.text(c.value(), depth - 1);
        }
      }
    }
  };
  Walk{r}(doc, 1);
  return r.log;
}

// The same through XmlPieces, the bytes given whole (`part` 0) or in parts of `part` bytes.
std::string inPieces(const std::string& xml, size_t pieceBytes, size_t part) {
  Recorder r;
  XmlPieces pieces(r, pieceBytes);
  std::string error;
  bool ok = true;
  if (part == 0) {
    ok = pieces.readAll(xml, error);
  } else {
    for (size_t at = 0; ok && at < xml.size(); at += part)
      ok = pieces.add(xml.substr(at, part), error);
    ok = ok && pieces.finish(error);
  }
  return ok ? r.log : "error: " + error;
}

const std::vector<std::string> kDocuments = {
    R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE rectangular-puzzle [ <!ENTITY x "a>b"> <!-- ] > --> <!ELEMENT cell EMPTY> ]>
<!-- before -->
<rp:puzzle xmlns:rp="http://crossword.info/xml/rectangular-puzzle" a='1 > 0' b="x/y">
  <rp:grid width="2"><rp:cell x='1' y="1" solution="A"/><rp:cell
     x="2"
     y="1" type="block"
  /></rp:grid>
  <?pi data > more?>
  <clue word="1"><![CDATA[<cdata> & ]]]]>x &amp; &lt;i&gt; &#233;&#xE9; &nbsp;<i>in</i>tail<br/></clue>
  <text>a<!-- c -- x -->b</text >
</rp:puzzle>
<!-- after -->
)",
    "<a>\r\nline\rbreaks\n</a>",
    "\xEF\xBB\xBF<a b=\"\xE9\">caf\xE9 \x93quoted\x94</a>",
    "<a><b><c><d><e><f/></e></d></c></b></a><second/>text after",
    "<a/><b>x</b>",
    // Faults of every kind, and files that are no XML.
    "<a><b>x</c></a>",
    "<a>x < y</a>",
    "<a b='1'c='2'/>",
    "<a><!DOCTYPE x></a>",
    "<a>]]><!-- unclosed",
    std::string("<a>x\0y</a>", 10),
    "plain text, no element",
    "",
};

TEST(XmlPieces, HandsOnWhatTheWholeDocumentsTreeHolds) {
  for (const std::string& xml : kDocuments) {
    const std::string want = wholeDocument(xml);
    for (const size_t piece : {1, 2, 3, 7, 40, 1 << 16}) {
      for (const size_t part : {0, 1, 5, 4096}) {
        SCOPED_TRACE(testing::Message() << "piece " << piece << ", part " << part << ": " << xml);
        EXPECT_EQ(inPieces(xml, piece, part), want);
      }
    }
  }
}

TEST(XmlPieces, FindsTheFaultOfADocumentCutShortAtAnyByte) {
  const std::string& xml = kDocuments[0];
  for (size_t cut = 0; cut < xml.size(); ++cut) {
    const std::string part = xml.substr(0, cut);
    const std::string want = wholeDocument(part);
    for (const size_t piece : {1, 5, 1 << 16}) {
      SCOPED_TRACE(testing::Message() << "cut at " << cut << ", piece " << piece);
      EXPECT_EQ(inPieces(part, piece, 0), want);
      EXPECT_EQ(inPieces(part, piece, 3), want);
    }
  }
}

TEST(XmlPieces, AVeryDeepOrLongDocumentIsReadInPiecesOfItsSize) {
  // Elements open many levels deep around each piece, and one text longer than many pieces.
  std::string xml;
  for (int i = 0; i < 300; ++i) xml += "<level" + std::to_string(i) + ">";
  xml += std::string(200000, 'x');
  for (int i = 0; i < 2000; ++i) xml += "<e n=\"" + std::to_string(i) + "\">t</e>";
  for (int i = 299; i >= 0; --i) xml += "</level" + std::to_string(i) + ">";
  const std::string want = wholeDocument(xml);
  EXPECT_EQ(inPieces(xml, 64, 0), want);
  EXPECT_EQ(inPieces(xml, 1 << 16, 1000), want);
}

}  // namespace
