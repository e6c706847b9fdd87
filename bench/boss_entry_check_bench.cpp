// What the load check of a boss's entry costs. The check judges an entry in
// closed form, binade by binade of its way down, so its cost does not grow
// with how long the entry takes: the slowest entry that loads (117 hours of
// frames) costs what the game's own boss does. Each line loads one level of
// 200 boss events, all with the same entry:
//   entry=<params> events=200 outcome=<loaded|refused> load_ms=<x>
// A refused level stops at its first event, so it also loads one on its own.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "sdk/core/exception.h"
#include "tests/world/stage_helpers.h"

namespace {

using namespace stage_test;

std::string boss_event(int index, const std::string& params) {
    return "<event time=\"" + std::to_string(100 + index) + "\" name=\"boss\"><params>" + params +
           "</params><path>enemy_boss0</path><render>enemy_boss1</render><shots>1</shots>"
           "<name>kedama</name><dialog></dialog><spellcard1><spell>card</spell>"
           "<nonspell>card</nonspell><hp_nonspell>100</hp_nonspell><hp_spell>100</hp_spell>"
           "<price>0</price><start_position>100;120</start_position><start_speed>150"
           "</start_speed><start_wait>100</start_wait></spellcard1></event>";
}

std::string level_with_bosses(const std::string& params, int count) {
    std::string text = "<resources><level name=\"testlevel\">";
    for (int i = 0; i < count; ++i) text += boss_event(i, params);
    return text + "</level></resources>";
}

}  // namespace

int main() {
    reset_stage_globals();
    auto card = std::make_unique<Spellcard>();
    card->time = 5000;
    card->actions.push_back({1, 100, 0});
    spellcards["card"] = std::move(card);
    const char* entries[] = {
        "192;-40;90;90;130;130;24;0;0;0;0",        // the game's boss
        "192;-65000;90;90;130;4;24;0;0;0;0",       // 4.5 hours of frames
        "192;-65535;90;90;130;0.1221;24;0;0;0;0",  // the slowest that loads: 117 hours
        "192;-65535;90;90;130;0.122;24;0;0;0;0",   // stands in frames of 16 ms: refused
        "192;-40;0.01;90;130;130;24;0;0;0;0",      // goes far beyond x 65536: refused
    };
    const int count = 200;
    for (const char* params : entries) {
        sdk::Resource_Manager doc(
            sdk::Resource_Document::from_text(level_with_bosses(params, count), "levels.xml"));
        const auto start = std::chrono::steady_clock::now();
        const char* outcome = "loaded";
        try {
            load_level(doc, "testlevel");
        } catch (const sdk::Exception&) {
            outcome = "refused";
        }
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        std::printf("entry=%s events=%d outcome=%s load_ms=%.2f\n", params, count, outcome,
                    took.count());
    }
    return 0;
}
