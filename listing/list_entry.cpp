#include "listing/list_entry.h"

#include <algorithm>

#include "listing/format.h"
#include "listing/ordering.h"
#include "listing/select.h"

struct ListingContext::CompiledFilters {
  std::vector<std::string> patterns;
  std::vector<bool> required;
  ClueFilter filter;
};

namespace {

// The filter for these patterns, compiled again only when they differ from the last call's.
const ClueFilter& filterFor(ListingContext& context, const std::vector<std::string>& patterns,
                            const std::vector<bool>& required) {
  auto& cached = context.compiledFilters;
  if (!cached || cached->patterns != patterns || cached->required != required) {
    cached = std::make_shared<ListingContext::CompiledFilters>(ListingContext::CompiledFilters{
        patterns, required, ClueFilter(context.settings, patterns, required)});
  }
  return cached->filter;
}

}  // namespace

std::vector<std::string> themeConflictWords(const ClueDatabase& db, std::string_view word) {
  std::vector<std::string> words{std::string(word)};
  const ThemeGroups& groups = db.themeGroups();
  const auto found = groups.groupsOfWord.find(words.front());
  if (found == groups.groupsOfWord.end()) return words;
  for (uint32_t group : found->second) {
    if (group >= groups.wordsOfGroup.size()) continue;
    for (const std::string& member : groups.wordsOfGroup[group]) {
      if (member != word) words.push_back(member);
    }
  }
  // std::string compares its chars as unsigned bytes, so this is the byte order.
  std::sort(words.begin() + 1, words.end());
  words.erase(std::unique(words.begin() + 1, words.end()), words.end());
  return words;
}

bool listEntryClues(ListingContext& context, std::string_view word,
                    const std::vector<std::string>& clueFilters,
                    const std::vector<bool>& filterRequired) {
  const UserSettings& settings = context.settings;
  const std::vector<std::string> words = settings.showThemeConflicts
                                             ? themeConflictWords(context.db, word)
                                             : std::vector<std::string>{std::string(word)};
  const ClueFilter& filter = filterFor(context, clueFilters, filterRequired);
  bool anyKept = false;
  bool headingOpen = false;
  for (const std::string& listed : words) {
    std::vector<KeptClue> working =
        selectClues(context.db, context.db.cluesOfEntry(listed), filter);
    if (working.empty()) continue;
    anyKept = true;
    std::vector<KeptClue> cut = working;
    orderClues(context.db, settings, cut);
    cut.resize(clueLimit(settings, cut.size()));
    if (cut.empty()) continue;
    // Without columns a word is only its heading and ends without a line break; the headings of
    // a matched entry and its theme-conflict words go on lines of their own rather than running
    // together. The last one stays open for the search driver's separator.
    if (headingOpen) context.sink.lineBreak();
    writeWord(context, listed, working, cut);
    headingOpen = !anyColumnShown(settings);
  }
  return anyKept;
}
