// Every command id of the window: menu items and the three lookup buttons, in one allocation.
// Handlers reach them through MyFrame's event table; ids 509, 511 and 626-629 are unused, and the
// Tools menu's commands start at 700.
#pragma once

#include <wx/defs.h>

enum CommandId : int {
  // Sorting menu: the six sort keys (radio) and three direction switches (check).
  idSortFrequency = 500,
  idSortDifficulty = 501,
  idSortTrickiness = 502,
  idSortAlphabetic = 503,
  idSortRecency = 504,
  idSortPublisher = 505,
  idRareFirst = 506,
  idTrickyFirst = 507,
  idRecentFirst = 508,

  // File menu.
  idResetDefaults = 510,
  idInputFormat = 512,

  // Difficulty menu: 512 + targetDay.
  idMonday = 513,
  idTuesday = 514,
  idWednesday = 515,
  idThursday = 516,
  idFriday = 517,
  idSaturday = 518,

  // Display menu: theme and pun switches, font size.
  idHideThemeEntries = 519,
  idShowThemeConflicts = 520,
  idPunsOnly = 521,
  idSmallerFont = 522,
  idBiggerFont = 523,

  // Publishers menu: one check item per publisher, 524 + publisher index.
  idFirstPublisher = 524,
  idLastPublisher = 541,

  // Display menu: columns, presets, clue limit, recency.
  idShowUsage = 600,
  idShowTotalUsage = 601,
  idShowDifficulty = 602,
  idShowPublisher = 603,
  idShowYear = 604,
  idShowTrickiness = 605,
  idShowClue = 606,
  idSelectAllColumns = 607,
  idTotalOnly = 608,
  idClearAllColumns = 609,
  idLimit25 = 610,
  idLimit50 = 611,
  idLimit100 = 612,
  idNoLimit = 613,
  idSince2015 = 614,
  idSince2010 = 615,
  idSince2005 = 616,
  idSince2000 = 617,
  idAnyYear = 618,

  // Publishers menu commands.
  idSinglePublisher = 619,
  idSelectAllPublishers = 620,
  idSelectNoPublishers = 621,
  idMakeOrange = 622,
  idMakeTurquoise = 623,
  idMarkFavorites = 624,
  idSelectFavorites = 625,

  // History items at the top of the File menu: 630 + position.
  idFirstHistory = 630,
  idLastHistory = 634,

  // The lookup buttons.
  idGoogleButton = 635,
  idWikipediaButton = 636,
  idOnelookButton = 637,

  // Tools menu.
  idCheckPuzzle = 700,

  // The toolkit's standard ids.
  idExit = wxID_EXIT,    // 5006
  idAbout = wxID_ABOUT,  // 5014
};

static_assert(wxID_EXIT == 5006 && wxID_ABOUT == 5014, "standard ids moved");
