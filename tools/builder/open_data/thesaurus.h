// The reader of the MyThes English thesaurus (mythes-en-us): a headword, then one line per
// sense with its part of speech and synonyms.
#pragma once

#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Calls fn(headword, pos, synonym) for every plain and "similar term" synonym of a MyThes data
// file (generic terms, related terms and antonyms are passed over), with the synonym's
// annotation removed and the sense's part of speech as written without its brackets ("noun",
// "verb", "adj", "adv").
void forEachThesaurusSynonym(
    std::string_view datFile,
    const std::function<void(std::string_view, std::string_view, std::string_view)>& fn);

// A thesaurus's synonyms by headword (as the file writes it), each with its sense's part of
// speech, in file order. The views point into the file's text.
using ThesaurusSynonyms =
    std::unordered_map<std::string_view,
                       std::vector<std::pair<std::string_view, std::string_view>>>;
ThesaurusSynonyms thesaurusSynonyms(std::string_view datFile);

class CluePairs;

// Every headword with each of its synonyms, in file order.
void makeThesaurusClues(std::string_view datFile, CluePairs& out);
