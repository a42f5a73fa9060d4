#include "tools/builder/records/record_store.h"

#include <algorithm>

#include "db/clue_entry.h"

namespace {

// Records read back at once: 1 MiB.
constexpr size_t kReadBack = 65536;

}  // namespace

bool RecordStore::append(std::vector<StoredRecord>& records, std::string& error) {
  const size_t n = records.size();
  if (!scratch_) {
    if (held_.empty()) {
      held_.swap(records);
    } else {
      held_.insert(held_.end(), records.begin(), records.end());
    }
  } else {
    if (!file_.isOpen() && !file_.open(scratch_, error)) return false;
    // Written as they are in memory: the scratch file is read back by this program only.
    if (!file_.writeAt(count_ * sizeof(StoredRecord), records.data(), n * sizeof(StoredRecord),
                       error)) {
      return false;
    }
  }
  std::vector<StoredRecord>().swap(records);
  count_ += n;
  return true;
}

bool RecordStore::encode(size_t first, size_t end, unsigned char* out, std::string& error) const {
  if (!scratch_) {
    for (size_t r = first; r < end; ++r, out += kStoredRecordSize)
      encodeStoredRecord(held_[r], out);
    return true;
  }
  std::vector<StoredRecord> buffer(std::min(kReadBack, end - first));
  for (size_t at = first; at < end;) {
    const size_t n = std::min(kReadBack, end - at);
    if (!file_.readAt(at * sizeof(StoredRecord), buffer.data(), n * sizeof(StoredRecord), error)) {
      return false;
    }
    for (size_t k = 0; k < n; ++k, out += kStoredRecordSize) encodeStoredRecord(buffer[k], out);
    at += n;
  }
  return true;
}

bool RecordStore::all(std::vector<StoredRecord>& out, std::string& error) const {
  if (!scratch_) {
    out = held_;
    return true;
  }
  out.resize(count_);
  return count_ == 0 || file_.readAt(0, out.data(), count_ * sizeof(StoredRecord), error);
}

void RecordStore::clear() {
  std::vector<StoredRecord>().swap(held_);
  file_.remove();
  count_ = 0;
}
