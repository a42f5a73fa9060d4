// LICENSE-data: the parts of the packages' copyright files that cover the data, and the notice
// naming the copyleft data.
#include "tools/builder/open_data/licence.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A machine-readable copyright file laid out like FreeDict's: a header, a stanza per
// dictionary, and the licences' texts in stanzas of their own.
const char kFreeDict[] =
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: FreeDict\n"
    "\n"
    "Files: debian/*\n"
    "Copyright: 2013 Packager\n"
    "License: GPL-3+\n"
    "\n"
    "Files: fra-eng/*\n"
    "Copyright: 2000-2022 FreeDict contributors\n"
    "License: GPL-2+\n"
    "\n"
    "Files: fra-eng-extra/*\n"
    "License: CC0\n"
    "\n"
    "Files: deu-eng/*\n"
    "Copyright: 1995-2022 Frank Richter\n"
    "License: GPL-3+\n"
    " The GPL-3+ license applies to the dictionary.\n"
    "\n"
    "License: GPL-2+\n"
    " This program is free software, version 2 or later.\n"
    "\n"
    "License: GPL-3+\n"
    " This program is free software, version 3 or later.\n"
    "\n"
    "License: GFDL-1.2+\n"
    " Documentation licence.\n";

TEST(CopyrightStanzas, TakeTheFilesStanzasAndTheLicencesTheyName) {
  EXPECT_EQ(copyrightStanzas(kFreeDict, {"fra-eng/*"}),
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
            "Upstream-Name: FreeDict\n\n"
            "Files: fra-eng/*\nCopyright: 2000-2022 FreeDict contributors\nLicense: GPL-2+\n\n"
            "License: GPL-2+\n This program is free software, version 2 or later.\n\n");
  const std::string both = copyrightStanzas(kFreeDict, {"fra-eng/*", "deu-eng/*"});
  EXPECT_NE(both.find("Frank Richter"), std::string::npos);
  EXPECT_NE(both.find("version 2 or later"), std::string::npos);
  EXPECT_NE(both.find("version 3 or later"), std::string::npos);
  EXPECT_EQ(both.find("Packager"), std::string::npos);  // debian/* is not the data
  EXPECT_EQ(both.find("CC0"), std::string::npos);       // "fra-eng/*" is not "fra-eng-extra/*"
  EXPECT_EQ(both.find("GFDL"), std::string::npos);
  EXPECT_EQ(copyrightStanzas(kFreeDict, {"spa-eng/*"}), "");
}

TEST(OpenDataLicence, NamesEveryPackageAndTheCopyleftData) {
  const std::string plain = "GCIDE is free software under the GPL, version 2 or later.\n";
  const std::string text = openDataLicence({
      {"WordNet",
       "wordnet-base",
       "Files: *\nLicense: WordNet\n WordNet 3.0 Copyright 2006\n",
       {"*"},
       ""},
      {"GCIDE", "dict-gcide", plain, {}, "GPL-2+"},
      {"FreeDict", "dict-freedict-fra-eng", kFreeDict, {"fra-eng/*"}, "GPL-2+"},
      {"FOLDOC", "dict-foldoc", "Not machine-readable.", {"*"}, ""},
  });
  // The notice's lines (of at most 96 columns) as one paragraph.
  std::string intro = text.substr(0, text.find("\n\n"));
  size_t longest = 0;
  for (size_t at = 0, end; at < intro.size(); at = end + 1) {
    end = std::min(intro.find('\n', at), intro.size());
    longest = std::max(longest, end - at);
  }
  EXPECT_LE(longest, 96u);
  for (char& c : intro) c = c == '\n' ? ' ' : c;
  EXPECT_EQ(intro,
            "This database was built by wordlode-build from Debian's wordnet-base, dict-gcide, "
            "dict-freedict-fra-eng and dict-foldoc packages. Their licences follow, as the "
            "packages' copyright files state them. The text taken from GCIDE (dict-gcide, GPL-2+) "
            "and FreeDict (dict-freedict-fra-eng, GPL-2+) is under copyleft licences (GPL: the GNU "
            "General Public License; GFDL: the GNU Free Documentation License): the database holds "
            "it under those terms, and whoever passes the database on must pass it on under them "
            "as well.");
  EXPECT_NE(text.find("==== GCIDE (dict-gcide) ====\n\n" + plain), std::string::npos);  // whole
  EXPECT_NE(text.find("==== FreeDict (dict-freedict-fra-eng) ====\n\nFormat:"), std::string::npos);
  EXPECT_NE(text.find("License: GPL-2+\n This program"), std::string::npos);
  EXPECT_NE(text.find("==== FOLDOC (dict-foldoc) ====\n\nNot machine-readable.\n"),
            std::string::npos);
  EXPECT_EQ(text.find("Frank Richter"), std::string::npos);
  // Without copyleft data the notice says nothing about it.
  const std::string permissive = openDataLicence({{"WordNet", "wordnet-base", "text", {}, ""}});
  EXPECT_EQ(permissive.find("General Public"), std::string::npos);
  EXPECT_NE(permissive.find("wordnet-base package."), std::string::npos);
}

}  // namespace
