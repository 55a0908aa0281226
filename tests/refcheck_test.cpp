// The reference check: which links between packed files the device could never answer.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refcheck/references.h"

namespace {

using namespace std::string_literals;

struct File {
    std::string name;
    // Raw bytes, zeros included: the FileThatIsNotText row needs its s literal, since a plain
    // literal would end at the first zero byte and lose the reference after it.
    std::string contents;
};

// One row: files packed together and the full list of findings they must give. An empty list means
// that each reference is either answered by an entry or of a kind the check ignores.
struct ReferenceCase {
    // Becomes part of the test's name, so it must be unique in the table and hold just letters,
    // digits and underscores.
    const char* label;
    std::vector<File> files;
    std::vector<std::string> findings;  // as describe() words them
};

// Passed to describe() as its text filter. It changes nothing, so the table can expect raw bytes,
// such as the one in x\xe9.htm, as they stood in the page.
std::string asIs(std::string_view text)
{
    return std::string(text);
}

// Entries that the pages below refer to.
const File kLogo{"logo.gif", "GIF89a"};
// Holds no url() or @import, and kPage no attribute, so neither adds findings of its own to a row.
const File kStyle{"style.css", "p { color: red }"};
const File kPage{"page.htm", "<p>page</p>"};

std::vector<ReferenceCase> referenceCases()
{
    // The wording depends on the name looked up. If it equals the text in the page, the message
    // says "no entry of that name"; if cutting or decoding changed it, the message gives the name,
    // as gone.htm for gone.htm?x=1#y. One row covers both sides of the 12-byte limit: abcdefgh.gif
    // has exactly 12 bytes and is found, background.png has 14 and gets its own message.
    return {
        {"FoundReferencesOfEveryKind",
         {{"index.htm",
           "<link rel=stylesheet href=\"style.css\">\n<img src='logo.gif' srcset=\"logo.gif 2x\">\n"
           "<form action=page.htm></form><video poster=\"logo.gif\"></video>"},
          kLogo,
          kStyle,
          kPage},
         {}},
        {"EachHtmlAttribute",
         {{"index.htm",
           "<a href=\"a.htm\">a</a>\n<img src=\"b.gif\">\n<form action=\"c.cgi\">\n"
           "<video poster=\"d.jpg\"></video>\n<img srcset=\"logo.gif 1x, e.gif 2x\">"},
          kLogo},
         {"index.htm:1: \"a.htm\": no entry of that name",
          "index.htm:2: \"b.gif\": no entry of that name",
          "index.htm:3: \"c.cgi\": no entry of that name",
          "index.htm:4: \"d.jpg\": no entry of that name",
          "index.htm:5: \"e.gif\": no entry of that name"}},
        {"SrcsetCandidatesOnTheirOwnLines",
         {{"index.htm", "<img srcset=\"a.gif,\n  b.gif 640w,\n  logo.gif 2x\">"}, kLogo},
         {"index.htm:1: \"a.gif\": no entry of that name",
          "index.htm:2: \"b.gif\": no entry of that name"}},
        {"CssUrlAndImport",
         {{"style.css",
           "@import \"base.css\";\n@import url(print.css) print;\n"
           "body { background: url( back.png ) }\nh1 { background: url('logo.gif') }\n"
           "li { list-style: url(\"dot.gif\") }"},
          kLogo},
         {"style.css:1: \"base.css\": no entry of that name",
          "style.css:2: \"print.css\": no entry of that name",
          "style.css:3: \"back.png\": no entry of that name",
          "style.css:5: \"dot.gif\": no entry of that name"}},
        {"CssInAPage",
         {{"index.htm",
           "<style>\n/* url(old.png) */\nbody { background: url(back.png) }\n</style>\n"
           "<p style=\"background: url(&quot;dot.gif&quot;)\">"}},
         {"index.htm:3: \"back.png\": no entry of that name",
          "index.htm:5: \"dot.gif\": no entry of that name"}},
        {"CssStringsAndWordsThatAreNoReferences",
         {{"style.css", "a::after { content: \"url(x.png)\" }\nb { myurl(y.png) }"}},
         {}},
        {"CaseDifference",
         {{"index.htm", "<img src=\"Logo.gif\">\n<IMG SRC=LOGO.GIF>"}, kLogo},
         {"index.htm:1: \"Logo.gif\": no entry of that name (\"logo.gif\" differs only in case)",
          "index.htm:2: \"LOGO.GIF\": no entry of that name (\"logo.gif\" differs only in "
          "case)"}},
        {"Folders",
         {{"index.htm",
           "<img src=\"img/logo.gif\">\n<img src=\"img\\logo.gif\">\n<a href=\"docs/\">\n"
           "<img src=\"a%2Flogo.gif\">"},
          kLogo},
         {"index.htm:1: \"img/logo.gif\": holds a folder, which an image cannot have",
          "index.htm:2: \"img\\logo.gif\": holds a folder, which an image cannot have",
          "index.htm:3: \"docs/\": holds a folder, which an image cannot have",
          "index.htm:4: \"a%2Flogo.gif\": holds a folder, which an image cannot have"}},
        {"PathsThatReachTheTop",
         {{"index.htm",
           "<img src=\"/logo.gif\"><img src=\"./logo.gif\"><img src=\"../logo.gif\">"
           "<img src=\"img/../logo.gif\"><a href=\"/\">home</a><a href=\"./\">here</a>"},
          kLogo},
         {}},
        {"NameLongerThanAnEntryName",
         {{"index.htm", "<img src=\"background.png\">\n<img src=\"abcdefgh.gif\">"},
          {"abcdefgh.gif", "GIF"}},
         {"index.htm:1: \"background.png\": its name is longer than 12 bytes, which no entry "
          "can be"}},
        {"PercentEncoding",
         {{"index.htm",
           "<a href=\"my%20page.htm\">\n<a href=\"my page.htm\">\n<a href=\"no%20x\">"},
          {"my page.htm", ""}},
         {"index.htm:3: \"no%20x\": no entry named \"no x\""}},
        {"QueriesAndFragments",
         {{"index.htm",
           "<img src=\"logo.gif?v=2\"><a href=\"page.htm#top\"><a href=\"logo.gif?a#b\">\n"
           "<a href=\"gone.htm?x=1#y\">"},
          kLogo,
          kPage},
         {"index.htm:2: \"gone.htm?x=1#y\": no entry named \"gone.htm\""}},
        {"ExternalAndDataIgnored",
         {{"index.htm",
           "<a href=\"http://example.com/x.htm\"><a href=\"https://example.com/\">"
           "<script src=\"//cdn.example.com/lib.js\"></script><a href=\"mailto:a@b.c\">"
           "<a href=\"javascript:void(0)\"><img src=\"data:image/gif;base64,R0lGOD\">"
           "<a href=\"tel:+123\"><a href=\"#top\"><a href=\"\"><a href=\" HTTP://X/\">"},
          {"style.css", "body { background: url(data:image/png;base64,iVBOR) }"}},
         {}},
        {"CommentsAndScriptsSkipped",
         {{"index.htm",
           "<!-- <img src=\"old.gif\">\n -->\n<script>document.write('<img src=\"x.gif\">')"
           "</script>\n<img src=\"new.gif\">"}},
         {"index.htm:4: \"new.gif\": no entry of that name"}},
        {"CharacterReferencesInAttributes",
         {{"index.htm", "<a href=\"a&amp;b.htm\"><a href=\"&#97;&#x62;.htm\">"},
          {"a&b.htm", ""},
          {"ab.htm", ""}},
         {}},
        {"FileThatIsNotText",
         {{"index.htm", "\xff\xfe\0\x01<img src=\"gone.gif\">\x80\n\0<a href=x\xe9.htm>"s}},
         {"index.htm:1: \"gone.gif\": no entry of that name",
          "index.htm:2: \"x\xe9.htm\": no entry of that name"}},
        {"OnlyPagesAndStylesheetsAreRead",
         {{"app.js", "<img src=\"gone.gif\">"},
          {"logo.gif", "<img src=\"gone.gif\">"},
          {"INDEX.HTML", "<img src=\"a.gif\">"},
          {"Site.CSS", "b { background: url(b.gif) }"}},
         {"INDEX.HTML:1: \"a.gif\": no entry of that name",
          "Site.CSS:1: \"b.gif\": no entry of that name"}},
        {"UnterminatedMarkup",
         {{"index.htm", "<a href=\"x.htm"}, {"style.css", "a { background: url(\"y.gif"}},
         {"index.htm:1: \"x.htm\": no entry of that name",
          "style.css:1: \"y.gif\": no entry of that name"}},
    };
}

class References : public ::testing::TestWithParam<ReferenceCase> {};

// Packs the row's files and checks them in one call, since a reference in one file is answered by
// the name of another, then words each finding as text.
TEST_P(References, FindsWhatTheDeviceCannotAnswer)
{
    const ReferenceCase& row = GetParam();
    std::vector<refcheck::PackedFile> files;
    // With the third member left empty, a finding is expected under the entry's own name; the last
    // test sets it and expects that path instead.
    for (const File& file : row.files)
        files.push_back({file.name, file.contents, {}});
    std::vector<std::string> described;
    for (const refcheck::Finding& finding : refcheck::checkReferences(files))
        described.push_back(refcheck::describe(finding, asIs));
    // Whole lists are compared, so a missing, extra or reordered finding fails the row. The
    // expected order is that of the files, then of the places within each.
    EXPECT_EQ(described, row.findings);
}

// Names each test by its row, as in
// Table/References.FindsWhatTheDeviceCannotAnswer/CaseDifference, instead of by a bare index.
INSTANTIATE_TEST_SUITE_P(Table, References, ::testing::ValuesIn(referenceCases()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ReferenceFinding, NamesTheFileAsShownAndKeepsTheParts)
{
    const std::vector<refcheck::PackedFile> files{
        {"index.htm", "\n\n<img src=\"./Logo.gif?v=1\">", "web/index.htm"}, {"logo.gif", "", {}}};
    const std::vector<refcheck::Finding> findings = refcheck::checkReferences(files);
    // Must stop the test on failure, since front() on an empty list is undefined.
    ASSERT_EQ(findings.size(), 1u);
    const refcheck::Finding& finding = findings.front();
    EXPECT_EQ(finding.file, "web/index.htm");
    EXPECT_EQ(finding.line, 3u);
    EXPECT_EQ(finding.reference, "./Logo.gif?v=1");
    EXPECT_EQ(finding.problem, refcheck::Problem::NotFound);
    // The name looked up: ./ and ?v=1 are gone but the capital stays, and the entry that differs
    // only in case goes in caseMatch.
    EXPECT_EQ(finding.target, "Logo.gif");
    EXPECT_EQ(finding.caseMatch, "logo.gif");
    // What a report shows passes through `show`, so a terminal gets no bytes it would obey.
    // Appended, not "<" + text: mingw's g++ 12 takes that for an overlapping copy (-Wrestrict).
    const auto show = [](std::string_view text) { return std::string("<").append(text) + ">"; };
    // The brackets prove that file, reference, target and case match each pass through show on
    // their own, while the line number and the fixed words do not.
    EXPECT_EQ(refcheck::describe(finding, show),
              "<web/index.htm>:3: \"<./Logo.gif?v=1>\": no entry named \"<Logo.gif>\" "
              "(\"<logo.gif>\" differs only in case)");
}

}  // namespace
