/*
 * Checks that an atom table hands out one shared atom per name, with ASCII letters folded to lower
 * case. Callers get a counted reference from getAtom() and must release it, either through the
 * small holder below or by hand in loops. The cases go from folding and buffer lengths to
 * thousands of names, then to atoms built without a table, to threads racing for the same names
 * and to atoms that live longer than their table. Pointer equality is the main test, since sharing
 * means the same object and not just an equal one.
 */
#include "cloud/base/atom.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace atom_test {

using namespace Zyn;

// The atom behind an interface, with the table's reference released by the holder.
struct Held {
    // Takes over the reference that getAtom() returned without adding one, so an atom passed in
    // must not be released elsewhere as well.
    explicit Held(IAtom* atom) : pointer(atom) {}
    ~Held()
    {
        if (pointer != nullptr)
            pointer->release();
    }
    // A copy would release the same single reference a second time.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    IAtom* pointer;
};

TEST(CloudAtomTable, FoldsAsciiCaseOnlyAndKeepsOneAtomPerName)
{
    AtomTable table;
    const Held start(table.getAtom("Start"));
    const Held upper(table.getAtom("START"));
    ASSERT_NE(start.pointer, nullptr);
    EXPECT_EQ(start.pointer, upper.pointer);
    EXPECT_STREQ(start.pointer->getName().chars(), "start");

    // "\xC9t\xC9" and "\xE9t\xE9" differ only above 127 (Latin-1 capital and small e acute).
    const Held capital(table.getAtom("\xC9t\xC9"));
    const Held small(table.getAtom("\xE9t\xE9"));
    ASSERT_NE(capital.pointer, nullptr);
    EXPECT_NE(capital.pointer, small.pointer);
    EXPECT_STREQ(capital.pointer->getName().chars(), "\xC9t\xC9");

    // The empty string is a name like others: it gets a real, shared atom and not null.
    const Held empty(table.getAtom(""));
    const Held emptyAgain(table.getAtom(""));
    ASSERT_NE(empty.pointer, nullptr);
    EXPECT_EQ(empty.pointer, emptyAgain.pointer);
    EXPECT_STREQ(empty.pointer->getName().chars(), "");

    // Names of any length, on both sides of the look-up's own buffer.
    for (const std::size_t size : {63u, 64u, 65u, 300u}) {
        // Both requests spell the same name in different case, so a length whose path skipped the
        // folding would give two atoms.
        const std::string mixed(size, 'Q');
        const Held upperName(table.getAtom(mixed.c_str()));
        const Held lowerName(table.getAtom(std::string(size, 'q').c_str()));
        ASSERT_NE(upperName.pointer, nullptr) << size;
        EXPECT_EQ(upperName.pointer, lowerName.pointer) << size;
        EXPECT_EQ(std::string(upperName.pointer->getName().chars()), std::string(size, 'q')) << size;
    }
    // One for "start", two for the accented names, one for the empty name and four for the lengths
    // make 8. The holders of the last four are already gone, yet their names still count.
    EXPECT_EQ(table.atomCount(), 8);
}

// Far more names than the 512 buckets the table once had, prefixes and
// near-misses among them: each name keeps its one atom.
TEST(CloudAtomTable, ManyNamesEachKeepTheirOneAtom)
{
    AtomTable table;
    // Holds the references from the first round until the final loop, so the pointers stay valid
    // for the comparison.
    std::vector<IAtom*> first;
    for (int i = 0; i < 3000; ++i)
        first.push_back(table.getAtom(("Staff:Changed" + std::to_string(i)).c_str()));
    EXPECT_EQ(table.atomCount(), 3000);
    for (int i = 0; i < 3000; ++i) {
        // Written in another case mix than the first request, so a match also needs the folding.
        const Held again(table.getAtom(("STAFF:changed" + std::to_string(i)).c_str()));
        ASSERT_EQ(again.pointer, first[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(std::string(again.pointer->getName().chars()), "staff:changed" + std::to_string(i));
    }
    // The common part of the 3000 names without a number is a name of its own and raises the count
    // to 3001.
    const Held prefix(table.getAtom("staff:changed"));
    EXPECT_EQ(table.atomCount(), 3001);
    for (IAtom* atom : first) {
        EXPECT_NE(atom, prefix.pointer);
        atom->release();
    }
}

TEST(CloudAtomTable, AtomsOutsideATableOfOneNameAreEqualButDistinct)
{
    // Built directly, so no table merges them: equality has to come from the name, not from the
    // address.
    Atom first(CString("signal"));
    Atom second(CString("signal"));
    Atom other(CString("signals"));
    EXPECT_TRUE(first.equals(second));
    EXPECT_FALSE(first.equals(other));
    // Equal atoms must land in the same bucket, or a hash look-up would miss them.
    EXPECT_EQ(first.getHashCode(512), second.getHashCode(512));

    Object plain;
    EXPECT_FALSE(first.equals(plain));
    EXPECT_TRUE(first.equals(first));

    Object* copy = first.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(first.equals(*copy));
    EXPECT_NE(copy, &first);
    copy->release();
}

TEST(CloudAtomTable, ThreadsAskingOneNewNameGetOneAtom)
{
    AtomTable table;
    constexpr int kThreads = 8;
    constexpr int kNames = 200;
    std::vector<std::vector<IAtom*>> got(kThreads, std::vector<IAtom*>(kNames, nullptr));
    // A starting line: the threads spin until the eighth has arrived, which makes their requests
    // for new names overlap.
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (ready.load() < kThreads) {
            }
            for (int n = 0; n < kNames; ++n) {
                // Half the threads ask in upper case.
                std::string name = "Name" + std::to_string(n);
                if (t % 2 == 1)
                    for (char& c : name)
                        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                // Every thread writes to its own row, sized beforehand, so the results need no
                // lock.
                got[t][n] = table.getAtom(name.c_str());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(table.atomCount(), kNames);
    for (int n = 0; n < kNames; ++n) {
        ASSERT_NE(got[0][n], nullptr);
        for (int t = 1; t < kThreads; ++t)
            EXPECT_EQ(got[t][n], got[0][n]) << n;
    }
    // The 1600 calls gave out 1600 references to 200 atoms, and each is returned here.
    for (auto& row : got)
        for (IAtom* atom : row)
            atom->release();
}

TEST(CloudAtomTable, AtomsOutliveTheirTableAndConstantReferencesFindTheSharedOne)
{
    // Created on the heap because release() ends its life; the caller's reference alone must then
    // keep the atom usable.
    auto* table = new AtomTable;
    IAtom* kept = table->getAtom("Kept");
    table->release();
    EXPECT_STREQ(kept->getName().chars(), "kept");
    kept->release();

    static const ConstAtomRef reference("Changed");
    ISubject* subject = reference.get();
    ASSERT_NE(subject, nullptr);
    EXPECT_EQ(reference.get(), subject);
    // Asked for in lower case, the shared table yields the atom that the reference found as
    // "Changed".
    const Held shared(AtomTable::instance()->getAtom("changed"));
    EXPECT_EQ(static_cast<Atom*>(shared.pointer)->asSubject(), subject);
}

}  // namespace atom_test
