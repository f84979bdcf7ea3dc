#pragma once
// Util_markup: the program's tolerant XML and HTML markup document. The text
// is held once, as UTF-16 or, in the lean form (setDocUtf8), as the UTF-8
// bytes of a file; beside it an index of element records describes where
// each element's tags lie. Nothing is copied out while parsing: names,
// data and attributes are cut out of the text on request.
//
// Parsing never fails. Problems go into a small result document (one empty
// element per problem, see resultText) and the tree is repaired where tags
// are missing. Editing (addElem, setAttribAt) patches the index in place so
// that it always equals what a fresh parse of docText() would give, except
// that records keep their numbers.
//
// One thread at a time uses one object; there are no locks. The free
// functions keep no state and may run on any thread.

#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Longest tags a record can describe: the start-tag length has 22 bits of
// its field, the end-tag length 10. Longer tags are reported as errors.
inline constexpr std::int32_t kMarkupMaxStartTagUnits = (1 << 22) - 1;
inline constexpr std::int32_t kMarkupMaxEndTagUnits = (1 << 10) - 1;
// Open elements deeper than this are refused with "nesting_too_deep"; it also
// bounds the work of matching an end tag against the open elements.
inline constexpr std::int32_t kMarkupMaxDepth = 256;
// Longest document text, in units; offsets are 32-bit.
inline constexpr std::int32_t kMarkupMaxDocUnits = 0x7FFFFFFE;
// Largest file or byte block that is decoded: sizes are kept in 32 bits with
// room for two terminating zero bytes.
inline constexpr std::size_t kMarkupMaxBytes = 0x7FFFFFFF - 2;
// Results are appended only while the result text is shorter than this.
inline constexpr std::size_t kMarkupMaxResultUnits = 1000;

// addElem flag: no CR LF and no skipping of white space (the result document).
inline constexpr std::int32_t kMarkupNoLineBreak = 2;

// Record flags.
inline constexpr std::uint32_t kMarkupElemNoEndTag = 0x100000;
// Has child elements that the index depth left out (see setIndexDepth).
inline constexpr std::uint32_t kMarkupElemChildrenUnindexed = 0x200000;
inline constexpr std::uint32_t kMarkupDocIllFormed = 0x800000;  // record 0 only

// One element record, eight 32-bit words. Offsets count UTF-16 units from the
// start of the document text.
struct Util_markup_elem {
    std::int32_t start = 0;  // the "<" of the start tag
    std::int32_t length = 0;  // to the end of the end tag (or of the start tag without one)
    std::uint32_t tagLengths = 0;  // low 22 bits: start-tag length; high 10 bits: end-tag length
    std::uint32_t flags = 0;
    std::int32_t parent = 0;
    std::int32_t firstChild = 0;
    std::int32_t nextSibling = 0;
    // For a first child: the LAST child of the same parent (itself when alone).
    std::int32_t prevSibling = 0;

    std::int32_t startTagLength() const { return static_cast<std::int32_t>(tagLengths & 0x3FFFFF); }
    std::int32_t endTagLength() const { return static_cast<std::int32_t>(tagLengths >> 22); }
    // False, and nothing changed, when a length does not fit its field.
    bool setTagLengths(std::int32_t startTag, std::int32_t endTag);
};

// One node as the scanner read it. Kinds: -2 end of text, -1 tag with a
// syntax error (or cut off), 0 end tag, 1 start tag, 2 text, 4 white space
// before "<" or the end, 8 CDATA, 16 processing instruction, 32 comment,
// 64 document type declaration.
struct Util_markup_node {
    std::int32_t kind = -2;
    std::int32_t start = 0;
    std::int32_t length = 0;
    bool empty = false;  // an empty-element tag ("<a/>")
    std::int32_t nameStart = 0;
    std::int32_t nameLength = 0;
};

class Util_markup {
public:
    Util_markup();
    ~Util_markup();
    Util_markup(const Util_markup&) = delete;
    Util_markup& operator=(const Util_markup&) = delete;

    // Replaces the text (null empties it and frees the index), clears results,
    // saved positions and positions, and parses. True when well formed.
    bool setDoc(const char16_t* text);
    // The same document as setDoc of the text decoded from UTF-8 (up to its
    // first zero byte), with the same results. A text in valid UTF-8 that
    // parses well formed is kept as it is (the lean form: offsets then count
    // bytes, and what is read is decoded on request); any other is decoded
    // and parsed as UTF-16.
    bool setDocUtf8(std::string text);
    // Lean documents parsed after this call get records only for elements
    // nested at most `depth` deep (the root element is at depth 1); the text
    // is still parsed whole, so the results and well-formedness are those of
    // a full index. The children of an element at that depth are indexed on
    // request, one such element at a time, and such a document cannot be
    // edited. 0 (the default) indexes every element.
    void setIndexDepth(std::int32_t depth) { m_indexDepth = depth; }
    // Lean documents parsed after this call get no records for the content
    // of elements named `name` (ASCII), wherever they stand outside another
    // such element; indexChildren reads one of them at a time, as for the
    // index depth. Empty (the default) leaves out nothing.
    void setUnindexedContentOf(std::string name) { m_unindexedName = std::move(name); }
    // Indexes the children that the index depth left out of elem, after
    // releasing those indexed before. True when elem has child elements.
    bool indexChildren(std::int32_t elem);
    // Drops the records that indexChildren made. A position inside them
    // moves to their element; saved positions inside them are forgotten.
    void releaseChildren();
    // Gives the whole pages of a lean text before offset back to the system,
    // for a walk that reads the document once, front to back: what lies
    // behind it is not held beside what the walk builds. The released text
    // reads as zero bytes from then on; the index is kept. A UTF-16 text
    // stays as it is.
    void releaseTextBefore(std::int32_t offset);
    // A lean document decodes its text here on request.
    const ustring& docText() const;
    // The first `units` UTF-16 units of docText(), without decoding the rest.
    ustring docHead(std::size_t units) const;
    // The result document of the last parse, e.g. <lone_end_tag tagname="b" offset="4"/>.
    const ustring& resultText() const { return m_result; }
    // The message of the first result, empty when there was no problem.
    ustring describeResults() const;

    std::int32_t currentElem() const { return m_current; }
    std::int32_t currentChild() const { return m_child; }
    std::int32_t parentElem() const { return m_parent; }

    // Navigation; each returns true when it moved. A name argument may be a
    // path ("part/x", "part[2]"); only its first name is compared. Null or
    // empty matches any element.
    bool findElem(const char16_t* name = nullptr);
    bool findChildElem(const char16_t* name = nullptr);
    bool intoElem();
    bool outOfElem();
    bool savePos(const char16_t* name, std::int32_t map = 0);
    bool restorePos(const char16_t* name, std::int32_t map = 0);

    ustring tagNameAt(std::int32_t elem) const;
    ustring nodeName() const;
    // Text content of a leaf element with references decoded; CDATA kept as is.
    ustring dataAt(std::int32_t elem) const;
    // Attribute value with references decoded; empty unless an element is current.
    ustring attribAt(std::int32_t elem, const char16_t* name) const;
    // The names of the element's attributes as its start tag writes them, in
    // order; empty under the same conditions as attribAt.
    std::vector<ustring> attribNamesAt(std::int32_t elem) const;

    // Editing. addElem writes "<name/>" after the current element (or as the
    // last child of the parent position) and makes it current. False, with
    // nothing changed, for a null name, when a tag or the text would outgrow
    // its limit, when the parent would be nested deeper than kMarkupMaxDepth,
    // or in a document parsed shallow (setIndexDepth).
    bool addElem(const char16_t* name, std::int32_t flags = 0);
    bool setAttribAt(std::int32_t elem, const char16_t* name, const char16_t* value, std::int32_t flags = 0);
    bool setAttribIntAt(std::int32_t elem, const char16_t* name, std::int32_t value, std::int32_t flags = 0);

    // Inspection of the index (tests, diagnostics). Index 0 is the document;
    // an index outside [0, elemCount()) gives a zeroed record.
    std::int32_t elemCount() const { return m_count; }
    Util_markup_elem elemAt(std::int32_t elem) const;

private:
    struct SavedPos {
        std::int32_t elem = 0;
        std::int32_t kind = 0;  // 2 current child, 1 current element, 0 parent position
    };
    struct AttribPlace;

    // Index pages of kPageRecords records; growing never moves a record to a
    // new number.
    static constexpr std::int32_t kPageShift = 16;
    static constexpr std::int32_t kPageRecords = 1 << kPageShift;

    Util_markup_elem& rec(std::int32_t i) { return m_pages[i >> kPageShift][i & (kPageRecords - 1)]; }
    const Util_markup_elem& rec(std::int32_t i) const { return m_pages[i >> kPageShift][i & (kPageRecords - 1)]; }
    bool validElem(std::int32_t i) const { return i > 0 && i < m_count; }
    void reserveRecords(std::int32_t records);
    void openPageFor(std::int32_t e);
    std::int32_t newRecord();
    void releaseIndex();

    // Calls f(text, length) with the text in its form: const char16_t* or,
    // lean, the bytes as const unsigned char*.
    template <class F>
    decltype(auto) withText(F&& f) const
    {
        if (m_lean)
            return f(reinterpret_cast<const unsigned char*>(m_bytes.data()), textLength());
        return f(m_doc.data(), textLength());
    }
    std::int32_t textLength() const { return static_cast<std::int32_t>(m_lean ? m_bytes.size() : m_doc.size()); }
    bool adoptText(ustring text);
    void dropText();
    void makeWide();
    bool wellFormed() const;

    void parseDoc();
    // Elements from begin to end as the children of parentRec; with a
    // depthLimit above 0, those nested deeper get no record, and with byName
    // none does inside an element named m_unindexedName.
    template <class Ch>
    std::int32_t parseElems(const Ch* t, std::int32_t begin, std::int32_t end, std::int32_t parentRec,
                            std::int32_t depthLimit, bool byName);
    std::int32_t findSibling(std::int32_t from, bool inclusive, const char16_t* name) const;
    void linkLastChild(std::int32_t parentRec, std::int32_t elem);

    template <class Ch>
    bool scanAttribIn(const Ch* t, std::int32_t elem, ustring_view name, AttribPlace& place) const;
    bool scanAttrib(std::int32_t elem, ustring_view name, AttribPlace& place) const;
    bool insertText(std::int32_t offset, std::int32_t replaced, ustring_view text);
    void linkElem(std::int32_t elem, std::int32_t after, std::int32_t parentRec);
    void shiftOffsets(std::int32_t elem, std::int32_t delta, bool withChildren);

    ustring m_doc;
    // The lean form: the UTF-8 text, and its UTF-16 form once docText asked.
    std::string m_bytes;
    mutable ustring m_wideCopy;
    std::size_t m_releasedBytes = 0;  // the lean text's bytes given back, from its start
    bool m_lean = false;
    ustring m_result;
    std::int32_t m_parent = 0;
    std::int32_t m_current = 0;
    std::int32_t m_child = 0;
    std::int32_t m_count = 0;
    std::int32_t m_nodeKind = 0;
    std::unordered_map<std::int32_t, std::unordered_map<ustring, SavedPos>> m_saved;
    std::vector<std::unique_ptr<Util_markup_elem[]>> m_pages;
    std::vector<std::int32_t> m_pageSizes;
    std::int32_t m_capacity = 0;
    std::int32_t m_indexDepth = 0;
    std::string m_unindexedName;
    bool m_shallow = false;  // parsed with the index depth or the unindexed name
    std::int32_t m_indexedElem = 0;  // the element indexChildren last indexed
    std::int32_t m_indexedFrom = 0;  // its first record
};

// "&" "<" ">" '"' "'" written as references.
ustring escapeMarkupText(ustring_view text);

// Replaces character references (decimal, hexadecimal and the HTML 4.01 names
// plus "apos"); anything that is not a reference stays. length -1: up to the
// first zero unit.
ustring decodeMarkupEntities(const char16_t* text, std::int32_t length = -1);

// Tolerant UTF-8 decoding: bad sequences give "?". Stops after count bytes or
// at a zero byte. Without out: the number of UTF-16 units; with out (room for
// that many units plus a terminating zero): writes them and returns the
// number of bytes consumed.
std::int64_t decodeUtf8Units(const char* bytes, std::size_t count, char16_t* out);

// The encoding named in an XML declaration at the very start of bytes, cut at
// ":" and lower-cased. declEnd: the offset just after the declaration's ">".
bool findDeclaredEncoding(const char* bytes, std::size_t count, std::string& name, std::size_t& declEnd);

// Converts a file's bytes to text (byte-order marks, UTF-16 either order, the
// Latin-1 declaration, else UTF-8) and parses it. False with errorText set
// when the data is too short or the document is not well formed; in the
// latter case the markup holds the repaired document all the same.
bool decodeMarkupBytes(const char* bytes, std::size_t count, Util_markup& markup, ustring& errorText);
// The same, taking over bytes, so that UTF-8 data is held once.
bool decodeMarkupBytes(std::string&& bytes, Util_markup& markup, ustring& errorText);

// The decoder's message for data above what it takes: what a reader that
// sets a smaller limit of its own reports.
ustring markupTooLargeText();

// The text's lines (split at CR and LF, empty ones dropped), each after one
// tab per element open at its start and ended by a line feed. A line that
// closes more elements than it opens stands at the depth after its closings.
ustring indentMarkupText(ustring_view text);

// Reads a whole file and decodes it as above. errorText is untouched on success.
bool loadMarkupFile(const ustring& path, Util_markup& markup, ustring& errorText);
// The same at a path's bytes, whatever their encoding.
bool loadMarkupFile(const std::filesystem::path& path, Util_markup& markup, ustring& errorText);
// A literal is wide text.
inline bool loadMarkupFile(const char16_t* path, Util_markup& markup, ustring& errorText)
{
    return loadMarkupFile(ustring(path), markup, errorText);
}
