#pragma once
// Interface themes: the colours of every output element and the image and
// button adjustments, loaded into a drawing environment's theme record
// (Canvas_resources). The default theme is laid down first, the theme named
// in the preferences over it, a score's own theme packets last. Interface
// thread only: the record belongs to the view whose canvases read it.

#include "core/core_packet_list.h"
#include "text/ustring.h"

class Canvas_resources;

inline constexpr char16_t kInterfaceThemesFolder[] = u"Themes";
inline constexpr char16_t kDefaultThemeName[] = u"Default";

// Applies the "Theme color" and "Theme adjustment" packets of one packet
// file in file order; other packets are skipped. A missing or unreadable
// file applies nothing and gives false.
bool applyThemeFile(Canvas_resources& theme, const ustring& path);

// Applies the theme packets of a list in order (a score's own ones).
void applyThemePackets(Canvas_resources& theme, const Core_packet_list& packets);

// "Default.tpk" of the data folder's "Themes", then the named theme when it
// is another file, then score_packets when given (their theme name is then
// stored). A name holding '/', '\' or ".." names no file: the default stays.
// Returns how many theme files were read.
int loadInterfaceTheme(const Core_packet_list* score_packets, Canvas_resources& theme, ustring_view theme_name);
