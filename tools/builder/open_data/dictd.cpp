#include "tools/builder/open_data/dictd.h"

#include <zlib.h>

#include "import/input_file.h"
#include "tools/builder/open_data/text.h"

using namespace odtext;

bool decodeDictdNumber(std::string_view digits, uint64_t& value) {
  if (digits.empty() || digits.size() > 8) return false;
  value = 0;
  for (char c : digits) {
    int d;
    if (c >= 'A' && c <= 'Z') {
      d = c - 'A';
    } else if (c >= 'a' && c <= 'z') {
      d = c - 'a' + 26;
    } else if (c >= '0' && c <= '9') {
      d = c - '0' + 52;
    } else if (c == '+') {
      d = 62;
    } else if (c == '/') {
      d = 63;
    } else {
      return false;
    }
    value = value * 64 + static_cast<uint64_t>(d);
  }
  return true;
}

bool gunzip(std::string_view compressed, const std::string& name, std::string& out,
            std::string& error) {
  out.clear();
  z_stream z{};
  // 16 + MAX_WBITS: a gzip header and trailer around the deflate data.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
    error = "cannot decompress " + name + ": out of memory";
    return false;
  }
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());
  out.resize(compressed.size() * 4 + 65536);
  size_t done = 0;
  int status = Z_OK;
  while (true) {
    if (done == out.size()) out.resize(out.size() * 2);
    z.next_out = reinterpret_cast<Bytef*>(&out[done]);
    z.avail_out = static_cast<uInt>(out.size() - done);
    status = inflate(&z, Z_NO_FLUSH);
    done = out.size() - z.avail_out;
    if (status == Z_STREAM_END) {
      if (z.avail_in == 0) break;
      inflateReset(&z);  // another gzip member follows
      continue;
    }
    if (status != Z_OK && !(status == Z_BUF_ERROR && z.avail_out == 0)) break;
  }
  inflateEnd(&z);
  out.resize(done);
  if (status != Z_STREAM_END) {
    error = "cannot decompress " + name + ": " +
            (status == Z_BUF_ERROR ? "the data is cut short" : "not gzip data");
    return false;
  }
  return true;
}

bool readDictd(const std::string& base, DictdDatabase& db, std::string& error) {
  InputFile index;
  if (!index.open(base + ".index", error)) return false;
  db.index.assign(index.bytes());
  InputFile dict;
  std::string ignored;
  if (dict.open(base + ".dict.dz", ignored))
    return gunzip(dict.bytes(), dict.name(), db.text, error);
  if (!dict.open(base + ".dict", ignored)) {
    error = "cannot open " + base + ".dict.dz: No such file or directory";
    return false;
  }
  db.text.assign(dict.bytes());
  return true;
}

void forEachDictdArticle(const DictdDatabase& db,
                         const std::function<void(std::string_view, std::string_view)>& fn) {
  forEachLine(db.index, [&](std::string_view line) {
    const size_t tab1 = line.find('\t');
    const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) return;
    const std::string_view headword = line.substr(0, tab1);
    const std::string_view offset = line.substr(tab1 + 1, tab2 - tab1 - 1);
    std::string_view length = line.substr(tab2 + 1);
    length = length.substr(0, length.find('\t'));
    if (headword.empty() || startsWith(headword, "00database") ||
        startsWith(headword, "00-database")) {
      return;
    }
    uint64_t from, size;
    if (!decodeDictdNumber(offset, from) || !decodeDictdNumber(length, size)) return;
    if (from > db.text.size() || size > db.text.size() - from) return;
    fn(headword, std::string_view(db.text).substr(from, size));
  });
}
