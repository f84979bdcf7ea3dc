/*
 * Reads each part through views into the caller's bytes, gives the objects that are kept new
 * numbers, and writes one PDF with a fresh page tree, catalogue, cross-reference table and
 * trailer. readPart works from the end of a part: the final offset leads to the table, the table
 * to the objects and the trailer to the catalogue and pages. mergePdfDocuments reads all the parts
 * before it writes, since a body can refer to an object that comes later and needs its new number.
 * renumberBody then rewrites the references of one body on its way to the output. The parts' bytes
 * must stay in place until the join returns.
 */
#include "graphics/canvas_pdf_merge.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>

namespace {

// A part's cross-reference table holds at most this many objects; a larger
// count is taken as damage.
constexpr std::size_t kMaxObjects = 1u << 24;
// Ten digits of offset, a space, five of generation, a space, the kind and two bytes of line end.
// The fixed length lets an entry be found by its index alone.
constexpr std::size_t kXrefEntryLength = 20;
// Room beyond the parts' length that the joined file is given first: renumbered
// references and the joined page tree come to a few per cent at most.
constexpr std::size_t kJoinedSlackDivisor = 16;

// PDF's own six: isspace would take a vertical tab and leave out the zero byte.
bool isWhite(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// These end a token without white space, so "/Kids[3" reads as "/Kids", "[" and "3".
bool isDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
           c == '%';
}

// An empty text is no number, nor is one with a sign or a point, so "-1" and "1.5" never pass for
// object numbers.
bool isDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Leading zeros are fine, as the table pads its offsets: "0000000017" gives 17. Twelve digits
// leave room for those ten, and from_chars reports a number too large for size_t.
bool parseNumber(std::string_view text, std::size_t& value)
{
    if (!isDigits(text) || text.size() > 12)
        return false;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failure == std::errc() && end == text.data() + text.size();
}

// One object of a part: its body runs from after "N 0 obj" to the end of
// its "endobj".
struct Part_object {
    std::size_t number = 0;
    // A view into the part, starting with the white space after "obj"; emit relies on its ending
    // in "endobj".
    std::string_view body;
};

// What readPart learns of one part. All the numbers are the part's own, and 0 stands for none,
// since object 0 heads the free list and has no body.
struct Pdf_part {
    std::string_view header;  // the bytes before the first object
    std::vector<Part_object> objects;  // in the order of the file
    std::size_t root = 0;
    std::size_t info = 0;
    std::size_t pages = 0;
    // The page objects in page order.
    std::vector<std::size_t> kids;
};

// The plain tokens of a small dictionary (names, numbers, brackets), for the
// catalogue, the page tree and the trailer; strings are not expected there.
bool plainTokens(std::string_view text, std::vector<std::string_view>& tokens)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (isWhite(c)) {
            ++at;
            continue;
        }
        // Strings and comments may hold text that looks like tokens, so a dictionary with one is
        // refused rather than misread.
        if (c == '(' || c == '%' || c == '{' || c == '}' || c == ')')
            return false;
        if ((c == '<' || c == '>') && at + 1 < text.size() && text[at + 1] == c) {
            tokens.push_back(text.substr(at, 2));
            at += 2;
            continue;
        }
        if (c == '[' || c == ']') {
            tokens.push_back(text.substr(at, 1));
            ++at;
            continue;
        }
        // A lone angle bracket belongs to a hexadecimal string, which is refused too.
        if (c == '<' || c == '>')
            return false;
        const std::size_t start = at;
        // Taken unseen: a slash is itself a delimiter, so the loop below would stop on it at once,
        // add an empty token and never move on.
        ++at;  // a name's slash
        while (at < text.size() && !isWhite(text[at]) && !isDelimiter(text[at]) && text[at] != '[' && text[at] != ']')
            ++at;
        tokens.push_back(text.substr(start, at - start));
    }
    return true;
}

// The object a "/Key N 0 R" of the tokens names; 0 when absent.
std::size_t referenceAfter(const std::vector<std::string_view>& tokens, std::string_view key)
{
    // Four tokens are looked at together, and adding to i keeps the bound right for a list shorter
    // than that. "/Root 4 0 R" gives 4; a generation other than 0 does not match.
    for (std::size_t i = 0; i + 3 < tokens.size(); ++i) {
        std::size_t number = 0;
        if (tokens[i] == key && parseNumber(tokens[i + 1], number) && tokens[i + 2] == "0" && tokens[i + 3] == "R")
            return number;
    }
    return 0;
}

// Whether the tokens are one dictionary whose keys are all among
// `allowed`; a value is a reference, a bracketed array or dictionary, or
// one token.
bool onlyKeys(const std::vector<std::string_view>& tokens, const std::set<std::string_view>& allowed)
{
    // The text must be a dictionary and no more: a token before or after the outer brackets fails
    // here.
    if (tokens.size() < 2 || tokens.front() != "<<" || tokens.back() != ">>")
        return false;
    std::size_t at = 1;
    while (at + 1 < tokens.size()) {
        if (allowed.count(tokens[at]) == 0)
            return false;
        ++at;
        if (tokens[at] == "<<" || tokens[at] == "[") {
            // One depth counts both kinds of bracket, so an array inside a dictionary value is
            // passed over with it.
            int depth = 0;
            for (; at < tokens.size(); ++at) {
                if (tokens[at] == "<<" || tokens[at] == "[")
                    ++depth;
                else if ((tokens[at] == ">>" || tokens[at] == "]") && --depth == 0)
                    break;
            }
            // Past the closing bracket. When an array is never closed, the outer ">>" is used up
            // as its end and the last test fails.
            ++at;
        } else if (at + 2 < tokens.size() && isDigits(tokens[at]) && tokens[at + 2] == "R") {
            at += 3;
        } else {
            ++at;
        }
    }
    // The walk must stop exactly on the outer ">>". In "<< /Type >>" the bracket is taken as the
    // key's value, so the position runs past it and the result is false.
    return at + 1 == tokens.size();
}

// The dictionary text of a body without its "endobj".
std::string_view withoutEndobj(std::string_view body)
{
    // Left in, the word would follow the closing ">>" and onlyKeys would refuse the dictionary.
    const std::size_t end = body.rfind("endobj");
    return end == std::string_view::npos ? body : body.substr(0, end);
}

// Fills `part` from one document and accepts only a form whose catalogue and page tree can be
// rebuilt without loss. On failure `error` says why without saying which document; the caller puts
// that in front.
bool readPart(std::string_view bytes, Pdf_part& part, std::string& error)
{
    const std::size_t start_xref = bytes.rfind("startxref");
    std::size_t xref = 0;
    {
        // Without a "startxref" this wraps round to a small number; the loops stay within the
        // bytes and the test below refuses the part.
        std::size_t at = start_xref + 9;
        while (start_xref != std::string_view::npos && at < bytes.size() && isWhite(bytes[at]))
            ++at;
        std::size_t end = at;
        while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9')
            ++end;
        // The table has to lie before the word that points to it, which also keeps the look-up
        // below in range.
        if (start_xref == std::string_view::npos || !parseNumber(bytes.substr(at, end - at), xref) ||
            xref >= start_xref) {
            error = "no cross-reference offset";
            return false;
        }
    }
    std::size_t at = xref;
    // A cross-reference stream starts with an object number instead, and so is refused here.
    if (bytes.substr(at, 5) != "xref\n") {
        error = "no cross-reference table where the offset points";
        return false;
    }
    at += 5;
    const std::size_t line_end = bytes.find('\n', at);
    if (line_end == std::string_view::npos || line_end > start_xref) {
        error = "a cross-reference table without its count";
        return false;
    }
    const std::string_view subsection = bytes.substr(at, line_end - at);
    std::size_t count = 0;
    // One run of entries from object 0 is expected, and a count of 1 would be the free head alone.
    // Dividing the room left by the entry length proves that the entries fit: 5 of them need 100
    // bytes before "startxref". The fixed positions read below then exist in each entry.
    if (subsection.substr(0, 2) != "0 " || !parseNumber(subsection.substr(2), count) || count < 2 ||
        count > kMaxObjects || (start_xref - line_end - 1) / kXrefEntryLength < count) {
        error = "a cross-reference table of another form";
        return false;
    }
    at = line_end + 1;
    // The offset comes first so that sorting the pairs gives the order in the file.
    std::vector<std::pair<std::size_t, std::size_t>> offsets;  // offset, number
    for (std::size_t number = 0; number < count; ++number, at += kXrefEntryLength) {
        const std::string_view entry = bytes.substr(at, kXrefEntryLength);
        std::size_t offset = 0;
        // In "0000000017 00000 n \n" the spaces are at 10 and 16 and the kind is at 17.
        if (entry[10] != ' ' || entry[16] != ' ' || !parseNumber(entry.substr(0, 10), offset)) {
            error = "a damaged cross-reference entry";
            return false;
        }
        if (entry[17] == 'n') {
            // Object 0 is always free, and an object at or after the table could not be given an
            // end.
            if (number == 0 || offset >= xref) {
                error = "a cross-reference entry outside the file";
                return false;
            }
            offsets.emplace_back(offset, number);
        } else if (entry[17] != 'f') {
            error = "a damaged cross-reference entry";
            return false;
        }
    }
    const std::size_t trailer = bytes.find("trailer", at);
    std::vector<std::string_view> tokens;
    if (trailer == std::string_view::npos || trailer > start_xref ||
        !plainTokens(bytes.substr(trailer + 7, start_xref - trailer - 7), tokens)) {
        error = "no trailer";
        return false;
    }
    // A missing root stays 0 and fails at the catalogue, as no body has that number; missing
    // information is allowed.
    part.root = referenceAfter(tokens, "/Root");
    part.info = referenceAfter(tokens, "/Info");
    std::sort(offsets.begin(), offsets.end());
    if (offsets.empty()) {
        error = "no objects";
        return false;
    }
    // Up to the lowest offset, so any comment line after the version line is kept with it.
    part.header = bytes.substr(0, offsets.front().first);
    std::map<std::size_t, std::string_view> bodies;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const auto [offset, number] = offsets[i];
        // An object reaches to the start of the next one, the last to the table. With objects at
        // 15 and 80 and the table at 200 they span 15 to 80 and 80 to 200. Two numbers at one
        // offset leave the first with an empty span, which fails below.
        const std::size_t end = i + 1 < offsets.size() ? offsets[i + 1].first : xref;
        const std::string_view text = bytes.substr(offset, end - offset);
        const std::string opening = std::to_string(number) + " 0 obj";
        // Searched from the back, since the bytes of a stream may hold the word too.
        const std::size_t last = text.rfind("endobj");
        if (text.substr(0, opening.size()) != opening || last == std::string_view::npos) {
            error = "object " + std::to_string(number) + " is not where the table says";
            return false;
        }
        // The 6 keeps "endobj" in the body. With "7 0 obj" in front, 7 long, and the word at 40,
        // the body is 39 bytes and ends at 46.
        const std::string_view body = text.substr(opening.size(), last + 6 - opening.size());
        part.objects.push_back({number, body});
        bodies[number] = body;
    }
    tokens.clear();
    // The catalogue is written anew with its type and pages alone, so a part with more in it, such
    // as an outline, is refused rather than stripped. The count comes first so that the look-up by
    // bracket adds no empty body.
    if (bodies.count(part.root) == 0 || !plainTokens(withoutEndobj(bodies[part.root]), tokens) ||
        !onlyKeys(tokens, {"/Type", "/Pages"}) || std::find(tokens.begin(), tokens.end(), "/Catalog") == tokens.end()) {
        error = "a catalogue of another form";
        return false;
    }
    part.pages = referenceAfter(tokens, "/Pages");
    tokens.clear();
    // As with the catalogue: a /Resources or /MediaBox that pages inherit from the tree would be
    // lost with it.
    if (bodies.count(part.pages) == 0 || !plainTokens(withoutEndobj(bodies[part.pages]), tokens) ||
        !onlyKeys(tokens, {"/Type", "/Kids", "/Count"})) {
        error = "a page tree of another form";
        return false;
    }
    const auto kids = std::find(tokens.begin(), tokens.end(), "[");
    // The iterator rests one token before a group of three. In "[ 3 0 R 5 0 R ]" it stands on "["
    // to read 3, then on the first "R" to read 5.
    for (auto token = kids; token != tokens.end() && token + 3 < tokens.end() && *token != "]"; token += 3) {
        std::size_t kid = 0;
        if (!parseNumber(token[1], kid) || token[2] != "0" || token[3] != "R" || bodies.count(kid) == 0 ||
            bodies[kid].find("/Type /Pages") != std::string_view::npos) {
            break;
        }
        part.kids.push_back(kid);
    }
    // Also reached when there is no array at all.
    if (part.kids.empty()) {
        error = "a page tree of another form";
        return false;
    }
    return true;
}

// Copies a body with every "N 0 R" renumbered through `numbers`, up to and
// including a "stream" keyword, then the stream's bytes as they are.
bool renumberBody(std::string_view body, const std::map<std::size_t, std::size_t>& numbers, std::string& out)
{
    std::size_t at = 0;
    while (at < body.size()) {
        const char c = body[at];
        // A string is copied whole, since "3 0 R" inside it is text. Parentheses may nest in it as
        // long as they balance.
        if (c == '(') {
            const std::size_t start = at;
            int depth = 0;
            for (; at < body.size(); ++at) {
                // The byte after a backslash is skipped, so "\)" does not close the string.
                if (body[at] == '\\') {
                    ++at;
                } else if (body[at] == '(') {
                    ++depth;
                } else if (body[at] == ')' && --depth == 0) {
                    ++at;
                    break;
                }
            }
            if (depth != 0)
                return false;
            out.append(body.substr(start, at - start));
            continue;
        }
        // Tested before the single "<": read as a hexadecimal string, a dictionary's opening would
        // be copied up to the next ">" with its references unchanged.
        if ((c == '<' || c == '>') && at + 1 < body.size() && body[at + 1] == c) {
            out.append(body.substr(at, 2));
            at += 2;
            continue;
        }
        if (c == '%' || c == '<') {
            const std::size_t end = body.find(c == '%' ? '\n' : '>', at);
            if (end == std::string_view::npos)
                return false;
            out.append(body.substr(at, end + 1 - at));
            at = end + 1;
            continue;
        }
        if (isWhite(c) || isDelimiter(c) || c == '[' || c == ']') {
            out += c;
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < body.size() && !isWhite(body[end]) && !isDelimiter(body[end]) && body[end] != '[' &&
               body[end] != ']')
            ++end;
        const std::string_view word = body.substr(at, end - at);
        // What follows is data that may look like anything. Its length stays the same, so a
        // /Length written as a plain number remains right.
        if (word == "stream") {
            out.append(body.substr(at));
            return true;
        }
        std::size_t number = 0;
        if (parseNumber(word, number)) {
            // A reference is "N", white space, "0", white space, "R".
            std::size_t next = end;
            while (next < body.size() && isWhite(body[next]))
                ++next;
            // The white space between the parts of a reference is required, here and after the 0.
            const bool generation = next > end && next < body.size() && body[next] == '0';
            std::size_t after = next + 1;
            while (generation && after < body.size() && isWhite(body[after]))
                ++after;
            // The "R" must end its word, so a longer word that begins with R makes no reference.
            // In "0 0 612 792" the byte after the second 0 is a 6, and the first 0 is written as
            // it stands.
            if (generation && after > next + 1 && after < body.size() && body[after] == 'R' &&
                (after + 1 == body.size() || isWhite(body[after + 1]) || isDelimiter(body[after + 1]) ||
                 body[after + 1] == ']')) {
                // A number without an entry fails the whole join. Catalogues have none, so a body
                // that refers to its own catalogue ends here.
                const auto found = numbers.find(number);
                if (found == numbers.end())
                    return false;
                out += std::to_string(found->second);
                // Only the first number changes: with 12 mapped to 30, "12 0 R" becomes "30 0 R"
                // with its own spacing.
                out.append(body.substr(end, after + 1 - end));
                at = after + 1;
                continue;
            }
        }
        out.append(word);
        // Only this word is used up, so the next number can still start a reference: in "1 12 0 R"
        // the 1 is copied and 12 is then tried.
        at = end;
    }
    return true;
}

// The text is exactly kXrefEntryLength bytes for offsets of up to ten digits; the extra byte of
// the buffer takes the closing zero.
void appendXrefEntry(std::string& out, std::size_t offset)
{
    char entry[kXrefEntryLength + 1];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    out += entry;
}

}  // namespace

// Works in two passes: new numbers for all the parts first, then one forward pass that notes where
// each object starts.
bool mergePdfDocuments(const std::vector<std::string_view>& parts, std::string& out, std::string& error)
{
    out.clear();
    if (parts.empty()) {
        error = "no documents to join";
        return false;
    }
    std::vector<Pdf_part> read(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!readPart(parts[i], read[i], error)) {
            error = "document " + std::to_string(i + 1) + ": " + error;
            return false;
        }
    }
    // 1 is the joined page tree, then every part's own objects in order,
    // then the first part's information and the catalogue.
    constexpr std::size_t kPagesNumber = 1;
    // Take a first part with tree 1, catalogue 2, information 3 and objects 4 and 5, and a second
    // with tree 1, catalogue 2 and page 3. Then 4 and 5 become 2 and 3, the second part's page
    // becomes 4, the information 5 and the catalogue 6, and `next` ends at 7.
    std::size_t next = kPagesNumber + 1;
    std::vector<std::map<std::size_t, std::size_t>> numbers(read.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        // All the old page trees lead to the new one, so a page's /Parent is right after
        // renumbering.
        numbers[i][read[i].pages] = kPagesNumber;
        for (const Part_object& object : read[i].objects) {
            if (object.number != read[i].pages && object.number != read[i].root && object.number != read[i].info)
                numbers[i][object.number] = next++;
        }
    }
    // Information that is also the catalogue or the tree is not taken, as those two are written
    // anew.
    const bool has_info = read[0].info != 0 && read[0].info != read[0].root && read[0].info != read[0].pages;
    std::size_t info_number = 0;
    if (has_info) {
        info_number = next++;
        numbers[0][read[0].info] = info_number;
    }
    const std::size_t catalog_number = next++;

    // Indexed by new number; slot 0 stays unused, since the free entry is written by hand.
    std::vector<std::size_t> offsets(next, 0);
    // The joined file is about as long as its parts: grown by doubling it
    // would hold up to twice that while the parts are still held.
    std::size_t part_bytes = 0;
    for (const std::string_view part : parts)
        part_bytes += part.size();
    // Parts of 1,600,000 bytes together get 100,000 more.
    out.reserve(part_bytes + part_bytes / kJoinedSlackDivisor);
    out.append(read[0].header);
    const auto emit = [&](std::size_t number, std::string_view body, const std::map<std::size_t, std::size_t>& map) {
        // Noted before the number is written, as a table entry must point at the first digit of "N
        // 0 obj".
        offsets[number] = out.size();
        out += std::to_string(number) + " 0 obj";
        return renumberBody(body, map, out);
    };
    std::string kids;
    std::size_t page_count = 0;
    for (std::size_t i = 0; i < read.size(); ++i) {
        for (const Part_object& object : read[i].objects) {
            // The page tree, catalogue and information are written after.
            const auto found = numbers[i].find(object.number);
            if (found == numbers[i].end() || found->second == kPagesNumber || object.number == read[0].info)
                continue;
            if (!emit(found->second, object.body, numbers[i])) {
                error = "document " + std::to_string(i + 1) + ": object " + std::to_string(object.number) +
                        " names an object that is not there";
                return false;
            }
            out += '\n';
        }
        // Parts in the order given and pages in their own order within each, which sets the page
        // order of the result.
        for (const std::size_t kid : read[i].kids)
            kids += std::to_string(numbers[i][kid]) + " 0 R ";
        page_count += read[i].kids.size();
    }
    // This and the catalogue are written as text and do not go through emit, so their offsets are
    // noted here.
    offsets[kPagesNumber] = out.size();
    out += std::to_string(kPagesNumber) + " 0 obj\n<< /Type /Pages\n   /Kids [ " + kids + "]\n   /Count " +
           std::to_string(page_count) + "\n>>\nendobj\n";
    if (has_info) {
        for (const Part_object& object : read[0].objects) {
            if (object.number == read[0].info && !emit(info_number, object.body, numbers[0])) {
                error = "the document information is damaged";
                return false;
            }
        }
        out += '\n';
    }
    offsets[catalog_number] = out.size();
    out += std::to_string(catalog_number) + " 0 obj\n<< /Type /Catalog\n   /Pages " + std::to_string(kPagesNumber) +
           " 0 R\n>>\nendobj\n";
    // Taken before the keyword, because the number after "startxref" must point at the "x" of
    // "xref".
    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(next) + "\n0000000000 65535 f \n";
    // A reader finds an entry by its place, so they go out by number and not by position: the page
    // tree is written late but listed first.
    for (std::size_t number = 1; number < next; ++number)
        appendXrefEntry(out, offsets[number]);
    // /Size is one more than the highest number, which is what `next` holds by now.
    out += "trailer\n<< /Size " + std::to_string(next) + "\n   /Root " + std::to_string(catalog_number) + " 0 R\n";
    if (has_info)
        out += "   /Info " + std::to_string(info_number) + " 0 R\n";
    out += ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return true;
}
