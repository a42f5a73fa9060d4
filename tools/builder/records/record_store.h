// The records of a database in file order, as they are laid out: held in memory, or written to a
// scratch file as they come (a build short of memory) and read back a piece at a time as
// cluedata is written.
#pragma once

#include <string>
#include <vector>

#include "db/database_writer.h"
#include "tools/builder/records/scratch_file.h"

class RecordStore {
 public:
  // A store holds its records in memory unless told, before the first, to write them out.
  RecordStore() = default;
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;

  // Makes the store write its records to a scratch file made by `scratch`. Before any append.
  void writeOut(ScratchMaker scratch) { scratch_ = std::move(scratch); }

  // Appends `records` after the others and empties it. False with `error` when the scratch file
  // cannot be made or written.
  bool append(std::vector<StoredRecord>& records, std::string& error);

  size_t size() const { return count_; }
  bool writesOut() const { return static_cast<bool>(scratch_); }

  // Puts the stored bytes (kStoredRecordSize a record) of records [first, end) at `out`.
  // Thread-safe. False with `error` when they cannot be read back.
  bool encode(size_t first, size_t end, unsigned char* out, std::string& error) const;

  // Every record, in order (read back when written out). False with `error` when they cannot
  // be read back.
  bool all(std::vector<StoredRecord>& out, std::string& error) const;

  // Frees the records (and removes the scratch file).
  void clear();

 private:
  ScratchMaker scratch_;
  ScratchFile file_;
  std::vector<StoredRecord> held_;
  size_t count_ = 0;
};
