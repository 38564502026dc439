#include "table.h"

#include <cmath>
#include <functional>
#include <optional>

namespace bench {

void Pair::add(std::int64_t measureNs, std::int64_t floorNs) {
    m_measure += double(measureNs);
    m_floor += double(floorNs);
    ++m_count;
}

void Pair::report(benchmark::State& state) const {
    if (m_count == 0 || m_floor <= 0)
        return;
    state.counters["measure_ms"] = m_measure / double(m_count) / 1e6;
    state.counters["floor_ms"] = m_floor / double(m_count) / 1e6;
    state.counters["ratio"] = m_measure / m_floor;
}

void TableReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type == Run::RT_Aggregate && !median)
            continue;
        Result& r = m_results[run.run_name.function_name];
        if (r.median && !median)
            continue; // a repetition's own row never replaces the median
        if (run.error_occurred) {
            r.error = run.error_message;
            continue;
        }
        r.median = median;
        r.repetitions = median ? long(run.repetitions) : 1;
        r.counters.clear();
        for (const auto& [name, counter] : run.counters)
            r.counters[name] = counter.value;
    }
}

namespace {

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string ms(double v) {
    return fixed(v, v < 1 ? 3 : v < 10 ? 2 : 1) + " ms";
}
std::string mb(double kb) {
    return fixed(kb / 1024.0, 1) + " MB";
}

struct Row {
    const char* benchmark;
    const char* label;
    double target; // the largest ratio that meets the target
    std::function<std::optional<std::vector<std::string>>(const std::map<std::string, double>&)> cells;
};

std::optional<std::vector<std::string>> timed(const std::map<std::string, double>& c) {
    if (!c.contains("measure_ms") || !c.contains("floor_ms") || !c.contains("ratio"))
        return std::nullopt;
    return std::vector<std::string>{ms(c.at("measure_ms")), ms(c.at("floor_ms")), fixed(c.at("ratio"), 2)};
}

} // namespace

void TableReporter::printTable(std::FILE* out) const {
    const std::vector<Row> rows = {
        {"startup_offscreen", "start-up, offscreen platform", 1.3, timed},
        {"startup_xvfb", "start-up, the real program under Xvfb", 1.3, timed},
        {"menu_switch", "menu switch", 1.5, timed},
        {"hover", "hover", 1.5, timed},
        {"page_open", "poster page open", 1.5, timed},
        {"page_step", "page step", 3.0, timed},
        {"startup_rss", "memory: peak RSS after start-up", 1.3,
         [](const auto& c) -> std::optional<std::vector<std::string>> {
             if (!c.contains("rss_kb") || !c.contains("floor_rss_kb") || !c.contains("ratio"))
                 return std::nullopt;
             return std::vector<std::string>{mb(c.at("rss_kb")), mb(c.at("floor_rss_kb")),
                                             fixed(c.at("ratio"), 2)};
         }},
    };
    std::fprintf(out, "\n| measure | measured | floor | ratio | target | |\n|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        auto it = m_results.find(row.benchmark);
        if (it == m_results.end()) {
            std::fprintf(out, "| %s | not run | | | <= %.1f | |\n", row.label, row.target);
            continue;
        }
        const Result& r = it->second;
        const auto cells = r.error.empty() ? row.cells(r.counters) : std::nullopt;
        if (!cells) {
            std::fprintf(out, "| %s | pending: %s | | | <= %.1f | |\n", row.label,
                         r.error.empty() ? "no figures" : r.error.c_str(), row.target);
            continue;
        }
        const double ratio = r.counters.at("ratio");
        std::fprintf(out, "| %s | %s | %s | %s | <= %.1f | %s |\n", row.label, (*cells)[0].c_str(),
                     (*cells)[1].c_str(), (*cells)[2].c_str(), row.target,
                     ratio <= row.target ? "met" : "MISSED");
    }
    // Growth over the memory cycles: its floor is no growth at all.
    if (auto it = m_results.find("memory_cycles"); it != m_results.end()) {
        const Result& r = it->second;
        if (!r.error.empty() || !r.counters.contains("growth_kb")) {
            std::fprintf(out, "| memory: growth over the cycles | pending: %s | 0 | | < 1 MB | |\n",
                         r.error.empty() ? "no figures" : r.error.c_str());
        } else {
            const double growth = r.counters.at("growth_kb");
            std::fprintf(
                out,
                "| memory: growth over %.0f cycles (after %.0f to warm up) | %.0f kB | 0 | | < 1 MB | %s |\n",
                r.counters.at("cycles"), r.counters.at("warmup"), growth, growth < 1024 ? "met" : "MISSED");
        }
    } else {
        std::fprintf(out, "| memory: growth over the cycles | not run | 0 | | < 1 MB | |\n");
    }
    // The reference beside the start-up floor: how much of the start-up is Qt's own first text.
    for (const auto& [name, label] :
         {std::pair{"startup_offscreen", "offscreen"}, std::pair{"startup_xvfb", "Xvfb"}})
        if (auto it = m_results.find(name); it != m_results.end() && it->second.counters.contains("texts_ms"))
            std::fprintf(
                out,
                "\nReference (no target), start-up %s: a bare Qt window with the title window's texts and "
                "buttons as well takes %s; the program takes %.2f times that.",
                label, ms(it->second.counters.at("texts_ms")).c_str(),
                it->second.counters.at("ratio_to_texts"));
    long reps = 0;
    for (const auto& [name, r] : m_results)
        reps = std::max(reps, r.repetitions);
    std::fprintf(out,
                 "\n\nTimes and ratios are medians over %ld repetitions (ratio = the measure's time over its "
                 "floor's, both taken in the same iterations); the memory cycles run once.\n",
                 reps);
}

} // namespace bench
