/*
 * Scans HTML and CSS files for references and reports those that the set of packed files cannot
 * answer. checkReferences() picks a scanner by file name; the scanners pass each raw reference
 * with its byte offset to an Emit callback. The callback hands it to judge(), which normalizes the
 * text as a URL and compares the result with the entry names. What judge() returns is then given a
 * file name and line number, and describe() turns it into a message. The callback keeps a running
 * line count, so it works best when offsets arrive in ascending order.
 */
#include "refcheck/references.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "image/layout.h"

namespace refcheck {

namespace {

// A reference as it stands in a file: its text and the offset of its first byte.
struct RawReference {
    // A view, not a copy: it points into the file's contents or into the decoded string that
    // attribute() holds only for the length of a scan. Whatever must outlive the callback has to
    // be copied.
    std::string_view text;
    std::size_t offset = 0;
    bool inHtml = false;  // an attribute value, where character references such as &amp; apply
};

using Emit = std::function<void(const RawReference&)>;

// Changes only A to Z and does not depend on the locale. Bytes of multi-byte UTF-8 characters pass
// through unchanged, so they match only when identical.
char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The sizes are compared first because std::equal reads as many characters from `b` as `a` has.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

// The test of `at` keeps substr() from throwing. Near the end substr() yields fewer characters
// than the prefix has, and the size comparison then fails, so callers need not check the remaining
// length.
bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view prefix)
{
    return at <= text.size() && equalsIgnoringCase(text.substr(at, prefix.size()), prefix);
}

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() &&
           equalsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

// A fixed set rather than std::isspace, so the result depends on neither the locale nor the sign
// of char.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether `c` continues a CSS identifier, so that "myurl(" is no url().
bool isIdentChar(char c)
{
    // A backslash starts a CSS escape, and bytes from 0x80 up belong to non-ASCII characters,
    // which identifiers may contain. The cast is needed because char may be signed, which would
    // make those bytes negative.
    return isAlpha(c) || isDigit(c) || c == '-' || c == '_' || c == '\\' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Returns -1 for anything that is no hex digit, so callers must test the sign before they use the
// value.
int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// `text` without leading and trailing whitespace, with its new offset.
RawReference trimmed(RawReference raw)
{
    // Only bytes removed at the front move the offset; those removed at the back leave it alone. "
    // a.gif " at offset 10 becomes "a.gif" at offset 12.
    while (!raw.text.empty() && isSpace(raw.text.front())) {
        raw.text.remove_prefix(1);
        ++raw.offset;
    }
    while (!raw.text.empty() && isSpace(raw.text.back()))
        raw.text.remove_suffix(1);
    return raw;
}

// Expects a code point of at most 0x10ffff, which characterReference() checks before the call.
// U+00E9, for example, takes the two-byte branch: 0xe9 >> 6 is 3, giving 0xc3, and 0xe9 & 0x3f is
// 0x29, giving 0xa9.
void appendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3f));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

// The character reference at the start of `text` ("&amp;", "&#47;", "&#x2f;") and its length;
// nothing for anything else, which then stands for itself.
std::optional<std::pair<std::string, std::size_t>> characterReference(std::string_view text)
{
    // The caller guarantees that `text` starts with "&". Requiring `end` to be at least 2 rejects
    // "&;", so `body` holds at least one character and front() is valid.
    const std::size_t end = text.find(';');
    if (end == std::string_view::npos || end < 2)
        return std::nullopt;
    const std::string_view body = text.substr(1, end - 1);
    static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
    for (const auto& [name, value] : kNamed) {
        if (body == name)
            return std::pair{std::string(value), end + 1};
    }
    if (body.front() != '#' || body.size() < 2)
        return std::nullopt;
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    // At most six digits keep the value below 2^24 even in hex, so the sum in the loop cannot
    // overflow 32 bits.
    if (digits.empty() || digits.size() > 6)
        return std::nullopt;
    std::uint32_t code = 0;
    for (const char c : digits) {
        const int value = hex ? hexValue(c) : (isDigit(c) ? c - '0' : -1);
        if (value < 0)
            return std::nullopt;
        // For "&#47;" the digits are "47": 0 * 10 + 4, then 4 * 10 + 7 = 47, which is "/". The
        // returned length is 5, counting both "&" and ";".
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(value);
    }
    if (code == 0 || code > 0x10ffff)
        return std::nullopt;
    std::string decoded;
    appendUtf8(decoded, code);
    return std::pair{decoded, end + 1};
}

// Makes a single pass and does not scan its own output again: "&amp;lt;" becomes "&lt;", not "<".
// An "&" that starts no known reference is copied as it is, so "a?x=1&y=2" is unchanged.
std::string decodeCharacterReferences(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '&') {
            if (const auto reference = characterReference(text.substr(i))) {
                out += reference->first;
                i += reference->second;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

std::string percentDecoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must exist and be hex, otherwise the "%" stands for itself: "100%" and "%zz"
        // are unchanged. "%2e" gives 2 * 16 + 14 = 46, which is ".".
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            // Skips the two digits; the loop's own increment steps over the "%".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Whether `url` starts with a scheme ("http:", "data:", "C:" too): letters, digits, "+", "-"
// and "." after a letter, then ":" before any "/", "?" or "#".
bool hasScheme(std::string_view url)
{
    if (url.empty() || !isAlpha(url.front()))
        return false;
    for (const char c : url.substr(1)) {
        if (c == ':')
            return true;
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}

// What the server is asked for: the path's segments once "." and ".." are resolved from the
// top, and whether it ends in a folder ("img/").
struct ResolvedPath {
    std::vector<std::string> segments;
    bool endsInFolder = false;
};

ResolvedPath resolve(std::string_view path)
{
    ResolvedPath resolved;
    std::size_t start = 0;
    // `<=` lets the loop run once more when the path ends in "/", with an empty last segment; that
    // is how "img/" is recognized as a folder. "img/../logo.gif" pushes "img", pops it, then
    // pushes "logo.gif", leaving one segment.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view segment = path.substr(start, end - start);
        const bool last = end == path.size();
        if (segment == "..") {
            // A ".." at the top has nothing to remove and is dropped, so "../logo.gif" resolves to
            // "logo.gif".
            if (!resolved.segments.empty())
                resolved.segments.pop_back();
            resolved.endsInFolder = true;
        } else if (segment == ".") {
            resolved.endsInFolder = true;
        } else if (segment.empty() && start == 0) {
            // The leading "/" of an absolute path: pages are served from the top anyway.
        } else if (segment.empty() && last) {
            resolved.endsInFolder = true;
        } else {
            resolved.segments.emplace_back(segment);
            resolved.endsInFolder = false;
        }
        start = end + 1;
    }
    return resolved;
}

// Turns one reference into its finding, if the image cannot answer it.
std::optional<Finding> judge(const RawReference& raw, std::span<const PackedFile> files)
{
    std::string url = raw.inHtml ? decodeCharacterReferences(raw.text) : std::string(raw.text);
    // Browsers drop tabs and line breaks inside a URL and read "\" as "/".
    std::erase_if(url, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
    std::replace(url.begin(), url.end(), '\\', '/');
    // Runs after backslashes are replaced, so "\\host\x" is recognized as starting with "//" and
    // is left out along with other non-local references.
    if (url.empty() || url.front() == '#' || url.starts_with("//") || hasScheme(url))
        return std::nullopt;
    // The query and fragment are cut off before decoding, so an encoded "%23" or "%3F" stays part
    // of the name: "a%23b.gif?v=1" asks for "a#b.gif". Decoding comes before resolve(), so
    // "%2e%2e" counts as "..".
    const std::string path = percentDecoded(url.substr(0, url.find_first_of("?#")));
    const ResolvedPath resolved = resolve(path);
    // Nothing is left for "/", "." or a bare "?query": these ask for the top itself and name no
    // entry.
    if (resolved.segments.empty())
        return std::nullopt;

    Finding finding;
    // Copied as written, before any decoding, because the view may point into a string that is
    // gone once the scan returns.
    finding.reference = std::string(raw.text);
    if (resolved.segments.size() > 1 || resolved.endsInFolder) {
        finding.problem = Problem::HoldsFolder;
        // Each segment gets a trailing "/", and the last one is removed again unless the path
        // ended in a folder: "img/a.gif" stays "img/a.gif", and "img/" keeps its slash.
        for (const std::string& segment : resolved.segments)
            finding.target += segment + "/";
        if (!resolved.endsInFolder)
            finding.target.pop_back();
        return finding;
    }
    finding.target = resolved.segments.front();
    // Counts the bytes of the decoded name, so "%20" counts as one. A name of exactly the maximum
    // length is allowed.
    if (finding.target.size() > image::kMaxNameLength) {
        finding.problem = Problem::NameTooLong;
        return finding;
    }
    // The match is exact, byte for byte. Only after it fails is a name that differs in case looked
    // up, as a hint; such a name does not count as an answer.
    for (const PackedFile& file : files) {
        if (file.name == finding.target)
            return std::nullopt;
    }
    finding.problem = Problem::NotFound;
    for (const PackedFile& file : files) {
        if (equalsIgnoringCase(file.name, finding.target)) {
            finding.caseMatch = file.name;
            break;
        }
    }
    return finding;
}

// The end of the quoted string that opens at `at` (the offset after its closing quote, or the
// end of `text`); a backslash escapes the next byte.
std::size_t cssStringEnd(std::string_view text, std::size_t at)
{
    const char quote = text[at];
    std::size_t i = at + 1;
    while (i < text.size() && text[i] != quote && text[i] != '\n') {
        // An escape skips two bytes, so a backslash at the very end can carry `i` past the text;
        // the std::min below brings the result back into range. An unescaped line break also ends
        // the string.
        i += text[i] == '\\' ? 2 : 1;
    }
    return std::min(i + 1, text.size());
}

RawReference quotedContents(std::string_view text, std::size_t at, std::size_t end)
{
    // Drops the closing quote only if there is one. When the string was cut off by a line break or
    // the end of the text, everything up to `end` is kept, and trimmed() later removes the line
    // break.
    const std::size_t last = end > at + 1 && text[end - 1] == text[at] ? end - 1 : end;
    return {text.substr(at + 1, last - at - 1), at + 1, false};
}

// url(...) and @import in CSS text that starts at `base` in its file.
void scanCss(std::string_view css, std::size_t base, bool inHtml, const Emit& emit)
{
    auto emitAt = [&](RawReference raw) {
        // The scan counts offsets from the start of `css`; adding `base` makes them offsets in the
        // file. A url text at 15 in a <style> element whose contents start at 200 is reported at
        // 215.
        raw.offset += base;
        raw.inHtml = inHtml;
        emit(trimmed(raw));
    };
    // Set after "@import" until a string, a url() or one of ";", "{" and "}" follows. It separates
    // the string in `@import "a.css"` from other strings, such as the value of `content`, which
    // are skipped.
    bool importPending = false;
    std::size_t i = 0;
    while (i < css.size()) {
        const char c = css[i];
        // Comments and strings are tested before "url(" so that a url() written inside one is not
        // taken for a reference.
        if (css.substr(i, 2) == "/*") {
            const std::size_t end = css.find("*/", i + 2);
            i = end == std::string_view::npos ? css.size() : end + 2;
        } else if (c == '"' || c == '\'') {
            const std::size_t end = cssStringEnd(css, i);
            if (importPending)
                emitAt(quotedContents(css, i, end));
            importPending = false;
            i = end;
        } else if (startsWithIgnoringCase(css, i, "url(") && (i == 0 || !isIdentChar(css[i - 1]))) {
            std::size_t j = i + 4;
            while (j < css.size() && isSpace(css[j]))
                ++j;
            if (j < css.size() && (css[j] == '"' || css[j] == '\'')) {
                const std::size_t end = cssStringEnd(css, j);
                emitAt(quotedContents(css, j, end));
                j = end;
            } else {
                // find() returns npos when the ")" is missing, and std::min turns that into the
                // end of the text. Whitespace before the ")" is left in and removed by trimmed().
                const std::size_t end = std::min(css.find(')', j), css.size());
                emitAt({css.substr(j, end - j), j, false});
                j = end;
            }
            // Skips whatever stands between the reference and its ")", so that the scan resumes
            // behind the whole url().
            const std::size_t close = css.find(')', j);
            i = close == std::string_view::npos ? css.size() : close + 1;
            importPending = false;
        } else if (startsWithIgnoringCase(css, i, "@import") &&
                   (i + 7 == css.size() || !isIdentChar(css[i + 7]))) {
            importPending = true;
            i += 7;
        } else {
            if (c == ';' || c == '{' || c == '}')
                importPending = false;
            ++i;
        }
    }
}

// The image candidates of a srcset value: URLs, each followed by an optional descriptor
// ("2x", "640w"), separated by commas.
void scanSrcset(const RawReference& value, const Emit& emit)
{
    // In "a.png 1x, b.png 2x" the first URL ends at the space, the descriptor is skipped up to the
    // comma at 8, and the next URL starts at 10.
    const std::string_view text = value.text;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (isSpace(text[i]) || text[i] == ','))
            ++i;
        const std::size_t start = i;
        // Only whitespace ends a URL here, so a comma inside one, as in "a,b.png", stays part of
        // it.
        while (i < text.size() && !isSpace(text[i]))
            ++i;
        std::string_view url = text.substr(start, i - start);
        if (url.empty())
            break;
        // A trailing comma ends the candidate, which then has no descriptor to skip. The URL
        // cannot become empty here, since leading commas were skipped before `start`.
        if (url.back() == ',') {
            while (!url.empty() && url.back() == ',')
                url.remove_suffix(1);
        } else {
            int depth = 0;
            // A comma inside parentheses belongs to the descriptor and does not end the candidate.
            while (i < text.size() && (text[i] != ',' || depth > 0)) {
                depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
                ++i;
            }
        }
        emit({url, value.offset + start, true});
    }
}

// Expects `name` in lower case, as scanHtml() passes it.
void attribute(std::string_view name, const RawReference& value, const Emit& emit)
{
    if (name == "href" || name == "src" || name == "action" || name == "poster")
        emit(trimmed(value));
    else if (name == "srcset")
        scanSrcset(value, emit);
    else if (name == "style") {
        // Decoded first, as the browser does, so that &quot; quotes; decoding only shortens
        // the text, so each offset stays inside the attribute, near enough for its line.
        const std::string css = decodeCharacterReferences(value.text);
        // `false` because the text is already decoded: a second pass would turn what was
        // "&amp;amp;" into "&". The views handed to `emit` point into `css` and are valid only
        // during this call.
        scanCss(css, value.offset, false, emit);
    }
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lowerAscii);
    return out;
}

// The references in the tags of an HTML page, and in its <style> elements.
void scanHtml(std::string_view html, const Emit& emit)
{
    const std::size_t n = html.size();
    std::size_t pos = 0;
    while (pos < n) {
        const std::size_t open = html.find('<', pos);
        if (open == std::string_view::npos || open + 1 >= n)
            break;
        if (html.substr(open, 4) == "<!--") {
            const std::size_t end = html.find("-->", open + 4);
            pos = end == std::string_view::npos ? n : end + 3;
            continue;
        }
        // Closing tags, declarations and processing instructions carry no references, so they are
        // skipped up to the next ">".
        const char next = html[open + 1];
        if (next == '!' || next == '?' || next == '/') {
            const std::size_t end = html.find('>', open);
            pos = end == std::string_view::npos ? n : end + 1;
            continue;
        }
        // A "<" that no letter follows is plain text, as in "a < b"; the scan goes on just behind
        // it.
        if (!isAlpha(next)) {
            pos = open + 1;
            continue;
        }
        std::size_t i = open + 1;
        while (i < n && !isSpace(html[i]) && html[i] != '/' && html[i] != '>')
            ++i;
        const std::string tag = lowered(html.substr(open + 1, i - open - 1));
        while (i < n) {
            while (i < n && (isSpace(html[i]) || html[i] == '/'))
                ++i;
            // Steps over the ">" and leaves the attribute loop. At the end of the text this makes
            // `i` n + 1, which is why `pos` is clamped below.
            if (i >= n || html[i] == '>') {
                ++i;
                break;
            }
            const std::size_t nameStart = i;
            ++i;  // a first "=" belongs to the name
            while (i < n && !isSpace(html[i]) && html[i] != '/' && html[i] != '>' && html[i] != '=')
                ++i;
            const std::string name = lowered(html.substr(nameStart, i - nameStart));
            while (i < n && isSpace(html[i]))
                ++i;
            // An attribute without a value, such as "disabled". `i` already stands on the start of
            // the next attribute or on ">", so the loop goes on from there.
            if (i >= n || html[i] != '=')
                continue;
            ++i;
            while (i < n && isSpace(html[i]))
                ++i;
            if (i >= n)
                break;
            RawReference value{{}, i, true};
            if (html[i] == '"' || html[i] == '\'') {
                // Only the same kind of quote closes the value, so the other kind, spaces and ">"
                // may appear inside. Without a closing quote the value runs to the end of the
                // file.
                const std::size_t close = html.find(html[i], i + 1);
                const std::size_t end = close == std::string_view::npos ? n : close;
                value = {html.substr(i + 1, end - i - 1), i + 1, true};
                i = std::min(end + 1, n);
            } else {
                const std::size_t start = i;
                // A "/" does not end an unquoted value, so href=img/a.gif is read whole.
                while (i < n && !isSpace(html[i]) && html[i] != '>')
                    ++i;
                value = {html.substr(start, i - start), start, true};
            }
            attribute(name, value, emit);
        }
        pos = std::min(i, n);
        // Their contents are no markup: a script's strings may hold "<img src=...>".
        if (tag == "script" || tag == "style") {
            std::size_t close = pos;
            // Looks for "</" followed by this element's own name in any case, so that a "</b>" in
            // a script's string does not end the skipping.
            while ((close = html.find("</", close)) != std::string_view::npos &&
                   !startsWithIgnoringCase(html, close + 2, tag))
                close += 2;
            if (close == std::string_view::npos)
                close = n;
            if (tag == "style")
                scanCss(html.substr(pos, close - pos), pos, false, emit);
            // Continues at the closing tag itself, which the main loop then skips like any other.
            // Without a closing tag, the rest of the file counts as contents.
            pos = close;
        }
    }
}

}  // namespace

std::vector<Finding> checkReferences(std::span<const PackedFile> files)
{
    std::vector<Finding> findings;
    for (const PackedFile& file : files) {
        const bool html =
            endsWithIgnoringCase(file.name, ".htm") || endsWithIgnoringCase(file.name, ".html");
        if (!html && !endsWithIgnoringCase(file.name, ".css"))
            continue;
        // References come in the order of their offsets, so lines are counted once.
        std::size_t line = 1;
        std::size_t counted = 0;
        // Runs during the scan, once for each reference, and captures `line` and `counted` by
        // reference, so that each finding counts only the line breaks since the previous one.
        const Emit emit = [&](const RawReference& raw) {
            std::optional<Finding> finding = judge(raw, files);
            if (!finding)
                return;
            // Counting can only go forward, so an offset before the last one starts again at the
            // top; otherwise the range given to std::count would be reversed.
            if (raw.offset < counted) {
                line = 1;
                counted = 0;
            }
            // In "a\nb\n<img" an offset of 5 has two line breaks before it, so the line is 1 + 2 =
            // 3. The offset must not exceed the size of the contents.
            line += static_cast<std::size_t>(
                std::count(file.contents.begin() + static_cast<std::ptrdiff_t>(counted),
                           file.contents.begin() + static_cast<std::ptrdiff_t>(raw.offset), '\n'));
            counted = raw.offset;
            finding->file = file.shownAs.empty() ? file.name : file.shownAs;
            finding->line = line;
            findings.push_back(std::move(*finding));
        };
        if (html)
            scanHtml(file.contents, emit);
        else
            scanCss(file.contents, 0, false, emit);
    }
    return findings;
}

std::string describe(const Finding& finding,
                     const std::function<std::string(std::string_view)>& show)
{
    // File name, reference, target and case match all go through `show`, since they come from the
    // input; only the fixed wording is added directly.
    std::string text = show(finding.file) + ":" + std::to_string(finding.line) + ": \"" +
                       show(finding.reference) + "\": ";
    switch (finding.problem) {
    case Problem::NotFound:
        // The target is named only when it differs from what was written: "logo.gif?v=2" is
        // reported with "no entry named "logo.gif"", while a plain "logo.gif" is not repeated.
        text += finding.target == finding.reference
                    ? std::string("no entry of that name")
                    : "no entry named \"" + show(finding.target) + "\"";
        if (!finding.caseMatch.empty())
            text += " (\"" + show(finding.caseMatch) + "\" differs only in case)";
        break;
    case Problem::HoldsFolder: text += "holds a folder, which an image cannot have"; break;
    case Problem::NameTooLong:
        text += "its name is longer than " + std::to_string(image::kMaxNameLength) +
                " bytes, which no entry can be";
        break;
    }
    return text;
}

}  // namespace refcheck
