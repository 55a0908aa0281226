#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Which references between packed pages the device's server could never answer. The device
// serves each entry at "/" and its name, and an image has no folders, so a page that names a
// file the image does not hold, under a folder or under a name no entry can have, shows the
// user a 404 after flashing. Nothing here runs or fetches anything: files are scanned as bytes.
namespace refcheck {

// One file of the image: the name its entry has and its contents. `shownAs` is how findings
// name it (a path the user gave, say); empty means `name`.
struct PackedFile {
    std::string name;
    std::string_view contents;
    std::string shownAs;
};

enum class Problem {
    NotFound,     // no entry has that name
    HoldsFolder,  // it names a folder, which an image cannot hold
    NameTooLong,  // longer than an entry name can be
};

// A local reference the image cannot answer.
struct Finding {
    std::string file;       // the referring file, as PackedFile::shownAs or its name
    std::size_t line = 0;   // 1-based line of the reference in it
    std::string reference;  // as written in the file
    Problem problem = Problem::NotFound;
    std::string target;     // the entry name it asks for (dot segments resolved, %XX decoded)
    std::string caseMatch;  // NotFound: an entry whose name differs only in ASCII case
};

// Finds, in every file whose name ends in .htm, .html or .css (in any case), the references
// that no entry answers: in HTML the attributes href, src, action, poster and srcset, in CSS
// (files, <style> elements and style attributes) url(...) and @import. A reference is local
// when it has no scheme, does not start with "//" and is not a bare "#fragment"; its query and
// fragment are dropped, %XX is decoded, "\" reads as "/" and "." and ".." segments are resolved
// from the page at the top, as a browser does. A reference to "/" itself is left to the
// device's server. HTML comments and scripts are skipped. Findings come in file order, then in
// the order they appear.
std::vector<Finding> checkReferences(std::span<const PackedFile> files);

// "index.htm:3: \"Logo.gif\": no entry of that name (\"logo.gif\" differs only in case)".
// `show` renders the names and the reference read from files (escaping what a terminal must not
// get, say).
std::string describe(const Finding& finding,
                     const std::function<std::string(std::string_view)>& show);

}  // namespace refcheck
