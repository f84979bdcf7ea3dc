// Feeds arbitrary bytes to the handwriting script reader, then lets the
// scripted engine answer a document from what was read.
#include "platform/handwriting/handwriting_engine.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hw = platform::handwriting;

namespace {

// Every element operation of the object, the objects they answer in turn
// down to depth, each released.
void askEveryOperation(hw::Scripted_engine& engine, hw::Engine_handle e, hw::Object_handle object, int depth)
{
    // Handle 0 ends a branch, and depth bounds the rest: a start at 2 asks at depths 2, 1 and 0
    // and returns at -1. Each level makes 3 * 26 = 78 calls, so one element costs at most 78 +
    // 6084 + 474552 calls.
    if (object == 0 || depth < 0)
        return;
    for (std::uint32_t interfaceId : {9056u, 9061u, 9063u}) {
        for (std::uint32_t op = 0; op < 26; ++op) {
            hw::Engine_call call;
            call.interface_id = interfaceId;
            call.operation = op;
            call.objects = {object};
            // The index cycles through 0, 1 and 2 as the operation rises, so operation 25 is asked
            // with 1.
            call.numbers = {std::int64_t(op % 3)};
            const hw::Engine_answer answer = engine.call(e, call);
            askEveryOperation(engine, e, answer.object, depth - 1);
            // The release waits until the recursion is done, because the nested calls still name
            // this handle.
            engine.releaseObject(e, answer.object);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    hw::Handwriting_script script;
    std::string error;
    // A refused script returns before the engine exists, so this path has nothing to release.
    if (!hw::readHandwritingScript(std::string_view(reinterpret_cast<const char*>(data), size), script, error))
        return 0;
    hw::Scripted_engine engine;
    // The script's content has to be in the engine before the first call that answers from it.
    engine.results = script.results;
    engine.live_elements = script.live_elements;
    const hw::Engine_handle e = engine.createEngine(hw::kEngineVersion);
    const hw::Object_handle recogniser = engine.createObject(e, hw::kTypeMusicRecognizer);
    const hw::Object_handle document = engine.createObject(e, hw::kTypeMusicDocument);
    hw::Engine_call process;
    process.interface_id = hw::kInterfaceMusicRecognizer;
    process.objects = {recogniser, document};
    // The answer is dropped; the document is asked for its result whether or not this call
    // succeeded.
    engine.call(e, process);
    hw::Engine_call ask;
    ask.interface_id = hw::kInterfaceMusicDocument;
    ask.operation = hw::kDocumentResult;
    ask.objects = {document};
    const hw::Engine_answer result = engine.call(e, ask);
    if (result.ok) {
        hw::Engine_call count;
        count.interface_id = hw::kInterfaceResult;
        count.objects = {result.object};
        // A count of zero or less skips the loop.
        const std::int64_t parts = engine.call(e, count).number;
        for (std::int64_t i = 0; i < parts; ++i) {
            // The copy keeps the interface and the result handle, so just the operation and the
            // index change.
            hw::Engine_call at = count;
            at.operation = 1;
            at.numbers = {i};
            const hw::Engine_answer part = engine.call(e, at);
            hw::Engine_call elements;
            elements.interface_id = hw::kInterfacePart;
            elements.objects = {part.object};
            const std::int64_t n = engine.call(e, elements).number;
            for (std::int64_t k = 0; k < n; ++k) {
                hw::Engine_call element = elements;
                element.operation = 1;
                element.numbers = {k};
                const hw::Object_handle object = engine.call(e, element).object;
                // The element stays held during the whole walk and is released after it.
                askEveryOperation(engine, e, object, 2);
                engine.releaseObject(e, object);
            }
            // Each element request names the part's handle, so the part goes after its last
            // element.
            engine.releaseObject(e, part.object);
        }
        engine.releaseObject(e, result.object);
    }
    // What was created first is released last, and the engine that owns the calls goes at the very
    // end.
    engine.releaseObject(e, document);
    engine.releaseObject(e, recogniser);
    engine.destroyEngine(e);
    return 0;
}
