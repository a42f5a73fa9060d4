// The small database the check's tests look clues up in: one entry whose records hold the same
// clue, near clues of every kind and another clue; other entries sharing its text; a text used
// for many entries; a Windows-1252 text; Thesaurus records, which count nowhere.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/database_layout.h"

namespace checktest {

constexpr int8_t LAT = 7, NYT = 10, WSJ = 15, UNK = 16, ZZZ = 17;

inline std::vector<DatabaseRecord> checkRecords() {
  using testutil::TestRecord;
  return {
      // MANED: 13 uses that count, the latest in 2024.
      TestRecord("MANED", "Like a lion").uses(3).year(2019).publisher(NYT),
      TestRecord("MANED", "Like a lion").uses(1).year(2015).publisher(LAT),
      TestRecord("MANED", "Like a lion").uses(5).publisher(ZZZ),
      TestRecord("MANED", "like a LION").uses(2).year(2010).publisher(NYT),     // case
      TestRecord("MANED", "Like a lion!").uses(1).year(2018).publisher(WSJ),    // punctuation
      TestRecord("MANED", "Like  a   lion").uses(1).year(2001).publisher(UNK),  // spacing
      TestRecord("MANED",
                 "L\xC3\xAD"
                 "ke a lion")
          .uses(1)
          .year(1999)
          .publisher(NYT),  // accent
      TestRecord("MANED", "Like a tiger").uses(4).year(2024).publisher(NYT),
      // The same text for other entries; a Thesaurus-only one does not count.
      TestRecord("LION", "Like a lion").uses(2).year(2000).publisher(NYT),
      TestRecord("LEO", "Like a lion").uses(5).year(2005).publisher(LAT),
      TestRecord("LEONINE", "Like a lion").uses(9).publisher(ZZZ),
      // A text used for seven entries.
      TestRecord("ALPHA", "Greek letter").uses(1).year(2001).publisher(NYT),
      TestRecord("BETA", "Greek letter").uses(2).year(2002).publisher(NYT),
      TestRecord("GAMMA", "Greek letter").uses(3).year(2003).publisher(NYT),
      TestRecord("DELTA", "Greek letter").uses(4).year(2004).publisher(NYT),
      TestRecord("ETA", "Greek letter").uses(5).year(2005).publisher(NYT),
      TestRecord("IOTA", "Greek letter").uses(6).year(2006).publisher(NYT),
      TestRecord("RHO", "Greek letter").uses(4).year(2007).publisher(NYT),
      TestRecord("OMEGA", "Last word").uses(2).year(2012).publisher(WSJ),
      // Stored with spaces around it, as another tool may have written it.
      TestRecord("ERA", " Age of reptiles ").uses(2).year(2020).publisher(NYT),
      TestRecord("EON", " Age of reptiles ").uses(3).year(2021).publisher(NYT),
      // Stored by an older tool in Windows-1252.
      TestRecord("CAFE", "Caf\xE9 order").uses(2).year(2011).publisher(NYT),
      TestRecord("LATTE", "Caf\xE9 order").uses(1).year(2012).publisher(NYT),
  };
}

}  // namespace checktest
