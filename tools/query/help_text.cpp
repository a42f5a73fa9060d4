#include "tools/query/help_text.h"

namespace {

// Lines of at most 79 columns; option descriptions start in column 25. "Examples:" comes last:
// help2man, which makes wordlode-query(1) from this text, starts its EXAMPLES section there and
// would put the sections after it inside.
constexpr std::string_view kHelp = R"(Usage: wordlode-query [OPTION]... [QUERY]
  or:  wordlode-query [OPTION]... --check FILE...
Look up crossword entries and their published clues, listed as the wordlode
window lists them; or check how fresh the clues of a puzzle are.

With QUERY, runs that one query; without, runs each line of standard input as
a query of its own. A query or line may hold at most 65536 bytes: a longer
line is reported and skipped. With --regex or --anagram, the word pattern
comes from the option, and QUERY, or each line, holds only clue filters,
written as after the colon of a query (": river & -period"), or nothing; an
input without any line then runs once, without filters. The settings come
from wordlode2.ini in the current directory, or from the file given to
--settings, and are never written; the options below change them for this run
only. Theme groups come from longs in the database directory, or from longs in
the current directory when there is one (it wins).

Options:
  --data DIR            the database directory, holding clueptrs and cluedata
                        (default: the installed database)
  --format text|ansi|runs|records|words|wordlist
                        the output format, text by default; see Formats below
  --color auto|always|never
                        colour the text format always, never, or (auto, the
                        default) only on a terminal and only when NO_COLOR is
                        unset or empty
  --check               check the clues of each FILE given instead of running
                        queries: puzzle files (.puz, .ipuz, .jpz, .xd, Across
                        Lite text) or clue-use files, read as wordlode-build
                        reads them; see Checking below
  --by-uses             with --format words or wordlist: the most used entries
                        first
  --min-score N         with --format wordlist: only the entries that score N
                        or more, N from 1 to 100
  --regex RE            entries whose whole word matches the regular
                        expression RE (RE2 syntax), letters in either case:
                        QU.*, [A-E]..ER
  --anagram LETTERS     entries made of exactly these letters and digits, in
                        any order and case, each ? standing for any one of
                        them; other characters are left out
  --fold-accents        clue filters ignore accents, case and punctuation:
                        sea-lion finds "Sea lion", and passe finds passe with
                        an acute accent on its e
  --settings FILE       read the settings from FILE instead of wordlode2.ini
  --sort KEY[,KEY]...   sort by these keys first, in this order, the others
                        following in the order of the settings: difficulty,
                        frequency, alphabetic, recency, publisher, trickiness
  --rare-first          rarely used clues first, where frequency decides
  --common-first        often used clues first, where frequency decides
  --recent-first        recently used clues first, where recency decides
  --oldest-first        clues of long ago first, where recency decides
  --max N               at most N clues per entry; "all" for no limit
  --since YEAR          only clues last used in YEAR or later, YEAR from 1900
                        to 2100 (the window's menu offers 2000, 2005, 2010 and
                        2015); "any" for every year
  --until YEAR          only clues last used in YEAR or earlier, YEAR from 1900
                        to 2100; clues of unknown year are left out by either,
                        thesaurus clues by neither
  --day DAY             where difficulty decides, clues nearest to DAY first,
                        1 (Monday) to 6 (Saturday)
  --publishers CODE[,CODE]...
                        list only the clues of these publishers, by the codes
                        of the publisher column (NYT, LAT, WSJ, ..., unk for
                        other sources, ZZZ for the thesaurus); "all" for all
  --columns LIST        show only these columns, comma-separated: total,
                        usage, difficulty, publisher, year, clue, trickiness;
                        "all", or "none" for the entries alone
  --puns                only punny clues (those that end in "?")
  --no-puns             punny clues and others
  --hide-theme          leave out the clues of theme entries
  --no-hide-theme       keep the clues of theme entries
  --theme-conflicts     also list the entries that shared a theme with a match
  --no-theme-conflicts  list the matching entries only
  -h, --help            show this help and exit
  --version             show the version and exit
A value may also be joined to its option by "=" (--max=25). "--" ends the
options, so that a query may begin with "-".

Query syntax:
  A query is a word pattern, optionally followed by a colon and clue filters.
  In the word part letters and digits stand for themselves, whatever their
  case, and other characters are left out ("sea lion" looks up SEALION),
  except for these:
    ?        any one character
    @        a vowel: A, E, I, O, U or Y
    #        any character but A, E, I, O and U
    [AE]     one of the characters in the brackets
    [-AE]    any character but those in the brackets
    *        any run of characters, the empty one included
  After the colon, each filter (filters are separated by &) is a text that the
  clue must hold, or, with a minus sign before it, a text that it must not
  hold; wildcards work there too. A text of 24 or more characters with a space
  and no colon is a quip: it is split into pieces whose letter counts read the
  same from both ends.

Columns:
  The text formats write each matching entry with one line per clue, in
  these columns (all shown unless --columns says otherwise):
    MANED (7)   the entry; after it, its total uses when two or more clues
                count
    usage       how often the clue was used for the entry
    difficulty  the average day of the week of its puzzles, Mo (easiest) to
                Sa (hardest), with + or - when the average lies above or
                below that day
    publisher   the publisher's code; >1 when several publishers used it
    year        the last two digits of the year of its latest use
    clue        the clue text; a theme entry's lines are in italics
    trickiness  the other answers of the same length that the clue was used
                for
  When nothing is found, the query is written followed by ": NO CLUES".

Formats:
  text     the listing as plain text, or in colour where --color says so
  ansi     the listing in terminal colours, whatever --color says
  runs     JSON Lines, one object per coloured run of the listing:
           {"text": ..., "colour": ..., "italic": ...}
  records  JSON Lines, one object per listed clue: entry, clue, uses,
           difficulty (the average day, 1 to 6, or null), day ("Th", "Th+"
           or "Th-" as in the difficulty column, or null), publisher (its
           code, or null for several), year (or null), theme (true or false),
           others (the other answers of the same length); {"quip": [pieces]}
           for a quip; nothing when no clue is found
  words    one line per listed entry: the entry, its total uses, the number
           of clues listed, the year of its latest use and its average day
           (two decimals), separated by tabs, a field left empty where
           nothing is known; in the order of the listing, or --by-uses
  wordlist WORD;SCORE per listed entry, for grid-filling programs: SCORE is
           1 + floor(25 x log10(1 + USES)), at most 100, where USES is the
           entry's total uses as in words (0 uses score 1, 1 use 8, 9 uses
           26, 99 uses 51, 999 uses 76, 9120 or more 100); in the order of
           the listing, or --by-uses; --min-score drops the lower scores
  After the answer to each line of standard input, runs and records write
  {"end": true}.
  Every format writes UTF-8. A stored text or an echoed query that is not
  UTF-8 is read as Windows-1252. JSON escapes control characters; the text
  formats show them, and bidirectional controls, as U+FFFD.

Checking:
  wordlode-query --check FILE... reports on each clue of each FILE, in the
  file's order, labelled 1A, 17D, ... (by line number for a clue-use file):
    Uses       the entry's uses in the database and the year of the latest,
               or debut when it has none
    Same       the uses of this very clue for the entry (outer spaces
               trimmed), the year of the latest, and the publishers (By)
    Near       the uses of the entry's other clues that read the same when
               accents, case, punctuation and spacing are ignored, and the
               year of the latest; up to three of them follow, after "~"
    Elsewhere  up to five other entries clued with the same text, the most
               used first, with their uses
  A directory stands for the puzzle and clue-use files below it that
  wordlode-build would read. A last line counts the debuts, the same clues and
  the near clues.
  Thesaurus clues count nowhere; --since and --until (or the settings'
  years) bound the uses counted; the publisher, theme and pun filters do not
  apply. --format records writes one JSON object per clue: file, label,
  number, direction, line, clue, entry, uses, year, debut, same (uses, year,
  publishers), near (uses, year, texts), elsewhere (count, and entries with
  entry and uses); then {"totals": ...} with clues, debuts, same and near.

Exit status:
  0  every query ran (a query that finds nothing is no failure), or the
     check's report was written, whatever it found
  1  the database could not be loaded, a query found it damaged or changed
     (after its answer), a query was longer than 65536 bytes, or a file to
     check could not be read (the others are reported)
  2  bad usage: an unknown option, a bad value (a regular expression that
     RE2 cannot read among them, with RE2's message), or a settings file that
     cannot be read

Examples:
  wordlode-query 'MA?ED'
        MA, any one letter, ED: MANED, MATED, MAZED, ...
  wordlode-query '*ANE'
        every entry that ends in ANE
  wordlode-query 'H[-AE]LLO'
        HULLO or HOLLO, but not HALLO or HELLO
  wordlode-query 'S@A#'
        S, a vowel, A, then no vowel: SEAL, SOAP, SOAK, ...
  wordlode-query 'maned : lion & -horse'
        MANED with its clues that hold lion but not horse
  wordlode-query 'A STITCH IN TIME SAVES NINE'
        the quip pieces of the phrase
  printf 'lion\n?ANED\n' | wordlode-query --format records
        two queries, answered in JSON Lines
  wordlode-query --format words --by-uses '???'
        the entries of three letters, the most used first
  wordlode-query --regex '[A-E]..ER' ': river & -period'
        ABLER, ADDER, ..., with their clues that hold river but not period
  wordlode-query --anagram 'ten?'
        the four-letter entries made of T, E, N and one more: RENT, TENS, ...
  wordlode-query --since 1995 --until 2009 'maned'
        MANED with the clues last used from 1995 to 2009
  wordlode-query --fold-accents 'oldhat : passe'
        the clues of OLDHAT that hold passe, with or without accents
  wordlode-query --format wordlist --by-uses '*' > my.dict
        a scored word list of every entry, the most used first
  wordlode-query --check draft.puz
        each clue of the puzzle: its entry's uses, and the same and near
        clues published for it and for other entries
  wordlode-query --check --since 2010 --format records draft.ipuz
        the same, counting the uses since 2010 only, in JSON Lines
)";

}  // namespace

std::string_view helpText() {
  return kHelp;
}
