#include "tools/builder/open_data/clue_pairs.h"

void CluePairs::add(std::string_view answer, std::string_view clue) {
  pairs_.push_back(
      {text_.size(), static_cast<uint32_t>(answer.size()), static_cast<uint32_t>(clue.size())});
  text_.append(answer);
  text_.append(clue);
}
