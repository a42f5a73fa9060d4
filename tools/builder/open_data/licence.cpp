#include "tools/builder/open_data/licence.h"

#include "tools/builder/open_data/text.h"

using namespace odtext;

namespace {

// The stanzas of `text` (blocks of lines separated by blank lines), each with its line ends.
std::vector<std::string> stanzasOf(std::string_view text) {
  std::vector<std::string> stanzas;
  std::string stanza;
  forEachLine(text, [&](std::string_view line) {
    if (trimSpaces(line).empty()) {
      if (!stanza.empty()) stanzas.push_back(std::move(stanza));
      stanza.clear();
      return;
    }
    stanza.append(line);
    stanza += '\n';
  });
  if (!stanza.empty()) stanzas.push_back(std::move(stanza));
  return stanzas;
}

// The value of the field `name` ("Files:") on the stanza's first line or any line, "" if none.
std::string_view fieldOf(std::string_view stanza, std::string_view name) {
  for (size_t at = 0; at < stanza.size();) {
    size_t end = stanza.find('\n', at);
    if (end == std::string_view::npos) end = stanza.size();
    const std::string_view line = stanza.substr(at, end - at);
    if (startsWith(line, name)) return trimSpaces(line.substr(name.size()));
    at = end + 1;
  }
  return {};
}

bool matchesFiles(std::string_view pattern, std::string_view files) {
  return startsWith(pattern, files) &&
         (pattern.size() == files.size() || pattern[files.size()] == ' ');
}

// "a, b and c"
std::string listed(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
  }
  return out;
}

// `text` broken into lines of at most 96 columns.
std::string wrapped(std::string_view text) {
  std::string out, line;
  size_t at = 0;
  for (std::string_view word; !(word = nextToken(text, at)).empty();) {
    if (!line.empty() && line.size() + 1 + word.size() > 96) {
      out += line + "\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line.append(word);
  }
  return out + line + "\n";
}

}  // namespace

std::string copyrightStanzas(std::string_view text, const std::vector<std::string>& files) {
  const std::vector<std::string> stanzas = stanzasOf(text);
  std::string found;
  std::vector<std::string> licences;
  for (const auto& stanza : stanzas) {
    if (!startsWith(stanza, "Files:")) continue;
    const std::string_view pattern = fieldOf(stanza, "Files:");
    bool wanted = false;
    for (const auto& f : files) wanted = wanted || matchesFiles(pattern, f);
    if (!wanted) continue;
    found += stanza + "\n";
    const std::string licence(fieldOf(stanza, "License:"));
    if (!licence.empty()) licences.push_back(licence);
  }
  if (found.empty()) return "";
  std::string named;
  for (const auto& stanza : stanzas) {
    if (!startsWith(stanza, "License:")) continue;
    const std::string_view name = fieldOf(stanza, "License:");
    for (const auto& licence : licences) {
      if (name == licence && named.find(stanza) == std::string::npos) named += stanza + "\n";
    }
  }
  return stanzas.front() + "\n" + found + named;
}

std::string openDataLicence(const std::vector<LicencedPackage>& packages) {
  std::vector<std::string> names, copyleft;
  for (const auto& p : packages) {
    // One entry may stand for several packages of one project ("dict-freedict-fra-eng, ...").
    size_t at = 0;
    for (std::string_view name; !(name = nextToken(p.package, at, ',')).empty();) {
      names.emplace_back(trimSpaces(name));
    }
    if (!p.copyleft.empty())
      copyleft.push_back(p.title + " (" + p.package + ", " + p.copyleft + ")");
  }
  std::string intro = "This database was built by wordlode-build from Debian's " + listed(names) +
                      (names.size() == 1 ? " package." : " packages.") +
                      " Their licences follow, as the packages' copyright files state them.";
  if (!copyleft.empty()) {
    intro += " The text taken from " + listed(copyleft) +
             " is under copyleft licences (GPL: the GNU General Public License; GFDL: the GNU "
             "Free Documentation License): the database holds it under those terms, and whoever "
             "passes the database on must pass it on under them as well.";
  }
  std::string text = wrapped(intro);
  for (const auto& p : packages) {
    text += "\n==== " + p.title + " (" + p.package + ") ====\n\n";
    const std::string part = p.files.empty() ? "" : copyrightStanzas(p.copyright, p.files);
    text += part.empty() ? p.copyright : part;
    if (!text.empty() && text.back() != '\n') text += '\n';
  }
  return text;
}
