/*
 * Carries all request kinds in one flat record: kind selects the request and the other fields are
 * a shared set of parameters, so those a poster leaves alone keep the defaults given here.
 */
#pragma once
// One request to the dispatcher thread: a fixed-size record built on the
// poster's stack and copied by value into the queue.

#include "playback/dispatcher/ply_link_records.h"
#include "playback/dispatcher/ply_play_event.h"
#include "score/values/score_pos.h"

#include <cstdint>

// MSG_HOST_PLAY to MSG_HOST_LOCATE also serve as the kind of a Ply_host_request, so both records
// rely on the same numbering.
enum Ply_request_kind : std::int32_t {
    MSG_PLAY = 1,
    MSG_STOP = 2,
    MSG_RENDER = 3,
    MSG_ALL_NOTES_OFF = 4,
    MSG_RESET = 5,
    MSG_PITCH_ON = 6,
    MSG_PITCH_OFF = 7,
    MSG_ALL_PITCHES_OFF = 8,
    MSG_PITCH_VALUE = 9,
    MSG_LINK_COMMAND = 10,
    MSG_TRIGGER = 11,
    MSG_TOGGLE_HOLD = 12,
    MSG_RELEASE_HOLD = 13,
    MSG_SPEED = 14,
    MSG_RELEASE_NOTES = 15,
    MSG_JUMP = 16,
    MSG_NEXT_PASS = 17,
    MSG_HOST_PLAY = 18,
    MSG_HOST_STOP = 19,
    MSG_HOST_TEMPO = 20,
    MSG_HOST_LOCATE = 21,
    MSG_LOCATE_HOST = 22,
    MSG_TEST_FAULT = 23,
    MSG_RAISE_PRIORITY = 24,
    MSG_REPOSITION = 25,
    MSG_DYNAMIC_RANGE = 26,
    MSG_LINK_LEVEL = 27,
};

struct Ply_dispatcher_msg {
    // Zero matches no request kind, as the enumerators start at 1.
    std::int32_t kind = 0;
    Ply_play_event event;
    std::uint32_t pitchId = 0;
    std::int32_t subKind = 1;
    float amount = 0.0f;
    float value = 0.0f;
    std::int32_t jumpKind = 0;
    Score_pos position;
    double hostValue = 0.0;
    double hostTime = 0.0;
    Ply_timed_message linkCommand;
    std::int32_t extra1 = 0;
    std::int32_t extra2 = 128;
    std::uint16_t extra3 = 0;
    std::uint8_t extra4 = 0;
};
