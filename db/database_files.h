// Finding and opening the database files of a data directory: `clueptrs` and `cluedata` in the
// directory, the theme groups from `longs` in the current directory or else in the directory.
// Paths are byte strings, as the system takes them.
#pragma once

#include <string>

#include "db/clue_database.h"
#include "db/load_status.h"

// The path of `name` in `dir`: `name` alone for an empty dir, else dir, "/" and name (the
// separator is always added).
std::string dataFilePath(const std::string& dir, const std::string& name);

// Where the theme groups of the database in `dir` are read from: `longs` in the current
// directory when a regular file of that name is there (it wins, as it always did), else
// dataFilePath(dir, "longs").
std::string themeGroupsPath(const std::string& dir);

// The bytes of a path held as wide characters, for a program that holds its paths so: converted
// with the current locale, or as UTF-8 where the locale cannot represent it.
std::string pathBytes(const std::wstring& path);

// Where the loader keeps the entry words of `cluedata`: copied into memory of its own, which
// nothing done to the file later can touch (for a program that runs for long), or lent from a
// mapping of the file (see db/mapped_source.h), which spares the copy and its fresh memory (for
// one query on the command line, which must guard its mapped views).
enum class EntryListMemory { Copied, Mapped };

// Whether a load takes the theme groups: a run that never lists theme conflicts (a puzzle's
// freshness check) need not even open their file.
enum class ThemeGroupsLoad { Read, Skipped };

// The start-up load: opens `clueptrs` and `cluedata` in `dir` (with `clueoffsets` and, for a
// mapped list, `keyindex` when they are there) and `longs` at themeGroupsPath(dir) (no groups
// when `themes` is Skipped), and says what was wrong: a file that cannot be opened, or the first
// problem that the checks of db/database_check.h find. When `clueptrs` cannot be opened nothing
// is loaded and `db` is left as it was; otherwise the database is loaded as far as the files
// allow (from the index alone when `cluedata` cannot be opened). Never ends the process and
// writes nothing. `longs` is only opened here, so that the file found at start-up is the one
// read, and read when first asked for (db/theme_group_index.h): lent from a mapping with a
// mapped entry list, else copied.
LoadStatus loadDatabase(ClueDatabase& db, const std::string& dir,
                        EntryListMemory memory = EntryListMemory::Copied,
                        ThemeGroupsLoad themes = ThemeGroupsLoad::Read);
