#pragma once
// The score window's pop-up menus at the pointer and their choices: outputs
// for a mixer channel, go to, metronome, presets, pull-downs, insert effects
// and track outputs, with the sources their lists come from. Window thread
// only.
#include <cstddef>
#include <cstdint>
#include <memory>

class Flat_menu;
class QelPopupSources;
class QelScoreWindow;
class UI_interface;

class QelWindowPopups {
public:
    explicit QelWindowPopups(QelScoreWindow& window);
    ~QelWindowPopups();
    QelWindowPopups(const QelWindowPopups&) = delete;
    QelWindowPopups& operator=(const QelWindowPopups&) = delete;

    // The sources in use: the window's own, made when it opens unless a test
    // put others in place first.
    QelPopupSources* sources() const { return m_sources; }
    void setSources(QelPopupSources* sources) { m_sources = sources; }
    void makeOwnSourcesIfNone();

    void showOutputsMenu(std::int32_t kind);
    void showGoToMenu();
    void showMetronomeMenu();
    void showPresetMenu();
    void showPulldownMenu(UI_interface* owner);
    bool showInsertEffectMenu(std::uint32_t trackRef, std::int32_t slot);
    void setInsertEffect(std::uint32_t trackRef, std::int32_t slot, bool builtin, std::int32_t value);
    bool openEffectEditor(std::uint32_t trackRef, std::int32_t slot);
    void showTrackOutputsMenu(std::uint32_t trackRef);
    void openPluginInterface(std::int32_t slot);
    // WM_MENUCOMMAND: the item at position of a pop-up menu was chosen.
    void onMenuCommand(std::size_t position, const Flat_menu* menu);

    // Where the view's context menu opened, in score units: the point its
    // commands (MIDI entry, the part dialogs) start from.
    void setContextPoint(float x, float y)
    {
        m_context_x = x;
        m_context_y = y;
    }
    float contextPointX() const { return m_context_x; }
    float contextPointY() const { return m_context_y; }

private:
    void showPopup();

    QelScoreWindow& m_window;
    QelPopupSources* m_sources = nullptr;
    std::unique_ptr<QelPopupSources> m_own_sources;
    // What the open insert-effect and track-outputs menus are about.
    std::uint32_t m_effects_menu_channel = 0;
    std::int32_t m_effects_menu_slot = 0;
    std::uint32_t m_outputs_menu_channel = 0;
    // The interface whose pull-down menu is open.
    UI_interface* m_pulldown_owner = nullptr;
    float m_context_x = 0.0f;
    float m_context_y = 0.0f;
};
