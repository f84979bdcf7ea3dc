#pragma once
// The handwriting engine's call surface as the recogniser uses it: objects
// made by type number and released, interface operations reached by an
// interface number and an operation index (each taking the engine and an
// object first), properties and the last error code. Linux has no engine:
// the system back-end cannot create one. A scripted fake (tests) records
// every call and answers from a result tree.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::handwriting {

// 0 is no engine and no object.
using Engine_handle = std::uint64_t;
using Object_handle = std::uint64_t;

inline constexpr std::uint32_t kEngineVersion = 0x08070001;

// Object types.
inline constexpr std::uint32_t kTypeCharset = 101;
inline constexpr std::uint32_t kTypeString = 111;
inline constexpr std::uint32_t kTypeMusicDocument = 9000;
inline constexpr std::uint32_t kTypeMusicRecognizer = 9003;
inline constexpr std::uint32_t kTypeMusicElement = 9006;
inline constexpr std::uint32_t kTypeBar = 9008;
inline constexpr std::uint32_t kTypeClef = 9009;
inline constexpr std::uint32_t kTypeTimeSignature = 9013;
inline constexpr std::uint32_t kTypeNote = 9014;
inline constexpr std::uint32_t kTypeRest = 9022;
inline constexpr std::uint32_t kTypeChord = 9023;
// The fake's types of the objects elements answer.
inline constexpr std::uint32_t kTypeDecoration = 9056;
inline constexpr std::uint32_t kTypeAccidental = 9059;
inline constexpr std::uint32_t kTypeSlur = 9060;
inline constexpr std::uint32_t kTypeText = 9061;
inline constexpr std::uint32_t kTypeTupletMark = 9074;

// Interfaces and the operations of them that are used.
inline constexpr std::uint32_t kInterfaceResources = 152;  // 0 attach, 1 detach
inline constexpr std::uint32_t kInterfaceString = 166;  // 1 set the text
inline constexpr std::uint32_t kInterfaceMusicDocument = 9050;
inline constexpr std::uint32_t kDocumentWalked = 0;
inline constexpr std::uint32_t kDocumentAddStaff = 1;
inline constexpr std::uint32_t kDocumentAddStroke = 2;
inline constexpr std::uint32_t kDocumentResult = 18;
inline constexpr std::uint32_t kDocumentStrokeCount = 19;
inline constexpr std::uint32_t kInterfaceMusicRecognizer = 9052;  // 0 process a document
inline constexpr std::uint32_t kInterfaceResult = 9053;  // 0 part count, 1 part at
inline constexpr std::uint32_t kInterfacePart = 9054;  // 0 element count, 1 element at
// Element interfaces. A list is two operations: its count, then the item
// at an index.
inline constexpr std::uint32_t kInterfaceDecoration = 9056;  // 0 kind
inline constexpr std::uint32_t kInterfaceBar = 9057;  // 0 style, 1 repeat
inline constexpr std::uint32_t kInterfaceClef = 9058;  // 0 symbol, 1 line, 2 octave
inline constexpr std::uint32_t kInterfaceAccidental = 9059;  // 0 kind
inline constexpr std::uint32_t kInterfaceText = 9061;  // 0 the text (charset, size)
inline constexpr std::uint32_t kInterfaceTimeSignature = 9062;  // 0 kind, 1 and 2 the numbers' texts
inline constexpr std::uint32_t kInterfaceNote = 9063;
inline constexpr std::uint32_t kInterfaceRest = 9070;
inline constexpr std::uint32_t kInterfaceChord = 9071;
inline constexpr std::uint32_t kInterfaceTupletMark = 9074;  // 1 bracket, 3 the text
// Text is read into a buffer of this size.
inline constexpr std::int64_t kTextBufferSize = 1024;
// Durations are asked in this many parts of a quarter note.
inline constexpr std::int64_t kDurationDivision = 480;

// Properties.
inline constexpr std::uint32_t kPropertyRecognizerSetting = 0x232B0000;
// Of type 9006: the element objects still alive.
inline constexpr std::uint32_t kPropertyLiveElements = 1;

// One interface operation's arguments: objects after the engine, numbers,
// and the two coordinate arrays of a stroke.
struct Engine_call {
    std::uint32_t interface_id = 0;
    std::uint32_t operation = 0;
    std::vector<Object_handle> objects;
    std::vector<std::int64_t> numbers;
    std::vector<float> xs, ys;
    std::string text;
};

// An operation's answer: whether it succeeded, a number, an object.
struct Engine_answer {
    bool ok = false;
    std::int64_t number = 0;
    Object_handle object = 0;
    // A record answer (a pitch: letter, octave, alteration).
    std::vector<std::int64_t> values;
    // A text read (UTF-8).
    std::string text;
};

class Engine {
public:
    virtual ~Engine() = default;
    virtual Engine_handle createEngine(std::uint32_t version) = 0;
    virtual void destroyEngine(Engine_handle engine) = 0;
    virtual Object_handle createObject(Engine_handle engine, std::uint32_t type) = 0;
    virtual Object_handle createObjectEx(Engine_handle engine, std::uint32_t type, const void* data,
                                         std::size_t size) = 0;
    // path: UTF-8 bytes.
    virtual Object_handle loadObjectFromFile(Engine_handle engine, Object_handle charset, const std::string& path) = 0;
    virtual bool releaseObject(Engine_handle engine, Object_handle object) = 0;
    virtual std::uint32_t getType(Engine_handle engine, Object_handle object) = 0;
    virtual bool getTypeProperty(Engine_handle engine, std::uint32_t type, std::uint32_t property, void* out,
                                 std::size_t size) = 0;
    virtual bool setProperty(Engine_handle engine, Object_handle object, std::uint32_t property, const void* value,
                             std::size_t size) = 0;
    // The interface's table entry called with the engine and the call's objects.
    virtual Engine_answer call(Engine_handle engine, const Engine_call& call) = 0;
    virtual std::uint32_t getError(Engine_handle engine) = 0;
};

// The system's engine: none on Linux (createEngine answers 0, every other
// call fails).
std::unique_ptr<Engine> makeSystemEngine();

// ---- the scripted fake

struct Scripted_child;

// One recognised element (or an object it answers: a decoration, an
// accidental, a tuplet mark, a text, a chord's note): its type and its
// answers, by operation. An element interface's operation n answers the
// values of the properties numbered n, in order (the first as its number);
// else the child objects of operation n, a fresh object each call (the one
// at the index the call gives, the first without one); else, when operation
// n + 1 has children, their count. A text object answers its text.
struct Scripted_element {
    std::uint32_t type = 0;
    std::vector<std::pair<std::uint32_t, std::int64_t>> properties;
    std::vector<Scripted_child> children;
    std::string text;
};

struct Scripted_child {
    std::uint32_t operation = 0;
    Scripted_element element;
};

struct Scripted_part {
    std::vector<Scripted_element> elements;
};

// The answer to one processed music document: no result, or a result with
// its parts (possibly none).
struct Scripted_result {
    bool has_result = true;
    std::vector<Scripted_part> parts;
};

// A script of answers (the developer option's file): one command a line,
// "#" starts a comment.
//   result            a result for the next processed document
//   noresult          no result for it
//   part              a part in the last result
//   element TYPE [PROPERTY=VALUE]...
//                     an element in the last part; TYPE a number or bar,
//                     clef, time, note, rest, chord; properties numbers
//   sub OPERATION TYPE [PROPERTY=VALUE]...
//                     an object the last element answers to the operation;
//                     TYPE also decoration, accidental, mark, slur
//   text OPERATION WORD
//                     a text object the last element or sub answers
//   live N            the live-element count the engine answers
struct Handwriting_script {
    std::vector<Scripted_result> results;
    std::uint32_t live_elements = 0;
};
inline constexpr std::size_t kScriptMostResults = 1000;
// Elements, subs and texts together.
inline constexpr std::size_t kScriptMostElements = 100000;
// False with the line and the reason in error for text it cannot use.
bool readHandwritingScript(std::string_view text, Handwriting_script& script, std::string& error);

class Scripted_engine final : public Engine {
public:
    // Results handed out in order, one per processed document; the last
    // repeats. The live-element property answers the element objects (and
    // the objects they answered) not released, plus live_elements.
    std::vector<Scripted_result> results;
    std::uint32_t live_elements = 0;
    // The stroke count operation 19 answers; -1: the strokes added.
    std::int64_t stroke_count = -1;
    bool fail_engine = false;
    bool fail_load = false;
    std::uint32_t error_code = 0x80000001u;
    // Every call, in order, as text ("createObject 9003", "call 9050.2 ...").
    std::vector<std::string> log;
    // Every interface call with its arguments.
    std::vector<Engine_call> calls;

    Engine_handle createEngine(std::uint32_t version) override;
    void destroyEngine(Engine_handle engine) override;
    Object_handle createObject(Engine_handle engine, std::uint32_t type) override;
    Object_handle createObjectEx(Engine_handle engine, std::uint32_t type, const void* data, std::size_t size) override;
    Object_handle loadObjectFromFile(Engine_handle engine, Object_handle charset, const std::string& path) override;
    bool releaseObject(Engine_handle engine, Object_handle object) override;
    std::uint32_t getType(Engine_handle engine, Object_handle object) override;
    bool getTypeProperty(Engine_handle engine, std::uint32_t type, std::uint32_t property, void* out,
                         std::size_t size) override;
    bool setProperty(Engine_handle engine, Object_handle object, std::uint32_t property, const void* value,
                     std::size_t size) override;
    Engine_answer call(Engine_handle engine, const Engine_call& call) override;
    std::uint32_t getError(Engine_handle engine) override;

private:
    friend struct Scripted_engine_test_access;
    struct Object {
        std::uint32_t type = 0;
        bool alive = true;
        // Documents: strokes added and the result index; results and parts:
        // what they stand for.
        std::int64_t strokes = 0;
        std::int64_t result = -1;
        std::int64_t part = -1;
        Scripted_element element;
    };
    Object* find(Object_handle handle);
    Object_handle make(std::uint32_t type);
    Engine_answer elementCall(const Scripted_element& element, const Engine_call& call);
    std::vector<Object> m_objects;
    std::size_t m_next_result = 0;
    bool m_engine = false;
};

}  // namespace platform::handwriting
