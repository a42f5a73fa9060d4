// LICENSE-data, the licence notice of a database made from Debian's dictionary packages: for
// each package, the parts of its copyright file that cover the text the database holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct LicencedPackage {
  std::string title;      // "WordNet"
  std::string package;    // "wordnet-base"; several of one project separated by ", "
  std::string copyright;  // the text of /usr/share/doc/PACKAGE/copyright
  // "Files:" patterns of the stanzas that cover the data; empty: the whole file is copied.
  std::vector<std::string> files;
  // The copyleft licence of the data ("GPL-2+", "GFDL-1.1+"), empty for a permissive one.
  std::string copyleft;
};

// The stanzas of a machine-readable copyright file whose "Files:" field starts with one of
// `files`, after the file's header stanza, followed by the stand-alone "License:" stanzas of the
// licences they name. "" when no such stanza is found.
std::string copyrightStanzas(std::string_view text, const std::vector<std::string>& files);

// The notice: a paragraph naming every package (and, when some of the data is copyleft, that
// data and its licence), then each package's licence under a heading of its title. A copyright
// file without the stanzas asked for is copied whole.
std::string openDataLicence(const std::vector<LicencedPackage>& packages);
