// What the window says of the references between the listed files.

#include <filesystem>
#include <string>
#include <vector>

#include "support.h"
#include "window/references.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

class ReferenceSummary : public TempFolderTest {
protected:
    // Takes plain text so that the pages can be written as literals; the shared helper wants
    // bytes.
    static void write(const fs::path& path, std::string_view text)
    {
        writeFile(path, Bytes(text.begin(), text.end()));
    }
};

TEST_F(ReferenceSummary, CountsWhatWouldNotBeFoundAndNamesTheFirst)
{
    fs::create_directories("pages");
    fs::create_directories("assets");
    // Logo.gif differs from the listed logo.gif only in case and still counts as missing.
    // style.css is found although it lies in another folder, and img/x.png matches no row.
    write("pages/index.htm",
          "<html>\n<img src=\"Logo.gif\">\n<link href=style.css>\n"
          "<img src=\"img/x.png\">\n");
    write("assets/style.css", "body { background: url(gone.png) }");
    write("assets/logo.gif", "GIF89a");
    const std::vector<window::ListedFile> rows{
        {"pages", "index.htm"}, {"assets", "style.css"}, {"assets", "logo.gif"}};
    EXPECT_EQ(window::referenceSummary(rows),
              "3 references would not be found, the first index.htm:2 \"Logo.gif\"");

    write("pages/index.htm", "<img src=logo.gif><link href=style.css>");
    // A single miss has its own wording, with a colon and no "the first".
    EXPECT_EQ(window::referenceSummary(rows),
              "1 reference would not be found: style.css:1 \"gone.png\"");
}

TEST_F(ReferenceSummary, IsEmptyWhenEveryReferenceIsListedOrAFileCannotBeRead)
{
    // The http address is not counted, although no listed file answers to it.
    write("index.htm", "<img src=\"logo.gif\"><a href=\"http://example.com/x\">");
    write("logo.gif", "GIF89a");
    EXPECT_EQ(window::referenceSummary(
                  std::vector<window::ListedFile>{{"", "index.htm"}, {"", "logo.gif"}}),
              "");
    // Make Image reports a missing file; the summary passes it over.
    EXPECT_EQ(window::referenceSummary(std::vector<window::ListedFile>{{"", "missing.htm"}}), "");
    EXPECT_EQ(window::referenceSummary({}), "");
}

}  // namespace
