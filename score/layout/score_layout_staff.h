#pragma once
// What a staff record reads through its layout. Caller's thread.

class Core_packet;
class Score_layout;
struct Score_sys_staff;

// Clears the staff's user top padding; outside the Screen page mode a
// formatting packet with "Staff top padding" sets it (staff spaces).
void readTopPadding(Score_sys_staff& staff, const Score_layout& layout, const Core_packet* formatting);
