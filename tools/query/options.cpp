#include "tools/query/options.h"

#include <charconv>
#include <functional>
#include <string_view>
#include <vector>

namespace {

using ValueParser = std::function<bool(std::string_view value, Options&, std::string& error)>;

// An option that takes a value, as "--name VALUE" or "--name=VALUE".
struct ValueOption {
  std::string_view name;
  ValueParser parse;
};

// An option without a value: it sets something.
struct FlagOption {
  std::string_view name;
  std::function<void(Options&)> set;
};

bool parseFormat(std::string_view value, Options& o, std::string& error) {
  static const std::pair<std::string_view, OutputFormat> kFormats[] = {
      {"text", OutputFormat::Text},   {"ansi", OutputFormat::Ansi},
      {"runs", OutputFormat::Runs},   {"records", OutputFormat::Records},
      {"words", OutputFormat::Words}, {"wordlist", OutputFormat::WordList}};
  for (const auto& [name, format] : kFormats) {
    if (value == name) {
      o.format = format;
      return true;
    }
  }
  error = "\"" + std::string(value) + "\" is not one of text, ansi, runs, records, words, wordlist";
  return false;
}

bool parseColour(std::string_view value, Options& o, std::string& error) {
  const std::optional<ColourWhen> when = colourWhenNamed(value);
  if (!when) {
    error = "\"" + std::string(value) + "\" is not one of auto, always, never";
    return false;
  }
  o.colour = *when;
  return true;
}

const std::vector<ValueOption>& valueOptions() {
  static const std::vector<ValueOption> options = {
      {"--data", [](std::string_view v, Options& o,
                    std::string&) { return o.dataDir = std::string(v), true; }},
      {"--settings", [](std::string_view v, Options& o,
                        std::string&) { return o.settingsFile = std::string(v), true; }},
      {"--format", parseFormat},
      {"--color", parseColour},
      {"--sort", [](std::string_view v, Options& o,
                    std::string& e) { return parseSortKeys(v, o.overrides.sortFirst, e); }},
      {"--max",
       [](std::string_view v, Options& o, std::string& e) {
         int32_t limit = 0;
         if (!parseClueLimit(v, limit, e)) return false;
         o.overrides.maxCluesPerWord = limit;
         return true;
       }},
      {"--since",
       [](std::string_view v, Options& o, std::string& e) {
         int32_t year = 0;
         if (!parseSinceYear(v, year, e)) return false;
         o.overrides.minYear = year;
         return true;
       }},
      {"--until",
       [](std::string_view v, Options& o, std::string& e) {
         int32_t year = 0;
         if (!parseYear(v, year, e)) return false;
         o.overrides.untilYear = year;
         return true;
       }},
      {"--regex",
       [](std::string_view v, Options& o, std::string& e) {
         o.regex = RegexPattern::compile(v, e);
         return o.regex.has_value();
       }},
      {"--anagram",
       [](std::string_view v, Options& o, std::string& e) {
         o.anagram = AnagramPattern::make(v, e);
         return o.anagram.has_value();
       }},
      {"--min-score",
       [](std::string_view v, Options& o, std::string& e) {
         int score = 0;
         const char* end = v.data() + v.size();
         const auto [at, ec] = std::from_chars(v.data(), end, score);
         if (ec != std::errc() || at != end || score < 1 || score > 100) {
           e = "\"" + std::string(v) + "\" is no score from 1 to 100";
           return false;
         }
         o.minScore = score;
         return true;
       }},
      {"--day",
       [](std::string_view v, Options& o, std::string& e) {
         int32_t day = 0;
         if (!parseTargetDay(v, day, e)) return false;
         o.overrides.targetDay = day;
         return true;
       }},
      {"--publishers",
       [](std::string_view v, Options& o, std::string& e) {
         std::vector<int> indices;
         if (!parsePublishers(v, indices, e)) return false;
         o.overrides.publishers = std::move(indices);
         return true;
       }},
      {"--columns",
       [](std::string_view v, Options& o, std::string& e) {
         std::vector<std::string> columns;
         if (!parseColumns(v, columns, e)) return false;
         o.overrides.columns = std::move(columns);
         return true;
       }},
  };
  return options;
}

const std::vector<FlagOption>& flagOptions() {
  static const std::vector<FlagOption> options = {
      {"--help", [](Options& o) { o.help = true; }},
      {"-h", [](Options& o) { o.help = true; }},
      {"--version", [](Options& o) { o.version = true; }},
      {"--by-uses", [](Options& o) { o.byUses = true; }},
      {"--check", [](Options& o) { o.check = true; }},
      {"--fold-accents", [](Options& o) { o.overrides.foldAccents = true; }},
      {"--rare-first", [](Options& o) { o.overrides.rareFirst = true; }},
      {"--common-first", [](Options& o) { o.overrides.rareFirst = false; }},
      {"--recent-first", [](Options& o) { o.overrides.recentFirst = true; }},
      {"--oldest-first", [](Options& o) { o.overrides.recentFirst = false; }},
      {"--puns", [](Options& o) { o.overrides.punsOnly = true; }},
      {"--no-puns", [](Options& o) { o.overrides.punsOnly = false; }},
      {"--hide-theme", [](Options& o) { o.overrides.hideThemeEntries = true; }},
      {"--no-hide-theme", [](Options& o) { o.overrides.hideThemeEntries = false; }},
      {"--theme-conflicts", [](Options& o) { o.overrides.showThemeConflicts = true; }},
      {"--no-theme-conflicts", [](Options& o) { o.overrides.showThemeConflicts = false; }},
  };
  return options;
}

// What --check allows beside it; false with what is wrong.
bool checkArguments(Options& options, std::vector<std::string>& positional, std::string& error) {
  if (positional.empty()) {
    error = "--check needs a FILE to check";
    return false;
  }
  if (options.regex || options.anagram) {
    error = std::string(options.regex ? "--regex" : "--anagram") +
            " and --check: a check takes its words from its files";
    return false;
  }
  if (options.format == OutputFormat::Words || options.format == OutputFormat::WordList) {
    error = "--check writes text, ansi, runs or records, not a list of words";
    return false;
  }
  options.checkFiles = std::move(positional);
  return true;
}

}  // namespace

bool parseArguments(int argc, const char* const* argv, Options& options, std::string& error) {
  bool positionalOnly = false;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool isOption = !positionalOnly && arg.size() > 1 && arg[0] == '-';
    if (!isOption) {
      positional.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      positionalOnly = true;
      continue;
    }
    const size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    bool known = false;
    if (equals == std::string_view::npos) {
      for (const FlagOption& flag : flagOptions()) {
        if (flag.name != arg) continue;
        flag.set(options);
        known = true;
        break;
      }
      if (known) continue;
    }
    for (const ValueOption& option : valueOptions()) {
      if (option.name != name) continue;
      std::string_view value;
      if (equals != std::string_view::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < argc) {
        value = argv[++i];
      } else {
        error = std::string(name) + " needs a value";
        return false;
      }
      std::string what;
      if (!option.parse(value, options, what)) {
        error = std::string(name) + ": " + what;
        return false;
      }
      known = true;
      break;
    }
    if (!known) {
      bool isFlag = false;
      for (const FlagOption& flag : flagOptions()) isFlag = isFlag || flag.name == name;
      error =
          isFlag ? std::string(name) + " takes no value" : "unknown option " + std::string(name);
      return false;
    }
  }
  if (options.regex && options.anagram) {
    error = "--regex and --anagram: give one word pattern, not both";
    return false;
  }
  if (options.check) return checkArguments(options, positional, error);
  if (positional.size() > 1) {
    error = "one query only, or none to read standard input: \"" + positional[1] +
            "\" is a second (quote a query that holds spaces)";
    return false;
  }
  if (!positional.empty()) options.query = std::move(positional[0]);
  return true;
}
