#pragma once
// The packet editor: a modeless, sizable window onto the raw packets of one
// open score. It lists the packets of the list chosen in its chooser (the
// wrapper, the header, the metapart, each part and each part's tm list),
// shows every property of the selected packet in a property list, and
// changes values, removes properties, adds, deletes and retypes packets and
// exchanges them through the clipboard. Every change is one delta applied to
// the score model with its inverse pushed as one undo step. It hides instead
// of closing. Window thread of its score window.

#include "core/core_packet_list.h"
#include "ui-win32/dialogs/dialog.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Score_model;
class CPropertyListCtrl;
class Combo_control;
class List_control;
class Packet_clipboard;

inline constexpr std::int32_t kPktEditorTemplate = 140;
inline constexpr std::int32_t kPktEditorChooser = 4000;
inline constexpr std::int32_t kPktEditorPackets = 4001;
inline constexpr std::int32_t kPktEditorProperties = 4002;
inline constexpr std::int32_t kPktEditorAdd = 4011;
inline constexpr std::int32_t kPktEditorDelete = 4012;
// The editing commands the window's keys deliver.
inline constexpr std::int32_t kPktEditorCut = 32784;
inline constexpr std::int32_t kPktEditorCopy = 32786;
inline constexpr std::int32_t kPktEditorPaste = 32788;
inline constexpr std::int32_t kPktEditorClear = 32792;
inline constexpr std::int32_t kPktEditorSelectAll = 32920;
// Broadcasts with the document id: to the front, the title, the views.
inline constexpr std::uint32_t kMsgDocumentToFront = 1034;
inline constexpr std::uint32_t kMsgRefreshTitle = 1035;
inline constexpr std::uint32_t kMsgRefreshViews = 1044;
// The chooser's codes: the kind in the top byte, a part id below.
inline constexpr std::uint32_t kChooserPart = 0;
inline constexpr std::uint32_t kChooserWrapper = 1;
inline constexpr std::uint32_t kChooserHeader = 2;
inline constexpr std::uint32_t kChooserMetapart = 3;
inline constexpr std::uint32_t kChooserPartTm = 4;
// Lines from here on show only the type's name.
inline constexpr std::size_t kPacketSummaryLines = 500;
// The name the placement is saved under.
inline constexpr char16_t kPktEditorPlacement[] = u"PktEditor";
// Answers of the paste question.
inline constexpr int kPasteReplace = 4081;
inline constexpr int kPasteBefore = 4082;
inline constexpr int kPasteAfter = 4083;

// The document the editor shows, as its window gives it.
class QelPktEditorDocument {
public:
    virtual ~QelPktEditorDocument() = default;
    virtual Score_model& model() = 0;
    // Counts a change (the document becomes unsaved).
    virtual void noteChange() = 0;
};

class QelPktEditor : public QelDialogImpl<QelPktEditor> {
public:
    QelPktEditor();
    ~QelPktEditor() override;

    // Modeless without owner, hidden until shown.
    bool createHidden(platform::window::Display& display);
    void showNormal();
    bool isShown() const;

    void setDocument(QelPktEditorDocument* document);
    QelPktEditorDocument* document() const { return m_document; }
    void rebuild();
    bool chooserNeedsRebuild() const;
    void refreshPackets();
    void showHeaderPacket(std::int32_t index);
    void showPartPacket(std::int32_t partId, std::int32_t index, bool tmList);
    void closePropertyEditor();
    void hideEditor();
    bool preTranslate(const platform::window::KeyEvent& event);
    // An editing command from the window's keys; true when the handler
    // acted on it (m_commandConsumed).
    bool editorCommand(std::int32_t command);

    // ---- the actions (also the commands' handlers)
    void deletePacket();
    void insertTestPacket();
    void changePacketType(std::int32_t packetType);
    void deleteProperty(std::int32_t row);
    void deleteSelection();
    void copySelection();
    void pasteClipboard();
    void selectAll();
    // The type menu at a point of the packet list (dialog pixels).
    void packetListRightClick(int x, int y);

    // The current list, or null.
    Core_packet_list* currentList() const;
    std::uint32_t currentCode() const;
    std::vector<std::int32_t> selectedPackets() const;
    Combo_control* chooser() const;
    List_control* packetList() const;
    CPropertyListCtrl* propertyList() const;
    // The chooser code that a rebuild lists.
    std::vector<std::uint32_t> chooserCodes() const;

    bool m_firstShowDone = false;
    bool m_commandConsumed = false;
    // What the editor asks of its surroundings; tests set their own.
    // A notice (information), "Where do you want to paste?" (the button id
    // or kIdCancel), the type menu (the chosen command or 0), saving the
    // placement, and the broadcast to every score window.
    std::function<void(const ustring&)> m_show_notice;
    std::function<int()> m_ask_paste_place;
    std::function<std::int32_t(const std::vector<std::pair<ustring, std::int32_t>>&, std::int32_t, int, int)>
        m_track_type_menu;
    std::function<void(platform::window::Window&)> m_save_placement;
    std::function<void(std::uint32_t, std::int32_t)> m_post_to_all;
    // The owner's key filter, offered every key before the editor's
    // controls (the window's accelerators); true when it used the key.
    std::function<bool(const platform::window::KeyEvent&)> m_owner_key_filter;
    // The clipboard; the X selections when unset.
    Packet_clipboard* m_clipboard = nullptr;

    // ---- the property list's answers
    // Non-zero vetoes the change.
    std::intptr_t validatePropertyText();
    // 0 when a change was written.
    std::intptr_t applyPropertyText();

    void onPointer(platform::window::Window& window, const platform::window::PointerEvent& event) override;
    void onKey(platform::window::Window& window, const platform::window::KeyEvent& event) override;

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;
    std::intptr_t onNotify(std::int32_t id, std::int32_t code) override;

private:
    void fillPacketList();
    void fillPropertyList(const Core_packet& packet);
    void clearPropertyList();
    // The delta's first packet: the current list's selector.
    bool startDelta(Core_packet_list& delta) const;
    void writeChange(const Core_packet_list& delta);
    void selectLine(std::int32_t line, std::int32_t top);
    void selectCode(std::uint32_t code);
    // The single selected packet, or null with index -1.
    const Core_packet* singlePacket(std::int32_t& index) const;
    std::int32_t propertyOfRow(std::int32_t row) const;
    std::int32_t propertyOfCurrentRow() const;
    void notice(const ustring& text);
    Packet_clipboard& clipboard();

    QelPktEditorDocument* m_document = nullptr;
    std::unique_ptr<Packet_clipboard> m_own_clipboard;
};
