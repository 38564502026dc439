/*
 * Times and memory are judged against a floor here, and the verdicts come out as a Markdown table.
 * A Pair collects the rounds of a benchmark and turns them into named counters on its state. The
 * benchmark library hands those counters to ReportRuns, which keeps one Result per function name,
 * and printTable reads the kept Results, so it has to be called after the runs. The counter names
 * link these steps: a name changed in report has to change in the row functions too, or the row is
 * printed as pending.
 */
#include "table.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string_view>

namespace bench {

namespace {
// The q-quantile of the values, interpolated between the two nearest ranks.
double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    // Needs at least one value, as size() - 1 wraps round on an empty vector; report returns
    // before it gets that far. With four values and q = 0.25, at is 0.75, so the result lies three
    // quarters of the way from v[0] to v[1].
    const double at = q * double(v.size() - 1);
    const std::size_t lo = std::size_t(at);
    // At the last rank, or with a single value, lo + 1 would be past the end; hi then equals lo
    // and the result is v[lo] itself.
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - double(lo));
}
} // namespace

void Pair::add(std::int64_t measureNs, std::int64_t floorNs) {
    // A round without a positive floor has no ratio. It is dropped whole, so the three vectors
    // keep the same length and a round has the same index in each.
    if (floorNs <= 0)
        return;
    m_measure.push_back(double(measureNs));
    m_floor.push_back(double(floorNs));
    m_ratio.push_back(double(measureNs) / double(floorNs));
}

void Pair::report(benchmark::State& state, const std::string& prefix) const {
    // With no rounds no counters are set at all, which printTable later shows as a pending row.
    if (m_ratio.empty())
        return;
    const std::string p = prefix.empty() ? "" : prefix + "_";
    // The measure is the same whichever floor it is set beside, so only the report without a
    // prefix writes it. Times are kept in nanoseconds; 1e6 of them make a millisecond.
    if (prefix.empty())
        state.counters["measure_ms"] = quantile(m_measure, 0.5) / 1e6;
    state.counters[p + "floor_ms"] = quantile(m_floor, 0.5) / 1e6;
    // This need not equal measure_ms over floor_ms. Rounds of 10/10, 20/20 and 60/12 ms have the
    // ratios 1, 1 and 5, so the median is 1, while the medians 20 and 12 would give 1.67.
    state.counters[p + "ratio"] = quantile(m_ratio, 0.5);
    state.counters[p + "ratio_p25"] = quantile(m_ratio, 0.25);
    state.counters[p + "ratio_p75"] = quantile(m_ratio, 0.75);
    // The key carries no prefix, so the last report on a state sets it.
    state.counters["rounds"] = double(m_ratio.size());
}

void TableReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // With repetitions the library reports each repetition and then aggregates such as mean,
        // median and stddev; of the aggregates the median alone is kept.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type == Run::RT_Aggregate && !median)
            continue;
        // The function name leaves out arguments and repetition settings, so the repetitions and
        // their median meet in one entry.
        Result& r = m_results[run.run_name.function_name];
        if (r.median && !median)
            continue; // a repetition's own row never replaces the median
        // The error stays in the entry even if a later run succeeds, and printTable then shows the
        // row as pending with this message.
        if (run.error_occurred) {
            r.error = run.error_message;
            continue;
        }
        r.median = median;
        r.repetitions = median ? long(run.repetitions) : 1;
        // Cleared first, so that no counter of an earlier repetition is left among those of the
        // median.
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
    // Smaller times get more decimals: 0.5 gives "0.500 ms", 4.2 gives "4.20 ms" and 12 gives
    // "12.0 ms".
    return fixed(v, v < 1 ? 3 : v < 10 ? 2 : 1) + " ms";
}
std::string mb(double kb) {
    return fixed(kb / 1024.0, 1) + " MB";
}

struct Row {
    const char* benchmark;
    const char* label;
    double target; // the largest ratio that meets the target
    // Gives exactly three cells, measured, floor and ratio in that order, or nullopt where a
    // counter is missing. It must also check the counter named by ratio, which printTable reads
    // without a check of its own.
    std::function<std::optional<std::vector<std::string>>(const std::map<std::string, double>&)> cells;
    const char* ratio = "ratio"; // the counter the target is judged by
};

// The ratio with its interquartile range where the per-round ratios are known.
std::string ratioCell(const std::map<std::string, double>& c, const std::string& p = "") {
    // at() throws on a missing name, so callers make sure of the ratio first; the quartiles are
    // optional. A full cell reads like 1.03 [1.01–1.06].
    std::string cell = fixed(c.at(p + "ratio"), 2);
    if (c.contains(p + "ratio_p25") && c.contains(p + "ratio_p75"))
        cell += " [" + fixed(c.at(p + "ratio_p25"), 2) + "\u2013" + fixed(c.at(p + "ratio_p75"), 2) + "]";
    return cell;
}

std::optional<std::vector<std::string>> timed(const std::map<std::string, double>& c) {
    if (!c.contains("measure_ms") || !c.contains("floor_ms") || !c.contains("ratio"))
        return std::nullopt;
    return std::vector<std::string>{ms(c.at("measure_ms")), ms(c.at("floor_ms")), ratioCell(c)};
}

} // namespace

void TableReporter::printTable(std::FILE* out) const {
    // The order here is the order of the table. A benchmark with no row here is left out of it,
    // and one name may serve several rows, as pack_check does for time and for memory.
    const std::vector<Row> rows = {
        {"startup_offscreen", "start-up, offscreen platform", 1.05, timed},
        {"startup_xvfb", "start-up under Xvfb with openbox", 1.05, timed},
        {"startup_xvfb_nowm", "start-up under Xvfb, no window manager", 1.05, timed},
        {"startup_xvfb_scale2", "start-up under Xvfb with openbox, scale 2, @2x pictures", 1.05, timed},
        {"title_ok", "title \"OK\" to the painted main menu", 1.05, timed},
        {"menu_switch", "menu switch", 1.5, timed},
        {"hover", "hover", 1.5, timed},
        {"page_open", "an entry to its painted poster page", 1.05, timed},
        {"page_open_first", "the first poster page of a session (the title window loaded hidden)", 1.05,
         timed},
        {"page_step", "page step", 3.0, timed},
        {"page_step_present", "page step to the class's painted view (1920 x 1080), beside the step alone",
         1.10, timed},
        {"title_ok_scale2", "title \"OK\" to the main menu, scale 2, @2x pictures", 1.05, timed},
        {"page_open_scale2", "an entry to its poster page, scale 2, @2x pictures", 1.05, timed},
        {"title_ok_x11", "title \"OK\" to the main menu, under Xvfb, no window manager", 1.05, timed},
        {"page_open_x11", "an entry to its poster page, under Xvfb, no window manager", 1.05, timed},
        {"page_open_first_x11", "the first poster page of a session, under Xvfb, no window manager", 1.05,
         timed},
        {"pack_check", "posters --check, from its start to its end", 1.05, timed},
        {"pack_check", "memory: peak RSS of posters --check", 1.05,
         [](const auto& c) -> std::optional<std::vector<std::string>> {
             if (!c.contains("rss_kb") || !c.contains("floor_rss_kb") || !c.contains("rss_ratio"))
                 return std::nullopt;
             return std::vector<std::string>{mb(c.at("rss_kb")), mb(c.at("floor_rss_kb")),
                                             fixed(c.at("rss_ratio"), 2)};
         },
         "rss_ratio"},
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
        if (it == m_results.end())
            continue; // not part of this run (filtered, or the other run of bench/run.sh)
        const Result& r = it->second;
        // A failed run is not asked for cells, whatever counters an earlier repetition left.
        const auto cells = r.error.empty() ? row.cells(r.counters) : std::nullopt;
        if (!cells) {
            std::fprintf(out, "| %s | pending: %s | | | <= %.2f | |\n", row.label,
                         r.error.empty() ? "no figures" : r.error.c_str(), row.target);
            continue;
        }
        const double ratio = r.counters.at(row.ratio);
        // The unrounded ratio is compared, and equality meets the target: 1.054 against 1.05 is
        // printed as 1.05 and still counts as MISSED.
        std::fprintf(out, "| %s | %s | %s | %s | <= %.2f | %s |\n", row.label, (*cells)[0].c_str(),
                     (*cells)[1].c_str(), (*cells)[2].c_str(), row.target,
                     ratio <= row.target ? "met" : "MISSED");
        // A second floor of the same rounds: the start-up's bare window without texts, a window
        // opening's bare window with its pictures alone; on an X server, the floor with the destruction
        // of a bare window of the size of the one the click replaces.
        if (std::string_view(row.ratio) != "ratio")
            continue;
        // Each prefix ends in the underscore that report puts after its own prefix argument, so a
        // Pair reported as "bare" is found under "bare_". These rows carry no verdict.
        for (const auto& [prefix, floor] :
             {std::pair<std::string, const char*>{"bare_", "the text-free floor"},
              std::pair<std::string, const char*>{"pictures_", "the pictures-only floor"},
              std::pair<std::string, const char*>{
                  "destroyed_", "the floor and a bare window of the replaced window's size destroyed"}})
            if (r.counters.contains(prefix + "ratio"))
                std::fprintf(out, "| %s, against %s (reference) | | %s | %s | | |\n", row.label, floor,
                             ms(r.counters.at(prefix + "floor_ms")).c_str(),
                             ratioCell(r.counters, prefix).c_str());
    }
    // The class's view of --present: what it adds to the resident size, beside its frame's own pixels.
    if (auto it = m_results.find("page_step_present");
        it != m_results.end() && it->second.error.empty() && it->second.counters.contains("audience_rss_kb"))
        std::fprintf(
            out,
            "| memory: the class's and the presenter's views, heap in use at 1920 x 1080 (floor: the class's "
            "frame's pixels alone) "
            "| %s | %s | | | |\n",
            mb(it->second.counters.at("audience_rss_kb")).c_str(),
            mb(it->second.counters.at("audience_pixels_kb")).c_str());
    // Growth over the memory cycles: its floor is no growth at all.
    if (auto it = m_results.find("memory_cycles"); it != m_results.end()) {
        const Result& r = it->second;
        if (!r.error.empty() || !r.counters.contains("growth_kb")) {
            std::fprintf(out, "| memory: growth over the cycles | pending: %s | 0 | | < 1 MB | |\n",
                         r.error.empty() ? "no figures" : r.error.c_str());
        } else {
            // The limit of 1 MB is 1024 kB, so 1023 is met and 1024 is missed; a heap that shrank
            // gives a negative figure and is met.
            const double growth = r.counters.at("growth_kb");
            std::fprintf(
                out,
                "| memory: growth over %.0f cycles (after %.0f to warm up) | %.0f kB | 0 | | < 1 MB | %s |\n",
                r.counters.at("cycles"), r.counters.at("warmup"), growth, growth < 1024 ? "met" : "MISSED");
        }
    }
    // The largest count over all kept results, printed in the note below; a benchmark without a
    // median counts as 1, and with no results it stays 0.
    long reps = 0;
    for (const auto& [name, r] : m_results)
        reps = std::max(reps, r.repetitions);
    std::fprintf(out,
                 "\nRatios: the median of the per-round ratios (the measure's time over its floor's, both "
                 "taken in the same round), the interquartile range in brackets; times are the medians of "
                 "the rounds. Start-up: one run of many rounds; the moments: medians over %ld repetitions. "
                 "The memory cycles run once.\n",
                 reps);
}

} // namespace bench
