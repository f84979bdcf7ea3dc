#pragma once
// The score view's in-place edit box: the text control over a score text,
// its place and font at the zoom, and the edits it commits or takes back
// through the window. Window thread only.
#include "text/ustring.h"

#include <cstdint>
#include <memory>

class Core_packet;
class QelScoreView;
class QelTextEdit;
class Score_model;
class UI_state;
struct Canvas_fontspec;
struct Score_selection;
struct TRect;

class QelViewEditBox {
public:
    explicit QelViewEditBox(QelScoreView& view);
    ~QelViewEditBox();
    QelViewEditBox(const QelViewEditBox&) = delete;
    QelViewEditBox& operator=(const QelViewEditBox&) = delete;

    // The box over a text object; atPoint places it at (x, y) for a chord.
    // True when editing started (qelscoreview_edit_start.cpp).
    bool startOnText(const Score_selection& reference, std::int32_t start, bool atPoint, float x, float y);
    // The box over a page text. Always false: callers go on as after a failure.
    bool startOnPageText(const Score_selection& reference, std::int32_t start);

    // alignment: 2 centred, 3 right, others left.
    void createEditControl(std::int32_t alignment);
    void setEditStyle(std::uint32_t styleId);
    void setEditFont(const Canvas_fontspec& fontspec);
    // Places the box with its left edge, baseline and width in score units;
    // out the box as a score rectangle.
    void placeEditControl(float x, float y, float width, TRect& out);
    void setEditText(const ustring& text);
    void setEditLyricMode(const Core_packet& packet);
    // The copy of the edited packet the typed text goes into.
    void setEditPacket(const Core_packet& packet);
    void showEditControl();
    // The box's text changed (the edit notification).
    void onEditChanged();
    // advance: Tab or a lyric's Space; lyrics then go on with the next
    // syllable.
    void commitEdit(bool advance);
    // Before an edit of the score made while a text is typed in place (a
    // palette's mark, a menu command): the typing ends, committed, or taken
    // back when nothing was typed into an object made for it, so that its
    // undo step stays beneath the edit's.
    void endBeforeEdit();
    void cancelEdit();
    // In lyric entry or on a lyric: the edit box over the next chord's
    // lyric (made for it when there is none).
    void editNextSyllable();
    void offerObjectToTextFormatBar(const Score_selection& reference);
    void hideTextFormatBar();
    QelTextEdit* editControl() const { return m_edit.get(); }
    float editX() const { return m_edit_x; }
    float editWidth() const { return m_edit_width; }
    // The box is a child of the view's window: it goes before the window.
    void destroy();

private:
    // Undoes, and forgets, the step that inserted the object being edited;
    // never a later step over it. True when it did (the layout is then laid
    // out again).
    bool takeBackInsertedObject(Score_model& model, UI_state& state);
    bool isLyricEntry() const;
    // Lyric entry, or the edit box holds a lyric.
    bool continuesWithLyrics() const;

    QelScoreView& m_view;
    std::unique_ptr<QelTextEdit> m_edit;
    // Score units: the box's left edge, baseline and width.
    float m_edit_x = 0.0f;
    float m_edit_y = 0.0f;
    float m_edit_width = 0.0f;
    bool m_setting_edit_text = false;
    // Set while a commit runs: the commit's own edits end no typing.
    bool m_committing = false;
    // The document's state id once the object being edited was inserted.
    std::int32_t m_inserted_state = 0;
    std::unique_ptr<Core_packet> m_edit_packet;
};
