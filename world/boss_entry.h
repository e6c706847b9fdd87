// Where a boss's entry can take it in the steps the game gives it, judged
// once when "levels.xml" loads.
//
// The steps. A boss is made in the first frame whose stage clock passes its
// event's time, and first moves by that lateness: any time above 0 ms, up
// to 17 ms past a time the clock passes (a little more where the float clock
// counts in coarser steps), or 17 ms more than a negative time lies below
// 0. Made in the run's first frame, it then moves by that frame's step, a
// whole 0 to 17 ms. Every later frame of a run, live or from a replay, is 16
// or 17 ms: the loop paces its frames to 16 ms and caps a step at 17, and the
// replay loader takes no other steps. A boss made while a dialog starts
// stands until it ends and then moves by those later frames.
//
// The entry goes one way along its heading: down, up or nowhere. Going down,
// the brake can speed the boss up only in the first two of those steps
// (where they last at least 1 ms and less than 10), never in 16 or 17 ms
// ones, so how fast it can be when it passes its line, and so how far past
// it it can go in that last step, is bounded. x then moves by the heading's
// slope times the way down, give or take the rounding of each step: the
// judgement walks y and then x binade by binade, counting the frames of 16
// and 17 ms by the most they round up by there, and the first two steps,
// which round on their own, by their whole moves. That makes the judgement
// a closed form: its cost does not grow with the length of the entry.
#pragma once

#include "world/enemy.h"

class Enemy_Path_Boss;

enum class Entry_End {
    arrives,       // on its stop line in every sequence of steps
    goes_up,       // moves away from its line, or back over it, for good
    stands,        // some sequence leaves it standing short of its line
    out_of_reach,  // some sequence may take it past `boss_position_limit`
};

struct Entry_Judgement {
    Entry_End end = Entry_End::arrives;
    // The longest lateness the boss can be made with, in ms.
    double longest_lateness = 0.0;
    // Bounds on the x where the entry can end (for `out_of_reach`, the
    // bound that passes the limit is the one that counts).
    double x_low = 0.0;
    double x_high = 0.0;
    // For `stands`: the vertical speed in px/ms at which, and the y about
    // which, steps of 16 ms move it no more.
    float standing_speed = 0.0f;
    float standing_y = 0.0f;
};

// The stage clock stops counting at this time in ms: adding a frame's step
// to a float this large leaves it as it was.
float stage_clock_limit();

// Judges the entry of `start`, a boss made from its event at `event_time`
// on `path`. A boss of an event the stage clock never reaches is never made:
// its entry arrives as far as the judgement goes.
Entry_Judgement judge_entry(const Enemy_Path_Boss& path, const Enemy& start, float event_time);
