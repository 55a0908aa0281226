// List files: what a list's text lists, what a list of paths is written as, and lists saved and
// opened again on disk.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "filelist/list_file.h"
#include "platform/file_error.h"
#include "support.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

#ifdef _WIN32
// The tests build absolute paths from these two values, so the same expectations hold on Windows
// and elsewhere. Text inside a list is a different matter: relative lines are written with "/" on
// both.
const std::string kRoot = "C:\\";
const char kSeparator = '\\';
#else
const std::string kRoot = "/";
const char kSeparator = '/';
#endif

// `parts` joined under the root with this system's separator: "/srv/web/a.htm".
std::string absolutePath(std::initializer_list<std::string_view> parts)
{
    std::string path = kRoot;
    for (const std::string_view part : parts) {
        // The root already ends in a separator, so one is added only once a part has been
        // appended: "/" becomes "/srv" and then "/srv/web", not "//srv/web".
        if (path != kRoot)
            path += kSeparator;
        path += part;
    }
    return path;
}

// `path` as this system spells it: on Windows with "\\" for every "/".
std::string native(std::string path)
{
    // Where the separator is already "/", this replaces each "/" with itself and the path comes
    // back unchanged.
    std::replace(path.begin(), path.end(), '/', kSeparator);
    return path;
}

TEST(ParseList, ListsEveryPathInOrder)
{
    // Stands both in a row's text and in its expected paths, which shows that an absolute line
    // comes back as it is, without the folder "site/" in front.
    const std::string outside = absolutePath({"srv", "logo.gif"});
    const struct {
        const char* label;
        std::string text;
        std::string folder;
        Paths paths;
    } cases[] = {
        {"LF", "index.htm\nlogo.gif\n", "", {"index.htm", "logo.gif"}},
        {"CRLF", "index.htm\r\nlogo.gif\r\n", "", {"index.htm", "logo.gif"}},
        {"no line end after the last", "index.htm\r\nlogo.gif", "", {"index.htm", "logo.gif"}},
        {"comments and blank lines skipped",
         "# the web pages\n\nindex.htm\n  \t\n#logo.gif\r\n\r\nstyle.css\n",
         "",
         {"index.htm", "style.css"}},
        {"only a # in front makes a comment", " #x.htm\n./#y.htm\n", "", {" #x.htm", "#y.htm"}},
        {"byte order mark", "\xEF\xBB\xBFindex.htm\n", "", {"index.htm"}},
        {"relative from the list's folder",
         "index.htm\nimg/logo.gif\n./style.css\n" + outside + "\n",
         "site/",
         {native("site/index.htm"), native("site/img/logo.gif"), native("site/style.css"),
          outside}},
        {"spaces inside a name kept", "my page.htm \n", "site/", {native("site/my page.htm ")}},
        {"UTF-8 names",
         "caf\xC3\xA9.htm\n\xE6\x97\xA5\xE6\x9C\xAC.gif\n\xF0\x9F\x98\x80.png\n",
         "",
         {"caf\xC3\xA9.htm", "\xE6\x97\xA5\xE6\x9C\xAC.gif", "\xF0\x9F\x98\x80.png"}},
        {"empty", "", "site/", {}},
        {"nothing but comments", "# none yet\r\n", "site/", {}},
#ifdef _WIN32
        {"Windows paths that are not relative",
         "C:\\srv\\a.htm\nC:b.htm\n\\srv\\c.htm\nimg\\d.gif\n",
         "site\\",
         {"C:\\srv\\a.htm", "C:b.htm", "\\srv\\c.htm", "site\\img\\d.gif"}},
#endif
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        // The third argument is the name that refusals begin with. No row here is refused, so it
        // leaves no mark on the result.
        EXPECT_EQ(filelist::parseList(row.text, row.folder, "web.txt"), row.paths);
    }
}

TEST(ParseList, RefusesTheFirstBadLineByNumber)
{
    // The first two rows pass a length along with the literal, because a std::string built from a
    // bare literal ends at its first NUL and the byte under test would be lost.
    const struct {
        const char* label;
        std::string text;
        const char* report;
    } cases[] = {
        {"NUL byte", std::string("index.htm\nlogo.gif\r\nsty\0le.css\n", 30),
         "web.txt: line 3 holds a NUL byte"},
        {"NUL byte in a comment", std::string("# \0\nindex.htm\n", 14),
         "web.txt: line 1 holds a NUL byte"},
        {"Latin-1", "index.htm\n\ncaf\xE9.htm\n", "web.txt: line 3 is not UTF-8"},
        {"a lone continuation byte", "\x80.htm\n", "web.txt: line 1 is not UTF-8"},
        {"an overlong slash", "a\xC0\xAF.htm\n", "web.txt: line 1 is not UTF-8"},
        {"a surrogate", "ok.htm\n\xED\xA0\x80.htm\n", "web.txt: line 2 is not UTF-8"},
        {"past U+10FFFF", "\xF4\x90\x80\x80\n", "web.txt: line 1 is not UTF-8"},
        {"cut short at the line end", "caf\xC3\r\nx.htm\n", "web.txt: line 1 is not UTF-8"},
        {"in a comment", "a.htm\n# caf\xE9\n", "web.txt: line 2 is not UTF-8"},
        {"the first of two", "\x80\n\0\n", "web.txt: line 1 is not UTF-8"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        try {
            filelist::parseList(row.text, "", "web.txt");
            // Reached only when nothing was thrown. ADD_FAILURE is not fatal, so the rows after
            // this one still run. An exception of a type other than ListError is not caught here
            // and ends the test.
            ADD_FAILURE() << "not refused";
        } catch (const filelist::ListError& error) {
            EXPECT_STREQ(error.what(), row.report);
        }
    }
}

// The expected text follows the order of the paths. The third and fourth paths stay absolute, one
// standing above the list's folder and the other in a sibling folder. The fifth and sixth get "./"
// in front, which parseList takes off again.
TEST(ListText, RelativeBelowTheListsFolderAbsoluteElsewhere)
{
    // The test creates none of these files or folders, so the expected text has to follow from the
    // spelling of the paths alone.
    const std::string list = absolutePath({"srv", "web", "web.txt"});
    const Paths paths{
        absolutePath({"srv", "web", "index.htm"}),
        absolutePath({"srv", "web", "img", "logo.gif"}),
        absolutePath({"srv", "logo.gif"}),
        // A folder whose name only starts like the list's.
        absolutePath({"srv", "web2", "a.htm"}),
        // Names that would read back as a comment or a blank line.
        absolutePath({"srv", "web", "#1.htm"}),
        absolutePath({"srv", "web", " "}),
        absolutePath({"srv", "web", "caf\xC3\xA9.htm"}),
    };
    EXPECT_EQ(filelist::listText(list, paths), "index.htm\nimg/logo.gif\n" + paths[2] + "\n" +
                                                   paths[3] + "\n./#1.htm\n./ \ncaf\xC3\xA9.htm\n");
    // No paths give an empty text, without even a line end. The "empty" row of the parsing test is
    // the way back.
    EXPECT_EQ(filelist::listText(list, {}), "");
#ifdef _WIN32
    // Windows takes letters in either case and either separator.
    EXPECT_EQ(filelist::listText("C:\\Srv\\web.txt", Paths{"c:/srv\\IMG\\a.gif"}), "IMG/a.gif\n");
#endif
}

// Every path takes exactly one line, so a path with a line break in it would read back as two.
// Such a path is refused rather than escaped.
TEST(ListText, RefusesAPathNoLineCanHold)
{
    const std::string list = absolutePath({"srv", "web.txt"});
    const struct {
        std::string path;
        const char* problem;
    } cases[] = {
        {"", "would be empty"},
        {absolutePath({"srv", "a\nb.htm"}), "would hold a line break"},
        {absolutePath({"srv", "a.htm\r"}), "would hold a line break"},
        {std::string("a\0b", 3), "would hold a NUL byte"},
        {absolutePath({"srv", "caf\xE9.htm"}), "would not be UTF-8"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.problem);
        try {
            filelist::listText(list, Paths{absolutePath({"srv", "ok.htm"}), row.path});
            ADD_FAILURE() << "not refused";
        } catch (const filelist::ListError& error) {
            // One side is a std::string, so this compares the text and not two pointers. The
            // report starts with the list's whole path as it was passed in.
            EXPECT_EQ(error.what(), list + ": line 2 " + row.problem);
            // The number can also be had on its own, so a caller need not take it out of the
            // message.
            EXPECT_EQ(error.line(), 2u);
        }
    }
}

// The tests mix relative names, which count from the current folder, with absolute ones from
// here(), which is what paths in a list are compared with.
class ListFile : public TempFolderTest {
protected:
    // The folder's absolute path with a separator at its end, as UTF-8.
    std::string here() const { return absolute(""); }
};

TEST_F(ListFile, SavedListsOpenAsTheSamePaths)
{
    // Only the folders are made. The files named in the lists below never exist, so saving and
    // opening a list must not depend on them.
    fs::create_directories("site/img");
    // The lists hold 0, 1 and 6 paths. The longest has a path outside the list's folder, a name
    // starting with "#", a name that is not ASCII, and index.htm twice, so order and duplicates
    // must both survive.
    const Paths lists[] = {
        {},
        {here() + "site" + kSeparator + "index.htm"},
        {here() + "site" + kSeparator + "index.htm",
         here() + "site" + kSeparator + "img" + kSeparator + "logo.gif", here() + "outside.css",
         here() + "site" + kSeparator + "#notes.txt",
         here() + "site" + kSeparator + "caf\xC3\xA9.htm",
         here() + "site" + kSeparator + "index.htm"},
    };
    const std::string list = here() + "site" + kSeparator + "web.txt";
    for (const Paths& paths : lists) {
        // The sizes differ, so the size is enough to tell which list failed.
        SCOPED_TRACE(paths.size());
        // The same file is written in every round, so from the second round on this also replaces
        // a list that already exists.
        filelist::writeList(list, paths);
        EXPECT_EQ(filelist::readList(list), paths);
    }
    // Nothing but the list itself was added to the folder, so a temporary file left behind by the
    // writing would show up here.
    EXPECT_EQ(listFolder("site"), (std::vector<std::string>{"img", "web.txt"}));
}

TEST_F(ListFile, RelativePathsGoWithTheListWhenItsFolderMoves)
{
    fs::create_directories("old/img");
    filelist::writeList(here() + "old" + kSeparator + "web.txt",
                        Paths{here() + "old" + kSeparator + "index.htm",
                              here() + "old" + kSeparator + "img" + kSeparator + "logo.gif"});
    // The list is not written again after the move. Its lines are relative, so the same text now
    // gives paths below "new".
    fs::rename("old", "new");
    EXPECT_EQ(filelist::readList(here() + "new" + kSeparator + "web.txt"),
              (Paths{here() + "new" + kSeparator + "index.htm",
                     here() + "new" + kSeparator + "img" + kSeparator + "logo.gif"}));
    // Given by a relative path, the list's folder is relative too.
    EXPECT_EQ(filelist::readList("new/web.txt"),
              (Paths{native("new/index.htm"), native("new/img/logo.gif")}));
}

TEST_F(ListFile, AListThatCannotBeWrittenLeavesTheOldOne)
{
    const std::string list = absolute("web.txt");
    writeFile("web.txt", fromHex("61 2E 68 74 6D 0A"));
    // The path is refused for its text, and the check on the next line shows that the old list was
    // still whole at that point.
    EXPECT_THROW(filelist::writeList(list, Paths{here() + "a\nb.htm"}), filelist::ListError);
    EXPECT_EQ(readFile("web.txt"), fromHex("61 2E 68 74 6D 0A"));
    fs::create_directory("folder.txt");
    try {
        // This path would make a good line, so the failure comes from the file system: a folder
        // stands where the list should go. That is why a FileException is expected and not a
        // ListError.
        filelist::writeList(absolute("folder.txt"), Paths{here() + "a.htm"});
        ADD_FAILURE() << "a folder was replaced";
    } catch (const platform::FileException& error) {
        EXPECT_EQ(error.what(), "Access to " + absolute("folder.txt") + " was denied.");
    }
    // Neither failed attempt may leave a half-written or temporary file beside the old list.
    EXPECT_EQ(listFolder("."), (std::vector<std::string>{"folder.txt", "web.txt"}));
}

TEST_F(ListFile, AListThatCannotBeReadIsAFileErrorNamingIt)
{
    fs::create_directory("folder.txt");
    const struct {
        // Given as a relative path, and the report repeats it in the same form without making it
        // absolute.
        std::string path;
        std::string report;
    } cases[] = {
        {"missing.txt", "missing.txt was not found."},
        {"folder.txt", "Access to folder.txt was denied."},
    };
    for (const auto& row : cases) {
        try {
            filelist::readList(row.path);
            ADD_FAILURE() << row.path << " was read";
        } catch (const platform::FileException& error) {
            EXPECT_EQ(error.what(), row.report);
        }
    }
}

}  // namespace
