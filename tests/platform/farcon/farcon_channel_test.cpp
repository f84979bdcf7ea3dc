// The sealed records of a paired connection and the session a handshake
// draws its proofs and keys from.
#include "platform/farcon/farcon_channel.h"
#include "platform/farcon/farcon_pairing.h"
#include "tests/platform/farcon/farcon_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace Korvanta::Farcon {
namespace channel_test {

using farcon_test::Bytes;
using farcon_test::sealed;

// Keys with different fills stand for the two directions of a connection; the same fill on a
// Sealer and an Opener makes them a matching pair.
pairing::SessionKey keyOf(std::uint8_t fill)
{
    pairing::SessionKey key{};
    key.fill(fill);
    return key;
}

// The product repeats every 256 bytes, and the shift adds one every 512: byte 0 is 0 and byte 512
// is 1. Large blocks put back in the wrong order therefore do not compare equal.
Bytes pattern(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t k = 0; k < size; ++k)
        bytes[k] = std::uint8_t(k * 131 + (k >> 9));
    return bytes;
}

TEST(FarconChannel, SealedBytesOpenWholeAcrossRecordsAndCuts)
{
    channel::Sealer sealer;
    channel::Opener opener;
    ASSERT_TRUE(sealer.start(keyOf(1)));
    ASSERT_TRUE(opener.start(keyOf(1)));
    // Longer than a record, then one short frame.
    const Bytes large = pattern(3 * channel::kMaxRecordBytes + 1000);
    const Bytes small = pattern(9);
    Bytes stream = sealed(sealer, large);
    // Three full records and one of 1000 bytes make four, each adding its own overhead.
    EXPECT_EQ(stream.size(), large.size() + 4 * channel::kRecordOverhead);
    const Bytes more = sealed(sealer, small);
    stream.insert(stream.end(), more.begin(), more.end());
    // Sealed bytes show nothing of the plain ones.
    EXPECT_EQ(std::search(stream.begin(), stream.end(), large.begin() + 64, large.begin() + 96), stream.end());

    Bytes plain;
    int records = 0;
    // Pieces of seven bytes end at arbitrary places within records, so the opener has to keep a
    // partial record between calls. The last piece is cut to what is left of the stream.
    for (std::size_t at = 0; at < stream.size(); at += 7) {
        opener.append(stream.data() + at, std::min<std::size_t>(7, stream.size() - at));
        // Opened bytes are added to the end of plain. The loop asks again after each record until
        // more input is needed, so nothing complete is left waiting in the opener.
        for (;;) {
            const auto result = opener.next(plain);
            ASSERT_NE(result, channel::Opener::Result::bad) << at;
            if (result == channel::Opener::Result::needMore)
                break;
            ++records;
        }
    }
    // Four records from the large text and one from the small: separate calls to the sealer do not
    // share a record.
    EXPECT_EQ(records, 5);
    Bytes expected = large;
    expected.insert(expected.end(), small.begin(), small.end());
    EXPECT_EQ(plain, expected);
}

TEST(FarconChannel, ARecordChangedReplayedReorderedReflectedOrCutNeverOpens)
{
    const Bytes first = pattern(300);
    const Bytes second = pattern(200);
    struct Case {
        const char* name;
        // The stream from the two records sealed in order, and one sealed
        // with the other direction's key.
        std::function<Bytes(const Bytes&, const Bytes&, const Bytes&)> stream;
        // How many records open before next() first returns something else; that other result is
        // held in last.
        int opened;
        channel::Opener::Result last;
    };
    auto join = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Takes the bytes by value, so the change is made to a copy and the sealed record stays as it
    // was.
    auto flip = [](Bytes bytes, std::size_t at) {
        bytes[at] ^= 0x01;
        return bytes;
    };
    using R = channel::Opener::Result;
    const std::vector<Case> cases = {
        {"intact", [&](const Bytes& a, const Bytes& b, const Bytes&) { return join(a, b); }, 2, R::needMore},
        {"the length made shorter",
         [&](const Bytes& a, Bytes b, const Bytes&) {
             // The length stands at the front of the record, outside the sealed bytes, and still
             // cannot be altered: the first record opens and the second is refused.
             b[0] -= 1;
             return join(a, b);
         },
         1, R::bad},
        {"a sealed byte changed", [&](const Bytes& a, const Bytes& b, const Bytes&) { return join(a, flip(b, 50)); }, 1,
         R::bad},
        {"a tag byte changed",
         [&](const Bytes& a, const Bytes& b, const Bytes&) { return join(a, flip(b, b.size() - 1)); }, 1, R::bad},
        {"replayed", [&](const Bytes& a, const Bytes&, const Bytes&) { return join(a, a); }, 1, R::bad},
        {"reordered", [&](const Bytes& a, const Bytes& b, const Bytes&) { return join(b, a); }, 0, R::bad},
        {"reflected", [&](const Bytes&, const Bytes&, const Bytes& back) { return back; }, 0, R::bad},
        {"cut short",
         [&](const Bytes& a, const Bytes& b, const Bytes&) { return join(a, Bytes(b.begin(), b.end() - 1)); }, 1,
         R::needMore},
        // Refused at once, before anything waits for its bytes.
        {"longer than any record",
         [&](const Bytes&, const Bytes&, const Bytes&) {
             // These four bytes are the whole stream. The result must be bad and not needMore, so
             // the length is checked against the limit before a body arrives.
             return Bytes{0x01, 0x00, 0x01, 0x00};
         },
         0, R::bad},
    };
    for (const Case& c : cases) {
        channel::Sealer sealer;
        channel::Sealer back;
        channel::Opener opener;
        // Each case starts anew because sealer and opener both advance with every record. That is
        // why a second copy of the first record fails, and why the second record fails when it
        // comes first, though the key is right in both cases.
        ASSERT_TRUE(sealer.start(keyOf(1)) && back.start(keyOf(2)) && opener.start(keyOf(1)));
        const Bytes a = sealed(sealer, first);
        const Bytes b = sealed(sealer, second);
        const Bytes reflected = sealed(back, first);
        const Bytes stream = c.stream(a, b, reflected);
        opener.append(stream.data(), stream.size());
        Bytes plain;
        int opened = 0;
        R result{};
        // Stops at the first result that is not a record, be it needMore at the end of the input
        // or bad.
        while ((result = opener.next(plain)) == R::record)
            ++opened;
        EXPECT_EQ(opened, c.opened) << c.name;
        EXPECT_EQ(result, c.last) << c.name;
        // The plain bytes must be those of the opened records and no more, so a refused record may
        // not leave part of its content behind.
        Bytes expected = opened > 0 ? first : Bytes();
        if (opened > 1)
            expected.insert(expected.end(), second.begin(), second.end());
        EXPECT_EQ(plain, expected) << c.name;
    }
}

TEST(FarconPairing, TheSessionDependsOnEveryPartOfTheTranscriptAndOnTheRole)
{
    pairing::Secret secret{};
    secret.fill(5);
    pairing::Transcript base;
    base.initiator.fill(1);
    base.responder.fill(2);
    base.initiatorNonce.fill(3);
    base.responderNonce.fill(4);
    pairing::Session session;
    ASSERT_TRUE(pairing::deriveSession(secret, base, session));
    pairing::Session again;
    // The same inputs must give the same session, since the two ends derive it separately and
    // never exchange the keys.
    ASSERT_TRUE(pairing::deriveSession(secret, base, again));
    EXPECT_EQ(again.initiatorProof, session.initiatorProof);
    EXPECT_EQ(again.initiatorToResponder, session.initiatorToResponder);
    // A proof made in one role never passes for the other, nor a key for
    // the other direction.
    EXPECT_NE(session.initiatorProof, session.responderProof);
    EXPECT_NE(session.initiatorToResponder, session.responderToInitiator);
    // What one role sends with, the other receives with; if both roles picked the same key for
    // sending, neither could open the other's records.
    EXPECT_EQ(session.sendKey(pairing::Role::initiator), session.receiveKey(pairing::Role::responder));

    const std::vector<std::pair<const char*, std::function<void(pairing::Transcript&, pairing::Secret&)>>> changes = {
        {"initiator", [](pairing::Transcript& t, pairing::Secret&) { t.initiator[15] ^= 1; }},
        {"responder", [](pairing::Transcript& t, pairing::Secret&) { t.responder[0] ^= 1; }},
        {"initiator nonce", [](pairing::Transcript& t, pairing::Secret&) { t.initiatorNonce[7] ^= 1; }},
        {"responder nonce", [](pairing::Transcript& t, pairing::Secret&) { t.responderNonce[31] ^= 1; }},
        {"ends swapped",
         [](pairing::Transcript& t, pairing::Secret&) {
             // Identifiers and nonces are swapped together, so the transcript stays consistent and
             // differs just in who began.
             std::swap(t.initiator, t.responder);
             std::swap(t.initiatorNonce, t.responderNonce);
         }},
        {"secret", [](pairing::Transcript&, pairing::Secret& s) { s[3] ^= 1; }},
    };
    for (const auto& [name, change] : changes) {
        // Every change starts from fresh copies of the base, so one altered part alone accounts
        // for the difference.
        pairing::Transcript transcript = base;
        pairing::Secret other = secret;
        change(transcript, other);
        pairing::Session changed;
        ASSERT_TRUE(pairing::deriveSession(other, transcript, changed));
        EXPECT_NE(changed.initiatorProof, session.initiatorProof) << name;
        EXPECT_NE(changed.responderProof, session.responderProof) << name;
        // The crossed comparisons matter most for the swapped ends: a derivation that mixed in
        // just "own" and "peer" values would turn one role's proof into the other's there.
        EXPECT_NE(changed.initiatorProof, session.responderProof) << name;
        EXPECT_NE(changed.responderProof, session.initiatorProof) << name;
        EXPECT_NE(changed.initiatorToResponder, session.initiatorToResponder) << name;
        EXPECT_NE(changed.responderToInitiator, session.responderToInitiator) << name;
    }
}

}  // namespace channel_test
}  // namespace Korvanta::Farcon
