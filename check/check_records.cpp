#include "check/check_records.h"

#include "db/publishers.h"
#include "listing/text_sinks.h"

namespace {

std::string yearJson(int year) {
  return year > 0 ? std::to_string(year) : "null";
}

const char* directionJson(ClueDirection direction) {
  switch (direction) {
    case ClueDirection::across:
      return "\"across\"";
    case ClueDirection::down:
      return "\"down\"";
    case ClueDirection::unknown:
      break;
  }
  return "null";
}

void appendClue(std::string& out, const CheckedFile& file, const CheckedClue& clue,
                const ClueFreshness& r) {
  out +=
      "{\"file\": " + jsonString(file.name) + ", \"label\": " + jsonString(clueLabel(file, clue));
  if (file.puzzle) {
    out += ", \"number\": " + (clue.number > 0 ? std::to_string(clue.number) : "null") +
           ", \"direction\": " + directionJson(clue.direction) + ", \"line\": null";
  } else {
    out += ", \"number\": null, \"direction\": null, \"line\": " + std::to_string(clue.place);
  }
  out += ", \"clue\": " + jsonString(clue.text) + ", \"entry\": " + jsonString(clue.entry) +
         ", \"uses\": " + std::to_string(r.entryUses) + ", \"year\": " + yearJson(r.entryYear) +
         ", \"debut\": " + (r.debut() ? "true" : "false");
  out += ", \"same\": {\"uses\": " + std::to_string(r.sameUses) +
         ", \"year\": " + yearJson(r.sameYear) + ", \"publishers\": [";
  for (size_t i = 0; i < r.samePublishers.size(); ++i) {
    out += (i > 0 ? ", " : "") + jsonString(publisherCode(r.samePublishers[i]));
  }
  out += "]}, \"near\": {\"uses\": " + std::to_string(r.nearUses) +
         ", \"year\": " + yearJson(r.nearYear) + ", \"texts\": [";
  for (size_t i = 0; i < r.nearTexts.size(); ++i) {
    out += (i > 0 ? ", " : "") + jsonString(r.nearTexts[i]);
  }
  out +=
      "]}, \"elsewhere\": {\"count\": " + std::to_string(r.elsewhereEntries) + ", \"entries\": [";
  for (size_t i = 0; i < r.elsewhere.size(); ++i) {
    out += std::string(i > 0 ? ", " : "") + "{\"entry\": " + jsonString(r.elsewhere[i].entry) +
           ", \"uses\": " + std::to_string(r.elsewhere[i].uses) + "}";
  }
  out += "]}}\n";
}

}  // namespace

std::string checkRecords(const std::vector<CheckedFileResult>& files) {
  std::string out;
  for (const CheckedFileResult& checked : files) {
    for (size_t i = 0; i < checked.file.clues.size(); ++i) {
      appendClue(out, checked.file, checked.file.clues[i], checked.results[i]);
    }
  }
  const CheckTotals totals = totalsOf(files);
  out += "{\"totals\": {\"clues\": " + std::to_string(totals.clues) +
         ", \"debuts\": " + std::to_string(totals.debuts) +
         ", \"same\": " + std::to_string(totals.same) +
         ", \"near\": " + std::to_string(totals.near) + "}}\n";
  return out;
}
