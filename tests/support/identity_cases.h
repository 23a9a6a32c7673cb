#pragma once
// Files told apart, or taken as one, by what they are and not by how their
// names are spelt: for each case a few files, the paths a user names among
// them, and what a scan of those paths checks and finds. A letter-case pair
// in a folder that tells case apart, a pair of names outside the Basic
// Multilingual Plane, a folder whose name ends in a dot beside its plain
// sibling, a file named by its long and its short name, hard links (also
// ones whose names differ in case, one named before their folder), one
// folder by relative and absolute names, through ".." and through a second
// drive letter, names with wildcards, a drive path after \\.\, device paths.
// scancli's tests and the window's give the same cases to their own front
// end.

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "second_name.h"
#include "temp_folder.h"

namespace scan::testing {

struct IdentityCase {
  std::string name;
  // Written first, each name exactly as spelt ('/'-separated): 10020 bytes
  // with Sig(record) at 135, or clean where the record is 0.
  std::vector<std::pair<std::string, int>> files;
  // Then made with the system's help (hard links, renames that keep letter
  // case): an empty string, or why the case cannot be made here.
  std::function<std::string(const TempFolder&)> arrange;
  // The paths named, in the forms a user gives them; relative ones to the
  // folder, which is then the current folder. `second`: the folder by a
  // second name, where the case asks for one.
  std::function<std::vector<Path::string_type>(const TempFolder&, const Path::string_type& second)> named;
  // The files the scan is given, in order, each once: '/'-separated paths
  // in the folder, or, where one begins with "\\", that path as named.
  std::vector<std::string> checked;
  // Those of them with a finding (one each).
  std::vector<std::string> found;
  // Those that cannot be checked, and why (the words both programs use).
  int unchecked = 0;
  std::string reason = {};
  // Whether the folder is named by a second name too (MakeSecondName).
  bool secondName = false;
};

std::vector<IdentityCase> IdentityCases();

// For the tests' messages: the case's name.
void PrintTo(const IdentityCase& c, std::ostream* os);

// The case's name as a test's name: letters and digits, "_" for the rest.
std::string IdentityCaseName(const IdentityCase& c);

// A case made in a folder, kept while its test runs.
struct MadeCase {
  std::string why;  // empty, or why the case cannot be made here (the test is then skipped)
  SecondName second;
  // The paths the case names.
  std::vector<Path::string_type> named;
};

// Writes and arranges the case in `folder`.
MadeCase MakeIdentityCase(const IdentityCase& c, const TempFolder& folder);

// A '/'-separated path of IdentityCase::checked in `folder`, in the
// system's form; a path that begins with "\\" as it is.
Path CheckedPath(const TempFolder& folder, const std::string& checked);

}  // namespace scan::testing
