#include "tests/builder/open_data/dictd_fixture.h"

#include <zlib.h>

#include <stdexcept>

#include "tests/support/testutil.h"

namespace dictdtest {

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

}  // namespace dictdtest
