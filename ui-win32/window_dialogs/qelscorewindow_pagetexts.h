#pragma once
// The "Page text" packet the page-text dialog's choice makes, against the
// current layout's margins (page units). Window thread only.
#include "core/core_packet.h"

struct Pgtext_choice;

struct Page_margins {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

Core_packet pageTextPacket(const Pgtext_choice& choice, const Page_margins& margins);
