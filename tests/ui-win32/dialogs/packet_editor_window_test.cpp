// The packet editor under a private Xvfb: its chooser, its packet and
// property lists, each action as one delta and one undo step, and its
// clipboard over the CLIPBOARD selection, read back by a second connection.
#include "dialog_window_fixture.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "platform/window/window_selection.h"
#include "score/document/score_part.h"
#include "score/model/score_model.h"
#include "tests/ui-win32/dialogs/dialog_controls_test_access.h"
#include "tests/ui-win32/dialogs/dialog_test_access.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/dialog_controls.h"
#include "ui-win32/dialogs/flat_menu.h"
#include "ui-win32/dialogs/packet_clipboard.h"
#include "ui-win32/dialogs/property_editors.h"
#include "ui-win32/dialogs/property_list_ctrl.h"
#include "ui-win32/dialogs/qelpkteditor.h"
#include "ui-win32/dialogs/size_grip.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace platform::window;

namespace {

constexpr std::int32_t kPropHidden = 59;  // bool of the "Test" packet
constexpr std::int32_t kPropIndex = 187;  // uint8
constexpr std::int32_t kPropAmount = 47;  // int32

// Holds the model in memory and counts the calls to noteChange, so a test can check that one
// action in the editor reports one change and not several.
class Fake_document final : public QelPktEditorDocument {
public:
    Score_model& model() override { return m_model; }
    void noteChange() override { ++changes; }
    Score_model m_model;
    int changes = 0;
};

// The amount doubles as the packet's identity: part 1's packet at index i holds amount i, so after
// a delete, paste or undo the amount tells which packet now stands at a place.
Core_packet testPacket(std::int32_t amount)
{
    Core_packet packet(PACKET_TEST);
    packet.setInt32(kPropAmount, amount);
    return packet;
}

// The editor over a small model, with its notice, message, type menu and paste question replaced
// by functions that record into the fields below or answer from them. An action therefore runs to
// its end inside the call that starts it, and a test can check the model on the next line.
class PacketEditorTest : public DialogWindowTest {
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        Score_model& model = doc.model();
        model.headerPackets().pushBack(Core_packet(PACKET_TEST));
        Score_part* one = model.addPart(1);
        // Amounts 0 to 9, equal to the index.
        for (int i = 0; i < 10; ++i)
            one->packetList().pushBack(testPacket(i));
        // Part 2 gets a timeline packet and nothing in its packet list, which is what gives the
        // chooser its "Part 2 (tm)" entry.
        Score_part* two = model.addPart(2);
        two->timelineList().pushBack(testPacket(100));
        ASSERT_TRUE(editor.createHidden(*display));
        editor.m_show_notice = [this](const ustring& text) { notices.push_back(toUtf8(text)); };
        // Keeps the message numbers in the order posted and drops the second argument.
        editor.m_post_to_all = [this](std::uint32_t message, std::int32_t) { posts.push_back(message); };
        // Stands in for the popup menu: records what would be offered and checked, then returns
        // menuAnswer at once as the chosen command.
        editor.m_track_type_menu = [this](const std::vector<std::pair<ustring, std::int32_t>>& items,
                                          std::int32_t checked, int, int) {
            menuItems = items;
            menuChecked = checked;
            return menuAnswer;
        };
        editor.m_ask_paste_place = [this] { return pasteAnswer; };
        // The hooks are in place before the document is set, so whatever the editor does from here
        // on already reaches them.
        editor.setDocument(&doc);
        editor.showNormal();
        // A failed ASSERT in SetUp keeps GoogleTest from running the test body, so no test works
        // on an unpainted editor.
        ASSERT_TRUE(display->runUntil([&] { return editor.painted(); }, 10000));
    }
    void TearDown() override
    {
        // The editor lets go of the document and closes its window first, while the base fixture's
        // display is still there.
        editor.setDocument(nullptr);
        editor.destroyWindow();
        DialogWindowTest::TearDown();
    }
    // Finds the entry by its text because its index depends on which parts exist and which of them
    // have tm packets. A text that is not listed leaves the choice as it was and reports nothing,
    // so the caller would go on with the previous list.
    void choose(const ustring& text)
    {
        Combo_control& chooser = *editor.chooser();
        for (std::int32_t i = 0; i < chooser.count(); ++i)
            if (chooser.item(i)->text == text)
                chooser.choose(i);
    }
    // The focus is part of the set-up: copy and paste act on packets or on properties depending on
    // which list has it.
    void selectOnly(std::int32_t line)
    {
        editor.packetList()->userSelect(line);
        editor.setFocus(editor.packetList());
    }
    std::vector<ustring> lines() const
    {
        std::vector<ustring> out;
        for (std::int32_t i = 0; i < editor.packetList()->count(); ++i)
            out.push_back(editor.packetList()->item(i)->text);
        return out;
    }
    // Finds a property's row by the id kept as the row's user data, so tests do not depend on the
    // order of rows. Returns -1 if the shown packet's type has no such row or no packet is chosen.
    std::int32_t rowOf(std::int32_t property) const
    {
        const CPropertyListCtrl& list = *editor.propertyList();
        for (std::int32_t i = 0; i < list.count(); ++i)
            if (list.row(i)->userData() == property)
                return i;
        return -1;
    }
    // Enters a value the way a user does: selects the row, sends one key per character, then
    // Return to commit. The keys go straight to the list, not through the X server, so the result
    // can be checked when this returns. The property must have a row, since a -1 from rowOf is
    // passed on unchecked.
    void typeInto(std::int32_t property, const std::u32string& text)
    {
        CPropertyListCtrl& list = *editor.propertyList();
        editor.setFocus(&list);
        list.userSelect(rowOf(property));
        for (char32_t c : text) {
            KeyEvent key;
            // For the Latin-1 range an X keysym equals the character code, which covers the ASCII
            // texts typed here.
            key.keysym = std::uint32_t(c);
            key.character = c;
            list.key(key);
        }
        KeyEvent enter;
        enter.keysym = kKeyReturn;
        list.key(enter);
    }
    // Gives the part's own list, not a copy, so tests can also write to it behind the editor's
    // back. The part must exist: the result of findPart is used unchecked.
    Core_packet_list& partList(std::uint32_t id) { return doc.model().findPart(std::int32_t(id))->packetList(); }

    Fake_document doc;
    QelPktEditor editor;
    std::vector<std::string> notices;
    std::vector<std::uint32_t> posts;
    std::vector<std::pair<ustring, std::int32_t>> menuItems;
    std::int32_t menuChecked = 0;
    std::int32_t menuAnswer = 0;
    // With this default a packet paste that asks for its place is cancelled, so a test that
    // expects an insertion at a chosen line has to set another answer.
    int pasteAnswer = kIdCancel;
};

TEST_F(PacketEditorTest, TheChooserListsEveryListAndOpensOnTheHeader)
{
    Combo_control& chooser = *editor.chooser();
    std::vector<ustring> texts;
    for (std::int32_t i = 0; i < chooser.count(); ++i)
        texts.push_back(chooser.item(i)->text);
    // Three fixed entries come first, then the parts in order, with a part's tm entry directly
    // behind the part.
    const std::vector<ustring> expected{u"Wrapper", u"Header", u"Metapart", u"Part 1", u"Part 2", u"Part 2 (tm)"};
    EXPECT_EQ(texts, expected) << "only part 2 has tm packets";
    EXPECT_EQ(chooser.selection(), 1);
    EXPECT_EQ(editor.packetList()->count(), 1) << "the header's packets";
    EXPECT_EQ(editor.propertyList()->count(), 0) << "no properties before a packet is chosen";
    EXPECT_FALSE(editor.chooserNeedsRebuild());
    // The part is added behind the editor's back: the chooser is then reported as out of date, but
    // it takes a call to rebuild() to list the new part.
    doc.model().addPart(3);
    EXPECT_TRUE(editor.chooserNeedsRebuild());
}

TEST_F(PacketEditorTest, LinesFrom500OnShowOnlyTheTypeName)
{
    Core_packet_list& list = partList(1);
    list.clear();
    // The list is filled while the header is still shown; choosing Part 1 afterwards is what makes
    // the editor build the 600 lines.
    for (std::uint32_t i = 0; i < 600; ++i) {
        Core_packet marker(PACKET_MARKER_POINT);
        marker.setUInt32(PROP_MARKER, i + 1);
        list.pushBack(marker);
    }
    choose(u"Part 1");
    const std::vector<ustring> shown = lines();
    // Fatal on a mismatch, because the checks below index up to 599.
    ASSERT_EQ(shown.size(), 600u);
    const ustring name = packetTypeInfo(PACKET_MARKER_POINT)->m_name;
    EXPECT_NE(shown[0], name);
    EXPECT_NE(shown[499], name) << "a summary up to line 499";
    EXPECT_EQ(shown[500], name);
    EXPECT_EQ(shown[599], name);
    // The line still carries its packet's index, also past the limit for summaries.
    EXPECT_EQ(editor.packetList()->item(599)->data, 599);
}

// The row has three options, blank, True and False, where blank means that the packet lacks the
// property. The test walks once round them, and each step must reach the packet as its own undo
// step.
TEST_F(PacketEditorTest, ABoolRowSetsClearsAndWritesWhatADoubleClickShows)
{
    selectOnly(0);
    const std::int32_t row = rowOf(kPropHidden);
    ASSERT_GE(row, 0);
    CPropertyListCtrl& list = *editor.propertyList();
    ustring text;
    list.row(row)->valueText(text);
    EXPECT_EQ(text, u"") << "absent: the blank option";

    // The letter T picks the option that starts with it, and Return commits it.
    typeInto(kPropHidden, U"T");
    const Core_packet& header = doc.model().headerPackets().packetAt(0);
    bool hidden = false;
    EXPECT_EQ(header.getBool(kPropHidden, hidden), kPacketOk);
    EXPECT_TRUE(hidden) << "choosing True sets it";
    EXPECT_EQ(doc.model().undoCount(), 1u);
    EXPECT_EQ(doc.changes, 1);
    // One edit posts two messages, the title before the views.
    EXPECT_EQ(posts, (std::vector<std::uint32_t>{kMsgRefreshTitle, kMsgRefreshViews}));

    // A double-click on the label advances to False, then wraps to blank.
    const Rect line = list.rowRect(list.selection());
    PointerEvent click;
    click.action = PointerAction::down;
    click.button = Button::left;
    // A click count of 2 makes this one event a double-click; it is handed to the list directly,
    // without a press and release through the X server.
    click.clicks = 2;
    click.x = line.x + 10;
    click.y = line.y + line.height / 2;
    list.pointer(click);
    // Result kPacketOk shows that the property is still present. The variable held true from the
    // check above, so a false in it was read from the packet.
    EXPECT_EQ(doc.model().headerPackets().packetAt(0).getBool(kPropHidden, hidden), kPacketOk);
    EXPECT_FALSE(hidden) << "the option the row shows, not the field's old text";
    list.pointer(click);
    // Absent is not the same as False: the property itself has to be gone after the wrap to blank.
    EXPECT_FALSE(doc.model().headerPackets().packetAt(0).hasProperty(kPropHidden)) << "the blank option removes it";
    EXPECT_EQ(doc.model().undoCount(), 3u) << "one undo step each";
}

TEST_F(PacketEditorTest, LettersAndValuesOutOfRangeAreRefusedWithTheirText)
{
    selectOnly(0);
    // A copy, so the comparison below also catches a change to some other property of the packet.
    const Core_packet before = doc.model().headerPackets().packetAt(0);
    // Both refusals come from a uint8 property: the first text is no number, the second is one but
    // exceeds 255.
    typeInto(kPropIndex, U"abc");
    typeInto(kPropIndex, U"300");
    const std::vector<std::string> expected{"'abc' is not valid here", "'300' is out of range"};
    EXPECT_EQ(notices, expected);
    EXPECT_EQ(doc.model().headerPackets().packetAt(0), before) << "the packet is unchanged";
    // A refused text writes no undo step, not even an empty one.
    EXPECT_EQ(doc.model().undoCount(), 0u);
    // A valid number must still go in after the two refusals, so nothing of the refused text may
    // remain in the row.
    typeInto(kPropIndex, U"42");
    std::int32_t index = 0;
    EXPECT_EQ(doc.model().headerPackets().packetAt(0).getInt(kPropIndex, index), kPacketOk);
    EXPECT_EQ(index, 42);
}

TEST_F(PacketEditorTest, DeletingTheLastAndTheOnlyPacketAndAddingWithNothingSelected)
{
    choose(u"Part 1");
    selectOnly(9);
    // Deleting index 9 of ten leaves nine, and the selection falls back to index 8, since there is
    // no packet behind the deleted one to take its place.
    editor.controlAs<Button_control>(kPktEditorDelete)->click();
    EXPECT_EQ(partList(1).count(), 9u);
    EXPECT_EQ(editor.packetList()->selectedRows(), std::vector<std::int32_t>{8}) << "the new last line";

    choose(u"Part 2 (tm)");
    selectOnly(0);
    editor.controlAs<Button_control>(kPktEditorDelete)->click();
    EXPECT_TRUE(doc.model().findPart(2)->timelineList().empty());
    EXPECT_EQ(editor.packetList()->count(), 0);

    choose(u"Part 1");
    // Clears the selection, so Add has no line to insert at and appends instead: nine packets
    // before, the new one at index 9.
    editor.packetList()->setSelection(-1);
    editor.controlAs<Button_control>(kPktEditorAdd)->click();
    ASSERT_EQ(partList(1).count(), 10u);
    // Equality with a bare packet also shows that Add creates a Test packet without properties.
    EXPECT_EQ(partList(1).packetAt(9), Core_packet(PACKET_TEST)) << "appended at the end";
    EXPECT_EQ(editor.packetList()->selectedRows(), std::vector<std::int32_t>{9});

    // Each of the three was one undo step.
    EXPECT_EQ(doc.model().undoCount(), 3u);
    // The steps of different lists share one history and come back in reverse order: the first
    // undo takes away the added packet, ten back to nine, and the second restores the tm packet of
    // part 2.
    ASSERT_TRUE(doc.model().undo());
    EXPECT_EQ(partList(1).count(), 9u);
    ASSERT_TRUE(doc.model().undo());
    EXPECT_EQ(doc.model().findPart(2)->timelineList().count(), 1u);
}

TEST_F(PacketEditorTest, RightClickOnALineOffersTheTypesAndBelowTheLinesNothing)
{
    selectOnly(0);
    // Asking for the row at index count() gives the place the next line would take, which is the
    // first empty row below the lines.
    const Rect below = List_control_test_access::rowRect(*editor.packetList(), editor.packetList()->count());
    // Makes sure that this point still lies inside the list; otherwise the click would not test
    // the empty area.
    ASSERT_LT(below.bottom(), editor.packetList()->frame().bottom()) << "room below the last line";
    editor.packetListRightClick(below.x + 5, below.y + 5);
    EXPECT_TRUE(menuItems.empty()) << "no menu";
    EXPECT_EQ(editor.packetList()->selectedRows(), std::vector<std::int32_t>{0}) << "no change of selection";

    choose(u"Part 1");
    // A menu command is the packet type plus 1000, for the offered types as well as for the
    // checked one.
    menuAnswer = PACKET_MARKER_POINT + 1000;
    const Rect line = List_control_test_access::rowRect(*editor.packetList(), 4);
    editor.packetListRightClick(line.x + 5, line.y + 5);
    ASSERT_FALSE(menuItems.empty());
    EXPECT_EQ(menuChecked, PACKET_TEST + 1000);
    // Pairs compare by text first, so this checks that the types are in order of their names.
    EXPECT_TRUE(std::is_sorted(menuItems.begin(), menuItems.end()));
    // The delta control type must not be offered as something to turn a packet into.
    for (const auto& [text, command] : menuItems)
        EXPECT_NE(command, PACKET_DELTA_CONTROL + 1000);
    EXPECT_EQ(partList(1).packetAt(4).type(), PACKET_MARKER_POINT);
    EXPECT_FALSE(partList(1).packetAt(4).hasProperty(kPropAmount)) << "retyped, its properties gone";
    EXPECT_EQ(editor.packetList()->selectedRows(), std::vector<std::int32_t>{4});
}

TEST_F(PacketEditorTest, KeysInTheListsDeleteAPacketOrAPropertyAndEscapeHides)
{
    choose(u"Part 1");
    selectOnly(4);
    KeyEvent key;
    key.keysym = kKeyDelete;
    editor.packetList()->key(key);
    ASSERT_EQ(partList(1).count(), 9u) << "Delete on the packet list";
    // Of the amounts 0 to 9 the packet with 4 is gone, and the one with 5 has moved up to index 4.
    // The selection stays on that index, so the property list now shows the moved packet.
    EXPECT_EQ(partList(1).packetAt(4), testPacket(5));

    CPropertyListCtrl& list = *editor.propertyList();
    editor.setFocus(&list);
    list.userSelect(rowOf(kPropAmount));
    // Selecting a row readies it for typing, as typeInto relies on. With the row's editor closed,
    // Backspace is meant for the row and not for the text in it.
    list.closeEditor();
    key.keysym = kKeyBackSpace;
    list.key(key);
    EXPECT_FALSE(partList(1).packetAt(4).hasProperty(kPropAmount)) << "Backspace on a property row";
    EXPECT_EQ(doc.model().undoCount(), 2u);

    key.keysym = kKeyEscape;
    list.key(key);
    // Escape hides the window and does not destroy it; the message posted last asks for the
    // document to come forward.
    EXPECT_FALSE(editor.isShown());
    EXPECT_EQ(posts.back(), kMsgDocumentToFront);
}

// ---- the clipboard

TEST_F(PacketEditorTest, PacketsThreeAndSevenPasteIntoAnEmptyListInTheirOrder)
{
    doc.model().addPart(4);
    // The chooser does not list the new part until it is rebuilt, and choose would silently stay
    // on the old list.
    editor.rebuild();
    choose(u"Part 1");
    editor.packetList()->setSelection(3);
    editor.packetList()->setItemSelected(7, true);
    editor.setFocus(editor.packetList());
    EXPECT_TRUE(editor.editorCommand(kPktEditorCopy));

    choose(u"Part 4");
    editor.setFocus(editor.packetList());
    // The false is no failure; the checks below show that the paste took place. It also went
    // through with pasteAnswer at cancel, so an empty list needs no answer about the place.
    EXPECT_FALSE(editor.editorCommand(kPktEditorPaste)) << "paste never claims its key";
    const Core_packet_list& pasted = partList(4);
    ASSERT_EQ(pasted.count(), 2u);
    EXPECT_EQ(pasted.packetAt(0), testPacket(3));
    EXPECT_EQ(pasted.packetAt(1), testPacket(7));
    // Of the two pasted packets just the first ends up selected.
    EXPECT_EQ(editor.packetList()->selectedRows(), std::vector<std::int32_t>{0});
}

TEST_F(PacketEditorTest, APropertyCopyReachesOtherProgramsAsXmlText)
{
    choose(u"Part 1");
    Core_packet bare(PACKET_TEST);
    // Packet 5 loses its Amount while 4 and 6 keep theirs, which makes it the one selected packet
    // that has nothing to copy. It is written past the editor, hence the refresh.
    partList(1).packetAt(5) = bare;
    editor.refreshPackets();
    selectOnly(4);
    editor.packetList()->setItemSelected(5, true);
    editor.packetList()->setItemSelected(6, true);
    // The rows are those of the last single packet shown.
    editor.propertyList()->userSelect(rowOf(kPropAmount));
    editor.propertyList()->closeEditor();
    editor.setFocus(editor.propertyList());
    EXPECT_TRUE(editor.editorCommand(kPktEditorCopy));

    std::string error;
    // A second connection stands for another program, so the text has to travel through the X
    // selection protocol.
    auto other = Display::open(server->displayName().c_str(), error);
    ASSERT_TRUE(other) << error;
    SelectionText text;
    std::atomic<bool> done{false};
    bool read = false;
    // The read waits for the selection's owner to answer, and the owner is the display of this
    // thread. Reading on a second thread lets this one handle the request meanwhile; done on one
    // thread, each side would wait for the other.
    std::thread reader([&] {
        read = readSelectionText(*other, SelectionName::clipboard, text, error);
        done = true;
    });
    display->runUntil([&] { return done.load(); }, 10000);
    // The variables read, text and error are written by the reader, so they are looked at after
    // the join and not before.
    reader.join();
    ASSERT_TRUE(read) << error;
    const std::string& xml = text.utf8;
    // A match by rfind at position 0 means that the text starts with the declaration, including
    // its CR LF.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u) << xml;
    std::size_t packets = 0, properties = 0;
    // The blank after the name restricts the match to opening tags of exactly that name: neither a
    // closing tag nor a longer name counts.
    for (std::size_t at = xml.find("<packet "); at != std::string::npos; at = xml.find("<packet ", at + 1))
        ++packets;
    for (std::size_t at = xml.find("<property "); at != std::string::npos; at = xml.find("<property ", at + 1))
        ++properties;
    EXPECT_EQ(packets, 2u) << "the packet without the property is left out";
    EXPECT_EQ(properties, 2u) << xml;
}

TEST_F(PacketEditorTest, PropertyPastesMergeEvenWhereTheTypeCannotHoldThem)
{
    choose(u"Part 1");
    selectOnly(2);
    editor.propertyList()->userSelect(rowOf(kPropAmount));
    editor.propertyList()->closeEditor();
    editor.setFocus(editor.propertyList());
    EXPECT_TRUE(editor.editorCommand(kPktEditorCopy));

    // Onto another Test packet: Amount is overwritten, the rest stays.
    Core_packet target = testPacket(9);
    // The target holds Amount 9 and Index 4. After the paste Amount is 2, from the copied packet,
    // and Index is still 4.
    target.setUInt8(kPropIndex, 4);
    partList(1).packetAt(8) = target;
    editor.refreshPackets();
    selectOnly(8);
    editor.editorCommand(kPktEditorPaste);
    Core_packet expected = testPacket(2);
    expected.setUInt8(kPropIndex, 4);
    EXPECT_EQ(partList(1).packetAt(8), expected);
    EXPECT_EQ(editor.packetList()->selectedRows(), std::vector<std::int32_t>{8});

    // Onto a type without Amount: nothing changes, yet a step is written.
    Core_packet document(PACKET_DOCUMENT);
    document.setString(PROP_DOCUMENT_TITLE, u"Etude");
    // Goes behind the header's Test packet, to index 1. Choosing "Header" after that loads both
    // lines.
    doc.model().headerPackets().pushBack(document);
    choose(u"Header");
    selectOnly(1);
    // Taken just before the paste, so the difference is the paste's own step, which is written
    // even though the packet stays as it was.
    const std::size_t steps = doc.model().undoCount();
    editor.editorCommand(kPktEditorPaste);
    EXPECT_EQ(doc.model().headerPackets().packetAt(1), document);
    EXPECT_EQ(doc.model().undoCount(), steps + 1);
}

TEST_F(PacketEditorTest, PastingOverTwoPacketsAsksForOneAndInsertAfterAppends)
{
    choose(u"Part 1");
    selectOnly(1);
    editor.editorCommand(kPktEditorCopy);
    // Packet 1 is still selected, so the paste now meets two lines and is refused with a notice
    // before any place is asked for.
    editor.packetList()->setItemSelected(2, true);
    editor.editorCommand(kPktEditorPaste);
    EXPECT_EQ(notices, std::vector<std::string>{"Choose just a single packet in the packets list to paste at."});
    EXPECT_EQ(partList(1).count(), 10u);

    pasteAnswer = kIdCancel;
    selectOnly(9);
    editor.editorCommand(kPktEditorPaste);
    EXPECT_EQ(partList(1).count(), 10u) << "Esc writes nothing";
    EXPECT_EQ(doc.model().undoCount(), 0u);

    pasteAnswer = kPasteAfter;
    editor.editorCommand(kPktEditorPaste);
    ASSERT_EQ(partList(1).count(), 11u);
    EXPECT_EQ(partList(1).packetAt(10), testPacket(1)) << "behind the last packet";
    EXPECT_EQ(editor.packetList()->selectedRows(), std::vector<std::int32_t>{10});
}

TEST_F(PacketEditorTest, AClipboardWithBothFormatsPastesAsProperties)
{
    Core_packet_list packets;
    packets.pushBack(testPacket(77));
    const std::string xml = packetListXmlText(packets);
    const std::vector<std::uint8_t> block = packetClipboardBlock(xml);
    const std::string bytes(block.begin(), block.end());
    // The same block is offered under both targets, so the outcome depends on which format the
    // paste prefers and not on a difference in content.
    ASSERT_TRUE(setSelectionData(*display, SelectionName::clipboard, xml,
                                 {{kPacketsTarget, bytes}, {kPropertiesTarget, bytes}}));
    choose(u"Part 1");
    selectOnly(3);
    editor.editorCommand(kPktEditorPaste);
    EXPECT_EQ(partList(1).count(), 10u) << "no packet inserted";
    // Amount going from 3 to 77 in place is the sign that the property format was taken.
    EXPECT_EQ(partList(1).packetAt(3), testPacket(77)) << "the property merged";
}

TEST_F(PacketEditorTest, BadBlocksFromAnotherClientChangeNothing)
{
    std::string error;
    auto other = Display::open(server->displayName().c_str(), error);
    ASSERT_TRUE(other) << error;
    choose(u"Part 1");
    selectOnly(3);
    const Core_packet_list before = partList(1);
    Core_packet_list one;
    one.pushBack(testPacket(5));
    std::vector<std::uint8_t> good = packetClipboardBlock(packetListXmlText(one));
    std::string odd(good.begin(), good.end());
    // The block consists of two-byte units; one byte less leaves half a unit at the end.
    odd.pop_back();
    std::string unterminated(good.begin(), good.end());
    // Turns every zero unit into a space by changing its first byte, so the length stays even and
    // nothing but the terminator is missing.
    for (std::size_t i = 0; i < unterminated.size(); i += 2)
        if (unterminated[i] == 0 && unterminated[i + 1] == 0)
            unterminated[i] = ' ';
    // Two bytes past the largest accepted block.
    const std::string oversized(kMaxPacketBlockBytes + 2, 'x');
    for (const std::string* bad : std::vector<const std::string*>{&odd, &unterminated, &oversized}) {
        ASSERT_TRUE(setSelectionData(*other, SelectionName::clipboard, "text", {{kPropertiesTarget, *bad}}));
        std::atomic<bool> stop{false};
        // The other client owns the selection and has to answer while the paste waits on this
        // thread, so its events are run on a thread of their own, for 20 seconds at most.
        std::thread owner([&] { other->runUntil([&] { return stop.load(); }, 20000); });
        editor.editorCommand(kPktEditorPaste);
        stop = true;
        // Joined before the next round, because setSelectionData then uses the same connection
        // from this thread.
        owner.join();
        EXPECT_EQ(partList(1), before) << bad->size() << " bytes";
        // A block that cannot be read leaves no undo step, unlike a readable property that the
        // packet's type cannot hold.
        EXPECT_EQ(doc.model().undoCount(), 0u);
    }
}

}  // namespace

namespace {

TEST_F(PacketEditorTest, TheGripResizesTheEditorAndMinimisingIsRefused)
{
    Window& window = *editor.window();
    Size_grip* grip = editor.sizeGrip();
    ASSERT_NE(grip, nullptr);
    const Size start = window.size();
    const Rect properties = editor.propertyList()->frame();
    const Rect add = editor.control(kPktEditorAdd)->frame();
    const Point origin = window.positionOnRoot();
    // The grip's frame is relative to the window and the pointer moves in root coordinates, so the
    // window's origin is added; 6 pixels further in lies on the grip itself.
    const int x = origin.x + grip->frame().x + 6, y = origin.y + grip->frame().y + 6;
    input->moveTo(x, y);
    input->button(Button::left, true);
    // The press has to reach the grip before the pointer moves on, since the drag is measured from
    // the press.
    ASSERT_TRUE(display->runUntil([&] { return grip->dragging(); }, 10000));
    input->moveTo(x + 60, y + 40);
    input->button(Button::left, false);
    ASSERT_TRUE(display->runUntil(
        [&] { return window.size().width == start.width + 60 && window.size().height == start.height + 40; }, 10000));
    // The property list takes up the growth in both directions, the Add button just moves down
    // with the lower edge, and the grip stays in the corner.
    EXPECT_EQ(editor.propertyList()->frame().width, properties.width + 60);
    EXPECT_EQ(editor.propertyList()->frame().height, properties.height + 40);
    EXPECT_EQ(editor.control(kPktEditorAdd)->frame().y, add.y + 40);
    EXPECT_EQ(grip->frame().x + grip->frame().width, start.width + 60);

    // A window manager offers no minimising, and shows a minimised editor again.
    EXPECT_FALSE(input->offersMinimize(window));
    input->minimize(window);
    // The editor handles no events between these two lines, so the window is still unmapped; the
    // loop below gives it the chance to show itself again.
    EXPECT_FALSE(input->mapped(window));
    ASSERT_TRUE(display->runUntil([&] { return input->mapped(window); }, 10000));
    EXPECT_TRUE(window.visible());
}

}  // namespace

namespace {

// A screen taller than the type menu, the editor low on it: the menu's place
// shows whether it is centred on the cursor or hangs from it.
class PacketEditorTallScreenTest : public PacketEditorTest {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the size is set by the time
    // SetUp uses the display.
    PacketEditorTallScreenTest() { screenSize = {1024, 2400}; }
};

TEST_F(PacketEditorTallScreenTest, TheTypeMenuOpensCentredOnTheCursorInsideTheScreen)
{
    editor.m_track_type_menu = nullptr;
    choose(u"Part 1");
    editor.window()->moveTo(40, 1300);
    // A move takes effect some time after the request, and the cursor position below is computed
    // from where the window really is.
    ASSERT_TRUE(display->runUntil([&] { return editor.window()->positionOnRoot().y >= 1300; }, 10000));
    Menu_tracker* tracker = nullptr;
    // The hook hands out the tracker of the menu that opens, which lets a script step find the
    // menu's window.
    Menu_tracker_test_access::setShownHook([&](Menu_tracker& t) { tracker = &t; });
    const Rect line = List_control_test_access::rowRect(*editor.packetList(), 4);
    const Point origin = editor.window()->positionOnRoot();
    const Point cursor{origin.x + line.x + 5, origin.y + line.y + 5};
    Rect menu;
    // The script runs while the display handles events: a step that returns false is tried again,
    // and one that returns true lets the next begin. That is how the menu can be examined while it
    // is open.
    script->then([&] {
        input->moveTo(cursor.x, cursor.y);
        input->click(Button::right);
        return true;
    });
    script->then([&] {
        if (tracker == nullptr || tracker->openMenus().empty())
            return false;
        const CFlatMenuWindow& first = *tracker->openMenus().front();
        const Point at = first.window()->positionOnRoot();
        menu = {at.x, at.y, first.size().width, first.size().height};
        // The place has been noted by now; Escape closes the menu so that its tracking comes to an
        // end.
        input->tap(kKeyEscape);
        return true;
    });
    ASSERT_TRUE(display->runUntil([&] { return script->finished(); }, 20000));
    // The hook refers to a local variable of this test and must not outlive it.
    Menu_tracker_test_access::setShownHook(nullptr);
    // The rectangle stays empty if the step never saw an open menu.
    ASSERT_GT(menu.height, 0) << "the menu opened";
    const Size root = display->rootSize();
    ASSERT_LT(menu.height, root.height);
    // For example, with the cursor at y 1400 a menu 301 pixels high starts at 1400 - 150 = 1250.
    // The low window on the tall screen leaves room for this, so the menu is not pushed back from
    // an edge.
    EXPECT_EQ(menu.y, cursor.y - menu.height / 2) << "centred on the cursor";
    EXPECT_EQ(menu.x, cursor.x);
    EXPECT_LE(menu.bottom(), root.height);
}

}  // namespace
