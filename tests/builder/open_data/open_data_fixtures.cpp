#include "tests/builder/open_data/open_data_fixtures.h"

#include <zlib.h>

#include <stdexcept>

#include "tests/support/testutil.h"

namespace odtest {

Pairs pairsOf(const CluePairs& clues) {
  Pairs out;
  for (size_t i = 0; i < clues.size(); ++i) {
    out.emplace_back(std::string(clues.answer(i)), std::string(clues.clue(i)));
  }
  return out;
}

namespace {

void writeFourFiles(const std::string& dir, const char* prefix, std::string_view nouns,
                    std::string_view verbs, std::string_view adjectives, std::string_view adverbs) {
  const std::string base = dir + "/" + prefix;
  testutil::writeFile(base + "noun", std::string(nouns));
  testutil::writeFile(base + "verb", std::string(verbs));
  testutil::writeFile(base + "adj", std::string(adjectives));
  testutil::writeFile(base + "adv", std::string(adverbs));
}

}  // namespace

void writeWordNetData(const std::string& dir, std::string_view nouns, std::string_view verbs,
                      std::string_view adjectives, std::string_view adverbs) {
  writeFourFiles(dir, "data.", nouns, verbs, adjectives, adverbs);
}

void writeWordNetIndex(const std::string& dir, std::string_view nouns, std::string_view verbs,
                       std::string_view adjectives, std::string_view adverbs) {
  writeFourFiles(dir, "index.", nouns, verbs, adjectives, adverbs);
}

::testing::AssertionResult readsWordNet(const std::string& dir, bool withIndex, WordNet& wordnet) {
  std::string error;
  if (readWordNet(dir, withIndex, wordnet, error)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << error;
}

std::string gzipped(std::string_view bytes) {
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  std::string out(deflateBound(&z, bytes.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string dictdNumber(uint64_t value) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  do {
    out.insert(out.begin(), kDigits[value % 64]);
    value /= 64;
  } while (value > 0);
  return out;
}

void writeDictd(const std::string& dir, const std::string& name,
                const std::vector<std::pair<std::string, std::string>>& articles) {
  std::string text = "00-database-short\n     A test dictionary\n";
  std::string index = "00-database-short\tA\t" + dictdNumber(text.size()) + "\n";
  for (const auto& [headword, article] : articles) {
    index += headword + "\t" + dictdNumber(text.size()) + "\t" + dictdNumber(article.size()) + "\n";
    text += article;
  }
  testutil::writeFile(dir + "/" + name + ".index", index);
  testutil::writeFile(dir + "/" + name + ".dict.dz", gzipped(text));
}

::testing::AssertionResult readsDictd(
    const std::string& dir, const std::string& name,
    const std::vector<std::pair<std::string, std::string>>& articles, DictdDatabase& db) {
  writeDictd(dir, name, articles);
  std::string error;
  if (readDictd(dir + "/" + name, db, error)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << error;
}

}  // namespace odtest
