// What the load check of a boss's entry costs. The check steps the entry in
// each of the steps it judges it by until it arrives, for at most as long
// as the boss's clocks count, so the longest entry that still loads, or
// one refused only at that bound, costs the most. One line per entry:
//   entry=<params> outcome=<loaded|refused> load_ms=<x>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "sdk/core/exception.h"
#include "tests/world/stage_helpers.h"

namespace {

using namespace stage_test;

std::string level_with_boss(const std::string& params) {
    return "<resources><level name=\"testlevel\"><event time=\"100\" name=\"boss\"><params>" +
           params +
           "</params><path>enemy_boss0</path><render>enemy_boss1</render><shots>1</shots>"
           "<name>kedama</name><dialog></dialog><spellcard1><spell>card</spell>"
           "<nonspell>card</nonspell><hp_nonspell>100</hp_nonspell><hp_spell>100</hp_spell>"
           "<price>0</price><start_position>100;120</start_position><start_speed>150"
           "</start_speed><start_wait>100</start_wait></spellcard1></event></level></resources>";
}

}  // namespace

int main() {
    reset_stage_globals();
    auto card = std::make_unique<Spellcard>();
    card->time = 5000;
    card->actions.push_back({1, 100, 0});
    spellcards["card"] = std::move(card);
    const char* entries[] = {
        "192;-40;90;90;130;130;24;0;0;0;0",      // the game's boss
        "192;-65000;90;90;130;4;24;0;0;0;0",     // 16.3 million ms: loads
        "192;-65000;90;90;130;3.8;24;0;0;0;0",   // past the clocks: refused
        "192;170;180;90;130;-30000;24;0;0;0;0",  // stands in steps of 1 ms
    };
    for (const char* params : entries) {
        sdk::Resource_Manager doc(
            sdk::Resource_Document::from_text(level_with_boss(params), "levels.xml"));
        const auto start = std::chrono::steady_clock::now();
        const char* outcome = "loaded";
        try {
            load_level(doc, "testlevel");
        } catch (const sdk::Exception&) {
            outcome = "refused";
        }
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        std::printf("entry=%s outcome=%s load_ms=%.1f\n", params, outcome, took.count());
    }
    return 0;
}
