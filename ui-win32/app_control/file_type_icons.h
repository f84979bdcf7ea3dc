/*
 * Holds the two icon drawings as complete SVG texts, which the file type registration writes out
 * unchanged as icon files. It compares an existing file with these texts byte for byte, so after
 * an edit here claiming the types rewrites the icons of a program that is not packaged, while a
 * plain start leaves an icon file that exists alone.
 */
#pragma once
// The file types' icons: 129 a score page with a note, 130 a sound pack (a
// box with a sound wave). Scalable, so one file serves every size.

inline constexpr char kDocumentIconSvg[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" viewBox=\"0 0 48 48\">\n"
    "  <path d=\"M9 3h21l9 9v33H9z\" fill=\"#fdfdfb\" stroke=\"#3a3a3a\" stroke-width=\"1.5\"/>\n"
    "  <path d=\"M30 3v9h9\" fill=\"#e4e4e0\" stroke=\"#3a3a3a\" stroke-width=\"1.5\"/>\n"
    "  <g stroke=\"#6b6b6b\" stroke-width=\"1\">\n"
    "    <path d=\"M13 20h22M13 24h22M13 28h22M13 32h22M13 36h22\"/>\n"
    "  </g>\n"
    "  <ellipse cx=\"22\" cy=\"34\" rx=\"3.6\" ry=\"2.6\" transform=\"rotate(-20 22 34)\" fill=\"#1b2a4a\"/>\n"
    "  <path d=\"M25.2 33V18.5\" stroke=\"#1b2a4a\" stroke-width=\"1.6\"/>\n"
    "  <path d=\"M25.2 18.5c1.5 3 5 3.5 4.5 7.5\" fill=\"none\" stroke=\"#1b2a4a\" stroke-width=\"1.6\"/>\n"
    "</svg>\n";

// The box is drawn first, its edges next and the two wave lines last, because later SVG shapes
// cover earlier ones.
inline constexpr char kSoundPackIconSvg[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" viewBox=\"0 0 48 48\">\n"
    "  <path d=\"M6 16l18-9 18 9v22l-18 9-18-9z\" fill=\"#f2e6c9\" stroke=\"#5a4a2a\" stroke-width=\"1.5\"/>\n"
    "  <path d=\"M6 16l18 9 18-9M24 25v22\" fill=\"none\" stroke=\"#5a4a2a\" stroke-width=\"1.5\"/>\n"
    "  <path d=\"M9 31l2-4 2 8 2-10 2 12 2-9 2 5 1-2\" fill=\"none\" stroke=\"#1b2a4a\" stroke-width=\"1.4\"/>\n"
    "  <path d=\"M27 33l2-4 2 6 2-8 2 10 2-7 2 3\" fill=\"none\" stroke=\"#1b2a4a\" stroke-width=\"1.4\"/>\n"
    "</svg>\n";
