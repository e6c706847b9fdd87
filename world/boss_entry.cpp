#include "world/boss_entry.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "world/boss_path.h"
#include "world/replay_frame.h"

namespace {

// A relative bound on what the float rounding of a few products and sums
// can add to a value (each rounds by at most 2^-24): generous on purpose.
constexpr double rounding = 1.0 / (1 << 20);

constexpr double infinite = std::numeric_limits<double>::infinity();

// Below this, y and x are taken as one stretch about 0, at the spacing of
// its ends: no step is that short.
const double near_zero = std::ldexp(1.0, -60);

// The spacing of the floats about `v`: the gap above |v| rounded to a
// float, so that a bound never takes the finer spacing below a power of 2.
double spacing_at(double v) {
    const float f = static_cast<float>(std::fabs(v));
    if (!std::isfinite(f)) return infinite;
    return static_cast<double>(std::nextafter(f, std::numeric_limits<float>::infinity())) - f;
}

// The spacing of the floats between `a` and `b`, two ends of a stretch
// without a power of 2 inside (the larger end may be one).
double spacing_between(double a, double b) {
    const double far = std::max(std::fabs(a), std::fabs(b));
    int e = std::ilogb(far);
    if (std::ldexp(1.0, e) == far) --e;
    return std::ldexp(1.0, std::max(e, std::numeric_limits<float>::min_exponent - 1) -
                               (std::numeric_limits<float>::digits - 1));
}

// The first end of a binade after `pos` going up: the next power of 2 (or
// its negative) above it, or the stretch about 0.
double next_cut(double pos) {
    if (pos < -near_zero) {
        const double below = std::ldexp(1.0, std::ilogb(-pos));
        const double cut = below == -pos ? below / 2.0 : below;
        return cut < near_zero ? near_zero : -cut;
    }
    if (pos < near_zero) return near_zero;
    return std::ldexp(1.0, std::ilogb(pos) + 1);
}

// A step's move in spacings `q`, rounded to the nearest, a tie either way:
// the fewest and the most whole spacings it can come to.
double fewest(double q) { return q - std::floor(q) > 0.5 ? std::floor(q) + 1.0 : std::floor(q); }
double most(double q) { return q - std::floor(q) >= 0.5 ? std::floor(q) + 1.0 : std::floor(q); }

// The steps that an entry going down takes over one stretch of y: a bound
// on their exact moves (before y rounds them), given that their rounded
// moves stay within it.
struct Stretch {
    double exact = 0.0;
    double least_ratio = infinite;  // the least `ratio` on the way
    bool stands = false;
    double stand_y = 0.0;
};

// Walks y from `from` to `to` binade by binade. `ratio(u)` bounds a step's
// exact move over its rounded one where y is spaced `u` (for the steps that
// start and end there), or is 0 where a step can round to no move at all;
// `step_most` is the most one moves exactly.
void walk_y(double from, double to, const std::function<double(double)>& ratio, double step_most,
            Stretch& s) {
    for (double a = from; a < to && !s.stands;) {
        const double b = std::min(to, next_cut(a));
        const double u = spacing_between(a, b);
        const double r = ratio(u);
        if (r == 0.0) {
            s.stands = true;
            s.stand_y = a;
            return;
        }
        // A step that starts before this binade may end in it, and the last
        // one that starts here may end past it: each moves as much as it
        // rounds to give or take the spacing where it lands, whatever
        // `ratio` says, over at most a step's length of the binade.
        s.exact += r * (b - a) + 2.0 * std::max(0.0, 1.0 - r) * std::min(b - a, step_most) + u;
        s.least_ratio = std::min(s.least_ratio, r);
        a = b;
    }
    // On the stretch's end itself, a step must still move it past.
    if (!s.stands && from <= to && ratio(spacing_at(to)) == 0.0) {
        s.stands = true;
        s.stand_y = to;
    }
}

// How far x can get from `from`, going up, by steps whose exact moves add up
// to `exact`, where a step that starts and ends in a binade spaced `u` rounds
// its move up by at most the factor `up(u)`. The moves that fill a binade
// end it. The step that crosses into the next rounds there, by its spacing,
// and may move more than either factor says: up to `step_most`.
double walk_x(double from, double exact, double step_most,
              const std::function<double(double)>& up) {
    double pos = from;
    while (exact > 0.0 && std::isfinite(pos)) {
        const double cut = next_cut(pos);
        const double q = up(spacing_between(pos, cut));
        if (q * exact <= cut - pos) return pos + q * exact;
        exact -= (cut - pos) / q;
        const double q_next = up(spacing_between(cut, next_cut(cut)));
        pos = cut + std::max(0.0, 1.0 - std::min(q, q_next)) * step_most + spacing_at(cut);
    }
    return pos;
}

// The longest lateness a boss of an event at `event_time` ms can be made
// with (an upper bound, exact to a few ulps).
double longest_lateness(float event_time) {
    const double step = longest_game_step;
    const double t = event_time;
    // Past a time the clock passes, a lateness is at most a step and the
    // rounding of the clock's sum there; below 0, the first frame's clock of
    // up to a step less the time.
    const double past = step + spacing_at(std::fabs(t) + step + 1.0) / 2.0;
    return t < 0.0 ? std::max(past, (step - t) * (1.0 + rounding)) : past;
}

}  // namespace

float stage_clock_limit() {
    float clock = 1.0f;
    while (clock + static_cast<float>(longest_game_step) != clock) clock *= 2.0f;
    return clock;
}

Entry_Judgement judge_entry(const Enemy_Path_Boss& path, const Enemy& start, float event_time) {
    Entry_Judgement j;
    j.x_low = j.x_high = start.x;
    if (!(event_time < stage_clock_limit())) return j;
    const double lateness = j.longest_lateness = longest_lateness(event_time);
    const float line = path.stop_line();
    const float brake_top = line - entry_brake_depth;
    const double x0 = start.x, y0 = start.y;
    const float s0 = start.speed;
    const float dx = start.dir_x, dy = start.dir_y;
    const float w0 = s0 * dy;  // the vertical speed, as a step computes it
    const float cx = s0 * dx;
    const bool brakes = s0 > entry_brake_speed;
    const bool first_brakes = brakes && start.y > brake_top;
    const double fast = 1.0 + rounding;
    const double longest = longest_game_step;

    // The first step, the lateness: braking, it moves the boss by its speed
    // times 1 + 0.9 x the lateness; a step under 1 ms does not brake.
    const double first_factor = first_brakes ? 1.0 + entry_brake_keep * lateness : lateness;
    const double first_move = std::fabs(static_cast<double>(w0)) * first_factor * fast;
    const double slope = dy != 0.0f ? std::fabs(static_cast<double>(dx) / dy) * fast : 0.0;

    // Where x can end, given where it is after the first steps and a walk
    // from there; x only ever moves in the direction of `cx`.
    auto reach_x = [&](const std::function<double(double)>& walk) {
        if (cx >= 0.0f) j.x_high = walk(x0);
        if (cx <= 0.0f) j.x_low = -walk(-x0);
        if (!(std::fabs(j.x_low) < boss_position_limit &&
              std::fabs(j.x_high) < boss_position_limit))
            j.end = Entry_End::out_of_reach;
    };

    if (start.y > line) {
        // Below its line, the boss arrives in its first step unless that
        // carries it back over the line.
        if (w0 < 0.0f && !(y0 - first_move - spacing_at(y0) > line)) {
            j.end = Entry_End::goes_up;
            return j;
        }
        const double x_move = std::fabs(static_cast<double>(cx)) * first_factor * fast;
        reach_x([&](double x) { return x + x_move + spacing_at(std::fabs(x) + 2.0 * x_move); });
        return j;
    }
    if (!(w0 > 0.0f)) {
        j.end = w0 < 0.0f ? Entry_End::goes_up : Entry_End::stands;
        j.standing_y = start.y;
        return j;
    }

    // The brake can speed the boss up in the first two steps only: in the
    // lateness, where the boss starts within it, and in the step of the run's
    // first frame, which only an event before 17 ms has. A step of it that
    // stays short of the line moves at least the new speed, so what they
    // leave is no faster than the brake is deep.
    const double first_reach = y0 + first_move + spacing_at(y0 + first_move);
    const bool second_brakes =
        brakes && event_time < static_cast<float>(longest_game_step) && first_reach > brake_top;
    const int speed_ups = (first_brakes ? 1 : 0) + (second_brakes ? 1 : 0);
    double fastest = w0;
    if (speed_ups > 0) {
        const double grown = w0 * std::pow(Enemy_Path_Boss::brake_factor(1.0f) * fast, speed_ups);
        const double deep = (line - brake_top) + 2.0 * spacing_at(line);
        fastest = std::max<double>(w0, std::min(grown, deep * fast));
    }
    // The most a later step moves y: braking, its speed times 1 + 0.9 x the
    // step; else its speed times the step.
    double step_most = longest * w0 * fast;
    if (brakes)
        step_most = std::max(step_most, fastest * (1.0 + entry_brake_keep * longest) * fast);
    // How far past the line the last step can take it: as far as a step
    // moves, but a braking one that no speed-up came before follows enough
    // steps of 16 and 17 ms to cross the brake from where the boss can first
    // be within it, each leaving no more than 1 / 16 + 0.9 of the speed.
    double past_most = step_most;
    if (brakes && speed_ups == 0) {
        const double keep = Enemy_Path_Boss::brake_factor(static_cast<float>(frame_pace)) * fast;
        const double braking = (1.0 + entry_brake_keep * longest) * fast;
        const double enter =
            std::min<double>(line, std::max(brake_top + longest * w0 * fast, first_reach));
        const double crawl = longest * (entry_brake_speed * std::fabs(dy)) * fast;
        past_most = std::max(crawl, longest * w0 * fast - (line - brake_top));
        double w = w0, covered = enter - line;
        for (int n = 0; n < 100000 && braking * w > crawl; ++n, w *= keep) {
            covered += braking * w;
            past_most = std::max(past_most, std::min(braking * w, covered));
        }
        past_most = std::min(past_most, step_most);
    }

    // At a steady speed of `w`, the steps of 16 and 17 ms round to whole
    // spacings of y; a step of 16 ms that rounds to none leaves it standing.
    const float short_step = static_cast<float>(frame_pace);
    const float long_step = static_cast<float>(longest_game_step);
    auto steady_ratio = [&](float w) {
        return [=](double u) {
            double r = 0.0;
            for (float k : {short_step, long_step}) {
                const double move = static_cast<double>(w * k);
                const double n = fewest(move / u);
                if (n < 1.0) return 0.0;
                r = std::max(r, move / (n * u));
            }
            return r;
        };
    };
    // Once braked, its speed is no less than the brake's bound times the
    // least factor of a braking step (a 17 ms step's, or the lateness's), and
    // a faster step rounds by less.
    float slowest = w0;
    if (brakes) {
        float least = Enemy_Path_Boss::brake_factor(static_cast<float>(longest_game_step));
        if (first_brakes)
            least = std::min(least, Enemy_Path_Boss::brake_factor(static_cast<float>(lateness)));
        slowest = (entry_brake_speed * least) * dy;
    }
    auto braked_ratio = [&](double u) {
        const double n = fewest(static_cast<double>(slowest * short_step) / u);
        return n < 1.0 ? 0.0 : (n + 0.5) / n;
    };

    Stretch cruise, braked;
    walk_y(y0, std::min(line, brake_top), steady_ratio(w0), longest * w0 * fast, cruise);
    if (!cruise.stands)
        walk_y(std::max<double>(y0, brake_top), line,
               brakes ? std::function<double(double)>(braked_ratio) : steady_ratio(w0), step_most,
               braked);
    for (const Stretch* s : {&cruise, &braked}) {
        if (!s->stands) continue;
        j.end = Entry_End::stands;
        j.standing_y = static_cast<float>(s->stand_y);
        j.standing_speed = s == &cruise ? w0 : slowest;
        return j;
    }

    // x moves by the heading's slope times y's exact moves, each step's move
    // rounded to x's spacing where it lands. Where the lateness passes the
    // line, it is the whole way. Otherwise x is walked binade by binade over
    // y's exact moves above the brake and then in it, the last step's past
    // the line among them: each binade counts them at the most that a frame
    // of 16 or 17 ms there (in the brake, one no slower than `slowest`)
    // rounds its move up by. The first two steps' y moves are among those,
    // and can be more than the stretches count where a steady step moves y
    // less than it rounds to: `early_extra` adds that.
    const double y_spacing = spacing_at(std::max(std::fabs(y0), line + step_most));
    const double early =
        std::min(first_move, line - y0 + y_spacing) + std::min(step_most, line - y0 + y_spacing);
    const double least_ratio = std::min({1.0, cruise.least_ratio, braked.least_ratio});
    const double early_extra = (1.0 - least_ratio) * early + 2.0 * y_spacing;
    auto steady_up = [&](double u) {
        double q = 0.0;
        for (float k : {short_step, long_step}) {
            const double move = std::fabs(static_cast<double>(cx * k));
            if (move > 0.0) q = std::max(q, most(move / u) * u / move);
        }
        return q;
    };
    const double least_x_move = slope * static_cast<double>(slowest * short_step) / fast / fast;
    auto braked_up = [&](double u) {
        return least_x_move >= u / 2.0 ? 1.0 + u / (2.0 * least_x_move) : 2.0;
    };
    const double x_step_most = slope * step_most;
    // The lateness and the run's first frame are no such frames: each
    // rounds x on its own, to its whole exact move give or take half a
    // spacing where it lands, where a steady frame's move may round to less
    // or to nothing. So the walk, counting their moves with the others', may
    // fall short on each by the least factor's deficit of its most move and
    // that half spacing, over every binade they may reach; one too short to
    // move x in any of them moves it not at all. The walk starts that much
    // further on, and, as that may take it past a binade's end they reach,
    // with the allowance it gives the step that crosses one.
    const double x_lateness = slope * first_move;
    const double x_first_frame =
        event_time < static_cast<float>(longest_game_step) ? x_step_most : 0.0;
    auto past_early_steps = [&](double x) {
        const double moved = x_lateness + x_first_frame + x_step_most;
        const double end = x + moved;
        double least_up = 1.0, finest = infinite;
        bool crosses = false;
        for (double pos = x; pos < end;) {
            const double cut = next_cut(pos);
            const double u = spacing_between(pos, std::min(end, cut));
            least_up = std::min(least_up, steady_up(u));
            finest = std::min(finest, u);
            crosses = crosses || cut < end;
            pos = cut;
        }
        const double coarsest = spacing_at(std::fabs(x) + 2.0 * moved);
        double on = 0.0;
        for (double most_move : {x_lateness, x_first_frame})
            if (most_move >= finest / 2.0) on += (1.0 - least_up) * most_move + coarsest / 2.0;
        if (crosses) on += (1.0 - least_up) * x_step_most + coarsest;
        return x + on;
    };
    reach_x([&](double x) {
        double far = x;
        if (first_reach > line)
            far = x + x_lateness + spacing_at(std::fabs(x) + 2.0 * x_lateness);
        x = walk_x(past_early_steps(x), slope * cruise.exact, x_step_most, steady_up);
        x = walk_x(x, slope * (braked.exact + past_most + early_extra), x_step_most,
                   brakes ? std::function<double(double)>(braked_up) : steady_up);
        return std::max(far, x);
    });
    return j;
}
